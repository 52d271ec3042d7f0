/*
 * A line edit with a trailing browse action that opens the UI service's open or save dialog,
 * depending on the mode, and puts the chosen name in the text. The action's tooltip is set again
 * on each language change, since tr() translates only when it is called.
 */
#include "platform/FileNameEdit.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QStyle>

#include "platform/UiService.h"

namespace zel {

FileNameEdit::FileNameEdit(QWidget* parent, Mode mode) : QLineEdit(parent), mode_(mode) {
  browseAction_ = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browseAction_->setToolTip(tr("Browse..."));
  connect(browseAction_, &QAction::triggered, this, &FileNameEdit::browse);
}

void FileNameEdit::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) browseAction_->setToolTip(tr("Browse..."));
  QLineEdit::changeEvent(event);
}

void FileNameEdit::browse() {
  QString dir;
  // The dialog starts in the folder of the current name, or with no folder when the text is empty.
  if (!text().isEmpty()) dir = QFileInfo(text()).absolutePath();
  QString caption = caption_.isEmpty() ? tr("Choose a file") : caption_;
  QString f = mode_ == Mode::Open ? ui().openFileName(window(), caption, dir, filter_)
                                  : ui().saveFileName(window(), caption, dir, filter_);
  // A cancelled dialog gives an empty name, and the text stays as it was.
  if (f.isEmpty()) return;
  setText(f);
}

}  // namespace zel
