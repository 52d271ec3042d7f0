#pragma once
// What the converter tests and the converter dialog tests share: GUF packages made in memory
// and a fixture with a temporary folder under a decimal-comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "kml/maps/ToolSettings.h"
#include "platform/FileUtil.h"
#include "platform/UiService.h"
#include "shared/KmlTypes.h"
#include "tests/common/TestSupport.h"

namespace zeltest {

// A package whose title stands between binary bytes.
inline std::string gufPackage(const std::string& fields) {
  return std::string("PK\x03\x04\x00\x01\xff", 7) + fields + "##044=##999=ENDE" + std::string("\x00\x9c\x78", 3);
}

inline std::string gufTitle(const std::string& image, const std::string& tlLon, const std::string& north) {
  return "##001=1##002=Wien##003=" + tlLon +
         "##004=54,5##005=10##006=20##007=14,5##008=53,5##009=4010##010=3020"
         "##011=x##012=##013=##014=0,5##015=##016=##017=##018=##019=" +
         image + "##020=##021=13,25##022=" + north + "##023=##024=##025=##026=##027=14,25##028=53,75##029=";
}

// A temporary folder with an "in/" folder for the sources, under a locale whose decimal
// separator is a comma (the sources use the system's notation).
class ConverterFixture : public ::testing::Test {
 protected:
  explicit ConverterFixture(const char* tempPrefix) : temp{tempPrefix} {}
  void SetUp() override {
    std::filesystem::create_directories(dir / "in");
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void put(const std::string& name, const std::string& content) { zel::writeFileAtomic(path(name), content); }

  // The tool settings handed to the converters and dialogs.
  QuenloToolSettings settings;
  // The collection table without stored locations.
  const KmlMapCollections collections = buildMapCollections({});
  zeltest::TempDir temp;
  const std::filesystem::path dir = temp.path();
  zel::ScopedScriptedUi ui;
};

}  // namespace zeltest
