#pragma once
// Where exceptions end that reach a point at which Qt called into the framework (an event handler,
// a slot, a timer, start-up). Nothing unwinds through Qt: such entry points run their work through
// CallGuarded, which hands any exception to the application's handler.

#include <QString>
#include <exception>
#include <functional>

namespace fw {

using UnhandledExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs the handler (the desktop application shows the exception's class and message) and
// returns the previous one. Without a handler, the exception's description goes to standard error.
UnhandledExceptionHandler SetUnhandledExceptionHandler(UnhandledExceptionHandler handler);
// Hands the exception to the handler; never raises (an exception from the handler is written to
// standard error).
void ReportUnhandledException(std::exception_ptr error) noexcept;
// "ClassName: message" for framework exceptions, the what() text for others.
QString DescribeException(std::exception_ptr error);
QString ExceptionClassName(std::exception_ptr error);
QString ExceptionMessage(std::exception_ptr error);

// Runs the call; whatever it raises is reported, not passed on.
template <typename F>
void CallGuarded(F&& call) noexcept {
  try {
    call();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
  }
}

}  // namespace fw
