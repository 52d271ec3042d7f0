// The library object: what start-up reads from the settings, and what exit drops.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "kml/library/QuenloLibrary.h"
#include "platform/SettingsStore.h"
#include "shared/KmlTypes.h"

namespace {

// Start-up is checked first, then exit. An icon-service base is stored under an empty section
// before the library starts. The default style's icon address is that base with a paddle icon path
// appended.
TEST(KmlLibrary, StartUpReadsIconServiceSettingAndExitDropsOpenFile) {
  {
    // The inner block ends this settings object's lifetime before start-up reads the same store.
    zel::SettingsStore settings("Quenlo");
    settings.writeText("", IconServiceBaseSetting, "http://127.0.0.1:8080/icons/");
  }
  Quenlo_Initialize();
  QuenloLibrary& library = currentQuenloLibrary();
  EXPECT_TRUE(library.started);
  EXPECT_EQ(library.defaultStyle.iconStyle.href, "http://127.0.0.1:8080/icons/mapfiles/kml/paddle/wht-blank.png");
  KmlStyle looked;
  GetStyle(looked, "/nonexistent/GE_Styles", "Any", 0);  // no file: the library's default style
  EXPECT_EQ(looked.iconStyle.href, "http://127.0.0.1:8080/icons/mapfiles/kml/paddle/wht-blank.png");
  // Right after start-up the writer holds no buffered lines, keeps blank lines and uses the style
  // file prefix shown below.
  KmlWriter& writer = library.writer;
  EXPECT_TRUE(writer.lineBuffer.empty());
  EXPECT_FALSE(writer.removeBlanks);
  EXPECT_EQ(writer.styleFilePrefix, "styles.kml");

  auto dir = std::filesystem::temp_directory_path() / "kml_format_tests_exit";
  // The folder is cleared and made again, so the emptiness check after exit sees only what this
  // test wrote into it.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A file is created, an export is begun and a line is buffered, so exit has an open file and
  // pending content to drop.
  Datei_erstellen((dir / "a.kml").string());
  kml_begin();
  writer.lineBuffer.push_back("pending");
  Quenlo_Finalize();
  // The library object with its writer, its open file and its buffered lines is gone: the
  // next export makes a new one, which has read no settings and holds nothing.
  EXPECT_TRUE(std::filesystem::is_empty(dir));  // neither the file nor a temporary one
  // The library made after exit has no open export, so ending one throws.
  EXPECT_THROW(kml_end(), std::runtime_error);
  // After exit, asking for the current library creates a new, unstarted one.
  const QuenloLibrary& made = currentQuenloLibrary();
  EXPECT_FALSE(made.started);
  EXPECT_TRUE(made.writer.lineBuffer.empty());
  EXPECT_EQ(made.defaultStyle.iconStyle.href, makeDefaultStyle().iconStyle.href);
  // That newly made library is dropped too, so the next test starts without one.
  Quenlo_Finalize();

  // The icon base is removed again, so other tests read the library's built-in default.
  zel::SettingsStore("Quenlo").deleteValue("", IconServiceBaseSetting);
  std::filesystem::remove_all(dir);
}

// Start-up builds each collection's list file and base address from a list folder, an association
// server, a source site folder and a per-collection source folder.
TEST(MapCollectionTable, RowsFollowTheStoredLocations) {
  {
    zel::SettingsStore settings("Quenlo");
    settings.writeText(MapCollectionSettingsKey, "MapListFolder", "/srv/listen/");
    settings.writeText(MapCollectionSettingsKey, "AssociationFilesServer", "http://127.0.0.1:8081");
    settings.writeText(MapCollectionSettingsKey, "SourceMapSiteFolder", "quelle");
    settings.writeText(MapCollectionSettingsKey, "SourceFolder9", "/srv/polen100k/");
    settings.commit();
  }
  Quenlo_Initialize();
  const KmlMapCollections& collections = currentQuenloLibrary().mapCollections;
  // Archive types run from 1 to MapCollectionCount in table order.
  for (int i = 0; i < MapCollectionCount; ++i) EXPECT_EQ(collections[i].archiveType, i + 1);
  const KmlMapParameters& kwr = collections[4];
  EXPECT_EQ(kwr.name, "Karte westliches Russland");
  // The list file is the list folder followed by the collection's file name. The base address is
  // the server, then "kml-files", the source site folder and the collection's folder.
  EXPECT_EQ(kwr.listFile, "/srv/listen/KwR100k.txt");
  EXPECT_EQ(kwr.baseUrl, "http://127.0.0.1:8081/kml-files/quelle/KwR100k/");
  EXPECT_EQ(collections[0].listFile, "AMZP.txt");  // current folder
  const KmlMapParameters& p500 = collections[7];
  EXPECT_EQ(p500.archiveNo, 28);
  EXPECT_FALSE(p500.groupMaps);
  EXPECT_DOUBLE_EQ(p500.correctionWest, 0.035);
  // The ninth collection keeps its fixed local image prefix, while its source folder comes from
  // the SourceFolder9 setting.
  EXPECT_EQ(collections[8].localImagePrefix, "/files/Polen100k/");
  EXPECT_EQ(collections[8].sourceFolder, "/srv/polen100k/");
  EXPECT_DOUBLE_EQ(collections[5].sheetWidth, 1.0 / 6);
  EXPECT_FALSE(collections[5].createMaps);
  Quenlo_Finalize();
}

}  // namespace
