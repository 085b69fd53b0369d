#pragma once
// Exceptions never cross Qt's dispatch. Every Qt event handler, slot and timer callback of the framework
// runs its work through Guard, which hands any exception to the application's unhandled-exception
// handler (DesktopApplication) and returns normally.

#include <QString>
#include <exception>
#include <utility>

#include "framework/core/UnhandledException.h"

namespace fw {

// Runs `work`; an exception goes to the unhandled-exception handler. True when `work` finished.
template <typename F>
bool Guard(F&& work) noexcept {
  try {
    std::forward<F>(work)();
    return true;
  } catch (...) {
    ReportUnhandledException(std::current_exception());
    return false;
  }
}

// Runs `work` and returns its result; on an exception returns `fallback` after handing it on.
template <typename R, typename F>
R GuardValue(R fallback, F&& work) noexcept {
  try {
    return std::forward<F>(work)();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
    return fallback;
  }
}

}  // namespace fw
