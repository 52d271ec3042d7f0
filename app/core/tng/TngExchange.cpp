#include "app/core/tng/TngExchange.h"

#include "app/core/data/MapList.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/tng/SiteTrust.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/DelimitedText.h"
#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/TrustedCertificates.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

#include <QCoreApplication>
#include <QDateTime>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_TNG_ExchangeU", text); }

// Each row on one line: a line break inside a value would split the record when it is read.
std::string oneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

// The folder of the site's trust: the data folder, or the places file's folder when none is given.
std::string trustFolder(const TngFtpAccess& access, const std::string& placesFile) {
  std::string folder = access.dataFolder;
  if (folder.empty()) folder = std::filesystem::path(placesFile).parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The certificate that earlier versions trusted for every site, in the program's own file,
// becomes the trust of the site it is first used with; the setting then no longer stands for
// any other site.
void migrateEarlierTrust(const TngFtpAccess& access) {
  const zel::ftp::Settings settings = tngFtpSettings(access);
  if (!settings.certificatePinned) return;
  const zel::TrustedSite site = zel::ftp::trustedSite(settings);
  if (zel::trustedCertificateFile(access.dataFolder, site)) return;
  zel::trustCertificate(access.dataFolder, site, zel::readFile(settings.trustedCertificateFile));
  zel::SettingsStore store("Zelvora");
  store.deleteValue(TngFtpSettingsKey, TngFtpTrustedCertificateValue);
  store.commit();
}

// The FTP site's trust: its host and port, and the store in the data folder. Access data that
// name no server have none to ask about: their connection tells so.
SiteTrust ftpSiteTrust(const TngFtpAccess& access) {
  SiteTrust trust{{zel::TrustedService::Ftp, std::string(), 0}, access.host, access.dataFolder};
  try {
    trust.site = zel::ftp::trustedSite(tngFtpSettings(access));
  } catch (const zel::ftp::FtpError&) {
    trust.folder.clear();
  }
  return trust;
}

}  // namespace

zel::ftp::Settings tngFtpSettings(const TngFtpAccess& access) {
  zel::ftp::Settings s;
  s.host = access.host;
  s.user = access.user;
  s.password = access.password;
  s.passive = true;
  zel::TrustedSite site{zel::TrustedService::Ftp, std::string(), 0};
  try {
    site = zel::ftp::trustedSite(s);
  } catch (const zel::ftp::FtpError&) {
    return s;  // no server named: the connection tells so
  }
  // The site's own trusted certificate is pinned: the server must show it, under whatever name.
  if (const std::optional<std::string> own = zel::trustedCertificateFile(access.dataFolder, site)) {
    s.trustedCertificateFile = *own;
    s.certificatePinned = true;
    return s;
  }
  // The earlier single setting: the file the program wrote holds the one certificate the user
  // trusted (pinned, until it becomes a site's own); any other file is a file of authorities
  // in place of the system's.
  zel::SettingsStore store("Zelvora");
  s.trustedCertificateFile = store.readText(TngFtpSettingsKey, TngFtpTrustedCertificateValue).value_or(std::string());
  s.certificatePinned = std::filesystem::path(s.trustedCertificateFile).filename() == TngFtpTrustedCertificateName;
  if (s.certificatePinned && !zel::fileExists(s.trustedCertificateFile)) {
    s.trustedCertificateFile.clear();
    s.certificatePinned = false;
  }
  s.plainAllowed = zel::unencryptedAllowed(access.dataFolder, site);
  return s;
}

std::string tngPlacesFileOrDefault(const std::string& fileName, const std::string& dataFolder) {
  return fileName.empty() ? dataFolder + TngPlacesBackupName : fileName;
}

std::string completedPlacesFileName(const std::string& placesFile) {
  return destinationFileName(placesFile, std::string(), "_01", ".bak");
}

QString certificateDetails(const zel::ServerCertificate& certificate) {
  return tr("Subject: %1\nIssuer: %2\nValid until: %3\nSHA-256 fingerprint:\n%4")
      .arg(zel::excerpt(certificate.subject), zel::excerpt(certificate.issuer),
           certificateExpiryText(certificate.expiresUtc, zel::Translation::programLocale()),
           zel::toQString(certificate.sha256Fingerprint));
}

QString certificateExpiryText(long long expiresUtc, const QLocale& locale) {
  const QDateTime end = QDateTime::fromSecsSinceEpoch(expiresUtc, Qt::UTC);
  return tr("%1, %2 UTC")
      .arg(locale.toString(end.date(), QLocale::LongFormat), locale.toString(end.time(), QStringLiteral("HH:mm")));
}

TngPlacesFetched downloadTngPlacesFile(TngFtpSession& session, const TngFtpAccess& given, const std::string& placesFile,
                                       bool closeAfter, StatusSink* statusSink) {
  auto log = [statusSink](const QString& line) { statusLine(statusSink, line); };
  TngPlacesFetched result;
  TngFtpAccess access = given;
  access.dataFolder = trustFolder(given, placesFile);
  log(tr("FTP: Server connecting ..."));
  // The run's client: handed to the session at the end when the connection stays open for the
  // upload; otherwise it closes the connection when it goes, also when an operation throws.
  session.client.reset();
  session.backupDirectory = access.backupDirectory;
  migrateEarlierTrust(access);
  std::unique_ptr<zel::ftp::Client> client;
  // Each attempt reads the site's trust again: a certificate or an agreement the user has just
  // given counts in the next.
  auto attempt = [&] {
    client = std::make_unique<zel::ftp::Client>(tngFtpSettings(access));
    TrustAttempt found;
    if (client->connect())
      found.check = TrustCheck::Connected;
    else if (client->certificateRejected())
      found.check = client->certificateExpired() ? TrustCheck::CertificateExpired : TrustCheck::CertificateNotVerified;
    else if (client->encryptionRefused())
      found.check = TrustCheck::NoEncryption;
    found.certificate = client->serverCertificate();
    return found;
  };
  bool connected = connectTrusting(ftpSiteTrust(access), attempt, log, result.failure) == TrustCheck::Connected;
  if (connected) {
    log(tr("FTP: Server connected"));
    // A missing backup folder or file is the site's places not fetched, with the server's reason.
    try {
      log(tr("FTP: Directory changing ..."));
      client->changeDir(access.backupDirectory);
      log(tr("FTP: Directory changed"));
      log(tr("FTP: File downloading into \"%1\" ...").arg(zel::toQString(placesFile)));
      const std::string data = client->download(TngPlacesBackupName);
      zel::writeFileAtomic(placesFile, data);
      log(tr("FTP: File downloaded"));
    } catch (const zel::ftp::FtpError& e) {
      result.failure = QString::fromStdString(e.what());
      log(result.failure);
      connected = false;
    }
  } else {
    const QString why = QString::fromStdString(client->lastError());
    log(tr("FTP: Server NOT CONNECTED: %1").arg(why));
    if (result.failure.isEmpty())
      result.failure = tr("The FTP server \"%1\" could not be connected: %2").arg(zel::toQString(access.host), why);
  }
  if (closeAfter || !connected) {
    log(tr("FTP: Server disconnecting ..."));
    client.reset();
    log(tr("FTP: Server disconnected"));
  } else {
    session.client = std::move(client);
  }
  result.fetched = connected;
  return result;
}

std::string tngPlacesText(const zel::MemTable& table) {
  std::string out;
  const int fields = std::min(table.fieldCount(), 8);
  const int further = table.fieldIndex(TngFurtherColumnsField);  // kept as they stand
  for (std::size_t row = 0; row < table.recordCount(); ++row) {
    for (int f = 0; f < fields; ++f) {
      if (f > 0) out += ',';
      if (table.isNullAt(row, f)) continue;
      const std::string value = table.asString(row, f);
      if (!value.empty()) zel::appendQuoted(out, value);
    }
    if (further >= 0 && !table.isNullAt(row, further)) out += ',' + table.asString(row, further);
    out += "\r\r\n";
  }
  return out;
}

bool uploadCompletedPlaces(TngFtpSession& session, const zel::MemTable& table, const std::string& placesFile) {
  // The connection ends with this run, whatever its outcome.
  const std::unique_ptr<zel::ftp::Client> client = std::move(session.client);
  if (!zel::fileExists(placesFile)) return false;
  const std::string completed = completedPlacesFileName(placesFile);
  const std::string text = tngPlacesText(table);
  zel::writeFileAtomic(completed, text);
  if (!client || !client->connected()) return false;
  client->changeDir(session.backupDirectory);
  client->upload(TngPlacesBackupName, text);
  return true;
}

TngPlacesFetched fetchTngPlacesBySql(const SqlParameter& parameter, const std::string& placesFile,
                                     StatusSink* statusSink) {
  auto log = [statusSink](const QString& line) { statusLine(statusSink, line); };
  log(tr("SQL: Database connecting ..."));
  TngDatabaseConnection connection = connectTngDatabase(parameter);
  if (!connection) {
    const QString why = QString::fromStdString(connection.error);
    log(tr("SQL: Database NOT CONNECTED: %1").arg(why));
    return {false, tr("The database \"%1\" on \"%2\" could not be connected: %3")
                       .arg(zel::toQString(parameter.database), zel::toQString(parameter.host), why)};
  }
  TngDatabaseSession& session = *connection.session;
  log(tr("SQL: Database connected"));
  if (statusSink) statusSink->keepResponsive();
  sqlReleaseResult(session);
  log(tr("SQL: Places querying ..."));
  TngPlacesFetched result;
  if (sqlReadPlaces(session, std::string())) {
    log(tr("SQL: Places queryed"));
    log(tr("SQL: Places saving into \"%1\" ...").arg(zel::toQString(placesFile)));
    // Written in the layout the places reader takes as it stands: every value in quotes
    // with quotes doubled, nothing else escaped.
    std::string out;
    zel::MySqlResult& r = *session.result;
    r.first();
    for (std::size_t row = 0; row < r.rowCount(); ++row) {
      for (std::size_t f = 0; f < r.fieldCount(); ++f) {
        if (f > 0) out += ',';
        const auto& v = r.fieldValue(f);
        zel::appendQuoted(out, oneLine(v ? *v : std::string()));
      }
      out += "\r\n";
      r.next();
    }
    zel::writeFileAtomic(placesFile, out);
    result.fetched = true;
    log(tr("SQL: Places saved"));
  }
  if (!result) result.failure = tr("The site's place table could not be read.");
  sqlReleaseResult(session);
  log(tr("SQL: Database disconnecting ..."));
  if (session.disconnect()) log(tr("SQL: Database disconnected"));
  return result;
}
