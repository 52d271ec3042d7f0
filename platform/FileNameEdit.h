#pragma once
// An edit for a file name with a browse button inside it. It is a QLineEdit, so its text is
// read and written as usual; the button asks for a file through the UI service.
#include <QLineEdit>

namespace zel {

class FileNameEdit : public QLineEdit {
  Q_OBJECT
 public:
  enum class Mode { Open, Save };
  explicit FileNameEdit(QWidget* parent = nullptr, Mode mode = Mode::Open);

  void setMode(Mode mode) { mode_ = mode; }
  Mode mode() const { return mode_; }
  // Qt's form: "GEDCOM (*.ged);;All files (*)".
  void setFilter(const QString& filter) { filter_ = filter; }
  const QString& filter() const { return filter_; }
  void setDialogCaption(const QString& caption) { caption_ = caption; }
  // The browse button: asks for a file and takes it when one was chosen.
  void browse();

 signals:
  // After a file was chosen with the browse button.
  void fileChosen(const QString& fileName);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  Mode mode_;
  QString filter_;
  QString caption_;
  QAction* browseAction_;
};

}  // namespace zel
