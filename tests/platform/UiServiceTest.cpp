// The real message boxes: which answer Enter gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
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
