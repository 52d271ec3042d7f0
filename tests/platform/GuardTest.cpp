// A handler's error shown as a message, the busy cursor restored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <stdexcept>

#include "platform/BusyCursor.h"
#include "platform/Guard.h"
#include "platform/UiService.h"

TEST(Guard, ShowsTheErrorAndRestoresTheCursor) {
  zel::ScopedScriptedUi ui;
  QWidget owner;
  EXPECT_FALSE(zel::guarded(&owner, [] {
    zel::BusyCursor busy;
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    throw std::runtime_error("File not found: Köln.ged");
  }));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(zel::guarded(&owner, [] {}));
  // A slot gets the signal's arguments when it takes them.
  int got = -1;
  auto slot = zel::guardedSlot(&owner, [&](int index) {
    got = index;
    throw 42;
  });
  slot(3);
  EXPECT_EQ(got, 3);
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  EXPECT_EQ(ui->messages[0].text, "File not found: Köln.ged");
  EXPECT_EQ(ui->messages[1].text, "An unknown error occurred.");
}
