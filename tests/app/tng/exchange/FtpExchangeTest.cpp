// Exchange with a TNG site over a real FTP server on 127.0.0.1: completion, download and upload.
#include "platform/TextLines.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include "app/core/tng/TngExchange.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A command that libcurl has no memory to add to a list, once.
std::string refusedListText;

}  // namespace

// Every list the client hands to libcurl is built through here.
extern "C" __attribute__((visibility("default"))) curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  using Append = curl_slist* (*)(curl_slist*, const char*);
  // dlsym with RTLD_NEXT finds the next curl_slist_append in lookup order after this exported
  // definition, which is libcurl's own. It is resolved once, on the first call.
  static const auto append = reinterpret_cast<Append>(::dlsym(RTLD_NEXT, "curl_slist_append"));
  // A match clears refusedListText before returning null, so only the first append of that command
  // fails. libcurl's function also returns null when it cannot allocate. Every other text passes
  // through unchanged.
  if (!refusedListText.empty() && text && refusedListText == text) {
    refusedListText.clear();
    return nullptr;
  }
  return append(list, text);
}

namespace {

class FtpExchange : public TngFixture {
 protected:
  // Each test starts from a fresh server folder that holds only tng_places.bak with SitePlaces, so
  // files left by another test cannot change serverFiles() or the content checks.
  void SetUp() override {
    TngFixture::SetUp();
    ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
    backupDir = ftpHome() + "backup/";
    fs::remove_all(backupDir);
    zel::forceDirectories(backupDir);
    zel::writeFileAtomic(backupDir + "tng_places.bak", SitePlaces);
  }
  // Points at the server's "backup" folder. The password can be replaced for the wrong-password
  // test.
  TngFtpAccess access(const std::string& password = FtpPassword) const {
    return {"127.0.0.1:" + std::to_string(ftpPort()), "backup", FtpUser, password, ""};
  }
  // The test server's login, without TLS.
  static zel::ftp::Settings clientSettings() {
    zel::ftp::Settings s;
    s.host = "127.0.0.1:" + std::to_string(ftpPort());
    s.user = FtpUser;
    s.password = FtpPassword;
    // plainAllowed lets the client send its login without TLS.
    s.plainAllowed = true;
    return s;
  }
  // Sorting makes the comparison independent of directory order. A temporary file left by an
  // upload would show up as a second name.
  std::vector<std::string> serverFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(backupDir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string backupDir;
};

TEST_F(FtpExchange, CompletionReplacesTheSiteBackupWithTheCompletedPlaces) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  const std::string local = dir + "tng_places.bak";
  ConvertParameters p = params(converted, local);
  CompleteSources s;
  s.mode = TngPlacesMode::Ftp;
  s.treeId = "tree1";
  s.ftp = access();
  s.table = &table;
  EXPECT_EQ(completeTngPlaces(p, s), CompleteResult::Done);

  // The upload replaced the site's file with the places completed for tree1. The same text is
  // saved locally as tng_places_01.bak, while the downloaded tng_places.bak keeps the site's
  // original.
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), SiteCompletedTree1);
  EXPECT_EQ(serverFiles(), std::vector<std::string>{"tng_places.bak"});  // no temporary file left
  EXPECT_EQ(zel::readFile(dir + "tng_places_01.bak"), SiteCompletedTree1);
  EXPECT_EQ(zel::readFile(local), SitePlaces);  // the download, as it came
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Successfully finished!\n\n3 places completed.");
  // The log shows the order of a run: validate the file, connect, change directory, download, load
  // the places, then complete each place (Berlin, OddPlace, Kapstadt) before the count.
  EXPECT_EQ(logLines(),
            (QStringList{"File validating ...", "File validated", "FTP: Server connecting ...", "FTP: Server connected",
                         "FTP: Directory changing ...", "FTP: Directory changed",
                         "FTP: File downloading into \"" + zel::toQString(local) + "\" ...", "FTP: File downloaded",
                         "Places loading ...", "Places loaded", "Start completing", "> Berlin",
                         "> " + zel::toQString(OddPlace), "> Kapstadt", "End completing", "3 places completed."}));
}

// A completion that completes no place uploads nothing: a file whose places are not the site's
// leaves the site's file as it was, and a file without places with coordinates does not even
// connect.
TEST_F(FtpExchange, CompletionThatCompletesNothingUploadsNothing) {
  // Paris is not among the site's places, so that run connects, downloads and logs the missing
  // match. The file without coordinates never connects. Both end Done with a warning, upload
  // nothing, and write no tng_places_01.bak.
  const std::string paris = write(dir + "paris_551.ged", ParisConverted);
  const std::string none = write(dir + "none_551.ged", NoCoordinatesConverted);
  for (const std::string& file : {paris, none}) {
    SCOPED_TRACE(file);
    ui->messages.clear();
    CompleteSources s;
    s.mode = TngPlacesMode::Ftp;
    s.ftp = access();
    s.table = &table;
    EXPECT_EQ(completeTngPlaces(params(file, dir + "tng_places.bak"), s), CompleteResult::Done);
    EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), SitePlaces);
    EXPECT_EQ(serverFiles(), std::vector<std::string>{"tng_places.bak"});
    EXPECT_FALSE(zel::fileExists(dir + "tng_places_01.bak"));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Warning);
    EXPECT_TRUE(ui->messages[0].text.startsWith("Finished, but no place was completed!"));
    EXPECT_TRUE(ui->messages[0].text.endsWith("Nothing was uploaded: the TNG site's places file stays as it was."));
    const QStringList log = logLines();
    // Comparing with file == paris checks both directions: Paris connects, and the other file must
    // not.
    EXPECT_EQ(log.contains("FTP: Server connecting ..."), file == paris);
    EXPECT_EQ(log.contains("No match among the TNG places, not completed: Paris"), file == paris);
  }
}

TEST_F(FtpExchange, WrongPasswordChangesNothingOnTheSiteAndSaysSo) {
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string converted = write(dir + "family_EL.ged", convertedFile(known, ConvertFormat::El));
  const std::string local = write(dir + "tng_places.bak", SitePlaces);
  CompleteSources s;
  s.mode = TngPlacesMode::Ftp;
  s.ftp = access("not-the-password");
  s.table = &table;
  // The refused login ends with SiteNotReached. The site's file stays untouched, no extra file
  // appears, and the password shows in neither the log nor the message.
  EXPECT_EQ(completeTngPlaces(params(converted, local), s), CompleteResult::SiteNotReached);

  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), SitePlaces);
  EXPECT_EQ(serverFiles(), std::vector<std::string>{"tng_places.bak"});
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
  const QString log = logLines().join('\n');
  EXPECT_TRUE(log.contains("FTP: Server NOT CONNECTED")) << log.toStdString();
  EXPECT_FALSE(log.contains("not-the-password"));
  EXPECT_FALSE(ui->messages[0].text.contains("not-the-password"));
}

TEST_F(FtpExchange, MissingRemoteFileEndsTheRunAndKeepsTheLocalFile) {
  fs::remove(backupDir + "tng_places.bak");
  const std::string local = write(dir + "tng_places.bak", "\"1\",\"t\",\"Old\"\r\n");
  TngFtpSession session;
  // With the remote file removed, the fetch is falsy, the session is left disconnected, and the
  // failure names the file, while the local file keeps its earlier content.
  const TngPlacesFetched fetch = downloadTngPlacesFile(session, access(), local, false, &status);
  EXPECT_FALSE(fetch);
  EXPECT_FALSE(session.connected());
  EXPECT_TRUE(fetch.failure.contains("\"tng_places.bak\" cannot be downloaded")) << fetch.failure.toStdString();
  EXPECT_EQ(zel::readFile(local), "\"1\",\"t\",\"Old\"\r\n");
}

TEST_F(FtpExchange, ConversionTakesThePlacesFromTheSite) {
  zel::writeFileAtomic(backupDir + "tng_places.bak", KnownPlaces);
  const std::string source = write(dir + "family.ged", Family);
  // No places file is named, so the download goes to tngPlacesDefaultFile in the data folder.
  ConvertParameters p = params(std::string(), std::string());
  p.sourceFile = source;
  p.format = ConvertFormat::Gedcom551;
  p.placeSource = PlaceSource::TngPlaces;
  ConvertSources s;
  s.tngTable = &table;
  s.tngMode = TngPlacesMode::Ftp;
  s.tngPlacesDefaultFile = dataFolder + "tng_places.bak";
  s.tngFetch = [this](const ConvertParameters& p) {
    TngFtpSession session;
    return downloadTngPlacesFile(session, access(), p.tngPlacesFile, true, p.statusSink);
  };
  EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
  // No places file named: the download goes to the data folder.
  EXPECT_EQ(zel::readFile(dataFolder + "tng_places.bak"), KnownPlaces);
  const std::string out = zel::readFile(dir + "family_551.ged");
  // Kapstadt's -33.92 and 18.42 from KnownPlaces are written with hemisphere letters: the negative
  // latitude as S33.92 and the positive longitude as E18.42.
  EXPECT_NE(out.find("2 PLAC Kapstadt\r\n3 MAP\r\n4 LATI S33.92\r\n4 LONG E18.42\r\n"), std::string::npos) << out;
  const QStringList log = logLines();
  EXPECT_TRUE(log.contains("FTP: Server disconnected"));
}

TEST_F(FtpExchange, UploadReplacesTheFileOnlyWhenItIsComplete) {
  zel::ftp::Client client(clientSettings());
  ASSERT_TRUE(client.connect()) << client.lastError();
  client.changeDir("/backup");
  client.upload("tng_places.bak", "new");
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), "new");
  EXPECT_EQ(client.list(), std::vector<std::string>{"tng_places.bak"});
  // A failed changeDir throws FtpError and leaves the client in "/backup", as the next list shows.
  EXPECT_THROW(client.changeDir("no-such-folder"), zel::ftp::FtpError);
  EXPECT_EQ(client.list(), std::vector<std::string>{"tng_places.bak"});  // still in the folder changed to before
  EXPECT_THROW(client.upload("../escape", "x"), zel::ftp::FtpError);
  // A name holding a line break is refused with FtpError. Since the file still reads "new", the
  // DELE on its second line was never run.
  EXPECT_THROW(client.download("x\r\nDELE tng_places.bak"), zel::ftp::FtpError);
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), "new");
  client.disconnect();
  // After disconnect, any transfer throws instead of reconnecting.
  EXPECT_THROW(client.download("tng_places.bak"), zel::ftp::FtpError);
}

// A rename whose second command could not be listed is not sent in part: the upload still
// ends with the new file in place, or fails, and never leaves the old one there unsaid.
TEST_F(FtpExchange, UploadNeverSendsPartOfARename) {
  zel::ftp::Client client(clientSettings());
  ASSERT_TRUE(client.connect()) << client.lastError();
  client.changeDir("/backup");
  // Makes the append of the RNTO command fail once, as if libcurl had no memory for it.
  refusedListText = "RNTO tng_places.bak";
  client.upload("tng_places.bak", "new");
  // An empty refusedListText shows that the hook was reached and the append was refused. The
  // upload must still leave exactly one file holding the new content.
  EXPECT_TRUE(refusedListText.empty()) << "the rename was listed";
  EXPECT_EQ(zel::readFile(backupDir + "tng_places.bak"), "new");
  EXPECT_EQ(serverFiles(), std::vector<std::string>{"tng_places.bak"});
}

}  // namespace
