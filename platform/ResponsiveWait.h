#pragma once
// Waiting for blocking work (a network request, a database call) while the windows keep
// painting and answering: the work runs on a worker thread, and the waiting thread turns a
// local event loop until it has ended.
//
// Every wait ends: it may be given a deadline, the whole time the work may take, and on the
// application's thread the user may cancel it (see CancellableRun). At the deadline or the
// cancel the wait interrupts its work: the work's own socket waits (pollDuringWait) return at
// once, and waitInterrupted() tells a library's progress callback to stop. The wait then goes
// on until the work has returned, and tells how it ended.
//
// While a wait runs on the application's thread, the user's input (mouse, keys, wheel,
// context menus, closing a window) reaches only the widgets let through with
// answerDuringWait() (a cancel button), so no second run can start in the middle of the
// first; repainting, resizing, timers and accessibility go on as usual. A window let through
// with closeDuringWait() gets its close event, and decides itself what closing means then.
#include <QObject>

#include <chrono>
#include <functional>
#include <stdexcept>

class QAbstractButton;

namespace zel {

// How a wait ended.
enum class WaitEnd {
  Finished,   // the work ended by itself
  Cancelled,  // the user cancelled the run; the work was interrupted
  TimedOut,   // the deadline passed; the work was interrupted
};

struct WaitLimits {
  // The longest the work may take, all of it; zero or less: no deadline of the wait's own.
  std::chrono::milliseconds deadline{0};
  // Called on the calling thread every few milliseconds while the work runs (application's
  // thread only).
  std::function<void()> poll;
};

// Runs `work` and returns when it has ended, rethrowing what it threw. On the application's
// thread the work runs on a worker thread (it must touch no window and no object of the
// calling thread but its own data), the limits' poll is called meanwhile, and the user's
// cancel of the current run interrupts it. Elsewhere the work runs on a worker thread too
// when a deadline is given, and right here when none is.
WaitEnd waitResponsive(const std::function<void()>& work, const WaitLimits& limits);
// The same without a deadline.
void waitResponsive(const std::function<void()>& work, const std::function<void()>& poll = {});

// On the work's thread: whether its wait has interrupted it (cancel or deadline). False
// outside the work of a wait.
bool waitInterrupted();
// On the work's thread: poll(2) of one socket for `events` (POLLIN, POLLOUT), at most
// `timeoutMs` (negative: no limit of its own), ended early when the wait interrupts the
// work. Returns as poll does; an interruption returns -1 with errno ECANCELED.
int pollDuringWait(int fd, short events, int timeoutMs);

// On the work's thread: while it exists, an interruption of the wait shuts the socket down
// (both ways), so that a blocking call on it returns at once. Remove it before the socket
// is closed.
class SocketWatch {
 public:
  explicit SocketWatch(int fd);
  ~SocketWatch();
  SocketWatch(const SocketWatch&) = delete;
  SocketWatch& operator=(const SocketWatch&) = delete;

 private:
  int fd_;
};

// The time a deadline allows, as the user reads it ("30 s", "1.5 s").
QString deadlineText(std::chrono::milliseconds deadline);

// The failure of work that the user cancelled: ends the run it belongs to, quietly (the
// handlers' guard shows no error box for it).
class OperationCancelled : public std::runtime_error {
 public:
  OperationCancelled();
};

// Whether the calling thread is the application's (false without an application).
bool onApplicationThread();

// Whether a wait of waitResponsive() is running on the application's thread now.
bool waiting();

// Lets the user's input reach `widget` and its children during waits (a cancel button).
void answerDuringWait(QObject* widget);
// Lets a window's close event reach it during waits: the window asks what to do itself.
void closeDuringWait(QObject* window);
// Runs `ask` (a modal question) during a wait with the user's input let through: the
// question's window takes it, the modal question keeps it from every other window.
void askDuringWait(const std::function<void()>& ask);

// A run the user may cancel, such as a search or an exchange with a site: while it exists,
// cancel() interrupts every wait of the run and makes cancelRequested() true. Runs nest; a
// cancel of one reaches the runs inside it. Every wait on the application's thread is a run
// of its own too. Application's thread only.
class CancellableRun {
 public:
  // `cancelButton` (may be null) is enabled while the run lasts, takes the user's input
  // during its waits and cancels the run when clicked; it is disabled again at the end.
  explicit CancellableRun(QAbstractButton* cancelButton = nullptr);
  ~CancellableRun();
  CancellableRun(const CancellableRun&) = delete;
  CancellableRun& operator=(const CancellableRun&) = delete;

  void cancel() { cancelled_ = true; }
  // Whether this run or one around it was cancelled.
  bool cancelled() const;

 private:
  friend void cancelAllRuns();
  bool cancelled_ = false;
  CancellableRun* outer_;
  QAbstractButton* cancelButton_;
  QMetaObject::Connection clicked_;
};

// Whether the current run was cancelled (false outside a run and off the application's thread).
bool cancelRequested();
// Whether a run exists now (application's thread).
bool runActive();
// Cancels every run that exists now.
void cancelAllRuns();
// Calls `then` once no run exists any more, from the event loop, while `context` lives.
void afterRuns(QObject* context, std::function<void()> then);

}  // namespace zel
