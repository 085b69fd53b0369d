/*
 * Registers a factory that gives each DesktopCustomButton an accessible button interface with its
 * own name text and a press action; for any other class name the factory returns nullptr.
 */
#include "framework/plugins/CustomButtonAccessible.h"

#include <QAccessibleWidget>

#include "framework/desktop/Accessibility.h"
#include "framework/plugins/DesktopCustomButton.h"

namespace fw {

namespace {

class CustomButtonAccessible : public QAccessibleWidget {
 public:
  explicit CustomButtonAccessible(DesktopCustomButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    // Only the Name text is replaced; every other text comes from QAccessibleWidget.
    if (t == QAccessible::Name) {
      if (!button()->AccessibilityLabel().isEmpty()) return button()->AccessibilityLabel();
      return button()->AccessibleName().isEmpty() ? button()->Caption() : button()->AccessibleName();
    }
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& name) override {
    if (name != pressAction()) return QAccessibleWidget::doAction(name);
    DesktopCustomButton* b = button();
    // The press is handed to PressLater instead of running inside doAction; Press still does
    // nothing while the button is disabled.
    PressLater(b, [b] { b->Press(); });
  }

 private:
  DesktopCustomButton* button() const { return static_cast<DesktopCustomButton*>(widget()); }
};

QAccessibleInterface* CustomButtonFactory(const QString& className, QObject* object) {
  // The class name includes the namespace, and the static_cast relies on this exact match.
  if (className == QLatin1String("fw::DesktopCustomButton"))
    return new CustomButtonAccessible(static_cast<DesktopCustomButton*>(object));
  return nullptr;
}

}  // namespace

void InstallCustomButtonAccessibility() { InstallAccessibleFactory(&CustomButtonFactory); }

}  // namespace fw
