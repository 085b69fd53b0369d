#pragma once
// The production system services: real Qt dialogs for message boxes, message dialogs and save-file
// dialogs, and the desktop's beep. Clock, clipboard and URLs come from the core services.

#include "framework/core/Services.h"

namespace fw {

class DesktopServices : public CoreServices {
 public:
  void ShowMessageBox(const QString& text) override;
  DialogButton ShowMessageDialog(const MessageDialogRequest& request) override;
  QString ShowSaveFileDialog(const SaveFileRequest& request) override;
  void Beep() override;
};

}  // namespace fw
