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

  // Qt's form: "GEDCOM (*.ged);;All files (*)".
  void setFilter(const QString& filter) { filter_ = filter; }
  void setDialogCaption(const QString& caption) { caption_ = caption; }
  // The browse button: asks for a file and takes it when one was chosen.
  void browse();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  Mode mode_;
  QString filter_;
  QString caption_;
  QAction* browseAction_;
};

}  // namespace zel
