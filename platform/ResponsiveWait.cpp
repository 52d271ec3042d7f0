#include "platform/ResponsiveWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/ScopeExit.h"
#include "platform/Translation.h"

namespace zel {

namespace {

constexpr const char* AnswersDuringWaitProperty = "zelvoraAnswersDuringWait";
constexpr const char* ClosesDuringWaitProperty = "zelvoraClosesDuringWait";

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool answersDuringWait(QObject* target) {
  for (QObject* o = target; o; o = o->parent())
    if (o->property(AnswersDuringWaitProperty).toBool()) return true;
  return false;
}

// Holds the user's input back from everything but the widgets let through, and keeps the
// windows open, while a wait runs.
class InputGate : public QObject {
 public:
  bool open = false;  // a question asked during the wait takes the input

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window system's events come to the window first, which hands them on to the widget
    // they are for: they are judged there.
    if (open || !watched->isWidgetType()) return false;
    const bool closesWindow = event->type() == QEvent::Close && static_cast<QWidget*>(watched)->isWindow();
    if ((!closesWindow && !isUserInput(event->type())) || answersDuringWait(watched)) return false;
    if (closesWindow && watched->property(ClosesDuringWaitProperty).toBool()) return false;
    if (closesWindow)
      event->ignore();
    else
      event->accept();
    return true;
  }
};

int depth = 0;
InputGate* gate = nullptr;
CancellableRun* currentRun = nullptr;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> afterRunsCalls;

// Installs the input gate for the outermost wait.
class WaitDepth {
 public:
  WaitDepth() {
    if (depth++ == 0) {
      gate = new InputGate;
      QCoreApplication::instance()->installEventFilter(gate);
    }
  }
  ~WaitDepth() {
    if (--depth == 0) {
      delete gate;  // removes itself as a filter
      gate = nullptr;
    }
  }
  WaitDepth(const WaitDepth&) = delete;
  WaitDepth& operator=(const WaitDepth&) = delete;
};

// The interruption of one wait's work: a flag, and an event descriptor that the work's socket
// waits watch beside their socket.
class Interruption {
 public:
  Interruption() : signal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  void raise() {
    const std::lock_guard<std::mutex> lock(mutex_);
    raised_ = true;
    if (signal_.isOpen()) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(signal_.get(), &one, sizeof one);
    }
    for (int fd : watched_) ::shutdown(fd, SHUT_RDWR);
  }
  bool raised() const { return raised_; }
  int fd() const { return signal_.get(); }
  void watch(int fd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (raised_) ::shutdown(fd, SHUT_RDWR);
    watched_.push_back(fd);
  }
  void unwatch(int fd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::erase(watched_, fd);
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> raised_{false};
  FileDescriptor signal_;
  std::vector<int> watched_;  // sockets shut down by the interruption
};

// The interruption of the wait whose work runs on this thread.
thread_local Interruption* workInterruption = nullptr;

}  // namespace

OperationCancelled::OperationCancelled()
    : std::runtime_error(QCoreApplication::translate("Network", "The operation was cancelled.").toStdString()) {}

WaitEnd waitResponsive(const std::function<void()>& work, const WaitLimits& limits) {
  const bool application = onApplicationThread();
  const bool hasDeadline = limits.deadline.count() > 0;
  if (!application && !hasDeadline) {
    work();
    return WaitEnd::Finished;
  }
  // On the application's thread the wait is a run of its own, which a cancel of the runs
  // around it reaches; the user's input is held back meanwhile.
  std::optional<WaitDepth> gateWhileWaiting;
  std::optional<CancellableRun> ownRun;
  if (application) {
    gateWhileWaiting.emplace();
    ownRun.emplace();
  }
  Interruption interruption;
  std::mutex mutex;
  std::condition_variable ended;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    workInterruption = &interruption;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    workInterruption = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    ended.notify_all();
  });
  const auto start = std::chrono::steady_clock::now();
  WaitEnd end = WaitEnd::Finished;
  // The cancel and the deadline, checked on the waiting thread.
  auto check = [&] {
    if (end != WaitEnd::Finished || done) return;
    if (application && ownRun->cancelled())
      end = WaitEnd::Cancelled;
    else if (hasDeadline && std::chrono::steady_clock::now() - start >= limits.deadline)
      end = WaitEnd::TimedOut;
    if (end != WaitEnd::Finished) interruption.raise();
  };
  std::exception_ptr pollFailure;
  if (application) {
    // The poll's exception leaves once the worker has ended: none may cross the event loop.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
      if (done) {
        loop.quit();
        return;
      }
      check();
      if (!limits.poll || pollFailure) return;
      try {
        limits.poll();
      } catch (...) {
        pollFailure = std::current_exception();
      }
    });
    tick.start();
    if (!done) loop.exec();
  } else {
    std::unique_lock<std::mutex> lock(mutex);
    while (!done) {
      ended.wait_until(lock, end == WaitEnd::Finished ? start + limits.deadline
                                                      : std::chrono::steady_clock::now() + std::chrono::seconds(1));
      lock.unlock();
      check();
      lock.lock();
    }
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  if (pollFailure) std::rethrow_exception(pollFailure);
  return end;
}

void waitResponsive(const std::function<void()>& work, const std::function<void()>& poll) {
  waitResponsive(work, WaitLimits{std::chrono::milliseconds(0), poll});
}

bool waitInterrupted() { return workInterruption && workInterruption->raised(); }

int pollDuringWait(int fd, short events, int timeoutMs) {
  pollfd watched[2] = {{fd, events, 0}, {-1, POLLIN, 0}};
  if (workInterruption) {
    if (workInterruption->raised()) {
      errno = ECANCELED;
      return -1;
    }
    watched[1].fd = workInterruption->fd();
  }
  int n;
  do {
    n = ::poll(watched, 2, timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (workInterruption && workInterruption->raised()) {
    errno = ECANCELED;
    return -1;
  }
  return n < 0 ? n : (watched[0].revents != 0 ? 1 : 0);
}

SocketWatch::SocketWatch(int fd) : fd_(fd) {
  if (workInterruption && fd_ >= 0) workInterruption->watch(fd_);
}

SocketWatch::~SocketWatch() {
  if (workInterruption && fd_ >= 0) workInterruption->unwatch(fd_);
}

QString deadlineText(std::chrono::milliseconds deadline) {
  const double seconds = static_cast<double>(deadline.count()) / 1000.0;
  return Translation::programLocale().toString(seconds, 'f', deadline.count() % 1000 == 0 ? 0 : 1) +
         QStringLiteral(" s");
}

bool onApplicationThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

bool waiting() { return depth > 0; }

void answerDuringWait(QObject* widget) { widget->setProperty(AnswersDuringWaitProperty, true); }

void closeDuringWait(QObject* window) { window->setProperty(ClosesDuringWaitProperty, true); }

void askDuringWait(const std::function<void()>& ask) {
  // The question is asked from an event of the wait's own loop: the wait and its gate last
  // until the question has been answered.
  InputGate* asking = gate;
  if (!asking) {
    ask();
    return;
  }
  const bool wasOpen = asking->open;
  asking->open = true;
  const ScopeExit reclose([asking, wasOpen] { asking->open = wasOpen; });
  ask();
}

CancellableRun::CancellableRun(QAbstractButton* cancelButton) : outer_(currentRun), cancelButton_(cancelButton) {
  currentRun = this;
  if (cancelButton_) {
    answerDuringWait(cancelButton_);
    cancelButton_->setEnabled(true);
    clicked_ = QObject::connect(cancelButton_, &QAbstractButton::clicked, [this] { cancel(); });
  }
}

CancellableRun::~CancellableRun() {
  currentRun = outer_;
  if (cancelButton_) {
    QObject::disconnect(clicked_);
    cancelButton_->setEnabled(false);
  }
  if (currentRun || afterRunsCalls.empty()) return;
  // The last run has ended: what waited for it runs from the event loop.
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    if (currentRun) return;  // a new run began meanwhile: it waits for that one
    auto calls = std::move(afterRunsCalls);
    afterRunsCalls.clear();
    for (auto& [context, then] : calls)
      if (context) then();
  });
}

bool CancellableRun::cancelled() const {
  for (const CancellableRun* r = this; r; r = r->outer_)
    if (r->cancelled_) return true;
  return false;
}

bool cancelRequested() { return onApplicationThread() && currentRun && currentRun->cancelled(); }

bool runActive() { return currentRun != nullptr; }

void cancelAllRuns() {
  for (CancellableRun* r = currentRun; r; r = r->outer_) r->cancel();
}

void afterRuns(QObject* context, std::function<void()> then) {
  if (!currentRun) {
    QTimer::singleShot(0, context, std::move(then));
    return;
  }
  afterRunsCalls.emplace_back(context, std::move(then));
}

}  // namespace zel
