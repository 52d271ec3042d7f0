// A fetch of the site's places that fails, over FTP, FTPS or SQL: the server not reached, the
// login refused, the site's backup folder or file missing.
#include "platform/TextLines.h"
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include "app/core/tng/TngExchange.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The run stops with an error that says the site's places could not be fetched and why; the
// copy of an earlier fetch is no stand-in: neither destination nor completed file is written.
TEST_F(TngFixture, FailedFetchOfTheSitesPlacesIsNoSuccess) {
  // The test needs three servers before any case runs: the fixture's FTP port, an FTPS port read
  // from the "port" file under ZELVORA_FTPS_STATE, and a MariaDB port. A port of zero ends the
  // test here with the hint to run through ctest.
  ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
  const int ftpsPort = portIn(std::string(ZELVORA_FTPS_STATE) + "/port");
  ASSERT_NE(ftpsPort, 0) << "no FTPS test server: run the tests through ctest";
  ASSERT_NE(mySqlPort(), 0u) << "no MariaDB test server: run the tests through ctest";
  // Deleting the trusted certificate value and committing the store means the FTPS case meets a
  // certificate not yet trusted, which the queued No answer then refuses.
  zel::SettingsStore store("Zelvora");  // no certificate trusted
  store.deleteValue(TngFtpSettingsKey, TngFtpTrustedCertificateValue);
  store.commit();
  // Builds one case's access: host and port are joined as "host:port", and the local target is the
  // data folder. Port 1 gives the "nobody listens" case, and the "localhost" host gives the case
  // that stops before sending the login unencrypted.
  auto ftp = [&](int port, const char* password, const char* folder = "backup", const char* host = "127.0.0.1") {
    return TngFtpAccess{host + (":" + std::to_string(port)), folder, FtpUser, password, dataFolder};
  };
  // A backup folder without the site's backup file.
  zel::forceDirectories(ftpHome() + "nobackup/");
  // The folder exists but holds no tng_places.bak, so changing into it works and only the download
  // fails.
  fs::remove(ftpHome() + "nobackup/" + TngPlacesBackupName);
  struct Case {
    const char* name;
    TngFtpAccess ftp;
    std::optional<SqlParameter> sql;
    // A case fetches over SQL when sql is set, and then its ftp access is unused; otherwise it
    // fetches over FTP with its ftp access.
    const char* reason;  // in the conversion's message
  };
  const Case cases[] = {
      {"nobody listens", ftp(1, FtpPassword), {}, "could not be connected"},
      {"wrong password", ftp(ftpPort(), "not-the-password"), {}, "could not be connected"},
      {"certificate refused", ftp(ftpsPort, FtpPassword), {}, "You did not trust the certificate"},
      {"no encryption, login not sent",
       ftp(ftpPort(), FtpPassword, "backup", "localhost"),
       {},
       "offers no encryption, and you chose not to send your password unencrypted"},
      {"backup folder missing",
       ftp(ftpPort(), FtpPassword, "no-such-folder"),
       {},
       "the folder \"no-such-folder\" cannot be opened: the folder does not exist on the server (550 No such file or "
       "directory.)"},
      {"backup file missing", ftp(ftpPort(), FtpPassword, "nobackup"), {}, "\"tng_places.bak\" cannot be downloaded"},
      {"database refuses",
       {},
       SqlParameter{"127.0.0.1", static_cast<std::int32_t>(mySqlPort()), "zelvora", "not-the-password", "zelvora_test"},
       "could not be connected"},
  };
  zel::MemTable known;
  readTngPlaces(known, KnownPlaces);
  const std::string source = write(dir + "family.ged", Family);
  const std::string converted = write(dir + "family_TNG.ged", convertedFile(known, ConvertFormat::Tng));
  // The stale copy holds the same places a successful fetch would give, so a run that quietly used
  // it would still produce correct output; only the checks on files and messages tell failure from
  // success.
  const std::string stale = write(dir + "earlier.bak", KnownPlaces);  // left by an earlier fetch
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Picks SQL or FTP per case and opens a fresh session for each call.
    auto fetch = [&c](const ConvertParameters& p) {
      if (c.sql) return fetchTngPlacesBySql(*c.sql, p.tngPlacesFile, p.statusSink);
      TngFtpSession session;
      return downloadTngPlacesFile(session, c.ftp, p.tngPlacesFile, true, p.statusSink);
    };
    // "5.5 To Format"
    ui->messages.clear();
    // Answers No to the certificate question or to the unencrypted-login question, whichever the
    // case raises.
    ui->answers = {zel::MsgAnswer::No};  // the certificate's or the unencrypted login's question
    ConvertParameters p = params(std::string(), stale);
    p.sourceFile = source;
    p.format = ConvertFormat::Gedcom551;
    p.placeSource = PlaceSource::TngPlaces;
    ConvertSources s;
    s.tngTable = &table;
    s.tngMode = c.sql ? TngPlacesMode::Sql : TngPlacesMode::Ftp;
    s.tngFetch = fetch;
    // Conversion must stop with TngPlacesNotFetched. It must write no family_551.ged, and its last
    // message must be an error that starts with the fixed sentence, names the case's reason, and
    // never shows the wrong password.
    EXPECT_EQ(convertGedcom(p, s), ConvertResult::TngPlacesNotFetched);
    EXPECT_FALSE(fs::exists(dir + "family_551.ged"));
    ASSERT_FALSE(ui->messages.empty());
    const auto& m = ui->messages.back();
    EXPECT_EQ(m.type, zel::MsgType::Error);
    EXPECT_TRUE(
        m.text.startsWith("The places of the TNG site could not be fetched, so no destination file was written."))
        << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(c.reason)) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains("not-the-password"));
    // The stale copy is neither overwritten nor used.
    EXPECT_EQ(zel::readFile(stale), KnownPlaces);

    // "Format To TNG"
    ui->messages.clear();
    ui->answers = {zel::MsgAnswer::No};
    CompleteSources cs;
    cs.table = &table;
    cs.mode = c.sql ? TngPlacesMode::Sql : TngPlacesMode::Ftp;
    cs.ftp = c.ftp;
    if (c.sql) cs.sql = *c.sql;
    // Completion must end with SiteNotReached and must not write earlier_01.bak, the numbered
    // completed file next to the places file.
    EXPECT_EQ(completeTngPlaces(params(converted, stale), cs), CompleteResult::SiteNotReached);
    EXPECT_FALSE(fs::exists(dir + "earlier_01.bak"));
    ASSERT_FALSE(ui->messages.empty());
    EXPECT_EQ(ui->messages.back().type, zel::MsgType::Error);
    for (const auto& message : ui->messages) EXPECT_FALSE(message.text.contains("Successfully finished!"));
    // The opening sentence and the reason are checked only for FTP cases. For SQL, only the error
    // type and the absence of a success message are checked.
    if (!c.sql) {
      EXPECT_TRUE(ui->messages.back().text.startsWith(
          "The places of the TNG site could not be fetched, so nothing was completed."));
      EXPECT_TRUE(ui->messages.back().text.contains(c.reason)) << ui->messages.back().text.toStdString();
    }
  }
}

}  // namespace
