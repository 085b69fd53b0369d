#pragma once
// The test fake of the system services: it records what the program shows and answers dialogs from
// queues, so no test ever waits on a real dialog. A dialog that arrives when its queue is empty is
// recorded as a failure (see Failures) and answered Cancel; it never blocks.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/core/Services.h"

namespace fw {

class ScriptedServices : public SystemServices {
 public:
  using MessageDialogAnswer = std::function<DialogButton(const MessageDialogRequest&)>;
  using SaveFileAnswer = std::function<QString(const SaveFileRequest&)>;
  using PrinterDialogAnswer = std::function<bool(QPrinter*)>;

  // --- Answers, used in the order queued ---------------------------------------------------------
  void QueueMessageDialogAnswer(DialogButton button);
  // The function runs while the dialog is "open" (it may act on the program) and gives the answer.
  void QueueMessageDialogAnswer(MessageDialogAnswer answer);
  // As a modal dialog does, the event loop turns while the dialog is "open" (timers and deferred
  // calls fire, `turns` rounds of them) before the button is answered.
  void QueueMessageDialogAnswerTurningTheLoop(DialogButton button, int turns = 20);
  // The chosen file's native path; an empty path is the user cancelling. As the real dialog does, a
  // name without an extension gets the request's default suffix.
  void QueueSaveFileAnswer(const QString& nativePath);
  void QueueSaveFileAnswer(SaveFileAnswer answer);
  void QueueSaveFileCancel() { QueueSaveFileAnswer(QString()); }
  // True: the user prints; False: the user cancels.
  void QueuePrinterDialogAnswer(bool print);
  // The function runs while the dialog is "open": it may make the choices a user would (another
  // printer or output file, the paper, a page range) on the printer, and answers whether to print.
  template <typename Answer>
  requires std::is_invocable_r_v<bool, Answer&, QPrinter*>
  void QueuePrinterDialogAnswer(Answer answer) { printerAnswers_.push_back(PrinterDialogAnswer(std::move(answer))); }
  // Runs whenever a message box is shown (after it is recorded), e.g. to act while it is "open".
  void SetMessageBoxHook(std::function<void(const QString&)> hook) { messageBoxHook_ = std::move(hook); }

  // Fixes the clock; until then Now is the real time.
  void SetNow(const DateTime& now) { now_ = now; }
  void ClearNow() { now_.reset(); }
  // What ShowURL answers (True by default); URLs are recorded either way.
  void SetShowURLResult(bool result) { showURLResult_ = result; }

  // --- Records ------------------------------------------------------------------------------------
  const QStringList& Messages() const { return messages_; }  // message box texts, in order
  QString LastMessage() const { return messages_.isEmpty() ? QString() : messages_.last(); }
  const std::vector<MessageDialogRequest>& MessageDialogs() const { return messageDialogs_; }
  const std::vector<SaveFileRequest>& SaveFileDialogs() const { return saveFileDialogs_; }
  int PrinterDialogCount() const { return printerDialogs_; }
  int BeepCount() const { return beeps_; }
  const QStringList& URLs() const { return urls_; }
  QString Clipboard() const { return clipboard_; }
  // Dialogs that found no answer queued, one line each, e.g. "Unexpected message dialog: <message>".
  const QStringList& Failures() const { return failures_; }
  // Answers queued but not used yet (a test that queued more answers than dialogs came).
  int UnusedAnswers() const;
  // Forgets every record and every queued answer (the clock and the URL result stay).
  void Clear();

  // --- SystemServices -----------------------------------------------------------------------------
  void ShowMessageBox(const QString& text) override;
  DialogButton ShowMessageDialog(const MessageDialogRequest& request) override;
  QString ShowSaveFileDialog(const SaveFileRequest& request) override;
  bool ShowPrinterDialog(QPrinter* printer) override;
  void Beep() override { ++beeps_; }
  bool ShowURL(const QString& url) override;
  QString ClipboardText() override { return clipboard_; }
  void SetClipboardText(const QString& text) override { clipboard_ = text; }
  DateTime Now() override;

 private:
  std::deque<MessageDialogAnswer> messageAnswers_;
  std::deque<SaveFileAnswer> saveAnswers_;
  std::deque<PrinterDialogAnswer> printerAnswers_;
  std::function<void(const QString&)> messageBoxHook_;
  std::optional<DateTime> now_;
  bool showURLResult_ = true;

  QStringList messages_;
  std::vector<MessageDialogRequest> messageDialogs_;
  std::vector<SaveFileRequest> saveFileDialogs_;
  int printerDialogs_ = 0;
  int beeps_ = 0;
  QStringList urls_;
  QString clipboard_;
  QStringList failures_;
};

// Installs scripted services for its lifetime and puts the previous services back at the end.
class ScopedScriptedServices {
 public:
  ScopedScriptedServices() : ScopedScriptedServices(std::make_shared<ScriptedServices>()) {}
  explicit ScopedScriptedServices(std::shared_ptr<ScriptedServices> services)
      : services_(std::move(services)), previous_(SystemServices::Install(services_)) {}
  ~ScopedScriptedServices() { SystemServices::Install(previous_); }
  ScopedScriptedServices(const ScopedScriptedServices&) = delete;
  ScopedScriptedServices& operator=(const ScopedScriptedServices&) = delete;

  ScriptedServices& operator*() const { return *services_; }
  ScriptedServices* operator->() const { return services_.get(); }
  ScriptedServices& get() const { return *services_; }
  const std::shared_ptr<ScriptedServices>& shared() const { return services_; }

 private:
  std::shared_ptr<ScriptedServices> services_;
  std::shared_ptr<SystemServices> previous_;
};

}  // namespace fw
