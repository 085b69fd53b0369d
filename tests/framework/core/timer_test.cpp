// Deferred calls on the event loop: order, owner death, cancellation and failing calls.
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

#include <QCoreApplication>
#include <QTest>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/core/Timer.h"
#include "framework/core/UnhandledException.h"

namespace {

// Spins the event loop until every deferred call has run or been dropped.
void Drain() {
  (void)QTest::qWaitFor([] { return fw::Timer::PendingCount() == 0; }, 5000);
  // The wait's result is ignored: if 5000 ms pass first, Drain returns anyway and the assertions
  // that follow report what did not run. The final processEvents still delivers events that were
  // queued when the count reached zero.
  QCoreApplication::processEvents();
}

// The zero-delay calls run before the 20 ms ones. Calls with the same delay keep the order in
// which they were scheduled, so 1 and 2 come before 3 and 4.
TEST(Timer, CallsRunLaterInOrder) {
  QObject owner;
  std::vector<int> order;
  fw::Timer::CallLater(20, &owner, [&] { order.push_back(3); });
  fw::Timer::CallLater(0, &owner, [&] { order.push_back(1); });
  fw::Timer::CallLater(0, &owner, [&] { order.push_back(2); });
  fw::Timer::CallLater(20, &owner, [&] { order.push_back(4); });
  EXPECT_TRUE(order.empty());  // never inside the scheduling call
  Drain();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Timer, ACallDiesWithItsOwner) {
  auto* owner = new QObject();
  QObject survivor;
  std::vector<int> ran;
  // The owner's zero-delay call and its 10 ms call are both still pending when the owner is
  // deleted below.
  fw::Timer::CallLater(0, owner, [&] { ran.push_back(1); });
  fw::Timer::CallLater(10, owner, [&] { ran.push_back(2); });
  fw::Timer::CallLater(10, &survivor, [&] { ran.push_back(3); });
  // Deleting the owner drops both of its pending calls, whatever their delay. The survivor's call
  // with the same 10 ms delay still runs.
  delete owner;
  Drain();
  EXPECT_EQ(ran, (std::vector<int>{3}));
}

TEST(Timer, CancelledCallsNeverRun) {
  QObject owner;
  std::vector<int> ran;
  // CallLater returns an id, and CancelCallLater takes that id.
  const int first = fw::Timer::CallLater(0, &owner, [&] { ran.push_back(1); });
  fw::Timer::CallLater(0, &owner, [&] { ran.push_back(2); });
  // Cancelling affects only the call with that id, so call 2 still runs.
  fw::Timer::CancelCallLater(first);
  fw::Timer::CancelCallLater(first);  // twice: harmless
  Drain();
  EXPECT_EQ(ran, (std::vector<int>{2}));
}

TEST(Timer, AFailingCallGoesToTheUnhandledExceptionHandler) {
  QObject owner;
  QString reported;
  // The handler captures reported by reference. It is swapped back out at the end of the test so
  // that it does not outlive that local. The returned previous handler is what gets restored.
  auto previous = fw::SetUnhandledExceptionHandler([&](std::exception_ptr e) { reported = fw::DescribeException(e); });
  bool after = false;
  fw::Timer::CallLater(0, &owner, [] { throw fw::IOException("disk gone"); });
  fw::Timer::CallLater(0, &owner, [&] { after = true; });
  Drain();
  fw::SetUnhandledExceptionHandler(previous);
  // DescribeException gives the exception class name, a colon and a space, then the message.
  EXPECT_EQ(reported, "IOException: disk gone");
  EXPECT_TRUE(after);  // the event loop goes on
}

TEST(Timer, ACallMayDestroyItsOwnerAndScheduleAgain) {
  auto* owner = new QObject();
  int runs = 0;
  // The running call schedules a new call for its own owner and then deletes that owner. The outer
  // call finishes normally, and the call it just scheduled is dropped with the owner, so runs
  // stays at 1.
  fw::Timer::CallLater(0, owner, [&] {
    ++runs;
    fw::Timer::CallLater(0, owner, [&] { ++runs; });
    delete owner;  // the call just scheduled dies with it
  });
  Drain();
  EXPECT_EQ(runs, 1);
}

}  // namespace
