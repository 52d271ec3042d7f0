#pragma once
// A dialog that runs its work inside itself, started by its Start button: while the work
// runs, the buttons that would start it again or close the dialog are off, the hourglass
// shows, and neither Escape nor the window's close button closes the dialog under it.
#include <QDialog>

#include <functional>
#include <initializer_list>
#include <vector>

class QPushButton;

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
  // Runs `work`; an error it throws is shown in an error box. A call while the work runs
  // does nothing.
  void runWork(const std::function<void()>& work);

  void closeEvent(QCloseEvent* event) override;

 private:
  std::vector<QPushButton*> runButtons_;
  bool running_ = false;
};
