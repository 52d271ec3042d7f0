#pragma once
// What the conversion's tests share: a temporary folder with the place table, a source and the
// TNG places file; the status memo and scripted message boxes; the converter on its own with a
// small place source.
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"
#include "app/core/data/PlaceTables.h"
#include "app/core/data/MapList.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/gedcom/GedcomText.h"
#include "app/core/data/Records.h"
#include "app/core/startup/Startup.h"
#include "app/core/tng/TngCompletion.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "tests/common/CoordinateCases.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <tuple>

namespace fs = std::filesystem;

namespace conversiontest {

inline const std::string Data = std::string(ZELVORA_TEST_DATA) + "/data/";

// Lives until the process ends: destroying it from the exit handlers crashes in Qt's
// thread-storage cleanup.
inline QApplication& app() {
  // The test program's one application object, made by its main.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return *app;
}

inline std::string linesOf(const StatusLogView& memo) {
  std::string s = zel::fromQString(memo.toPlainText());
  return s.empty() ? s : s + "\n";
}

inline std::map<std::string, std::string> folderContents(const std::string& dir) {
  std::map<std::string, std::string> m;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[e.path().string()] = zel::readFile(e.path().string());
  return m;
}

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(tmp.isValid());
    dir = zel::fromQString(tmp.path()) + "/";
    dataFolder = dir + "data/";
    zel::forceDirectories(dataFolder);
    fs::copy_file(Data + "T_GEDCOM_Places.txt", dataFolder + "T_GEDCOM_Places.txt");
    fs::copy_file(Data + "family.ged", dir + "family.ged");
    fs::copy_file(Data + "tng_places.bak", dir + "tng_places.bak");
    prepareTngPlaces(tng);
  }

  ConvertParameters params(ConvertFormat format, PlaceSource source) {
    ConvertParameters p;
    p.sourceFile = dir + "family.ged";
    p.format = format;
    p.placeSource = source;
    p.tngPlacesFile = dir + "tng_places.bak";
    p.statusSink = &status;
    return p;
  }
  ConvertSources sources() {
    ConvertSources s;
    s.ownTable = &dm.gedcomPlaces;  // the conversion reads the data module's place table
    s.ownTableFile = dataFolder + "T_GEDCOM_Places.txt";
    s.ownTableFormat = dm.csvTGedcomPlaces;
    s.tngTable = &tng;
    return s;
  }

  bool appReady = (app(), true);  // before any widget
  QTemporaryDir tmp;
  std::string dir;
  std::string dataFolder;
  PlaceTables dm;
  zel::MemTable tng{"T_Places"};
  StatusLogView memo;
  MemoStatusSink status{&memo};
  zel::ScopedScriptedUi ui;
};

// A place source that knows Berlin (ID 7) and, with coordinates, Hamburg (ID 200).
inline bool findTestPlace(const std::string& text, ConvertPlace& row) {
  if (text == "Berlin") {
    row = {"7", "Berlin", "52.5167", "13.4", "", "", "", ""};
    return true;
  }
  if (text == "Hamburg") {
    row = {"200", "Hamburg", "53.55", "9.99", "11", "2", "port", ""};
    return true;
  }
  // Two spellings of one place, the first without coordinates.
  if (text == "york") {
    row = {"300", "york", "", "", "", "", "", ""};
    return true;
  }
  if (text == "YORK") {
    row = {"301", "YORK", "53.96", "-1.08", "", "", "", ""};
    return true;
  }
  return false;
}

// How often a part stands in a text.
inline int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What the conversion puts before the first line of a source without a header record.
inline std::string addedHeader(ConvertFormat format) {
  return "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_" + convertFormatName(format) + "\r\n2 FORM LINEAGE-LINKED\r\n";
}

inline std::string convertText(ConvertFormat format, const std::string& source, std::vector<QString>* log = nullptr) {
  GedcomConverter c(format, findTestPlace, [log](const QString& line) {
    if (log) log->push_back(line);
  });
  c.convert(source);
  return c.output();
}

// The same in blocks of the given size, with the second pass where the converter asks for one.
inline std::string convertInBlocks(ConvertFormat format, const std::string& source, std::size_t block) {
  GedcomConverter c(format, findTestPlace, {});
  std::string out;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0)
      c.begin();
    else
      c.beginSecondPass();
    out.clear();
    std::string pending;
    for (std::size_t at = 0; at <= source.size(); at += block) {
      pending += source.substr(at, block);
      const bool last = at + block > source.size();
      pending.erase(0, c.process(pending, last));
      out += c.output();
      c.output().clear();
    }
    EXPECT_TRUE(pending.empty());
    if (!c.repeatNeeded()) break;
    EXPECT_EQ(pass, 0) << "a second pass needs no third";
  }
  return out;
}

// The destination of a source without a header record, behind the header that the conversion
// puts first: both at once and in blocks.
inline std::string convertBody(ConvertFormat format, const std::string& source, std::vector<QString>* log = nullptr) {
  const std::string out = convertText(format, source, log), header = addedHeader(format);
  EXPECT_EQ(out.substr(0, header.size()), header);
  return out.substr(std::min(header.size(), out.size()));
}
inline std::string blocksBody(ConvertFormat format, const std::string& source, std::size_t block) {
  const std::string out = convertInBlocks(format, source, block), header = addedHeader(format);
  EXPECT_EQ(out.substr(0, header.size()), header);
  return out.substr(std::min(header.size(), out.size()));
}

}  // namespace conversiontest
