/*
 * Keeps one process-wide services object behind a mutex and provides the widget-free production
 * services. Install swaps in a new object and returns the previous one, so a scope can restore it.
 * CoreServices writes messages to standard error and answers every dialog cancelled. It uses the
 * GUI clipboard only under a QGuiApplication, and otherwise a string kept in the process.
 */
#include "framework/core/Services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>
#include <cstdio>

namespace fw {

namespace {

QMutex& ServicesMutex() {
  static QMutex m;
  return m;
}

std::shared_ptr<SystemServices>& Installed() {
  static std::shared_ptr<SystemServices> services = std::make_shared<CoreServices>();
  return services;
}

// The clipboard text kept in the process when there is no GUI application to hold it.
QString& ProcessClipboard() {
  static QString text;
  return text;
}

// Checked on every call: under a plain QCoreApplication, or with no application object, this gives
// null and callers fall back to the process string.
QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

SystemServices& SystemServices::Current() {
  // The mutex orders this read of the installed pointer against a concurrent Install.
  QMutexLocker lock(&ServicesMutex());
  return *Installed();
}

std::shared_ptr<SystemServices> SystemServices::Install(std::shared_ptr<SystemServices> services) {
  // A null argument becomes a fresh CoreServices, so Current never finds an empty pointer.
  if (!services) services = std::make_shared<CoreServices>();
  QMutexLocker lock(&ServicesMutex());
  auto previous = Installed();
  Installed() = std::move(services);
  return previous;
}

void CoreServices::ShowMessageBox(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  std::fflush(stderr);
}

DialogButton CoreServices::ShowMessageDialog(const MessageDialogRequest& request) {
  QString text = request.message;
  if (!request.explanation.isEmpty()) text += QLatin1Char('\n') + request.explanation;
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
  std::fflush(stderr);
  return DialogButton::Cancel;
}

QString CoreServices::ShowSaveFileDialog(const SaveFileRequest&) { return QString(); }

void CoreServices::Beep() {
  std::fputc('\a', stderr);
  std::fflush(stderr);
}

bool CoreServices::ShowURL(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  // StrictMode rejects malformed text, and a relative URL such as "page.html" is refused before
  // the desktop sees it.
  if (!u.isValid() || u.isRelative()) return false;
  return QDesktopServices::openUrl(u);
}

QString CoreServices::ClipboardText() {
  if (QClipboard* c = SystemClipboard()) return c->text();
  return ProcessClipboard();
}

void CoreServices::SetClipboardText(const QString& text) {
  if (QClipboard* c = SystemClipboard())
    c->setText(text);
  else
    ProcessClipboard() = text;
}

DateTime CoreServices::Now() { return DateTime::FromQDateTime(QDateTime::currentDateTime()); }

}  // namespace fw
