#pragma once
// Deferred calls on Qt's event loop.

#include <QObject>
#include <functional>

namespace fw {

class Timer {
 public:
  // Runs the call once on the event loop, no earlier than ms milliseconds from now (0: on a later
  // turn of the loop, never inside this call). Calls due at the same time run in the order they
  // were made. The call dies with its owner: when the owner is destroyed first, it never runs.
  // An exception from the call goes to the unhandled-exception handler. Returns an id for Cancel.
  static int CallLater(int ms, QObject* owner, std::function<void()> call);
  // Cancels a pending call; nothing happens when it already ran or was cancelled.
  static void CancelCallLater(int id);
  // Calls still to run: not yet run, not cancelled and not dropped with their owner.
  static int PendingCount();
};

}  // namespace fw
