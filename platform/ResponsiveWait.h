#pragma once
// Waiting for blocking work (a network request, a database call) while the windows keep
// painting and answering: the work runs on a worker thread, and the waiting thread turns a
// local event loop until it has ended. The time-outs of the work stay its own.
//
// While a wait runs on the application's thread, the user's input (mouse, keys, wheel,
// context menus, closing a window) reaches only the widgets let through with
// answerDuringWait() (a cancel button), so no second run can start in the middle of the
// first; repainting, resizing, timers and accessibility go on as usual.
#include <QObject>

#include <functional>

namespace zel {

// Runs `work` and returns when it has ended, rethrowing what it threw. On the application's
// thread the work runs on a worker thread (it must touch no window and no object of the
// calling thread but its own data), and `poll` is called on the calling thread every few
// milliseconds until it has ended; elsewhere, or without an application, the work runs
// right here and `poll` is not called.
void waitResponsive(const std::function<void()>& work, const std::function<void()>& poll = {});

// Whether the calling thread is the application's (false without an application).
bool onApplicationThread();

// Whether a wait of waitResponsive() is running on the application's thread now.
bool waiting();

// Lets the user's input reach `widget` and its children during waits (a cancel button).
void answerDuringWait(QObject* widget);

// A run the user may cancel, such as a search: while it exists, cancel() asks every wait of
// the run to stop. Works that can be stopped (HTTP requests) check cancelRequested() and end
// early; the others run to their end or time-out. Runs nest; the innermost is the current.
// Application's thread only.
class CancellableRun {
 public:
  CancellableRun();
  ~CancellableRun();
  CancellableRun(const CancellableRun&) = delete;
  CancellableRun& operator=(const CancellableRun&) = delete;

  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

 private:
  bool cancelled_ = false;
  CancellableRun* outer_;
};

// Whether the current run was cancelled (false outside a run and off the application's thread).
bool cancelRequested();

}  // namespace zel
