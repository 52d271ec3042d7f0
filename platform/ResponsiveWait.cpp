#include "platform/ResponsiveWait.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <exception>
#include <thread>

namespace zel {

namespace {

constexpr const char* AnswersDuringWaitProperty = "zelvoraAnswersDuringWait";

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
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window system's events come to the window first, which hands them on to the widget
    // they are for: they are judged there.
    if (!watched->isWidgetType()) return false;
    const bool closesWindow = event->type() == QEvent::Close && static_cast<QWidget*>(watched)->isWindow();
    if ((!closesWindow && !isUserInput(event->type())) || answersDuringWait(watched)) return false;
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

}  // namespace

void waitResponsive(const std::function<void()>& work, const std::function<void()>& poll) {
  if (!onApplicationThread()) {
    work();
    return;
  }
  WaitDepth gateWhileWaiting;
  std::atomic<bool> done{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  });
  // The poll's exception leaves once the worker has ended: none may cross the event loop.
  std::exception_ptr pollFailure;
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (done) {
      loop.quit();
      return;
    }
    if (!poll || pollFailure) return;
    try {
      poll();
    } catch (...) {
      pollFailure = std::current_exception();
    }
  });
  tick.start();
  if (!done) loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
  if (pollFailure) std::rethrow_exception(pollFailure);
}

bool onApplicationThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

bool waiting() { return depth > 0; }

void answerDuringWait(QObject* widget) { widget->setProperty(AnswersDuringWaitProperty, true); }

CancellableRun::CancellableRun() : outer_(currentRun) { currentRun = this; }

CancellableRun::~CancellableRun() { currentRun = outer_; }

bool cancelRequested() { return onApplicationThread() && currentRun && currentRun->cancelled(); }

}  // namespace zel
