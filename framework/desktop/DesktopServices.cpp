/*
 * Shows Qt message boxes, message dialogs and save-file dialogs parented to the active window, and
 * beeps. ShowMessageDialog builds buttons from the request and maps the one clicked back to a
 * DialogButton; Escape and closing the window count as Cancel through CancelAwareMessageBox's
 * flag. Printer dialogs go to a provider held in a function-local static, which
 * SetPrinterDialogProvider replaces.
 */
#include "framework/desktop/DesktopServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace fw {

namespace {

// A message box where Escape and the title bar's close button always mean the cancel button.
class CancelAwareMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  // Set by Escape or by closing the window. It is read after exec() returns and takes precedence
  // over the clicked button.
  bool cancelled = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Escape with a modifier falls through to QMessageBox's usual handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      cancelled = true;
      QDialog::reject();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  // Reached when the window itself is closed, for example from its title bar.
  void closeEvent(QCloseEvent* event) override {
    cancelled = true;
    QDialog::closeEvent(event);
  }
};

// 1 gives Warning, 2 Critical and 3 Question; 0 or any other number gives Information.
QMessageBox::Icon MapIcon(int icon) {
  switch (icon) {
    case 1: return QMessageBox::Warning;
    case 2: return QMessageBox::Critical;
    case 3: return QMessageBox::Question;
    default: return QMessageBox::Information;
  }
}

// Falls back to the application name when no display name is set.
QString ApplicationTitle() {
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() ? QApplication::applicationName() : name;
}

}  // namespace

void DesktopServices::ShowMessageBox(const QString& text) {
  // Plain text, so any markup in the message is shown literally.
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

DialogButton DesktopServices::ShowMessageDialog(const MessageDialogRequest& request) {
  CancelAwareMessageBox box(QApplication::activeWindow());
  box.setIcon(MapIcon(request.icon));
  box.setWindowTitle(request.title.isEmpty() ? ApplicationTitle() : request.title);
  box.setTextFormat(Qt::PlainText);
  box.setText(request.message);
  box.setInformativeText(request.explanation);

  QPushButton* action = nullptr;
  QPushButton* alternate = nullptr;
  QPushButton* cancel = nullptr;
  // The action button takes the accept role, the alternate the destructive role and cancel the
  // reject role.
  if (request.action.visible) action = box.addButton(request.action.caption, QMessageBox::AcceptRole);
  if (request.alternate.visible) alternate = box.addButton(request.alternate.caption, QMessageBox::DestructiveRole);
  if (request.cancel.visible) cancel = box.addButton(request.cancel.caption, QMessageBox::RejectRole);
  // One default button: the first one asked for, in the order action, cancel, alternate.
  if (action && request.action.isDefault)
    box.setDefaultButton(action);
  else if (cancel && request.cancel.isDefault)
    box.setDefaultButton(cancel);
  else if (alternate && request.alternate.isDefault)
    box.setDefaultButton(alternate);
  // With no visible button asked for, a cancel button with the request's cancel caption is added
  // so the box can still be dismissed.
  if (!action && !alternate && !cancel) cancel = box.addButton(request.cancel.caption, QMessageBox::RejectRole);
  if (cancel) box.setEscapeButton(cancel);

  box.exec();
  // Any other outcome, including the cancel button or no click at all, answers Cancel.
  if (box.cancelled) return DialogButton::Cancel;
  QAbstractButton* pressed = box.clickedButton();
  if (pressed && pressed == action) return DialogButton::Action;
  if (pressed && pressed == alternate) return DialogButton::Alternate;
  return DialogButton::Cancel;
}

QString DesktopServices::ShowSaveFileDialog(const SaveFileRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), request.title);
  // Qt's own dialog is used instead of the platform's.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.filters.isEmpty()) dialog.setNameFilters(request.filters);
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  QString folder = request.initialFolder;
  // A missing folder, or a path that is not a directory, falls back to the home folder.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  dialog.setDirectory(folder);
  if (!request.suggestedName.isEmpty()) dialog.selectFile(request.suggestedName);
  if (!request.actionCaption.isEmpty()) dialog.setLabelText(QFileDialog::Accept, request.actionCaption);
  if (!request.cancelCaption.isEmpty()) dialog.setLabelText(QFileDialog::Reject, request.cancelCaption);
  // A cancelled dialog answers an empty string; a chosen path comes back with native separators.
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : QDir::toNativeSeparators(files.first());
}

void DesktopServices::Beep() { QApplication::beep(); }

namespace {
DesktopServices::PrinterDialogProvider& PrinterProvider() {
  static DesktopServices::PrinterDialogProvider provider;
  return provider;
}
}  // namespace

void DesktopServices::SetPrinterDialogProvider(PrinterDialogProvider provider) {
  PrinterProvider() = std::move(provider);
}

bool DesktopServices::HasPrinterDialogProvider() { return static_cast<bool>(PrinterProvider()); }

bool DesktopServices::ShowPrinterDialog(QPrinter* printer) {
  // The provider is copied before the call; with no provider registered, the answer is false.
  const PrinterDialogProvider provider = PrinterProvider();
  return provider ? provider(printer) : false;
}

}  // namespace fw
