// The FTP exchange keeps the site's file and its login safe: a rename the server refuses
// leaves the site's backup in place, and a server that offers TLS is spoken to under TLS
// with its certificate verified: one that cannot be verified is shown to the user, trusted
// only on the user's yes, and the password is never sent before.
#include "tests/app/tng/exchange/TngTestUtil.h"

#include "platform/SettingsStore.h"

#include <QRegularExpression>

#include <cstdlib>
#include <filesystem>

#include "app/core/tng/TngExchange.h"

namespace fs = std::filesystem;

namespace {

inline int ftpsPort() { return portIn(std::string(ZELVORA_FTPS_STATE) + "/port"); }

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
    QString failure;
    downloadTngPlacesFile(session, access, local, false, &status, failure);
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
  QString failure;
  EXPECT_FALSE(downloadTngPlacesFile(refused, access, local, true, &status, failure));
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
  const std::string trustedFile = dataFolder + TngFtpTrustedCertificateName;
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
    QString failure;
    EXPECT_FALSE(downloadTngPlacesFile(session, access, local, true, &status, failure));
    questionShown(0);
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_FALSE(zel::fileExists(local));
    EXPECT_FALSE(zel::fileExists(trustedFile));
    EXPECT_FALSE(tngFtpSettings(access).trustedCertificateFile.size());
    EXPECT_FALSE(userSeenSince(from));
    // The certificate comes from the handshake alone: no login of any kind was tried.
    EXPECT_FALSE(loginTriedSince(from)) << zel::readFile(state + "/server.log").substr(from);
  }
  // Yes: the certificate is written into the data folder, becomes the trusted one, and the
  // exchange runs; the next run asks nothing.
  {
    ui->answers = {zel::MsgAnswer::Yes};
    exchange(access, local);
    questionShown(1);
    EXPECT_EQ(zel::readFile(local), SitePlaces);
    EXPECT_EQ(tngFtpSettings(access).trustedCertificateFile, trustedFile);
    EXPECT_EQ(QByteArray::fromStdString(zel::readFile(trustedFile)).simplified(),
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
    trust(other);
    ui->answers = {zel::MsgAnswer::No};
    const std::size_t from = logSize();
    TngFtpSession session;
    QString failure;
    EXPECT_FALSE(downloadTngPlacesFile(session, access, local, true, &status, failure));
    questionShown(2);
    EXPECT_FALSE(session.connected());
    EXPECT_EQ(tngFtpSettings(access).trustedCertificateFile, other);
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
  const std::optional<zel::ftp::ServerCertificate> server =
      zel::ftp::certificateFromPem(zel::readFile(state + "/cert.pem"));
  ASSERT_TRUE(server);
  // Another certificate for the same name, as if the user had trusted it before.
  const std::string other = dir + "other.pem";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " + dir +
                         "other.key -out " + other + " >/dev/null 2>&1")
                            .c_str()),
            0);
  const std::optional<zel::ftp::ServerCertificate> before = zel::ftp::certificateFromPem(zel::readFile(other));
  ASSERT_TRUE(before);
  ASSERT_NE(before->sha256Fingerprint, server->sha256Fingerprint);
  const QString expiry = certificateExpiryText(server->expiresUtc, programLocale());

  struct Case {
    const char* name;
    bool trustedBefore;
  };
  for (const Case& c : {Case{"first time", false}, Case{"changed", true}}) {
    SCOPED_TRACE(c.name);
    if (c.trustedBefore) {
      const std::string own = dataFolder + TngFtpTrustedCertificateName;
      zel::writeFileAtomic(own, zel::readFile(other));
      trust(own);
    } else {
      trust({});
    }
    ui->messages.clear();
    ui->answers = {zel::MsgAnswer::No};
    TngFtpSession session;
    QString failure;
    EXPECT_FALSE(downloadTngPlacesFile(session, access, dir + "tng_places.bak", true, &status, failure));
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
