/*
 * Implements the scripted fake of the system services. Each dialog call first records its request,
 * then pops the oldest answer from that dialog's own queue and runs it, so answers are used
 * strictly in the order they were queued. An empty queue adds a line to the failures and gives the
 * cancelled result instead of blocking: Cancel, an empty path or false.
 */
#include "framework/core/ScriptedServices.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace fw {

void ScriptedServices::QueueMessageDialogAnswer(DialogButton button) {
  messageAnswers_.push_back([button](const MessageDialogRequest&) { return button; });
}

void ScriptedServices::QueueMessageDialogAnswer(MessageDialogAnswer answer) {
  messageAnswers_.push_back(std::move(answer));
}

void ScriptedServices::QueueSaveFileAnswer(const QString& nativePath) {
  saveAnswers_.push_back([nativePath](const SaveFileRequest&) { return nativePath; });
}

void ScriptedServices::QueueSaveFileAnswer(SaveFileAnswer answer) { saveAnswers_.push_back(std::move(answer)); }

void ScriptedServices::QueuePrinterDialogAnswer(bool print) {
  printerAnswers_.push_back([print](QPrinter*) { return print; });
}

void ScriptedServices::QueueMessageDialogAnswerTurningTheLoop(DialogButton button, int turns) {
  messageAnswers_.push_back([button, turns](const MessageDialogRequest&) {
    // Each of the `turns` rounds calls processEvents once, so timers and calls posted during an
    // earlier round can still fire in a later one before the button is returned.
    for (int i = 0; i < turns; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return button;
  });
}

// Counts the three queues together: two unused message answers and one unused printer answer give
// 3.
int ScriptedServices::UnusedAnswers() const {
  return static_cast<int>(messageAnswers_.size() + saveAnswers_.size() + printerAnswers_.size());
}

void ScriptedServices::Clear() {
  messageAnswers_.clear();
  saveAnswers_.clear();
  printerAnswers_.clear();
  messages_.clear();
  messageDialogs_.clear();
  saveFileDialogs_.clear();
  printerDialogs_ = 0;
  beeps_ = 0;
  urls_.clear();
  clipboard_.clear();
  failures_.clear();
}

void ScriptedServices::ShowMessageBox(const QString& text) {
  messages_ << text;
  if (messageBoxHook_) {
    auto hook = messageBoxHook_;  // the hook may replace itself
    hook(text);
  }
}

DialogButton ScriptedServices::ShowMessageDialog(const MessageDialogRequest& request) {
  messageDialogs_.push_back(request);
  if (messageAnswers_.empty()) {
    failures_ << QStringLiteral("Unexpected message dialog: %1").arg(request.message);
    return DialogButton::Cancel;
  }
  // The answer is moved out and popped before it runs, so an answer that opens another dialog
  // while it runs gets the next queued answer, not itself again.
  auto answer = std::move(messageAnswers_.front());
  messageAnswers_.pop_front();
  return answer(request);
}

QString ScriptedServices::ShowSaveFileDialog(const SaveFileRequest& request) {
  saveFileDialogs_.push_back(request);
  if (saveAnswers_.empty()) {
    failures_ << QStringLiteral("Unexpected save dialog: %1").arg(request.title);
    return QString();
  }
  auto answer = std::move(saveAnswers_.front());
  saveAnswers_.pop_front();
  QString path = answer(request);
  // As the real dialog does: a chosen name without an extension gets the default suffix.
  if (!path.isEmpty() && !request.defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
    path += QLatin1Char('.') + request.defaultSuffix;
  // For example, an answer "/tmp/report" with defaultSuffix "pdf" comes back as "/tmp/report.pdf";
  // "/tmp/report.txt" and an empty (cancelled) path come back unchanged.
  return path;
}

bool ScriptedServices::ShowPrinterDialog(QPrinter* printer) {
  ++printerDialogs_;
  if (printerAnswers_.empty()) {
    failures_ << QStringLiteral("Unexpected printer dialog");
    return false;
  }
  auto answer = std::move(printerAnswers_.front());
  printerAnswers_.pop_front();
  return answer(printer);
}

bool ScriptedServices::ShowURL(const QString& url) {
  urls_ << url;
  return showURLResult_;
}

DateTime ScriptedServices::Now() {
  if (now_) return *now_;
  return DateTime::FromQDateTime(QDateTime::currentDateTime());
}

}  // namespace fw
