#pragma once
// The production system services: real Qt dialogs for message boxes, message dialogs and save-file
// dialogs, and the desktop's beep. Clock, clipboard and URLs come from the core services.

#include <functional>

#include "framework/core/Services.h"

namespace fw {

class DesktopServices : public CoreServices {
 public:
  void ShowMessageBox(const QString& text) override;
  DialogButton ShowMessageDialog(const MessageDialogRequest& request) override;
  QString ShowSaveFileDialog(const SaveFileRequest& request) override;
  void Beep() override;
  // The printer dialog comes from the layer that links Qt's print support (the report layer
  // registers it); without one the dialog answers cancelled.
  bool ShowPrinterDialog(QPrinter* printer) override;

  using PrinterDialogProvider = std::function<bool(QPrinter*)>;
  static void SetPrinterDialogProvider(PrinterDialogProvider provider);
  static bool HasPrinterDialogProvider();
};

}  // namespace fw
