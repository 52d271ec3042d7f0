#pragma once
// Small fixtures of the TNG tests: a family file, the places of a site before and after a
// completion, the servers' access data and a fixture with a temporary folder.
#include <gtest/gtest.h>

#include "platform/FileUtil.h"
#include "platform/MySql.h"
#include "tests/app/tng/mysql/MariaDbAuthority.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"
#include "platform/TrustedCertificates.h"
#include "platform/UiService.h"

#include <QTemporaryDir>
#include <string>

#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"
#include "app/core/data/MapList.h"
#include "app/core/startup/Startup.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/tng/TngCompletion.h"
#include "app/core/tng/TngPlacesFile.h"
#include "app/core/tng/TngDatabase.h"

// A place text with an apostrophe, double quotes and a backslash.
inline const std::string OddPlace = "O'Brien \"Hill\" \\ Town";

inline const std::string Family =
    "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n2 FORM LINEAGE-LINKED\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Berlin\r\n"
    "1 DEAT\r\n2 PLAC " +
    OddPlace +
    "\r\n0 @I2@ INDI\r\n1 BIRT\r\n2 PLAC Kapstadt\r\n1 RESI\r\n2 PLAC Ohne\r\n"
    "1 DEAT\r\n2 PLAC Nowhere\r\n0 TRLR\r\n";

// Places with coordinates, as a site holds them after they were found.
inline const std::string KnownPlaces =
    "\"1\",\"tree1\",\"Berlin\",\"13.4\",\"52.5167\",\"10\",\"3\",\"capital\"\r\n"
    "\"3\",\"tree1\",\"O'Brien \"\"Hill\"\" \\ Town\",\"-8.25\",\"51.9\",\"\",\"\",\"a \"\"quoted\"\" note\"\r\n"
    "\"4\",\"tree1\",\"Kapstadt\",\"18.42\",\"-33.92\",\"12\",\"\",\"\"\r\n"
    "\"5\",\"tree1\",\"Ohne\",\"\",\"\",\"\",\"\",\"\"\r\n";

// The site's backup before the completion (its first row with a ninth column).
inline const std::string SitePlaces =
    "\"1\",\"tree1\",\"Berlin\",,,,,,\"extra\"\r\n"
    "\"2\",\"tree2\",\"Berlin\",,,,,\r\n"
    "\"3\",\"tree1\",\"O'Brien \"\"Hill\"\" \\ Town\",,,,,\r\n"
    "\"4\",\"tree1\",\"Kapstadt\",,,\"5\",,\"old\"\r\n"
    "\"5\",\"tree1\",\"Ohne\",,,,,\r\n";

// ... and after the completion of tree1 from a file in the TNG format (the ninth column
// kept as it stands).
inline const std::string SiteCompletedTree1 =
    "\"1\",\"tree1\",\"Berlin\",\"13.4\",\"52.5167\",\"10\",\"3\",\"capital\",\"extra\"\r\r\n"
    "\"2\",\"tree2\",\"Berlin\",,,,,\r\r\n"
    "\"3\",\"tree1\",\"O'Brien \"\"Hill\"\" \\ Town\",\"-8.25\",\"51.9\",,,\"a \"\"quoted\"\" note\"\r\r\n"
    "\"4\",\"tree1\",\"Kapstadt\",\"18.42\",\"-33.92\",\"12\",,\r\r\n"
    "\"5\",\"tree1\",\"Ohne\",,,,,\r\r\n";

// A converted file (551) whose one place with coordinates, Paris, no site of the tests holds,
// and one without any place with coordinates.
inline const std::string ParisConverted =
    "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n0 @I1@ INDI\r\n1 BIRT\r\n2 PLAC Paris\r\n3 MAP\r\n4 LATI N48.85\r\n"
    "4 LONG E2.35\r\n0 TRLR\r\n";
inline const std::string NoCoordinatesConverted = "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5 ZV_551\r\n2 PLAC Berlin\r\n";

// The family file converted with the places of `table`.
inline std::string convertedFile(const zel::MemTable& table, ConvertFormat format) {
  GedcomConverter converter(format, tngTableFinder(table), nullptr);
  converter.convert(Family);
  return converter.output();
}

inline const char* const FtpUser = "zelvora";
inline const char* const FtpPassword = "zelvora-ftp";

inline int portIn(const std::string& file) {
  if (!zel::fileExists(file)) return 0;
  std::string text = zel::readFile(file);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  auto n = zel::parseInt(text);
  return n ? static_cast<int>(*n) : 0;
}
inline int ftpPort() { return portIn(std::string(ZELVORA_FTP_STATE) + "/port"); }
inline std::string ftpHome() { return std::string(ZELVORA_FTP_STATE) + "/home/"; }
inline unsigned mySqlPort() {
  useTestServerAuthority(ZELVORA_MYSQL_PORT_FILE);
  return static_cast<unsigned>(portIn(ZELVORA_MYSQL_PORT_FILE));
}

// The plain test server offers no encryption: the tests that exchange with it have the user's
// agreement to send the login there unencrypted, kept in `folder` as the exchange keeps it.
inline void agreeToUnencryptedFtp(const std::string& folder) {
  zel::allowUnencrypted(folder, {zel::TrustedService::Ftp, "127.0.0.1", ftpPort()});
}

class TngFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    programTranslation().setLanguage("en");  // the plural forms of the texts with a count
    dir = zel::fromQString(tmp.path()) + "/";
    dataFolder = dir + "data/";
    zel::forceDirectories(dataFolder);
    // Access data without a data folder keep their trust beside the places file.
    agreeToUnencryptedFtp(dir);
    agreeToUnencryptedFtp(dataFolder);
  }

  std::string write(const std::string& file, const std::string& text) {
    zel::writeFileAtomic(file, text);
    return file;
  }
  // A completion's parameters: the converted file, the local places file, the memo.
  ConvertParameters params(const std::string& converted, const std::string& placesFile) {
    ConvertParameters p;
    p.destinationFile = converted;
    p.tngPlacesFile = placesFile;
    p.statusSink = &status;
    return p;
  }
  QStringList logLines() const { return memo.toPlainText().split('\n', Qt::SkipEmptyParts); }

  QTemporaryDir tmp;
  std::string dir;
  std::string dataFolder;
  StatusLogView memo;
  MemoStatusSink status{&memo};
  zel::MemTable table{"T_Places"};
  zel::ScopedScriptedUi ui;
};
