#pragma once
// A dialog that runs its work inside itself, started by its Start button: while the work
// runs, the buttons that would start it again or close the dialog are off, the hourglass
// shows, and neither Escape nor the window's close button closes the dialog under it. Its
// cancel button (when it has one) is on only then, and ends the work's waits for a server.
// The dialogs show their run as steps with counters and times; the captions' colours and
// the texts of those are shared here.
#include <QDialog>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

class QDateTime;
class QLabel;
class QPushButton;

// Step caption colours: red until the step is done, then dark green.
inline constexpr unsigned StepColourPending = 0xFF0000;  // RGB
inline constexpr unsigned StepColourDone = 0x008000;

class WorkDialog : public QDialog {
  Q_OBJECT

 public:
  explicit WorkDialog(QWidget* parent) : QDialog(parent) {}

  bool running() const { return running_; }

 public slots:
  void reject() override;

 protected:
  // The buttons that are off while the work runs.
  void setRunButtons(std::initializer_list<QPushButton*> buttons) { runButtons_ = buttons; }
  // The button that cancels the running work (off while none runs).
  void setCancelButton(QPushButton* button);
  // Runs `work`; an error it throws is shown in an error box, a cancel ends it quietly. A
  // call while the work runs does nothing.
  void runWork(const std::function<void()>& work);

  void closeEvent(QCloseEvent* event) override;

  // The texts of the counters and times: a count with its thousands separators, a time of
  // day, and the time from `from` to `to` (none when `to` is earlier) to the millisecond.
  static QString countText(std::size_t n);
  static QString timeText(const QDateTime& t);
  static QString durationText(const QDateTime& from, const QDateTime& to);
  // A step caption on `parent`: bold, named `name`.
  static QLabel* stepLabel(QWidget* parent, const char* name);
  // The caption's text colour (RGB, StepColourPending or StepColourDone).
  static void setColour(QLabel* label, unsigned rgb);

 private:
  std::vector<QPushButton*> runButtons_;
  QPushButton* cancelButton_ = nullptr;
  bool running_ = false;
};
