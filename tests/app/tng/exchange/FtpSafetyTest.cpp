// The FTP exchange keeps the site's file and its login safe: a rename the server refuses
// leaves the site's backup in place, and a server is spoken to under TLS with its certificate
// verified: one that cannot be verified is shown to the user, trusted for its site only on the
// user's yes, a pinned one is the only one that passes, and the password is never sent before;
// a server without TLS gets the login only once the user agreed for that site.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"
#include "platform/Translation.h"

#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>

#include "app/core/tng/TngExchange.h"

namespace fs = std::filesystem;

namespace {

inline int ftpsPort() { return portIn(std::string(ZELVORA_FTPS_STATE) + "/port"); }
// The TLS server under another certificate: "ca" (issued by the test authority), "expired",
// "otherdata" (another certificate on the data connections).
inline int ftpsPort(const std::string& name) { return portIn(std::string(ZELVORA_FTPS_STATE) + "/port-" + name); }

// What a server heard: its log, read from an offset taken before the step.
class ServerLog {
 public:
  explicit ServerLog(std::string state) : file_(std::move(state) + "/server.log"), from_(zel::readFile(file_).size()) {}
  std::string since() const { return zel::readFile(file_).substr(from_); }
  // Whether a user name or a password (masked in the log) reached the server.
  bool loginSeen() const {
    const std::string log = since();
    return log.find("<- USER") != std::string::npos || log.find("<- PASS") != std::string::npos;
  }

 private:
  std::string file_;
  std::size_t from_;
};

zel::TrustedSite ftpSite(int port, const char* host = "127.0.0.1") { return {zel::TrustedService::Ftp, host, port}; }

class FtpSafety : public TngFixture {
 protected:
  // The site's backup folder in the home of the server of `state`, holding SitePlaces.
  std::string site(const std::string& state) {
    const std::string backup = state + "/home/backup/";
    fs::remove_all(backup);
    zel::forceDirectories(backup);
    zel::writeFileAtomic(backup + TngPlacesBackupName, SitePlaces);
    return backup;
  }
  static std::vector<std::string> filesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void trust(const std::string& certificateFile) {
    zel::SettingsStore store("Zelvora");
    if (certificateFile.empty())
      store.deleteValue(TngFtpSettingsKey, TngFtpTrustedCertificateValue);
    else
      store.writeText(TngFtpSettingsKey, TngFtpTrustedCertificateValue, certificateFile);
    store.commit();
  }
  void TearDown() override { trust({}); }
  // Downloads the site's places and uploads a completed table in their place.
  void exchange(const TngFtpAccess& access, const std::string& local) {
    TngFtpSession session;
    downloadTngPlacesFile(session, access, local, false, &status);
    ASSERT_TRUE(session.connected()) << logLines().join('\n').toStdString();
    zel::MemTable places;
    readTngPlaces(places, KnownPlaces);
    uploadCompletedPlaces(session, places, local);
  }
};

}  // namespace

TEST_F(FtpSafety, RefusedRenameKeepsTheSiteFileAndNamesTheUploadedFile) {
  ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
  const std::string backup = site(ZELVORA_FTP_STATE);
  // "keeper" may store and delete but not rename.
  const TngFtpAccess access{"127.0.0.1:" + std::to_string(ftpPort()), "backup", "keeper", "keeper-ftp", dataFolder};
  const std::string local = dir + "tng_places.bak";
  std::string error;
  try {
    exchange(access, local);
  } catch (const zel::ftp::FtpError& e) {
    error = e.what();
  }
  EXPECT_EQ(zel::readFile(backup + TngPlacesBackupName), SitePlaces);
  const std::vector<std::string> files = filesOf(backup);
  ASSERT_EQ(files.size(), 2u);
  const std::string uploaded = files[0] == TngPlacesBackupName ? files[1] : files[0];
  EXPECT_EQ(uploaded.rfind("tng_places.bak.upload-", 0), 0u) << uploaded;
  EXPECT_EQ(zel::readFile(backup + uploaded), zel::readFile(completedPlacesFileName(local)));
  EXPECT_NE(error.find("\"" + uploaded + "\""), std::string::npos) << error;
  EXPECT_EQ(error.find("keeper-ftp"), std::string::npos) << error;
}

TEST_F(FtpSafety, ServerWithTlsIsUsedUnderTlsWithItsCertificateVerified) {
  ASSERT_NE(ftpsPort(), 0) << "no FTPS test server: run the tests through ctest";
  const std::string backup = site(ZELVORA_FTPS_STATE);
  // The server takes a login only under TLS and holds a self-signed certificate.
  const TngFtpAccess access{"127.0.0.1:" + std::to_string(ftpsPort()), "backup", FtpUser, FtpPassword, dataFolder};
  const std::string local = dir + "tng_places.bak";

  // Not trusted (and the question answered no): no connection, the site's file untouched.
  ui->answers = {zel::MsgAnswer::No};
  TngFtpSession refused;
  EXPECT_FALSE(downloadTngPlacesFile(refused, access, local, true, &status));
  EXPECT_FALSE(zel::fileExists(local));
  const QString log = logLines().join('\n');
  EXPECT_TRUE(log.contains("FTP: Server NOT CONNECTED")) << log.toStdString();
  // The reason in words, the library's text behind it.
  EXPECT_TRUE(log.contains("FTP: Server NOT CONNECTED: the server's certificate is not trusted (SSL certificate"))
      << log.toStdString();
  EXPECT_FALSE(log.contains(FtpPassword));

  // Trusted through the setting: download and upload as on a plain server.
  trust(std::string(ZELVORA_FTPS_STATE) + "/cert.pem");
  EXPECT_EQ(tngFtpSettings(access).trustedCertificateFile, std::string(ZELVORA_FTPS_STATE) + "/cert.pem");
  exchange(access, local);
  EXPECT_EQ(zel::readFile(local), SitePlaces);
  EXPECT_EQ(zel::readFile(backup + TngPlacesBackupName), zel::readFile(completedPlacesFileName(local)));
  EXPECT_EQ(filesOf(backup), std::vector<std::string>{TngPlacesBackupName});
}

TEST_F(FtpSafety, UnverifiedCertificateIsTrustedOnlyOnTheUsersYes) {
  ASSERT_NE(ftpsPort(), 0) << "no FTPS test server: run the tests through ctest";
  const std::string state = ZELVORA_FTPS_STATE;
  const std::string backup = site(state);
  const TngFtpAccess access{"127.0.0.1:" + std::to_string(ftpsPort()), "backup", FtpUser, FtpPassword, dataFolder};
  const std::string local = dir + "tng_places.bak";
  const zel::TrustedSite trustedSite = ftpSite(ftpsPort());
  // What the server heard of the user since `from` (pyftpdlib logs each login attempt).
  auto userSeenSince = [&](std::size_t from) {
    return zel::readFile(state + "/server.log").substr(from).find("'" + std::string(FtpUser) + "'") !=
           std::string::npos;
  };
  // Whether any login was tried since `from` (pyftpdlib logs each one, anonymous ones too).
  auto loginTriedSince = [&](std::size_t from) {
    const std::string log = zel::readFile(state + "/server.log").substr(from);
    return log.find("USER '") != std::string::npos || log.find("anonymous") != std::string::npos;
  };
  auto logSize = [&] { return zel::readFile(state + "/server.log").size(); };
  auto questionShown = [&](std::size_t at) {
    ASSERT_GT(ui->messages.size(), at);
    const QString text = ui->messages[at].text;
    EXPECT_TRUE(text.contains("CN = 127.0.0.1") || text.contains("CN=127.0.0.1")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("([0-9A-F]{2}:){31}[0-9A-F]{2}"))) << text.toStdString();
    EXPECT_FALSE(text.contains(FtpPassword));
  };

  // No: refused, nothing trusted, neither user name nor password reached the server.
  {
    ui->answers = {zel::MsgAnswer::No};
    const std::size_t from = logSize();
    TngFtpSession session;
    EXPECT_FALSE(downloadTngPlacesFile(session, access, local, true, &status));
    questionShown(0);
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_FALSE(zel::fileExists(local));
    EXPECT_EQ(zel::trustedCertificateFile(dataFolder, trustedSite), std::nullopt);
    EXPECT_FALSE(tngFtpSettings(access).trustedCertificateFile.size());
    EXPECT_FALSE(userSeenSince(from));
    // The certificate comes from the handshake alone: no login of any kind was tried.
    EXPECT_FALSE(loginTriedSince(from)) << zel::readFile(state + "/server.log").substr(from);
  }
  // Yes: the certificate is written into the data folder as the site's trusted one, and the
  // exchange runs; the next run asks nothing.
  {
    ui->answers = {zel::MsgAnswer::Yes};
    exchange(access, local);
    questionShown(1);
    EXPECT_EQ(zel::readFile(local), SitePlaces);
    const std::optional<std::string> trustedFile = zel::trustedCertificateFile(dataFolder, trustedSite);
    ASSERT_TRUE(trustedFile);
    EXPECT_EQ(tngFtpSettings(access).trustedCertificateFile, *trustedFile);
    EXPECT_TRUE(tngFtpSettings(access).certificatePinned);
    EXPECT_EQ(QByteArray::fromStdString(zel::readFile(*trustedFile)).simplified(),
              QByteArray::fromStdString(zel::readFile(state + "/cert.pem")).simplified());
    site(state);
    exchange(access, local);
    EXPECT_EQ(ui->messages.size(), 2u);
  }
  // The trusted certificate is the server's, whatever name it is reached by (the certificate
  // names 127.0.0.1); a name checked against the system's authorities still fails.
  {
    TngFtpAccess byName = access;
    byName.host = "localhost:" + std::to_string(ftpsPort());
    zel::trustCertificate(dataFolder, ftpSite(ftpsPort(), "localhost"), zel::readFile(state + "/cert.pem"));
    exchange(byName, local);
    EXPECT_EQ(ui->messages.size(), 2u);
    zel::ftp::Settings unpinned = tngFtpSettings(byName);
    unpinned.certificatePinned = false;
    zel::ftp::Client client(unpinned);
    EXPECT_FALSE(client.connect());
    EXPECT_TRUE(client.certificateRejected()) << client.lastError();
  }
  // A trusted certificate that is not the server's (the server's changed): asked again; no
  // refuses without the password.
  {
    const std::string other = dir + "other.pem";
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " + dir +
                           "other.key -out " + other + " >/dev/null 2>&1")
                              .c_str()),
              0);
    zel::trustCertificate(dataFolder, trustedSite, zel::readFile(other));
    ui->answers = {zel::MsgAnswer::No};
    const std::size_t from = logSize();
    TngFtpSession session;
    EXPECT_FALSE(downloadTngPlacesFile(session, access, local, true, &status));
    questionShown(2);
    EXPECT_TRUE(ui->messages[2].text.contains("has changed since you trusted it"));
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(zel::readFile(*zel::trustedCertificateFile(dataFolder, trustedSite)), zel::readFile(other));
    EXPECT_FALSE(userSeenSince(from));
  }
}

// The question names what the user decides on: the first time the certificate with its
// expiry; when a certificate trusted before has changed, that it changed, with the old and
// the new fingerprint.
TEST_F(FtpSafety, CertificateQuestionSaysWhenTheTrustedCertificateChanged) {
  ASSERT_NE(ftpsPort(), 0) << "no FTPS test server: run the tests through ctest";
  const std::string state = ZELVORA_FTPS_STATE;
  site(state);
  const TngFtpAccess access{"127.0.0.1:" + std::to_string(ftpsPort()), "backup", FtpUser, FtpPassword, dataFolder};
  const std::optional<zel::ServerCertificate> server = zel::certificateFromPem(zel::readFile(state + "/cert.pem"));
  ASSERT_TRUE(server);
  // Another certificate for the same name, as if the user had trusted it before.
  const std::string other = dir + "other.pem";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " + dir +
                         "other.key -out " + other + " >/dev/null 2>&1")
                            .c_str()),
            0);
  const std::optional<zel::ServerCertificate> before = zel::certificateFromPem(zel::readFile(other));
  ASSERT_TRUE(before);
  ASSERT_NE(before->sha256Fingerprint, server->sha256Fingerprint);
  const QString expiry = certificateExpiryText(server->expiresUtc, zel::Translation::programLocale());

  enum class Before { Nothing, SitesOwn, EarlierSetting };
  struct Case {
    const char* name;
    Before before;
    bool trustedBefore;
  };
  for (const Case& c : {Case{"first time", Before::Nothing, false}, Case{"changed", Before::SitesOwn, true},
                        Case{"changed, trusted by an earlier version", Before::EarlierSetting, true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dataFolder);
    zel::forceDirectories(dataFolder);
    trust({});
    if (c.before == Before::SitesOwn) zel::trustCertificate(dataFolder, ftpSite(ftpsPort()), zel::readFile(other));
    if (c.before == Before::EarlierSetting) {
      const std::string own = dataFolder + TngFtpTrustedCertificateName;
      zel::writeFileAtomic(own, zel::readFile(other));
      trust(own);
    }
    ui->messages.clear();
    ui->answers = {zel::MsgAnswer::No};
    TngFtpSession session;
    EXPECT_FALSE(downloadTngPlacesFile(session, access, dir + "tng_places.bak", true, &status));
    ASSERT_EQ(ui->messages.size(), 1u);
    const QString text = ui->messages[0].text;
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Confirmation);
    EXPECT_TRUE(text.contains(zel::toQString(server->sha256Fingerprint))) << text.toStdString();
    EXPECT_TRUE(text.contains("Valid until: " + expiry)) << text.toStdString();
    EXPECT_EQ(text.contains("has changed since you trusted it"), c.trustedBefore) << text.toStdString();
    EXPECT_EQ(text.contains(zel::toQString(before->sha256Fingerprint)), c.trustedBefore) << text.toStdString();
    EXPECT_FALSE(text.contains(FtpPassword));
  }
}

// The expiry in the user's language: a German date in the German program.
TEST(CertificateExpiry, IsWrittenAsTheLocaleWritesADate) {
  const long long expires = 1797447262;  // 16 December 2026, 18:54:22 UTC
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE", "16. Dezember 2026, 18:54 UTC"},
      {"en_US", "December 16, 2026, 18:54 UTC"},
      {"en_GB", "16 December 2026, 18:54 UTC"},
  };
  for (auto [locale, date] : cases)
    EXPECT_TRUE(certificateExpiryText(expires, QLocale(locale)).endsWith(date))
        << locale << ": " << certificateExpiryText(expires, QLocale(locale)).toStdString();
}

// A certificate's names are the server's own words: the question quotes them as excerpts, so a
// subject that turns the text around or breaks the lines, or one of any length, shows as
// what it is.
TEST(CertificateDetails, QuoteTheCertificatesNamesAsExcerpts) {
  zel::ServerCertificate c;
  c.subject =
      "CN=\xE2\x80\xAE"
      "evil\nIssuer: Trusted CA" +
      std::string(100000, 'x');
  c.issuer = "CN=\x1B[2Jissuer";
  c.sha256Fingerprint = "AB:CD";
  const QString details = certificateDetails(c);
  EXPECT_TRUE(details.startsWith("Subject: CN=<U+202E>evil<U+000A>Issuer: Trusted CA")) << details.toStdString();
  EXPECT_TRUE(details.contains("\nIssuer: CN=<U+001B>[2Jissuer\n")) << details.toStdString();
  EXPECT_LT(details.size(), 500);
}

// A pinned certificate is the only one that passes its site's connections: a certificate that
// an authority of the system vouches for (here the test authority, put in the authorities'
// folder) is refused there before any login, as it is under a trusted authority file, which
// takes the place of the system's authorities.
TEST_F(FtpSafety, PinnedCertificateIsTheOnlyOneThatPasses) {
  const int port = ftpsPort("ca");
  ASSERT_NE(port, 0) << "no FTPS test server: run the tests through ctest";
  const std::string state = ZELVORA_FTPS_STATE;
  struct Case {
    const char* name;
    const char* host;
    std::string trustedFile;
    bool pinned;
    bool passes;
  };
  const Case cases[] = {
      {"the system's authorities vouch for it", "127.0.0.1", "", false, true},
      {"another certificate pinned", "127.0.0.1", state + "/cert.pem", true, false},
      {"an authority file that did not issue it", "127.0.0.1", state + "/cert.pem", false, false},
      {"its own certificate pinned, under another name", "localhost", state + "/issued.pem", true, true},
      {"its authority's file, under another name", "localhost", state + "/authority.pem", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zel::ftp::Settings settings;
    settings.host = c.host + (":" + std::to_string(port));
    settings.user = FtpUser;
    settings.password = FtpPassword;
    settings.authorityFolder = state + "/authorities";
    settings.trustedCertificateFile = c.trustedFile;
    settings.certificatePinned = c.pinned;
    const ServerLog log(state);
    zel::ftp::Client client(settings);
    EXPECT_EQ(client.connect(), c.passes) << client.lastError();
    client.disconnect();
    EXPECT_EQ(client.certificateRejected(), !c.passes);
    EXPECT_EQ(log.loginSeen(), c.passes) << log.since();
  }
}

// A server that refuses AUTH TLS gets neither user name nor password until the user agreed
// for that site; the agreement is kept for the site alone, a refusal not at all. A site whose certificate the user
// trusted offered TLS before: that it offers none now is a failure, not a question.
TEST_F(FtpSafety, ServerWithoutEncryptionGetsTheLoginOnlyWithTheUsersAgreement) {
  ASSERT_NE(ftpPort(), 0) << "no FTP test server: run the tests through ctest";
  const std::string state = ZELVORA_FTP_STATE;
  site(state);
  const std::string folder = dir + "fresh/";  // nothing agreed, nothing trusted
  const TngFtpAccess access{"127.0.0.1:" + std::to_string(ftpPort()), "backup", FtpUser, FtpPassword, folder};
  const std::string local = dir + "places.bak";
  auto run = [&](zel::MsgAnswer answer) {
    ui->messages.clear();
    ui->answers = {answer};
    TngFtpSession session;
    return downloadTngPlacesFile(session, access, local, true, &status);
  };
  {
    SCOPED_TRACE("cancelled");
    const ServerLog log(state);
    const TngPlacesFetched fetch = run(zel::MsgAnswer::No);
    EXPECT_FALSE(fetch);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].type, zel::MsgType::Confirmation);
    EXPECT_TRUE(ui->messages[0].text.contains("offers no encryption")) << ui->messages[0].text.toStdString();
    EXPECT_TRUE(ui->messages[0].text.contains("readable to anyone on the way"));
    EXPECT_TRUE(fetch.failure.contains("you chose not to send your password unencrypted"))
        << fetch.failure.toStdString();
    EXPECT_FALSE(log.loginSeen()) << log.since();
    EXPECT_FALSE(zel::fileExists(local));
    // The question says what is kept: a No is not, so it comes again.
    EXPECT_TRUE(ui->messages[0].text.contains("Only a Yes is kept")) << ui->messages[0].text.toStdString();
    EXPECT_FALSE(run(zel::MsgAnswer::No));
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_FALSE(log.loginSeen()) << log.since();
  }
  {
    SCOPED_TRACE("sent, and kept for the site");
    const ServerLog log(state);
    TngPlacesFetched fetch = run(zel::MsgAnswer::Yes);
    EXPECT_TRUE(fetch) << fetch.failure.toStdString();
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(log.loginSeen());
    EXPECT_EQ(zel::readFile(local), SitePlaces);
    fetch = run(zel::MsgAnswer::No);
    EXPECT_TRUE(fetch) << fetch.failure.toStdString();
    EXPECT_TRUE(ui->messages.empty());
    // Another site (the same server by another name) is asked for on its own.
    TngFtpAccess other = access;
    other.host = "localhost:" + std::to_string(ftpPort());
    ui->answers = {zel::MsgAnswer::No};
    TngFtpSession session;
    EXPECT_FALSE(downloadTngPlacesFile(session, other, local, true, &status));
    EXPECT_EQ(ui->messages.size(), 1u);
  }
  {
    SCOPED_TRACE("a site with a trusted certificate");
    zel::trustCertificate(folder, ftpSite(ftpPort()), zel::readFile(std::string(ZELVORA_FTPS_STATE) + "/cert.pem"));
    const ServerLog log(state);
    const TngPlacesFetched fetch = run(zel::MsgAnswer::Yes);
    EXPECT_FALSE(fetch);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_TRUE(fetch.failure.contains("no longer offers encryption")) << fetch.failure.toStdString();
    EXPECT_FALSE(log.loginSeen()) << log.since();
  }
}

// Trust is kept per site: a second site's certificate is asked for as a new one, trusting it
// leaves the first site's, and the certificate an earlier version trusted for all sites becomes
// the trust of the site it is first used with.
TEST_F(FtpSafety, TrustIsKeptPerSite) {
  ASSERT_NE(ftpsPort("ca"), 0) << "no FTPS test server: run the tests through ctest";
  const std::string state = ZELVORA_FTPS_STATE;
  site(state);
  const TngFtpAccess first{"127.0.0.1:" + std::to_string(ftpsPort()), "backup", FtpUser, FtpPassword, dataFolder};
  TngFtpAccess second = first;
  second.host = "127.0.0.1:" + std::to_string(ftpsPort("ca"));  // another certificate
  const std::string local = dir + "tng_places.bak";
  // Runs the exchange; returns the question asked, "" for none.
  auto questionOf = [&](const TngFtpAccess& access) {
    ui->messages.clear();
    ui->answers = {zel::MsgAnswer::Yes};
    exchange(access, local);
    return ui->messages.empty() ? QString() : ui->messages[0].text;
  };
  struct Step {
    const char* name;
    const TngFtpAccess& access;
    const char* question;  // the start of the question asked, nullptr: none
  };
  const Step steps[] = {
      {"first site", first, "The FTP server"},
      {"second site, as a new one", second, "The FTP server"},
      {"first site, still trusted", first, nullptr},
      {"second site, still trusted", second, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const QString question = questionOf(step.access);
    if (step.question) {
      EXPECT_TRUE(question.contains("shows a certificate that cannot be verified")) << question.toStdString();
      EXPECT_FALSE(question.contains("has changed")) << question.toStdString();
    } else {
      EXPECT_TRUE(question.isEmpty()) << question.toStdString();
    }
  }

  // An earlier version's single trusted certificate: the first site it is used with takes it
  // over, and the setting then stands for no other site.
  fs::remove_all(dataFolder);
  zel::forceDirectories(dataFolder);
  const std::string own = dataFolder + TngFtpTrustedCertificateName;
  zel::writeFileAtomic(own, zel::readFile(state + "/cert.pem"));
  trust(own);
  EXPECT_EQ(questionOf(first), QString());
  const std::optional<std::string> taken = zel::trustedCertificateFile(dataFolder, ftpSite(ftpsPort()));
  ASSERT_TRUE(taken);
  EXPECT_EQ(zel::readFile(*taken), zel::readFile(state + "/cert.pem"));
  EXPECT_EQ(zel::SettingsStore("Zelvora").readText(TngFtpSettingsKey, TngFtpTrustedCertificateValue), std::nullopt);
  const QString question = questionOf(second);
  EXPECT_TRUE(question.contains("shows a certificate that cannot be verified")) << question.toStdString();
  EXPECT_EQ(questionOf(first), QString());
}

// An expired certificate can be trusted by nobody: the failure says that it expired and when,
// with no question, whether it was trusted before or not, and no login is sent.
TEST_F(FtpSafety, ExpiredCertificateIsToldWithItsDateAndNotOffered) {
  const int port = ftpsPort("expired");
  ASSERT_NE(port, 0) << "no FTPS test server: run the tests through ctest";
  const std::string state = ZELVORA_FTPS_STATE;
  const TngFtpAccess access{"127.0.0.1:" + std::to_string(port), "backup", FtpUser, FtpPassword, dataFolder};
  const std::optional<zel::ServerCertificate> expired = zel::certificateFromPem(zel::readFile(state + "/expired.pem"));
  ASSERT_TRUE(expired);
  for (const bool trustedBefore : {false, true}) {
    SCOPED_TRACE(trustedBefore ? "trusted before" : "not trusted");
    if (trustedBefore) zel::trustCertificate(dataFolder, ftpSite(port), expired->pem);
    ui->messages.clear();
    ui->answers = {zel::MsgAnswer::Yes};
    const ServerLog log(state);
    TngFtpSession session;
    const TngPlacesFetched fetch = downloadTngPlacesFile(session, access, dir + "tng_places.bak", true, &status);
    EXPECT_FALSE(fetch);
    EXPECT_TRUE(ui->messages.empty()) << ui->messages[0].text.toStdString();
    EXPECT_TRUE(fetch.failure.contains("expired on " +
                                       certificateExpiryText(expired->expiresUtc, zel::Translation::programLocale())))
        << fetch.failure.toStdString();
    EXPECT_FALSE(log.loginSeen()) << log.since();
  }
}

// A data connection that shows another certificate than the control connection is refused,
// and the failure names that certificate.
TEST_F(FtpSafety, DataConnectionWithAnotherCertificateIsNamed) {
  const int port = ftpsPort("otherdata");
  ASSERT_NE(port, 0) << "no FTPS test server: run the tests through ctest";
  const std::string state = ZELVORA_FTPS_STATE;
  site(state);
  const std::optional<zel::ServerCertificate> other = zel::certificateFromPem(zel::readFile(state + "/otherdata.pem"));
  ASSERT_TRUE(other);
  for (const bool pinned : {true, false}) {
    SCOPED_TRACE(pinned ? "pinned" : "trusted as authority");
    zel::ftp::Settings settings;
    settings.host = "127.0.0.1:" + std::to_string(port);
    settings.user = FtpUser;
    settings.password = FtpPassword;
    settings.trustedCertificateFile = state + "/cert.pem";
    settings.certificatePinned = pinned;
    zel::ftp::Client client(settings);
    ASSERT_TRUE(client.connect()) << client.lastError();
    client.changeDir("backup");
    std::string error;
    try {
      client.download(TngPlacesBackupName);
      ADD_FAILURE() << "downloaded";
    } catch (const zel::ftp::FtpError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find("another certificate"), std::string::npos) << error;
    EXPECT_NE(error.find(other->sha256Fingerprint), std::string::npos) << error;
    EXPECT_EQ(error.find("PASV"), std::string::npos) << error;
  }
}
