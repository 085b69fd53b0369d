#pragma once
// The system-services seam: everything modal or outside the process goes through one replaceable
// object. Production shows real dialogs; tests install ScriptedServices.

#include <QString>
#include <QStringList>
#include <memory>

#include "framework/core/DateTime.h"

class QPrinter;  // Qt PrintSupport; only the report layer creates one

namespace fw {

// A message dialog as the program describes it; the desktop layer's MessageDialog fills this in.
struct MessageDialogRequest {
  struct Button {
    QString caption;
    bool visible = true;
    bool isDefault = false;
  };
  int icon = 0;  // 0 note, 1 caution, 2 stop, 3 question
  QString title;
  QString message;
  QString explanation;
  Button action{QStringLiteral("OK"), true, true};
  Button cancel{QStringLiteral("Cancel"), false, false};
  Button alternate{QString(), false, false};
};

enum class DialogButton { Action, Cancel, Alternate };

struct SaveFileRequest {
  QString title;
  QString actionCaption;
  QString cancelCaption;
  QString initialFolder;  // native path; empty for the default
  QString suggestedName;
  QStringList filters;    // Qt filter strings, e.g. "SQLite (*.sqlite)"
  QString defaultSuffix;  // without the point; added when the chosen name has no extension
};

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  virtual void ShowMessageBox(const QString& text) = 0;
  virtual DialogButton ShowMessageDialog(const MessageDialogRequest& request) = 0;
  // The chosen native path, or an empty string when the user cancelled.
  virtual QString ShowSaveFileDialog(const SaveFileRequest& request) = 0;
  virtual void Beep() = 0;
  virtual bool ShowURL(const QString& url) = 0;
  virtual QString ClipboardText() = 0;
  virtual void SetClipboardText(const QString& text) = 0;
  virtual DateTime Now() = 0;
  // The system's printer dialog for this printer; True when the user chose to print (the printer
  // then carries the choices), False when cancelled. Without a printer dialog it answers cancelled.
  virtual bool ShowPrinterDialog(QPrinter* /*printer*/) { return false; }

  // The services in force. Starts as the core production services; the desktop layer installs its
  // own at application start, tests install ScriptedServices.
  static SystemServices& Current();
  // Installs new services and returns the previous ones (so a scope can put them back).
  static std::shared_ptr<SystemServices> Install(std::shared_ptr<SystemServices> services);
};

// Production services that need no widgets: the real clock, the real clipboard, the default browser,
// and a terminal bell for Beep. Dialogs need the desktop layer, which derives from this.
class CoreServices : public SystemServices {
 public:
  void ShowMessageBox(const QString& text) override;                     // prints to standard error
  DialogButton ShowMessageDialog(const MessageDialogRequest&) override;  // prints, answers Cancel
  QString ShowSaveFileDialog(const SaveFileRequest&) override;           // answers cancelled
  void Beep() override;
  bool ShowURL(const QString& url) override;
  QString ClipboardText() override;
  void SetClipboardText(const QString& text) override;
  DateTime Now() override;
};

}  // namespace fw
