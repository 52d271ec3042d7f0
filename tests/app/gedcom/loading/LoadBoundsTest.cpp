// A load of a hostile file: messages that quote bounded excerpts, a place table that always
// reads back, and time that grows with the file alone whatever the shape of its lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "app/core/data/Records.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/startup/Startup.h"
#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/Translation.h"
#include "tests/app/gedcom/loading/LoadFixture.h"
#include "tests/common/AddressSpace.h"

namespace {

using namespace std::string_literals;

std::string repeated(const std::string& line, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += line;
  return s;
}

class LoadBoundsTest : public LoadFixture {
 protected:
  void SetUp() override { programTranslation().setLanguage("en"); }
  std::vector<std::string> placeTexts(const zel::MemTable& t) const {
    std::vector<std::string> r;
    for (std::size_t i = 0; i < t.recordCount(); ++i) r.push_back(t.asString(i, t.field("GEDCOM_PLAC")));
    return r;
  }
};

// The summary of a load with a 3 MB line that holds a NUL byte and many other faults quotes an
// excerpt of each of the first few lines and counts the rest; the log line of each is bounded.
TEST_F(LoadBoundsTest, TheSummaryQuotesExcerptsOfTheFirstFewLinesAndCountsTheRest) {
  std::string gedcom = "0 HEAD\n1 BIRT\n2 PLAC " + std::string(3u << 20, 'x') + "\0y\n"s;
  for (int i = 0; i < 7; ++i) gedcom += "bad " + std::to_string(i) + "\x1B[2J\xE2\x80\xAE\n";
  gedcom += "0 TRLR\n";
  TestProgress p;
  ASSERT_EQ(load(writeGedcom(gedcom), &p), LoadResult::Loaded);
  ASSERT_EQ(ui->messages.size(), 1u);
  const QString summary = ui->messages[0].text;
  EXPECT_LT(summary.size(), 2000) << summary.size();
  EXPECT_TRUE(summary.startsWith("8 lines could not be processed and were skipped:\n")) << summary.toStdString();
  EXPECT_TRUE(summary.contains("Error in line: 3 - Data: 2 PLAC xxx")) << summary.left(300).toStdString();
  EXPECT_TRUE(summary.contains(QString(QChar(0x2026)) + " - the line holds a NUL byte"));
  EXPECT_TRUE(summary.contains("Error in line: 7 - Data: bad 3<U+001B>[2J<U+202E>"));
  EXPECT_FALSE(summary.contains("bad 4"));
  EXPECT_TRUE(summary.endsWith("\n... and 3 more lines")) << summary.right(100).toStdString();
  EXPECT_FALSE(summary.contains(QChar(0x1B)));
  EXPECT_FALSE(summary.contains(QChar(0x202E)));
  for (const std::string& line : p.log.lines) EXPECT_LT(line.size(), 400u) << line.substr(0, 100);
}

// A place text too long for a line of the table file is reported and skipped: the table
// written reads back with the places of the earlier load and the rest of this one.
TEST_F(LoadBoundsTest, APlaceTextTooLongForTheTableIsSkippedAndTheTableReadsBack) {
  ASSERT_EQ(load(writeGedcom("0 HEAD\n1 BIRT\n2 PLAC Early\n0 TRLR\n")), LoadResult::Loaded);
  struct Case {
    const char* what;
    std::string text;
    bool stored;
  } cases[] = {
      {"over the bound", std::string((1u << 20) + 1, 'x'), false},
      {"within the bound, its escapes over it", std::string(600u << 10, '%'), false},
      {"within the bound", std::string(600u << 10, 'x'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui->messages.clear();
    TestProgress p;
    ASSERT_EQ(load(writeGedcom("0 HEAD\n1 BIRT\n2 PLAC " + c.text + "\n1 DEAT\n2 PLAC Later\n0 TRLR\n"), &p),
              LoadResult::Loaded);
    zel::MemTable back("back");
    back.setFieldDefs(placeFields());
    back.open();
    ASSERT_NO_THROW(zel::loadTableFromFile(back, tableFile(), format));
    std::vector<std::string> texts = placeTexts(back);
    EXPECT_EQ(texts.size(), c.stored ? 3u : 2u);
    EXPECT_EQ(texts[0], "Early");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Later"), 1);
    if (c.stored) {
      EXPECT_TRUE(ui->messages.empty());
      continue;
    }
    ASSERT_EQ(p.log.lines.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(p.log.lines[0])
                    .endsWith(QString(QChar(0x2026)) + " - the place text is too long for the place table"))
        << p.log.lines[0].substr(p.log.lines[0].size() - 100);
  }
}

// Lines that a line needs from far below it, and one line across many blocks, are read in
// time that grows with the file: each line is read once as it passes, and the search for a
// line's end goes on where it stopped. Small blocks make a fresh start at every block take hours.
TEST_F(LoadBoundsTest, LongLookAheadsAndLongLinesAcrossManySmallBlocks) {
  const std::string individual = "0 @I1@ INDI\n";
  struct Case {
    const char* what;
    std::string gedcom;
    std::vector<std::string> pairs;
    std::string coordinates;
  } cases[] = {
      {"blank lines after an individual",
       individual + std::string(2u << 20, '\n') + "1 NAME Ann /Lee/\n1 BIRT\n2 PLAC Here\n0 TRLR\n",
       {"Here=Ann /Lee/"},
       "|"},
      {"blank lines with CR LF after an individual",
       "0 @I1@ INDI\r\n" + repeated("\r\n", 1 << 20) + "1 NAME Ann /Lee/\r\n1 BIRT\r\n2 PLAC Here\r\n0 TRLR\r\n",
       {"Here=Ann /Lee/"},
       "|"},
      {"deep lines below a place",
       individual + "1 NAME Ann /Lee/\n1 BIRT\n2 PLAC Here\n" + repeated("3 NOTE n\n", 1 << 18) +
           "3 MAP\n4 LATI N51.7\n4 LONG E8.7\n0 TRLR\n",
       {"Here=Ann /Lee/"},
       "51.7|8.7"},
      {"a long line",
       individual + "1 NAME Ann /Lee/\n1 NOTE " + std::string(8u << 20, 'n') + "\n1 BIRT\n2 PLAC Here\n0 TRLR\n",
       {"Here=Ann /Lee/"},
       "|"},
      {"a long line with a NUL byte at its end",
       individual + "1 NAME Ann /Lee/\n1 NOTE " + std::string(8u << 20, 'n') + "\0\n1 BIRT\n2 PLAC Here\n0 TRLR\n"s,
       {"Here=Ann /Lee/"},
       "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetTable();
    pairs.clear();
    ui->messages.clear();
    ASSERT_EQ(load(writeGedcom(c.gedcom), nullptr, 64), LoadResult::Loaded);
    std::vector<std::string> got;
    for (const auto& item : pairs.items()) got.push_back(std::string(item.place) + "=" + std::string(item.person));
    EXPECT_EQ(got, c.pairs);
    if (table.recordCount() == 1)
      EXPECT_EQ(table.asString(0, table.field("latitude")) + "|" + table.asString(0, table.field("longitude")),
                c.coordinates);
    else
      ADD_FAILURE() << table.recordCount() << " records";
  }
}

// What a line needs from far below it is read as the lines pass, so the load holds no more of
// the file than an ordinary load does: 48 MiB of deeper lines below a place, of blank lines
// after an individual, or of place lines before an individual's NAME, load in a process with
// room for 16 MiB beyond what it holds. Keeping the lines until the place or the individual is
// decided needs twice the file.
TEST_F(LoadBoundsTest, WhatALineNeedsFromFarBelowItIsReadInBoundedMemory) {
  if (zeltest::UnderSanitizers) GTEST_SKIP() << "the sanitizers reserve address space of their own";
  constexpr std::size_t Size = 48u << 20;
  struct Case {
    const char* what;
    std::string head, filler, tail;
    std::string pair, coordinates;
  } cases[] = {
      {"deeper lines below a place", "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 BIRT\r\n2 PLAC Here\r\n",
       "3 NOTE deep\r\n", "3 MAP\r\n4 LATI N51.7\r\n4 LONG E8.7\r\n0 TRLR\r\n", "Here=Ann /Lee/", "51.7|8.7"},
      {"blank lines after an individual", "0 HEAD\r\n0 @I1@ INDI\r\n", "\r\n",
       "1 NAME Ann /Lee/\r\n1 BIRT\r\n2 PLAC Here\r\n0 TRLR\r\n", "Here=Ann /Lee/", "|"},
      {"place lines before an individual's NAME", "0 HEAD\r\n0 @I1@ INDI\r\n", "1 RESI\r\n2 PLAC Here\r\n",
       "1 NAME Ann /Lee/\r\n0 TRLR\r\n", "Here=Ann /Lee/", "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetTable();
    const std::string file = dir.filePath("shape.ged").toStdString();
    {
      std::string block;
      while (block.size() < (1u << 20)) block += c.filler;
      std::ofstream out(file, std::ios::binary);
      out << c.head;
      for (std::size_t written = 0; written < Size; written += block.size()) out << block;
      out << c.tail;
    }
    const auto loadWithinRoom = [&] {
      zeltest::limitAddressSpace(16u << 20);
      int code = 3;
      try {
        load(file);
        const std::vector<PlacePersonList::Item> items = pairs.items();
        const bool pairRight =
            items.size() == 1 && std::string(items[0].place) + "=" + std::string(items[0].person) == c.pair;
        const bool coordinatesRight = table.recordCount() == 1 && table.asString(0, table.field("latitude")) + "|" +
                                                                          table.asString(0, table.field("longitude")) ==
                                                                      c.coordinates;
        code = pairRight && coordinatesRight && ui->messages.empty() ? 0 : 1;
      } catch (const std::bad_alloc&) {
        code = 2;
      }
      std::_Exit(code);
    };
    EXPECT_EXIT(loadWithinRoom(), ::testing::ExitedWithCode(0), "");
    std::remove(file.c_str());
  }
}

}  // namespace
