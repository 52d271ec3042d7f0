// The real message boxes: which answer Enter gives; whether the desktop has a program for a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/UiService.h"

namespace {

// Shows the question through the real service and presses `key` (or clicks `click`) in it.
zel::MsgAnswer answerWith(zel::MsgButtons buttons, Qt::Key key, QMessageBox::StandardButton click = {}) {
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (click != QMessageBox::NoButton) {
      box->button(click)->click();
      return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box->defaultButton() ? static_cast<QWidget*>(box->defaultButton()) : box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(box->defaultButton() ? static_cast<QWidget*>(box->defaultButton()) : box, &release);
  });
  return zel::ui().message(nullptr, zel::MsgType::Confirmation, QStringLiteral("Trust it?"), buttons);
}

}  // namespace

TEST(UiService, AQuestionWhoseSafeAnswerIsNoAnswersNoOnEnter) {
  EXPECT_EQ(answerWith(zel::MsgButtons::YesNoDefaultNo, Qt::Key_Return), zel::MsgAnswer::No);
  EXPECT_EQ(answerWith(zel::MsgButtons::YesNoDefaultNo, Qt::Key_Escape), zel::MsgAnswer::No);
  EXPECT_EQ(answerWith(zel::MsgButtons::YesNoDefaultNo, Qt::Key_Return, QMessageBox::Yes), zel::MsgAnswer::Yes);
  // Other questions keep Yes as their default.
  EXPECT_EQ(answerWith(zel::MsgButtons::YesNo, Qt::Key_Return), zel::MsgAnswer::Yes);

  // Unscripted, the scripted service gives the default answer too.
  zel::ScopedScriptedUi scripted;
  EXPECT_EQ(
      zel::ui().message(nullptr, zel::MsgType::Confirmation, QStringLiteral("?"), zel::MsgButtons::YesNoDefaultNo),
      zel::MsgAnswer::No);
  EXPECT_EQ(zel::ui().message(nullptr, zel::MsgType::Confirmation, QStringLiteral("?"), zel::MsgButtons::YesNo),
            zel::MsgAnswer::Yes);
}

// Whether the desktop has a program for a file: asked of xdg-mime as xdg-open would, here a
// stand-in on the PATH that knows one program for text files and none for KML files.
TEST(UiService, AFileTypeWithoutAProgramOnTheDesktopHasNoOpener) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile tool(dir.filePath("xdg-mime"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n[ \"$3\" = text/plain ] && echo editor.desktop\nexit 0\n");
  }
  QFile::setPermissions(dir.filePath("xdg-mime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString kml = dir.filePath("places.kml"), text = dir.filePath("notes.txt");
  for (const QString& f : {kml, text}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(f == kml ? "<?xml version=\"1.0\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"/>" : "a note");
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", dir.path().toLocal8Bit());
  const bool kmlOpener = zel::ui().hasOpener(kml), textOpener = zel::ui().hasOpener(text);
  // Without the tool the desktop cannot tell.
  qputenv("PATH", QByteArray("/nonexistent"));
  const bool unknown = zel::ui().hasOpener(kml);
  qputenv("PATH", path);
  EXPECT_FALSE(kmlOpener);
  EXPECT_TRUE(textOpener);
  EXPECT_TRUE(unknown);
}
