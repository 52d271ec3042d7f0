// The atomic file writer and the installed-defaults reader.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <stdexcept>

#include "FileUtil.h"
#include "InstalledDefaults.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::size_t entries(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicFileWriter, TargetChangesOnlyOnCommitAndStreamedPiecesArriveInOrder) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = (temp.path() / "out.txt").string();
  zel::writeFileAtomic(target, "before");
  std::string previous = "before";
  for (bool sync : {true, false}) {
    zel::AtomicFileWriter w;
    w.open(target);
    std::string expected;
    for (int i = 0; i < 5000; ++i) {  // many small pieces, then one larger than the buffer
      const std::string line = "line " + std::to_string(i) + (sync ? "\r\n" : "\n");
      w.write(line);
      expected += line;
    }
    w.write(std::string(200000, 'x'));
    expected += std::string(200000, 'x');
    EXPECT_EQ(zel::readFile(target), previous);
    w.commit(sync);
    previous = expected;
    EXPECT_EQ(zel::readFile(target), expected);
    EXPECT_EQ(entries(temp.path()), 1u) << "no temporary file is left";
  }
}

TEST(AtomicFileWriter, UncommittedOrFailedWritesLeaveTheTargetAndNoTemporaryFile) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = (temp.path() / "keep.kml").string();
  zel::writeFileAtomic(target, "old");
  {
    zel::AtomicFileWriter w("KML file");
    w.open(target);
    w.write("new");
  }
  EXPECT_EQ(zel::readFile(target), "old");
  EXPECT_EQ(entries(temp.path()), 1u);

  const std::string missing = (temp.path() / "no" / "such.kml").string();
  zel::AtomicFileWriter w("KML file");
  try {
    w.open(missing);
    FAIL() << "opening in a missing folder succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create KML file \"" + missing + "\": ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(w.isOpen());
  EXPECT_THROW(w.commit(true), std::runtime_error);
}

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

}  // namespace
