#pragma once
// MySQL client on MariaDB Connector/C. Statements are prepared on the server and every value
// is bound as a parameter: no value is ever pasted into the text of a statement. Table and
// column names that are not fixed in the code go through quoteIdentifier().
//
// The password is handed to the connector only; it is never logged or kept in an error text.
// A server gets a login answer of any kind (its handshake response: the user name and the proof
// of the password) only when it is trusted, with the same rules as an FTP server:
// - it shows in TLS a certificate that the system's authorities vouch for and that names the
//   host, or the one certificate the user trusted for this host and port. A server with a
//   trusted certificate must show that one: no authority can vouch for another;
// - or it offers no TLS and the user agreed to use it without (plainAllowed), never once a
//   certificate is trusted for it.
// What the server offers is asked first on a connection of its own that sends no login (the
// greeting read, TLS requested and its handshake made); the login that follows then requires
// TLS with the certificate found trusted, by its fingerprint. Over a connection without a
// verified certificate only the methods that prove the password by a hash or signature
// (mysql_native_password, client_ed25519) are used; caching_sha2_password, whose full
// authentication hands the password itself to the server, only over a trusted one.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/TrustedCertificates.h"

namespace zel {

struct MySqlConfig {
  std::string host;
  unsigned port = 3306;
  std::string user;
  std::string password;
  std::string database;
  unsigned connectTimeout = 10;  // seconds, for each step of the connection
  unsigned readTimeout = 60;
  unsigned writeTimeout = 60;
  // The whole time that connect() and each statement may take, in milliseconds: a server
  // that answers a byte at a time cannot hold the program beyond them.
  long loginDeadlineMs = 30000;
  long statementDeadlineMs = 180000;
  // The PEM file of the certificate the user trusted for this server ("": none). The server
  // must then show exactly this certificate, whatever name it is made out to.
  std::string trustedCertificateFile;
  // The user agreed that this server, which offers no TLS, may be sent the login unencrypted.
  // Without a trusted certificate only: a server with one must show it.
  bool plainAllowed = false;
};

// Why a login was refused by the client itself, before any login answer reached the server.
enum class MySqlRefusal {
  None,
  // The server's certificate (see MySqlClient::serverCertificate) cannot be verified, or is
  // not the one trusted for it.
  CertificateNotTrusted,
  // The certificate the server shows has expired.
  CertificateExpired,
  // The server offers no TLS, and the user has not agreed to use it without (or trusted a
  // certificate for it).
  NoSecureConnection,
};

// A value bound to a "?" of a statement: NULL, a text or a whole number.
using SqlValue = std::variant<std::monostate, std::string, std::int64_t>;

// Rows of a reading statement, read whole. Values are texts as the server gives them;
// NULL is nullopt. Navigation as a cursor: first(), next().
class MySqlResult {
 public:
  using Row = std::vector<std::optional<std::string>>;
  MySqlResult(std::vector<std::string> fieldNames, std::vector<Row> rows);

  std::size_t rowCount() const { return rows_.size(); }
  std::size_t fieldCount() const { return names_.size(); }
  const std::vector<std::string>& fieldNames() const { return names_; }
  const Row& row(std::size_t i) const { return rows_.at(i); }

  void first() { current_ = 0; }
  void next() {
    if (current_ < rows_.size()) ++current_;
  }
  // Value of a field of the current row; nullopt for NULL. Throws std::out_of_range
  // past the last row or field.
  const std::optional<std::string>& fieldValue(std::size_t field) const { return rows_.at(current_).at(field); }

 private:
  std::vector<std::string> names_;
  std::vector<Row> rows_;
  std::size_t current_ = 0;
};

// How one statement went: whether the server ran it (when not, the client's lastError() holds
// the server's message) and the rows of a statement that gives rows (null for any other, and
// when the rows could not be read).
struct MySqlOutcome {
  bool executed = false;
  std::unique_ptr<MySqlResult> rows;
};

class MySqlClient {
 public:
  MySqlClient();
  ~MySqlClient();
  MySqlClient(const MySqlClient&) = delete;
  MySqlClient& operator=(const MySqlClient&) = delete;

  // Connects with the settings (the windows keep answering meanwhile, as during a query); a connection held before is
  // closed first. Returns whether the connection stands; otherwise lastError() tells why. Texts travel as UTF-8.
  // A connection and login that outlast the config's deadline fail (timedOut()); when the user cancels the run
  // they belong to (zel::CancellableRun), OperationCancelled is thrown. Either way the connection is closed;
  // the same holds for each statement of query().
  bool connect(const MySqlConfig& config);
  bool connected() const;
  void close();

  // Runs one statement with `params` bound to its "?" markers, in order.
  MySqlOutcome query(const std::string& sql, const std::vector<SqlValue>& params);

  const std::string& lastError() const { return lastError_; }
  // The connector's error number of the last failure (CR_..., ER_...; 0: none or the
  // client's own refusal).
  unsigned lastErrorNumber() const { return lastErrorNumber_; }
  // Why the last connect was refused before the login, and the certificate the server showed
  // then (or the trusted one that expired).
  MySqlRefusal refusal() const { return refusal_; }
  const std::optional<ServerCertificate>& serverCertificate() const { return certificate_; }
  // Whether the last connect() or query() failed because it outlasted its deadline.
  bool timedOut() const { return timedOut_; }
  // Results are always read whole, so the client is never left reading one.
  bool busy() const { return false; }

 private:
  // connect() and query() as they run on the worker of their wait.
  bool connectWaiting(const MySqlConfig& config);
  MySqlOutcome queryWaiting(const std::string& sql, const std::vector<SqlValue>& params);
  void setError(std::string text, unsigned number = 0);
  // After a wait that its deadline or the user ended: the connection is closed, and a cancel
  // thrown; `timedOut` is the failure's text otherwise.
  void endedEarly(bool cancelled, const std::string& timedOut);
  // One attempt with the connector; `fingerprint`: the SHA-1 fingerprint the server's
  // certificate must have (TLS required, every hashing method allowed), "" for a server the
  // user agreed to use without TLS (TLS as offered, unchecked, with the methods that never
  // reveal the password).
  bool attempt(const MySqlConfig& config, const std::string& fingerprint);
  bool refuse(MySqlRefusal why, std::optional<ServerCertificate> certificate, const char* text);
  struct Impl;
  std::unique_ptr<Impl> d_;
  std::string lastError_;
  unsigned lastErrorNumber_ = 0;
  MySqlRefusal refusal_ = MySqlRefusal::None;
  std::optional<ServerCertificate> certificate_;
  bool timedOut_ = false;
  long statementDeadlineMs_ = 180000;
};

// Whether the greeting packet's payload of a MySQL server offers TLS; nullopt when it is no
// greeting of the protocol's version 10.
std::optional<bool> greetingOffersTls(std::string_view greeting);

// A name of a table or column as it may stand in a statement: one to 64 letters a-z, A-Z,
// digits and "_", returned between backticks. Anything else throws std::invalid_argument.
std::string quoteIdentifier(std::string_view name);
bool isValidIdentifier(std::string_view name);

}  // namespace zel
