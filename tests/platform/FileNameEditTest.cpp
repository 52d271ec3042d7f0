// The file name edit's browse button.
#include <gtest/gtest.h>

#include "platform/FileNameEdit.h"
#include "platform/UiService.h"

TEST(FileNameEdit, BrowseTakesTheChosenFileAndKeepsTheTextWhenCancelled) {
  zel::ScopedScriptedUi ui;
  zel::FileNameEdit edit(nullptr, zel::FileNameEdit::Mode::Open);
  edit.setText("/data/old.ged");
  // Each browse() takes the next scripted answer in turn, so the second call gets the second name.
  ui->fileNames = {"/data/new.ged", ""};
  edit.browse();
  EXPECT_EQ(edit.text(), "/data/new.ged");
  edit.browse();  // cancelled
  EXPECT_EQ(edit.text(), "/data/new.ged");
}
