#include "app/core/tng/TngDatabase.h"

#include <QCoreApplication>
#include <stdexcept>

#include "app/core/tng/TngExchange.h"
#include "platform/DelimitedText.h"
#include "platform/FileUtil.h"
#include "platform/NetworkError.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"
#include "platform/TrustedCertificates.h"
#include "platform/UiService.h"

namespace {

// At most `limit` characters: counted as UTF-8 characters, so none is cut in two.
std::string cutToCharacters(const std::string& s, std::size_t limit) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == limit) return s.substr(0, i);
    ++chars;
  }
  return s;
}

QString tr(const char* text) { return QCoreApplication::translate("SQLU", text); }

// Asks whether to trust the certificate of a server that demands a login revealing the
// password; `before` is the certificate trusted until now, when there is one. Enter answers No.
bool askToTrust(const std::string& host, const zel::ftp::ServerCertificate& certificate,
                const std::optional<zel::ftp::ServerCertificate>& before) {
  QString text;
  if (before) {
    text = tr("The certificate of the MySQL server \"%1\" has changed since you trusted it. A provider renews its "
              "certificate now and then, but a changed certificate can also mean that someone else answers in the "
              "server's place. Trust the new certificate only when its fingerprint is the one your site's provider "
              "gives.\n\nTrusted until now (SHA-256 fingerprint):\n%2\n\nNew certificate:\n%3\n\n"
              "Trust the new certificate and connect? Your password is sent only after that.")
               .arg(zel::toQString(host), zel::toQString(before->sha256Fingerprint), certificateDetails(certificate));
  } else {
    text = tr("The MySQL server \"%1\" asks for a login that hands your password to it, and shows a certificate "
              "that cannot be verified. Trust it only when its fingerprint is the one your site's provider gives.\n\n"
              "%2\n\nTrust this certificate and connect? Your password is sent only after that.")
               .arg(zel::toQString(host), certificateDetails(certificate));
  }
  return zel::ui().message(nullptr, zel::MsgType::Confirmation, text, zel::MsgButtons::YesNoDefaultNo,
                           tr("MySQL server certificate")) == zel::MsgAnswer::Yes;
}

void runUpdate(TngDatabaseSession& session, const std::string& sql, const std::vector<zel::SqlValue>& params) {
  session.result = session.client().query(sql, params).rows;
  session.result.reset();
}

// Why the client could not connect, in the user's words.
QString sqlConnectFailure(const zel::MySqlClient& client) {
  switch (client.refusal()) {
    case zel::MySqlRefusal::CertificateNotTrusted:
      return tr(
          "the server asks for a login that hands your password to it, and its certificate is not trusted, so "
          "the password was not sent. Trust the certificate when you are asked (only when its fingerprint is "
          "the one your site's provider gives), or ask the provider to set up your database user with the "
          "login method mysql_native_password or ed25519.");
    case zel::MySqlRefusal::NoSecureConnection:
      return tr(
          "the server asks for a login that hands your password to it, and it offers no secure connection, so "
          "the password was not sent. Ask your site's provider to switch on TLS for the database server, or "
          "to set up your database user with the login method mysql_native_password or ed25519.");
    case zel::MySqlRefusal::CertificateExpired:
      return tr("the server's certificate expired on %1 and can no longer be trusted, so the password was not sent. "
                "Ask your site's provider to renew the certificate.")
          .arg(certificateExpiryText(client.serverCertificate() ? client.serverCertificate()->expiresUtc : 0,
                                     zel::Translation::programLocale()));
    case zel::MySqlRefusal::None:
      break;
  }
  // The client's own words: what outlasted its deadline.
  if (client.timedOut()) return zel::toQString(client.lastError());
  return zel::databaseFailure(client.lastErrorNumber(), client.lastError());
}

}  // namespace

std::int32_t portFromText(const std::string& text) {
  if (text.empty()) return 0;
  auto n = zel::parseInt(text);
  if (!n || *n < 0 || *n > 65535) throw std::runtime_error("'" + text + "' is not a valid port number");
  return static_cast<std::int32_t>(*n);
}

bool TngDatabaseSession::disconnect() {
  if (!client_->connected()) return false;
  client_->close();
  return true;
}

TngDatabaseConnection connectTngDatabase(const SqlParameter& parameter) {
  zel::MySqlConfig config;
  config.host = parameter.host;
  config.port = parameter.port == 0 ? 3306u : static_cast<unsigned>(parameter.port);
  config.user = parameter.user;
  config.password = parameter.password;
  config.database = parameter.database;
  const zel::TrustedSite site{zel::TrustedService::MySql, parameter.host, static_cast<int>(config.port)};
  std::optional<std::string> trusted;
  if (!parameter.trustFolder.empty()) trusted = zel::trustedCertificateFile(parameter.trustFolder, site);
  config.trustedCertificateFile = trusted.value_or(std::string());
  auto client = std::make_unique<zel::MySqlClient>();
  bool connected = client->connect(config);
  // The question is the only way a certificate becomes trusted; one that changes later fails
  // the check and brings the question back.
  if (!connected && client->refusal() == zel::MySqlRefusal::CertificateNotTrusted && client->serverCertificate() &&
      !parameter.trustFolder.empty()) {
    std::optional<zel::ftp::ServerCertificate> before;
    if (trusted) before = zel::ftp::certificateFromPem(zel::readFile(*trusted));
    if (before && before->sha256Fingerprint == client->serverCertificate()->sha256Fingerprint) before.reset();
    if (askToTrust(parameter.host, *client->serverCertificate(), before)) {
      config.trustedCertificateFile =
          zel::trustCertificate(parameter.trustFolder, site, client->serverCertificate()->pem);
      connected = client->connect(config);
    }
  }
  TngDatabaseConnection connection;
  if (connected)
    connection.session.emplace(std::move(client));
  else
    connection.error = zel::fromQString(sqlConnectFailure(*client));
  return connection;
}

void saveResultToCsv(TngDatabaseSession& session, const std::string& fileName) {
  std::string out;
  if (session.result) {
    zel::MySqlResult& r = *session.result;
    const std::size_t fields = r.fieldCount();
    r.first();
    for (std::size_t row = 0; row < r.rowCount(); ++row) {
      for (std::size_t f = 0; f < fields; ++f) {
        const auto& v = r.fieldValue(f);
        zel::appendQuoted(out, v ? cutToCharacters(*v, 255) : std::string(), '"', zel::QuotedText::OneLine);
        out += f + 1 < fields ? "," : "\r\n";
      }
      r.next();
    }
  }
  zel::writeFileAtomic(fileName, out);
}

void sqlShowNotConnected(const std::string& why) {
  QString text = tr("Database NOT CONNECTED. Please verifying data!");
  if (!why.empty()) {
    QString reason = zel::toQString(why);
    reason[0] = reason[0].toUpper();
    text += QStringLiteral("\n\n") + reason;
  }
  zel::ui().message(nullptr, zel::MsgType::Error, text);
}

void sqlReleaseResult(TngDatabaseSession& session) {
  if (!session.result) return;
  if (session.client().busy())
    zel::ui().message(nullptr, zel::MsgType::Error, QCoreApplication::translate("SQLU", "ERROR reading result!"));
  session.result.reset();
}

std::string sqlReadPlacesStatement(bool oneTree, const std::string& table) {
  std::string sql = "SELECT * FROM " + zel::quoteIdentifier(table);
  if (oneTree) sql += " WHERE `gedcom` = ?";
  return sql;
}

std::string sqlUpdateByIdStatement(bool withTree, const std::string& table) {
  std::string sql = "UPDATE " + zel::quoteIdentifier(table) + " SET `longitude` = ?, `latitude` = ? WHERE `ID` = ?";
  if (withTree) sql += " AND `gedcom` = ?";
  return sql;
}

std::string sqlUpdateByPlaceStatement(bool withTree, bool tngFormat, const std::string& table) {
  std::string sql = "UPDATE " + zel::quoteIdentifier(table) + " SET `longitude` = ?, `latitude` = ?";
  if (tngFormat) sql += ", `zoom` = ?, `placelevel` = ?, `notes` = ?";
  sql += " WHERE `place` = ?";
  if (withTree) sql += " AND `gedcom` = ?";
  return sql;
}

bool sqlReadPlaces(TngDatabaseSession& session, const std::string& treeId, const std::string& table) {
  const std::string sql = sqlReadPlacesStatement(!treeId.empty(), table);
  std::vector<zel::SqlValue> params;
  if (!treeId.empty()) params.emplace_back(treeId);
  zel::MySqlOutcome outcome = session.client().query(sql, params);
  session.result = std::move(outcome.rows);
  if (session.result) return true;
  if (outcome.executed)
    zel::ui().message(nullptr, zel::MsgType::Information, QCoreApplication::translate("SQLU", "Query: OK - performed"));
  else
    zel::ui().message(
        nullptr, zel::MsgType::Error,
        QCoreApplication::translate("SQLU", "Query abortive: ") + QString::fromStdString(session.client().lastError()));
  return false;
}

void sqlUpdateCoordinatesById(TngDatabaseSession& session, std::int64_t id, const std::optional<std::string>& treeId,
                              const std::string& longitude, const std::string& latitude, const std::string& table) {
  std::vector<zel::SqlValue> params{longitude, latitude, id};
  if (treeId) params.emplace_back(*treeId);
  runUpdate(session, sqlUpdateByIdStatement(treeId.has_value(), table), params);
}
