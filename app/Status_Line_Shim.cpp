// Stand-in for the status-memo routine of the loading unit until that unit is here.
#include <QCoreApplication>
#include <QPlainTextEdit>

void Add_Status_Line(QPlainTextEdit* memo, const QString& text) {
  memo->appendPlainText(text);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
