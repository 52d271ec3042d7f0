#pragma once
// A place table with the program's fields in a temporary data folder, a pair list and
// scripted message boxes, for loading GEDCOM files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <map>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "platform/MemTable.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/status/StatusSink.h"
#include "platform/UiService.h"

// The one application object of the test program (widgets need it).
inline QApplication& testApp() {
  // The test program's one application object, made by its main.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return *app;
}

// Creates the application object before any widget member of a fixture.
struct AppHolder {
  AppHolder() { testApp(); }
};

// A status log that keeps its lines.
struct TestLog : StatusSink {
  std::vector<std::string> lines;
  void addLine(const QString& text) override { lines.push_back(text.toStdString()); }
  void clear() override { lines.clear(); }
};

struct TestProgress : LoadProgress {
  std::size_t rows = 0;
  std::vector<std::size_t> done;  // rows, individuals, places
  TestLog log;
  StatusSink* statusLog() override { return &log; }
  void rowsRead(std::size_t n) override { rows = n; }
  void processedRows(std::size_t) override {}
  void foundedIndividuals(std::size_t) override {}
  void foundedPlaces(std::size_t) override {}
  void processingDone(std::size_t r, std::size_t i, std::size_t p) override { done = {r, i, p}; }
};

inline std::vector<zel::FieldDef> placeFields() {
  using zel::FieldType;
  return {zel::fieldDef("ID", FieldType::AutoInc, 0),        zel::fieldDef("GEDCOM_PLAC", FieldType::String, 200),
          zel::fieldDef("geonameid", FieldType::Integer, 0), zel::fieldDef("latitude", FieldType::String, 30),
          zel::fieldDef("longitude", FieldType::String, 30), zel::fieldDef("GOVid", FieldType::String, 200),
          zel::fieldDef("TNG_ID", FieldType::Integer, 0),    zel::fieldDef("TNG_gedcom", FieldType::String, 200)};
}

class LoadFixture : public ::testing::Test {
 protected:
  LoadFixture() { resetTable(); }

  static std::string fixture(const char* name) { return std::string(ZELVORA_TEST_DATA) + "/data/" + name; }
  std::string tableFile() const { return dir.filePath("T_GEDCOM_Places.txt").toStdString(); }
  std::string writeGedcom(const std::string& content) {
    const std::string file = dir.filePath(QString("file%1.ged").arg(++files_)).toStdString();
    zel::writeFileAtomic(file, content);
    return file;
  }
  LoadResult load(const std::string& file, LoadProgress* p = nullptr, std::size_t blockSize = DefaultGedcomBlockSize) {
    return loadGedcomPlaces(file, LoadTarget{table, format, tableFile(), pairs}, p, GedcomLoadOptions{blockSize});
  }
  // A fresh table and no table file.
  void resetTable() {
    table.close();
    table.setFieldDefs(placeFields());
    table.setSortFields({"GEDCOM_PLAC"});
    table.open();
    std::remove(tableFile().c_str());
  }
  std::map<std::string, std::int64_t> ids() {
    std::map<std::string, std::int64_t> r;
    for (std::size_t i = 0; i < table.recordCount(); ++i)
      r[table.asString(i, table.field("GEDCOM_PLAC"))] = table.asInt(i, table.field("ID"));
    return r;
  }

  AppHolder app_;
  QTemporaryDir dir;
  zel::MemTable table{"T_GEDCOM_Places"};
  zel::CsvFormat format;
  PlacePersonList pairs;
  zel::ScopedScriptedUi ui;
  TestProgress progress;

 private:
  int files_ = 0;
};
