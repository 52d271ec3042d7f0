/*
 * Connects to a TNG site's MySQL database and runs its place statements. connectTngDatabase builds
 * the client's configuration, lets connectTrusting repeat an attempt that re-reads the site's
 * trust each time, and hands the connected client to a TngDatabaseSession. The statement builders
 * put the quoted table name and "?" markers into SQL text. sqlReadPlaces and the updates then send
 * that text with bound values through the session's client. A read leaves its rows in
 * session.result for saveResultToCsv, while an update drops whatever it returned.
 */
#include "app/core/tng/TngDatabase.h"

#include <QCoreApplication>
#include <stdexcept>

#include "app/core/tng/SiteTrust.h"
#include "app/core/tng/TngExchange.h"
#include "platform/DelimitedText.h"
#include "platform/FileUtil.h"
#include "platform/NetworkError.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/TrustedCertificates.h"
#include "platform/UiService.h"

namespace {

// At most `limit` characters: counted as UTF-8 characters, so none is cut in two.
std::string cutToCharacters(const std::string& s, std::size_t limit) {
  // Only lead bytes are counted. For "aäb" with limit 2, 'a' and the two-byte 'ä' count 1 and 2,
  // the continuation byte is skipped, and 'b' at byte 3 meets the limit, so "aä" is returned.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // The cut always falls before a lead byte, never inside a multi-byte character.
    if (chars == limit) return s.substr(0, i);
    ++chars;
  }
  return s;
}

QString tr(const char* text) { return QCoreApplication::translate("SQLU", text); }

void runUpdate(TngDatabaseSession& session, const std::string& sql, const std::vector<zel::SqlValue>& params) {
  // Any rows the update returns replace the pending result and are dropped at once, so no result
  // stays pending after an update.
  session.result = session.client().query(sql, params).rows;
  session.result.reset();
}

// What the client's connection found, as far as trust goes.
TrustCheck trustCheckOf(bool connected, zel::MySqlRefusal refusal) {
  // Any refusal not named below, and None, ends as Failed, which asks the user nothing.
  if (connected) return TrustCheck::Connected;
  switch (refusal) {
    case zel::MySqlRefusal::CertificateNotTrusted:
      return TrustCheck::CertificateNotVerified;
    case zel::MySqlRefusal::CertificateExpired:
      return TrustCheck::CertificateExpired;
    case zel::MySqlRefusal::NoSecureConnection:
      return TrustCheck::NoEncryption;
    case zel::MySqlRefusal::None:
      break;
  }
  return TrustCheck::Failed;
}

}  // namespace

std::int32_t portFromText(const std::string& text) {
  // Empty gives 0, which connectTngDatabase turns into 3306.
  if (text.empty()) return 0;
  auto n = zel::parseInt(text);
  if (!n || *n < 0 || *n > 65535)
    throw std::runtime_error(zel::fromQString(
        tr("\"%1\" is not a valid port number. Enter a number up to 65535, or leave the port empty for 3306.")
            .arg(zel::excerpt(text))));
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
  // Port 0 and an explicit 3306 give the same configuration and the same trusted site.
  config.port = parameter.port == 0 ? 3306u : static_cast<unsigned>(parameter.port);
  config.user = parameter.user;
  config.password = parameter.password;
  config.database = parameter.database;
  const SiteTrust trust{{zel::TrustedService::MySql, parameter.host, static_cast<int>(config.port)},
                        parameter.host,
                        parameter.trustFolder};
  auto client = std::make_unique<zel::MySqlClient>();
  // Each attempt reads the site's trust again: a certificate or an agreement the user has just
  // given counts in the next.
  auto attempt = [&] {
    std::optional<std::string> trusted;
    if (!trust.folder.empty()) trusted = zel::trustedCertificateFile(trust.folder, trust.site);
    config.trustedCertificateFile = trusted.value_or(std::string());
    // Plain connections are allowed only when no certificate is trusted for the site and the user
    // agreed to that for it. A trusted certificate keeps encryption required.
    config.plainAllowed = !trusted && !trust.folder.empty() && zel::unencryptedAllowed(trust.folder, trust.site);
    const bool connected = client->connect(config);
    return TrustAttempt{trustCheckOf(connected, client->refusal()), client->serverCertificate()};
  };
  QString refusal;
  TngDatabaseConnection connection;
  // Only Connected hands the client to the session; otherwise it is freed with this function.
  if (connectTrusting(trust, attempt, {}, refusal) == TrustCheck::Connected)
    connection.session.emplace(std::move(client));
  else
    // Without a refusal: the client's own words, also for what outlasted its deadline.
    connection.error =
        zel::fromQString(!refusal.isEmpty()   ? refusal
                         : client->timedOut() ? zel::toQString(client->lastError())
                                              : zel::databaseFailure(client->lastErrorNumber(), client->lastError()));
  return connection;
}

void saveResultToCsv(TngDatabaseSession& session, const std::string& fileName) {
  std::string out;
  if (session.result) {
    zel::MySqlResult& r = *session.result;
    const std::size_t fields = r.fieldCount();
    // fieldValue reads the cursor's row, so the cursor is reset to the first row and advanced
    // after each row.
    r.first();
    for (std::size_t row = 0; row < r.rowCount(); ++row) {
      for (std::size_t f = 0; f < fields; ++f) {
        const auto& v = r.fieldValue(f);
        zel::appendQuoted(out, v ? cutToCharacters(*v, 255) : std::string(), '"', zel::QuotedText::OneLine);
        // With two fields a row ends as value, comma, value, CR LF.
        out += f + 1 < fields ? "," : "\r\n";
      }
      r.next();
    }
  }
  // Without a result the file is still written, empty.
  zel::writeFileAtomic(fileName, out);
}

void sqlShowNotConnected(const std::string& why) {
  QString text = tr("Database NOT CONNECTED. Please check the connection data.");
  if (!why.empty()) {
    QString reason = zel::toQString(why);
    // The guard above keeps reason[0] valid.
    reason[0] = reason[0].toUpper();
    text += QStringLiteral("\n\n") + reason;
  }
  zel::ui().message(nullptr, zel::MsgType::Error, text);
}

void sqlReleaseResult(TngDatabaseSession& session) {
  if (!session.result) return;
  // The result is dropped even when the client was still reading it.
  if (session.client().busy())
    zel::ui().message(nullptr, zel::MsgType::Error, QCoreApplication::translate("SQLU", "ERROR reading result!"));
  session.result.reset();
}

std::string sqlReadPlacesStatement(bool oneTree, const std::string& table) {
  std::string sql = "SELECT * FROM " + zel::quoteIdentifier(table);
  // The tree ID is bound, never spliced into the text.
  if (oneTree) sql += " WHERE `gedcom` = ?";
  return sql;
}

std::string sqlUpdateByIdStatement(bool withTree, const std::string& table) {
  std::string sql = "UPDATE " + zel::quoteIdentifier(table) + " SET `longitude` = ?, `latitude` = ? WHERE `ID` = ?";
  if (withTree) sql += " AND `gedcom` = ?";
  return sql;
}

namespace {
// The rows of a place (and of a tree, when given): the update by place changes them.
std::string placeCondition(bool withTree) {
  // Shared by the update and the count, so the count measures exactly the rows the update would
  // change.
  return withTree ? " WHERE `place` = ? AND `gedcom` = ?" : " WHERE `place` = ?";
}
}  // namespace

std::string sqlUpdateByPlaceStatement(bool withTree, bool tngFormat, const std::string& table) {
  std::string sql = "UPDATE " + zel::quoteIdentifier(table) + " SET `longitude` = ?, `latitude` = ?";
  // The markers are bound in the order longitude, latitude, optional zoom, placelevel, notes, then
  // place and optional gedcom.
  if (tngFormat) sql += ", `zoom` = ?, `placelevel` = ?, `notes` = ?";
  return sql + placeCondition(withTree);
}

std::string sqlCountByPlaceStatement(bool withTree, const std::string& table) {
  return "SELECT COUNT(*) FROM " + zel::quoteIdentifier(table) + placeCondition(withTree);
}

bool sqlReadPlaces(TngDatabaseSession& session, const std::string& treeId, const std::string& table) {
  const std::string sql = sqlReadPlacesStatement(!treeId.empty(), table);
  std::vector<zel::SqlValue> params;
  if (!treeId.empty()) params.emplace_back(treeId);
  zel::MySqlOutcome outcome = session.client().query(sql, params);
  session.result = std::move(outcome.rows);
  // Any result set counts as success, even one with zero rows.
  if (session.result) return true;
  // Executed without rows means the statement ran but returned no result set.
  if (outcome.executed)
    zel::ui().message(nullptr, zel::MsgType::Information, QCoreApplication::translate("SQLU", "Query: OK - performed"));
  else
    zel::ui().message(
        nullptr, zel::MsgType::Error,
        QCoreApplication::translate("SQLU", "Query abortive: ") + zel::excerpt(session.client().lastError()));
  return false;
}

void sqlUpdateCoordinatesById(TngDatabaseSession& session, std::int64_t id, const std::optional<std::string>& treeId,
                              const std::string& longitude, const std::string& latitude, const std::string& table) {
  // The order matches the markers of sqlUpdateByIdStatement, with the tree last.
  std::vector<zel::SqlValue> params{longitude, latitude, id};
  if (treeId) params.emplace_back(*treeId);
  runUpdate(session, sqlUpdateByIdStatement(treeId.has_value(), table), params);
}
