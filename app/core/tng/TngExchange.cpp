#include "app/core/tng/TngExchange.h"

#include "app/core/data/MapList.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/DelimitedText.h"
#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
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

// The certificate the user trusted before for the access data: the program's own file of the
// settings, when it holds one.
std::optional<zel::ftp::ServerCertificate> trustedCertificate(const TngFtpAccess& access) {
  const zel::ftp::Settings settings = tngFtpSettings(access);
  if (!settings.certificatePinned || !zel::fileExists(settings.trustedCertificateFile)) return std::nullopt;
  return zel::ftp::certificateFromPem(zel::readFile(settings.trustedCertificateFile));
}

// Shows the certificate of a server that could not be verified (the one its handshake showed:
// nothing but AUTH TLS has reached the server) and, when the user trusts it, writes it as the
// trusted certificate and connects again. The question's answer is the only way a
// certificate becomes trusted; a certificate that changes later fails the check and brings
// the question back, which then says so and shows both fingerprints.
enum class TrustOutcome { Connected, NotConnected, Refused };
TrustOutcome connectTrustingCertificate(std::unique_ptr<zel::ftp::Client>& client, const TngFtpAccess& access,
                                        const std::string& placesFile, const std::function<void(const QString&)>& log) {
  const std::optional<zel::ftp::ServerCertificate> certificate = client->serverCertificate();
  if (!certificate) return TrustOutcome::NotConnected;
  const std::optional<zel::ftp::ServerCertificate> before = trustedCertificate(access);
  const QString details = tr("Subject: %1\nIssuer: %2\nValid until: %3\nSHA-256 fingerprint:\n%4")
                              .arg(zel::toQString(certificate->subject), zel::toQString(certificate->issuer),
                                   certificateExpiryText(certificate->expiresUtc, programLocale()),
                                   zel::toQString(certificate->sha256Fingerprint));
  QString text;
  if (before && before->sha256Fingerprint != certificate->sha256Fingerprint) {
    text = tr("The certificate of the FTP server \"%1\" has changed since you trusted it. A provider renews its "
              "certificate now and then, but a changed certificate can also mean that someone else answers in the "
              "server's place. Trust the new certificate only when its fingerprint is the one your site's provider "
              "gives.\n\nTrusted until now (SHA-256 fingerprint):\n%2\n\nNew certificate:\n%3\n\n"
              "Trust the new certificate and connect? Your password is sent only after that.")
               .arg(zel::toQString(access.host), zel::toQString(before->sha256Fingerprint), details);
  } else {
    text = tr("The FTP server \"%1\" shows a certificate that cannot be verified. Trust it only when its fingerprint "
              "is the one your site's provider gives.\n\n%2\n\nTrust this certificate and connect? Your password is "
              "sent only after that.")
               .arg(zel::toQString(access.host), details);
  }
  // Trusting is never the answer by reflex: Enter answers No.
  if (zel::ui().message(nullptr, zel::MsgType::Confirmation, text, zel::MsgButtons::YesNoDefaultNo,
                        tr("FTP server certificate")) != zel::MsgAnswer::Yes) {
    log(tr("FTP: The server's certificate was not trusted"));
    return TrustOutcome::Refused;
  }
  std::string folder = access.dataFolder;
  if (folder.empty()) folder = std::filesystem::path(placesFile).parent_path().string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  zel::forceDirectories(folder);
  const std::string file = folder + TngFtpTrustedCertificateName;
  zel::writeFileAtomic(file, certificate->pem);
  zel::SettingsStore store("Zelvora");
  store.writeText(TngFtpSettingsKey, TngFtpTrustedCertificateValue, file);
  store.commit();
  log(tr("FTP: The server's certificate is trusted (%1)").arg(zel::toQString(file)));
  client = std::make_unique<zel::ftp::Client>(tngFtpSettings(access));
  return client->connect() ? TrustOutcome::Connected : TrustOutcome::NotConnected;
}

}  // namespace

zel::ftp::Settings tngFtpSettings(const TngFtpAccess& access) {
  zel::ftp::Settings s;
  s.host = access.host;
  s.user = access.user;
  s.password = access.password;
  s.passive = true;
  zel::SettingsStore store("Zelvora");
  s.trustedCertificateFile = store.readText(TngFtpSettingsKey, TngFtpTrustedCertificateValue).value_or(std::string());
  // The file the program writes holds the one certificate the user trusted.
  s.certificatePinned = std::filesystem::path(s.trustedCertificateFile).filename() == TngFtpTrustedCertificateName;
  return s;
}

std::string tngPlacesFileOrDefault(const std::string& fileName, const std::string& dataFolder) {
  return fileName.empty() ? dataFolder + TngPlacesBackupName : fileName;
}

std::string completedPlacesFileName(const std::string& placesFile) {
  return destinationFileName(placesFile, std::string(), "_01", ".bak");
}

QLocale programLocale() {
  const std::string language = zel::Translation::programLanguage();
  return language.empty() ? QLocale() : QLocale(QString::fromStdString(language));
}

QString certificateExpiryText(long long expiresUtc, const QLocale& locale) {
  const QDateTime end = QDateTime::fromSecsSinceEpoch(expiresUtc, Qt::UTC);
  return tr("%1, %2 UTC")
      .arg(locale.toString(end.date(), QLocale::LongFormat), locale.toString(end.time(), QStringLiteral("HH:mm")));
}

bool downloadTngPlacesFile(TngFtpSession& session, const TngFtpAccess& access, const std::string& placesFile,
                           bool closeAfter, StatusSink* statusMemo, QString& failure) {
  auto log = [statusMemo](const QString& line) { statusLine(statusMemo, line); };
  failure.clear();
  log(tr("FTP: Server connecting ..."));
  // The run's client: handed to the session at the end when the connection stays open for the
  // upload; otherwise it closes the connection when it goes, also when an operation throws.
  session.client.reset();
  session.backupDirectory = access.backupDirectory;
  auto client = std::make_unique<zel::ftp::Client>(tngFtpSettings(access));
  bool connected = client->connect();
  bool refused = false;
  if (!connected && client->certificateRejected()) {
    const TrustOutcome outcome = connectTrustingCertificate(client, access, placesFile, log);
    connected = outcome == TrustOutcome::Connected;
    refused = outcome == TrustOutcome::Refused;
  }
  if (connected) {
    log(tr("FTP: Server connected"));
    log(tr("FTP: Directory changing ..."));
    client->changeDir(access.backupDirectory);
    log(tr("FTP: Directory changed"));
    log(tr("FTP: File downloading ..."));
    const std::string data = client->download(TngPlacesBackupName);
    zel::writeFileAtomic(placesFile, data);
    log(tr("FTP: File downloaded"));
  } else {
    const QString why = QString::fromStdString(client->lastError());
    log(tr("FTP: Server NOT CONNECTED: %1").arg(why));
    failure = refused
                  ? tr("You did not trust the certificate of the FTP server \"%1\".").arg(zel::toQString(access.host))
                  : tr("The FTP server \"%1\" could not be connected: %2").arg(zel::toQString(access.host), why);
  }
  if (closeAfter) {
    log(tr("FTP: Server disconnecting ..."));
    client.reset();
    log(tr("FTP: Server disconnected"));
  } else {
    session.client = std::move(client);
  }
  return connected;
}

std::string tngPlacesText(const zel::MemTable& table) {
  std::string out;
  const int fields = std::min(table.fieldCount(), 8);
  const int further = table.fieldIndex(TPlacesFurtherColumns);  // kept as they stand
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

bool fetchTngPlacesBySql(const SqlParameter& parameter, const std::string& placesFile, StatusSink* statusMemo,
                         QString& failure) {
  auto log = [statusMemo](const QString& line) { statusLine(statusMemo, line); };
  failure.clear();
  log(tr("SQL: Database connecting ..."));
  TngDatabaseConnection connection = connectTngDatabase(parameter);
  if (!connection) {
    const QString why = QString::fromStdString(connection.error);
    log(tr("SQL: Database NOT CONNECTED: %1").arg(why));
    failure = tr("The database \"%1\" on \"%2\" could not be connected: %3")
                  .arg(zel::toQString(parameter.database), zel::toQString(parameter.host), why);
    return false;
  }
  TngDatabaseSession& session = *connection.session;
  log(tr("SQL: Database connected"));
  if (statusMemo) statusMemo->keepResponsive();
  sqlReleaseResult(session);
  log(tr("SQL: Places querying ..."));
  bool written = false;
  if (sqlReadPlaces(session, std::string())) {
    log(tr("SQL: Places queryed"));
    log(tr("SQL: Places saving ..."));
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
    written = true;
    log(tr("SQL: Places saved"));
  }
  if (!written) failure = tr("The site's place table could not be read.");
  sqlReleaseResult(session);
  log(tr("SQL: Database disconnecting ..."));
  if (session.disconnect()) log(tr("SQL: Database disconnected"));
  return written;
}
