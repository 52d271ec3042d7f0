#pragma once
// What the tests of the map views share: the fixture files, a small results tree with its
// map sheets, and a program folder with the fixture styles, archive list and map index.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>

#include <string>

#include "app/core/data/MapList.h"
#include "app/core/startup/AppContext.h"
#include "platform/UiService.h"

namespace mapstest {

extern const std::string DataFolder;

std::string readAll(const std::string& file);
void copyFixture(const std::string& name, const std::string& toFolder);
// Puts the installed map page into the folder with the map service's address pointing
// nowhere, so that it lists the markers without reaching out.
void installOfflineMapPage(const std::string& gmFolder);
// Two services' nodes, four results (one with a detail line) and the map sheets of two.
void fillResults(QTreeWidget* tree, MapList& mapList);

// A program folder with the fixture styles, archive list and map index.
class MapsFixture : public ::testing::Test {
 protected:
  void SetUp() override;

  QTemporaryDir dir_;
  std::string program_;
  AppContext context_;
  zel::ScopedScriptedUi ui_;
};

}  // namespace mapstest
