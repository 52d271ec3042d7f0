// The installed-defaults reader.
#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <string>

#include "platform/FileUtil.h"
#include "platform/InstalledDefaults.h"
#include "tests/common/TestSupport.h"

// Names match without letter case, and lines starting with # are skipped. Blanks around the name
// and value are trimmed, and the value runs from the first '=' on. A line with no '=' gives
// nothing. A lone CR ends a line, and a file that cannot be read gives nullopt.
TEST(InstalledDefaults, NameValueLinesWithCommentsBlanksAndAnyLineEnd) {
  zeltest::TempDir temp("zel-defaults-");
  const std::string file = (temp.path() / "x_defaults.conf").string();
  zel::writeFileAtomic(file, "# Url=commented\r\n Url = http://a/ \r\nEmpty=\nnoequals\rTwo=a=b\n");
  const QString path = QString::fromStdString(file);
  EXPECT_EQ(zel::installedDefault(path, "url"), "http://a/");
  EXPECT_EQ(zel::installedDefault(path, "Empty"), "");
  EXPECT_EQ(zel::installedDefault(path, "Two"), "a=b");
  EXPECT_EQ(zel::installedDefault(path, "noequals"), std::nullopt);
  EXPECT_EQ(zel::installedDefault(path, "Missing"), std::nullopt);
  EXPECT_EQ(zel::installedDefault(QStringLiteral(":/none/none.conf"), "Url"), std::nullopt);
}
