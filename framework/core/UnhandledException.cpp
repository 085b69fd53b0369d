/*
 * Keeps one process-wide handler behind a mutex and describes any exception_ptr by rethrowing it
 * and catching by type. ReportUnhandledException copies the handler under the lock and calls it
 * outside the lock, so a handler may itself install another handler without deadlock.
 */
#include "framework/core/UnhandledException.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

#include "framework/core/Exceptions.h"

namespace fw {

namespace {
QMutex& HandlerMutex() {
  static QMutex m;
  return m;
}
UnhandledExceptionHandler& Handler() {
  static UnhandledExceptionHandler h;
  return h;
}
}  // namespace

UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler) {
  QMutexLocker lock(&HandlerMutex());
  auto previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

// RuntimeException is caught first so framework exceptions keep their own class name; everything
// else is named RuntimeException, and a null pointer gives an empty text.
QString ExceptionClassName(std::exception_ptr error) {
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    return e.ClassName();
  } catch (const std::exception&) {
    return QStringLiteral("RuntimeException");
  } catch (...) {
    return QStringLiteral("RuntimeException");
  }
}

QString ExceptionMessage(std::exception_ptr error) {
  if (!error) return QString();
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("An unknown error occurred");
  }
}

// A std::runtime_error("boom") gives "RuntimeException: boom"; an empty message leaves only the
// name, and a null pointer gives an empty text.
QString DescribeException(std::exception_ptr error) {
  const QString message = ExceptionMessage(error);
  const QString name = ExceptionClassName(error);
  return message.isEmpty() ? name : name + QStringLiteral(": ") + message;
}

void ReportUnhandledException(std::exception_ptr error) noexcept {
  try {
    UnhandledExceptionHandler handler;
    {
      QMutexLocker lock(&HandlerMutex());
      handler = Handler();
    }
    if (handler) {
      handler(error);
      return;
    }
    std::fprintf(stderr, "Unhandled exception: %s\n", DescribeException(error).toUtf8().constData());
  } catch (...) {
    std::fprintf(stderr, "Unhandled exception: %s\n", "(the exception handler failed)");
  }
}

}  // namespace fw
