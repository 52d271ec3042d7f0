#pragma once
// Exceptions never cross the Qt event loop. Every handler runs its work through guarded():
// an exception is caught there and shown in an error box owned by the handler's window,
// and the program goes on running. A run the user cancelled (OperationCancelled) ends quietly.
#include <exception>
#include <type_traits>
#include <utility>

class QWidget;

namespace zel {

// Shows the error of `error` (an exception caught by the caller) in an error box.
void showError(QWidget* owner, std::exception_ptr error) noexcept;

// Runs fn(); returns true when it ended without an exception.
template <class Fn>
bool guarded(QWidget* owner, Fn&& fn) noexcept {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    showError(owner, std::current_exception());
    return false;
  }
}

namespace detail {
// Calls the handler with the signal's arguments when it takes them, else without any. A
// function of its own, so that the choice is made on plain template parameters (Clang does
// not discard the branch when it is decided inside the generic lambda below).
template <class Fn, class... Args>
void callSlot(Fn& fn, Args&&... args) {
  if constexpr (std::is_invocable_v<Fn&, Args&&...>)
    fn(std::forward<Args>(args)...);
  else
    fn();
}
}  // namespace detail

// Wraps a handler for connect(): connect(button, &QPushButton::clicked, this,
// zel::guardedSlot(this, [this] { ... })). The signal's arguments are passed on when the
// handler takes them and dropped when it takes none.
template <class Fn>
auto guardedSlot(QWidget* owner, Fn fn) {
  return [owner, fn = std::move(fn)](auto&&... args) mutable -> void {
    guarded(owner, [&] { detail::callSlot(fn, std::forward<decltype(args)>(args)...); });
  };
}

}  // namespace zel
