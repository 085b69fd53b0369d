#include "framework/desktop/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QWindow>

#include "framework/desktop/DesktopCanvas.h"
#include "framework/desktop/DesktopComboBox.h"
#include "framework/desktop/DesktopImageViewer.h"
#include "framework/desktop/DesktopSegmentedButton.h"
#include "framework/desktop/DesktopSeparator.h"
#include "framework/desktop/DesktopWindow.h"
#include "framework/desktop/Guard.h"
#include "framework/desktop/ListBoxAccessible.h"
#include "framework/desktop/ListBoxView.h"
#include "framework/desktop/Segment.h"

namespace fw {

namespace {

// A window: a frame named by its title (Qt's own description of a plain widget is a nameless pane).
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  QAccessible::Role role() const override { return widget()->isModal() ? QAccessible::Dialog : QAccessible::Window; }
};

// The canvas that holds `control` for assistive technology: its designed parent, when that is a canvas
// (a box drawn around the controls it holds, such as a group box). The control stays the content
// area's child on screen; only readers find it inside the canvas.
DesktopCanvas* HoldingCanvas(const QObject* control) {
  const auto* c = qobject_cast<const DesktopUIControl*>(control);
  return c ? qobject_cast<DesktopCanvas*>(c->DesignedParent()) : nullptr;
}

// The controls a canvas holds (see HoldingCanvas), in creation order.
QList<DesktopUIControl*> HeldControls(const DesktopCanvas* canvas) {
  QList<DesktopUIControl*> held;
  if (DesktopWindow* window = canvas->Window())
    for (DesktopUIControl* c : window->Controls())
      if (c->DesignedParent() == canvas) held << c;
  return held;
}

// The parent a control reads in: the canvas holding it, else its widget parent.
QAccessibleInterface* ReadingParent(const QAccessibleWidget& self) {
  if (DesktopCanvas* canvas = HoldingCanvas(self.object())) return QAccessible::queryAccessibleInterface(canvas);
  return self.QAccessibleWidget::parent();
}

// The widget an image viewer shows its picture on: it takes the viewer's focus, so readers find the
// picture there.
QWidget* PictureSurface(const DesktopUIControl& control) {
  return qobject_cast<const DesktopImageViewer*>(&control) ? control.focusProxy() : nullptr;
}

// A picture that only decorates: a canvas or an image viewer without a name that holds nothing and
// cannot take the focus. Readers do not find it.
bool Decorative(const DesktopUIControl& control) {
  if (!qobject_cast<const DesktopCanvas*>(&control) && !qobject_cast<const DesktopImageViewer*>(&control)) return false;
  if (!AccessibleNameOf(control, QString()).isEmpty()) return false;
  if (const auto* canvas = qobject_cast<const DesktopCanvas*>(&control); canvas && !HeldControls(canvas).isEmpty())
    return false;
  const QWidget* focus = control.focusProxy() ? control.focusProxy() : &control;
  return focus->focusPolicy() == Qt::NoFocus;
}

// How readers find a placed control: not at all when it only decorates, an image viewer as the surface
// showing its picture (where its focus lands), any other control as itself.
QAccessibleInterface* FoundAs(QAccessibleInterface* child) {
  const auto* control = child ? qobject_cast<const DesktopUIControl*>(child->object()) : nullptr;
  if (!control) return child;
  if (Decorative(*control)) return nullptr;
  if (QWidget* surface = PictureSurface(*control)) return QAccessible::queryAccessibleInterface(surface);
  return child;
}

// Any control without a description of its own: Qt's, read inside the canvas that holds it.
class ControlAccessible : public QAccessibleWidget {
 public:
  explicit ControlAccessible(QWidget* control) : QAccessibleWidget(control) {}

  QAccessibleInterface* parent() const override { return ReadingParent(*this); }
};

// A canvas or an image viewer: a picture named by its accessible name or tooltip (what it does when it
// acts, what it shows when it informs); what it draws on inner widgets is no part of the tree. A canvas
// that holds controls is a group of them, named likewise (a group box by its caption).
class GraphicAccessible : public QAccessibleWidget {
 public:
  explicit GraphicAccessible(DesktopUIControl* control) : QAccessibleWidget(control, QAccessible::Graphic) {}

  QAccessible::Role role() const override {
    const auto* canvas = qobject_cast<const DesktopCanvas*>(widget());
    return canvas && !HeldControls(canvas).isEmpty() ? QAccessible::Grouping : QAccessible::Graphic;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return AccessibleNameOf(*control(), QString());
    return QAccessibleWidget::text(t);
  }
  QAccessibleInterface* parent() const override { return ReadingParent(*this); }
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override { return Children().value(index); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return static_cast<int>(Children().indexOf(const_cast<QAccessibleInterface*>(child)));
  }

 private:
  const DesktopUIControl* control() const { return static_cast<const DesktopUIControl*>(widget()); }
  QList<QAccessibleInterface*> Children() const {
    QList<QAccessibleInterface*> out;
    if (const auto* canvas = qobject_cast<const DesktopCanvas*>(widget()))
      for (DesktopUIControl* c : HeldControls(canvas))
        if (QAccessibleInterface* found = FoundAs(QAccessible::queryAccessibleInterface(c))) out << found;
    return out;
  }
};

// The surface an image viewer shows its picture on, which takes the viewer's focus: the picture as
// readers find it, named like the viewer. Its parent lists it in the viewer's place, so the picture is
// read once, and where the focus lands.
class PictureSurfaceAccessible : public QAccessibleWidget {
 public:
  explicit PictureSurfaceAccessible(QWidget* surface) : QAccessibleWidget(surface, QAccessible::Graphic) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return AccessibleNameOf(*viewer(), QString());
    if (t == QAccessible::Description) return viewer()->Tooltip();
    return QAccessibleWidget::text(t);
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(viewer())->parent(); }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

 private:
  DesktopUIControl* viewer() const { return static_cast<DesktopUIControl*>(widget()->parentWidget()); }
};

// A window's content area: the placed controls, without the pictures that only decorate, and with
// the controls a canvas holds found inside that canvas instead. An image viewer is found as the
// surface that shows its picture.
class ContentAreaAccessible : public QAccessibleWidget {
 public:
  explicit ContentAreaAccessible(QWidget* area) : QAccessibleWidget(area) {}

  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override { return Children().value(index); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return static_cast<int>(Children().indexOf(const_cast<QAccessibleInterface*>(child)));
  }

 private:
  QList<QAccessibleInterface*> Children() const {
    QList<QAccessibleInterface*> out;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
      QAccessibleInterface* c = QAccessibleWidget::child(i);
      if (!c || HoldingCanvas(c->object())) continue;
      if (QAccessibleInterface* found = FoundAs(c)) out << found;
    }
    return out;
  }
};

// The combo box of a choice control. Qt names a combo box on Linux by its current text and leaves its
// label to a relation with a sibling label, which ours never have: this one is named by the control's
// accessible name (the label beside it) when it has one, and tells its current text as its value.
class ComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return combo()->accessibleName().isEmpty() ? combo()->currentText() : combo()->accessibleName();
      case QAccessible::Value: return combo()->currentText();
      default: return QAccessibleWidget::text(t);
    }
  }
  // The pop-up list, then the text field of an editable box.
  int childCount() const override { return combo()->isEditable() ? 2 : 1; }
  QAccessibleInterface* child(int index) const override {
    if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
    if (index == 1 && combo()->isEditable()) return QAccessible::queryAccessibleInterface(combo()->lineEdit());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    if (child->object() == combo()->view()) return 0;
    if (combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
    return -1;
  }
  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
  void doAction(const QString& name) override {
    if (name != showMenuAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
    if (combo()->view()->isVisible())
      combo()->hidePopup();
    else
      combo()->showPopup();
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// A segmented button: a group whose children are its segments.
class SegmentedButtonAccessible : public QAccessibleWidget {
 public:
  explicit SegmentedButtonAccessible(DesktopSegmentedButton* button)
      : QAccessibleWidget(button, QAccessible::Grouping) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return AccessibleNameOf(*button(), QString());
    return QAccessibleWidget::text(t);
  }
  int childCount() const override { return button()->SegmentCount(); }
  QAccessibleInterface* child(int index) const override {
    Segment* s = button()->SegmentAt(index);
    return s ? QAccessible::queryAccessibleInterface(s) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    for (int i = 0; i < button()->SegmentCount(); ++i)
      if (child->object() == button()->SegmentAt(i)) return i;
    return -1;
  }

 private:
  DesktopSegmentedButton* button() const { return static_cast<DesktopSegmentedButton*>(widget()); }
};

}  // namespace

// One segment: a push button (a toggle when the button keeps a selection) with a press action.
class SegmentAccessible : public QAccessibleObject, public QAccessibleActionInterface {
 public:
  explicit SegmentAccessible(Segment* segment) : QAccessibleObject(segment) {}

  bool isValid() const override { return QAccessibleObject::isValid() && owner(); }
  QWindow* window() const override {
    QWidget* top = owner() ? owner()->window() : nullptr;
    return top ? top->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return segment()->Caption().isEmpty() ? segment()->Tooltip() : segment()->Caption();
      case QAccessible::Description: return segment()->Tooltip();
      default: return QString();
    }
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State st;
    DesktopSegmentedButton* b = owner();
    if (!b) return st;
    st.disabled = !segment()->Enabled() || !b->isEnabled();
    st.invisible = !b->isVisible();
    if (b->SelectionStyle() != DesktopSegmentedButton::SelectionNone) {
      st.checkable = true;
      st.checked = segment()->Selected();
    }
    return st;
  }
  QRect rect() const override {
    DesktopSegmentedButton* b = owner();
    if (!b) return QRect();
    const QRect r = b->SegmentRects().value(Index());
    return r.isNull() ? QRect() : QRect(b->mapToGlobal(r.topLeft()), r.size());
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(t);
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    DesktopSegmentedButton* b = owner();
    if (name != pressAction() || !b) return;
    // The segment is found again when the press runs: segments may have moved by then.
    QPointer<Segment> s = segment();
    PressLater(b, [b, s] {
      if (s && s->Owner() == b) b->PressSegment(b->segments_.indexOf(s));
    });
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  Segment* segment() const { return static_cast<Segment*>(object()); }
  DesktopSegmentedButton* owner() const { return segment()->Owner(); }
  int Index() const { return owner() ? static_cast<int>(owner()->segments_.indexOf(segment())) : -1; }
};

namespace {

QAccessibleInterface* FrameworkFactory(const QString& className, QObject* object) {
  // Qt asks once per class of the object's class chain, most derived first.
  if (className == QLatin1String("fw::DesktopWindow")) return new WindowAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1String("fw::ListBoxView")) return new ListBoxAccessible(static_cast<ListBoxView*>(object));
  if (className == QLatin1String("fw::DesktopSegmentedButton"))
    return new SegmentedButtonAccessible(static_cast<DesktopSegmentedButton*>(object));
  if (className == QLatin1String("fw::Segment")) return new SegmentAccessible(static_cast<Segment*>(object));
  if (className == QLatin1String("QComboBox") && qobject_cast<DesktopChoiceControl*>(object->parent()))
    return new ComboBoxAccessible(static_cast<QComboBox*>(object));
  if (className == QLatin1String("fw::DesktopSeparator"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Separator);
  if (className == QLatin1String("fw::DesktopCanvas") || className == QLatin1String("fw::DesktopImageViewer"))
    return new GraphicAccessible(static_cast<DesktopUIControl*>(object));
  if (className == QLatin1String("fw::DesktopUIControl")) return new ControlAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1String("QWidget")) {
    auto* widget = static_cast<QWidget*>(object);
    auto* window = qobject_cast<DesktopWindow*>(widget->parentWidget());
    if (window && window->ContentArea() == widget) return new ContentAreaAccessible(widget);
    auto* viewer = qobject_cast<DesktopImageViewer*>(widget->parentWidget());
    if (viewer && viewer->focusProxy() == widget) return new PictureSurfaceAccessible(widget);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleFactory(QAccessible::InterfaceFactory factory) {
  static QList<QAccessible::InterfaceFactory> installed;
  if (!factory || installed.contains(factory)) return;
  installed.append(factory);
  QAccessible::installFactory(factory);
}

void InstallAccessibility() { InstallAccessibleFactory(&FrameworkFactory); }

QString AccessibleNameOf(const DesktopUIControl& control, const QString& fallback) {
  if (!control.AccessibleName().isEmpty()) return control.AccessibleName();
  if (!control.Tooltip().isEmpty()) return control.Tooltip();
  return fallback;
}

namespace {
AccessibleEventListener& Listener() {
  static AccessibleEventListener listener;
  return listener;
}
}  // namespace

void SetAccessibleEventListener(AccessibleEventListener listener) { Listener() = std::move(listener); }

bool AccessibilityListening() { return QAccessible::isActive() || Listener(); }

void SendAccessibleEvent(QAccessibleEvent& event) {
  if (Listener()) Listener()(&event);
  if (QAccessible::isActive()) QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleNameChanged(QObject* object) {
  if (!object || !AccessibilityListening()) return;
  QAccessibleEvent event(object, QAccessible::NameChanged);
  SendAccessibleEvent(event);
}

void NotifyAccessibleStateChanged(QObject* object, const QAccessible::State& changed) {
  if (!object || !AccessibilityListening()) return;
  QAccessibleStateChangeEvent event(object, changed);
  SendAccessibleEvent(event);
}

void PressLater(QObject* context, std::function<void()> press) {
  QMetaObject::invokeMethod(
      context, [press = std::move(press)] { Guard(press); }, Qt::QueuedConnection);
}

}  // namespace fw
