#pragma once
// An event a class declares: one handler slot with a "has handler" test.
// Raising never catches: an exception from the handler reaches the code that raised the event.

#include <functional>
#include <utility>

namespace fw {

template <typename Signature>
class Event;

template <typename R, typename... Args>
class Event<R(Args...)> {
 public:
  using Handler = std::function<R(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Attaches the handler (replacing any earlier one); an empty function detaches.
  void Connect(Handler h) { handler_ = std::move(h); }
  Event& operator=(Handler h) {
    handler_ = std::move(h);
    return *this;
  }
  void Disconnect() { handler_ = nullptr; }
  bool HasHandler() const { return static_cast<bool>(handler_); }
  explicit operator bool() const { return HasHandler(); }

  // Calls the handler; without one, returns the result type's default (False, "", 0).
  R Raise(Args... args) const {
    if (!handler_) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    // Copy so a handler that replaces itself does not destroy the running function.
    Handler h = handler_;
    return h(std::forward<Args>(args)...);
  }
  R operator()(Args... args) const { return Raise(std::forward<Args>(args)...); }

 private:
  Handler handler_;
};

}  // namespace fw
