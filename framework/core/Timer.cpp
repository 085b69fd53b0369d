#include "framework/core/Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <map>
#include <memory>

#include "framework/core/UnhandledException.h"

namespace fw {

namespace {

// Pending calls by id; an entry is removed when its call runs, is cancelled, or its owner dies.
// Deferred calls live on the GUI thread, so no lock is needed.
std::map<int, std::shared_ptr<bool>>& Pending() {
  static std::map<int, std::shared_ptr<bool>> pending;
  return pending;
}
int nextId = 0;

}  // namespace

int Timer::CallLater(int ms, QObject* owner, std::function<void()> call) {
  if (!call) return 0;
  if (ms < 0) ms = 0;
  QObject* context = owner ? owner : QCoreApplication::instance();
  if (!context) return 0;
  const int id = ++nextId;
  auto live = std::make_shared<bool>(true);
  Pending()[id] = live;

  auto* timer = new QTimer();
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // The timer belongs to no object, so it adds no child to the owner; it goes when it fires or
  // when the owner dies.
  if (owner) {
    QObject::connect(owner, &QObject::destroyed, timer, [timer, id] {
      Pending().erase(id);
      timer->stop();
      timer->deleteLater();
    });
  }
  QObject::connect(timer, &QTimer::timeout, context, [timer, id, live, call = std::move(call)] {
    timer->deleteLater();
    Pending().erase(id);
    if (!*live) return;
    *live = false;
    CallGuarded(call);
  });
  timer->start(ms);
  return id;
}

void Timer::CancelCallLater(int id) {
  auto it = Pending().find(id);
  if (it == Pending().end()) return;
  *it->second = false;
  Pending().erase(it);
}

int Timer::PendingCount() { return static_cast<int>(Pending().size()); }

}  // namespace fw
