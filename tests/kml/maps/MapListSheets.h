/*
 * Supplies three map sheets and writes them into a map list table, plus the fixture the map list
 * tests share. fill appends one record per sheet and sets each field by its name. A sheet without
 * a mark leaves the selected field unset. The fixture creates one application object for the whole
 * suite, gives each test its own temporary folder and resets the C locale after each test.
 */
#pragma once
// Three map sheets (one marked, one without a mark, one unmarked) in a map list table, and
// the fixture of the map list tests: an application object and a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/MemTable.h"
#include "tests/common/TestSupport.h"

namespace maplisttest {

namespace fs = std::filesystem;

// selected is optional so that a sheet can leave the field unset, which is not the same as storing
// false.
struct Sheet {
  const char* description;
  const char* file;
  double north, south, east, west, rotation;
  std::optional<bool> selected;
  const char* place;
  const char* sheetNumber;
};

// The numbers probe the file's number format: 17 + 1/6 and 6.1666… need many digits, 0.1 + 0.2 is
// not exactly 0.3, and 1e-5 and -123456.789 are very small and large. The second place's escaped
// bytes are split from "achen" so the hex escape ends before the letters that follow.
inline const Sheet Sheets[] = {
    {"Stolp 1568", "1568Stolp.jpg", 54.5, 54.4, 17.0 + 1.0 / 6, 17.0, 0, true, "Stolp", "1568"},
    {"Aachen, \"Alt\" 5202", "5202Aachen.jpg", 50.8, 50.7, 6.1666666666666667, 6.0, -0.25, std::nullopt,
     "\xc3\x84"
     "achen",
     "5202"},
    {"Zoppot 1e-5", "z.jpg", 1e-5, -123456.789, 0.1 + 0.2, -180, 1.5, false, "Zoppot", "0001"},
};

inline void fill(zel::MemTable& t) {
  for (const Sheet& s : Sheets) {
    std::size_t r = t.appendRecord();
    t.set(r, t.field("Description"), std::string(s.description));
    t.set(r, t.field("FileName_img"), std::string(s.file));
    t.set(r, t.field("north"), s.north);
    t.set(r, t.field("south"), s.south);
    t.set(r, t.field("east"), s.east);
    t.set(r, t.field("west"), s.west);
    t.set(r, t.field("rotation"), s.rotation);
    // Only a present value writes the field; an empty optional leaves it unset.
    if (s.selected) t.set(r, t.field("selected"), *s.selected);
    t.set(r, t.field("Place"), std::string(s.place));
    t.set(r, t.field("BlattNr"), std::string(s.sheetNumber));
  }
}

class MapListTest : public ::testing::Test {
 protected:
  // argc and argv are static because QApplication keeps references to them while it lives. The
  // object is made only when no application instance exists yet.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "kml_maplist_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  // Tests switch to a German locale; restoring "C" keeps that from reaching later tests.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  std::string path(const char* name) const { return (dir / name).string(); }
  // temp is declared before dir so it is built first; dir's initializer reads temp's path.
  zeltest::TempDir temp{"kml_maplist_"};
  const fs::path dir = temp.path();
};
}  // namespace maplisttest
