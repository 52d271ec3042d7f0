// The real message boxes: which answer Enter gives, outside text shown as it is; whether the
// desktop has a program for a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/UiService.h"
#include "tests/common/ShownText.h"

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

// A message often carries outside text (a server's answer, a name from a file): the real box
// shows it as it is, never as markup. (A picture of /dev/zero is left out: a box that read
// markup would hang on it instead of failing.)
TEST(UiService, AMessageShowsItsTextAsItIs) {
  for (const QString& name : zeltest::hostileNames()) {
    if (name.contains("/dev/zero")) continue;
    SCOPED_TRACE(name.toStdString());
    const QString text = name + QStringLiteral("\nThe service answered: ") + name;
    QString shown;
    QStringList requested;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      if (label) {
        const zeltest::ShownText s(label->text(), label->textFormat());
        shown = s.text();
        requested = s.requested();
      }
      box->button(QMessageBox::Ok)->click();
    });
    zel::ui().message(nullptr, zel::MsgType::Error, text);
    EXPECT_EQ(shown.toStdString(), text.toStdString());
    EXPECT_TRUE(requested.isEmpty());
  }
}
