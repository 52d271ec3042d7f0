#include "platform/MySql.h"

#include <errmsg.h>
#include <mysql.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <poll.h>

#include "platform/ResponsiveWait.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/FileUtil.h"

namespace zel {

MySqlResult::MySqlResult(std::vector<std::string> fieldNames, std::vector<Row> rows)
    : names_(std::move(fieldNames)), rows_(std::move(rows)) {}

// The connection's handle; freeing it closes the connection.
struct MySqlClient::Impl {
  std::unique_ptr<MYSQL, decltype(&mysql_close)> db{nullptr, &mysql_close};
};

namespace {

// The authentication methods that never reveal the password: the client proves it by a hash or
// a signature over the server's challenge. Nothing else is used unless the server's certificate
// is verified.
constexpr const char* ConcealingAuthMethods = "mysql_native_password,client_ed25519";
// Over a verified TLS connection also caching_sha2_password, whose full authentication hands
// the password itself to the server.
constexpr const char* VerifiedAuthMethods = "mysql_native_password,client_ed25519,caching_sha2_password";

// Capabilities of the request for TLS (protocol 4.1, TLS, the newer login, method names).
constexpr std::uint32_t TlsRequestCapabilities = 0x1 | 0x200 | 0x800 | 0x8000 | 0x80000;
constexpr std::uint32_t CapabilitySsl = 0x800;
constexpr unsigned char CharsetUtf8mb4 = 45;

// The fingerprint of a certificate as the connector takes it: SHA-1, "AB:CD:...".
std::string connectorFingerprint(const ServerCertificate& certificate) {
  return certificateFingerprint(certificate.der, FingerprintHash::Sha1);
}

// A fingerprint that no certificate has: an attempt that requires it sends no login.
constexpr const char* NoCertificatesFingerprint = "00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00";

// A TCP connection to the first address of `host` that answers, with time-outs for every step.
class Socket {
 public:
  Socket(const std::string& host, unsigned port, unsigned timeoutSeconds) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return;
    timeval timeout{static_cast<time_t>(timeoutSeconds), 0};
    for (addrinfo* a = found; a && !fd_.isOpen(); a = a->ai_next) {
      FileDescriptor candidate(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
      if (!candidate.isOpen()) continue;
      setsockopt(candidate.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      setsockopt(candidate.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);  // also bounds connect()
      if (::connect(candidate.get(), a->ai_addr, a->ai_addrlen) == 0) fd_.reset(candidate.release());
    }
    freeaddrinfo(found);
    // The end of the wait shuts the connection down, also in the middle of a TLS handshake.
    if (fd_.isOpen()) watch_.emplace(fd_.get());
  }
  int fd() const { return fd_.get(); }
  bool readExactly(char* data, std::size_t size) {
    while (size > 0) {
      if (pollDuringWait(fd_.get(), POLLIN, -1) <= 0) return false;
      const ssize_t n = ::recv(fd_.get(), data, size, 0);
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  FileDescriptor fd_;
  std::optional<SocketWatch> watch_;  // declared last: removed before the socket closes
};

}  // namespace

std::optional<bool> greetingOffersTls(std::string_view greeting) {
  // Protocol 10, the server's version, its connection number, the first part of the challenge,
  // a filler byte and the lower half of its capabilities.
  if (greeting.empty() || greeting[0] != '\x0a') return std::nullopt;
  const std::size_t versionEnd = greeting.find('\0', 1);
  if (versionEnd == std::string_view::npos) return std::nullopt;
  const std::size_t capabilitiesAt = versionEnd + 1 + 4 + 8 + 1;
  if (greeting.size() < capabilitiesAt + 2) return std::nullopt;
  const std::uint32_t capabilities =
      static_cast<unsigned char>(greeting[capabilitiesAt]) |
      static_cast<std::uint32_t>(static_cast<unsigned char>(greeting[capabilitiesAt + 1])) << 8;
  return (capabilities & CapabilitySsl) != 0;
}

namespace {

// A prepared statement, closed when the query ends, also on an early return.
using Statement = std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)>;
// The field descriptions of a statement's result.
using ResultMeta = std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)>;

// What the TLS handshake of a MySQL server shows, asked without any login: the greeting read,
// the client's request for TLS sent, the handshake made, the connection closed.
struct MySqlTlsProbe {
  bool reached = false;    // the server answered with a greeting
  bool offersTls = false;  // ... that offers TLS
  bool verified = false;   // the certificate verifies against the system's authorities and names the host
  std::optional<ServerCertificate> certificate;
};
MySqlTlsProbe probeMySqlTls(const std::string& host, unsigned port, unsigned timeoutSeconds) {
  MySqlTlsProbe probe;
  Socket socket(host, port, timeoutSeconds);
  if (socket.fd() < 0) return probe;
  char header[4];
  if (!socket.readExactly(header, 4)) return probe;
  const std::size_t length = static_cast<unsigned char>(header[0]) |
                             static_cast<std::size_t>(static_cast<unsigned char>(header[1])) << 8 |
                             static_cast<std::size_t>(static_cast<unsigned char>(header[2])) << 16;
  std::string greeting(length, '\0');
  if (!socket.readExactly(greeting.data(), length)) return probe;
  const std::optional<bool> offersTls = greetingOffersTls(greeting);
  if (!offersTls) return probe;
  probe.reached = true;
  probe.offersTls = *offersTls;
  if (!probe.offersTls) return probe;

  // The request for TLS: capabilities, largest packet, character set, 23 zero bytes. No login.
  std::string request(4 + 32, '\0');
  request[0] = 32;
  request[3] = static_cast<char>(static_cast<unsigned char>(header[3]) + 1);
  for (int i = 0; i < 4; ++i) {
    request[4 + i] = static_cast<char>((TlsRequestCapabilities >> (8 * i)) & 0xFF);
    request[8 + i] = static_cast<char>(((1u << 24) >> (8 * i)) & 0xFF);
  }
  request[12] = static_cast<char>(CharsetUtf8mb4);
  if (::send(socket.fd(), request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
    return probe;

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context{SSL_CTX_new(TLS_client_method()), &SSL_CTX_free};
  if (!context) return probe;
  SSL_CTX_set_default_verify_paths(context.get());
  // The handshake goes on whatever the check finds: its result is read afterwards.
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
  std::unique_ptr<SSL, decltype(&SSL_free)> tls{SSL_new(context.get()), &SSL_free};
  if (!tls) return probe;
  X509_VERIFY_PARAM* param = SSL_get0_param(tls.get());
  if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) != 1) {
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size());
    SSL_set_tlsext_host_name(tls.get(), host.c_str());
  }
  SSL_set_fd(tls.get(), socket.fd());
  if (SSL_connect(tls.get()) != 1) {
    ERR_clear_error();
    return probe;
  }
  const std::unique_ptr<X509, decltype(&X509_free)> peer{SSL_get1_peer_certificate(tls.get()), &X509_free};
  if (peer) probe.certificate = certificateFromDer(certificateDer(peer.get()));
  probe.verified = probe.certificate && SSL_get_verify_result(tls.get()) == X509_V_OK;
  SSL_shutdown(tls.get());
  ERR_clear_error();
  return probe;
}
}  // namespace

MySqlClient::MySqlClient() : d_(std::make_unique<Impl>()) {}

MySqlClient::~MySqlClient() = default;

void MySqlClient::setError(std::string text, unsigned number) {
  lastError_ = std::move(text);
  lastErrorNumber_ = number;
}

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Network", text); }

// The connector's waits for its socket: ended at once when the wait interrupts the work, so
// that neither the deadline nor the user's cancel waits for the server's next byte.
int waitForSocket(my_socket socket, my_bool forReading, int timeoutMs) {
  return pollDuringWait(socket, forReading ? POLLIN : POLLOUT, timeoutMs);
}

}  // namespace

// The connector blocks without a callback: each call waits on a worker while the windows
// keep answering, until its deadline or the user's cancel.
bool MySqlClient::connect(const MySqlConfig& config) {
  bool ok = false;
  timedOut_ = false;
  statementDeadlineMs_ = config.statementDeadlineMs;
  const WaitEnd end =
      waitResponsive([&] { ok = connectWaiting(config); }, {std::chrono::milliseconds(config.loginDeadlineMs), {}});
  if (end == WaitEnd::Finished) return ok;
  endedEarly(end == WaitEnd::Cancelled,
             fromQString(tr("the connection and login did not end within %1")
                             .arg(deadlineText(std::chrono::milliseconds(config.loginDeadlineMs)))));
  return false;
}

MySqlOutcome MySqlClient::query(const std::string& sql, const std::vector<SqlValue>& params) {
  MySqlOutcome outcome;
  timedOut_ = false;
  const WaitEnd end = waitResponsive([&] { outcome = queryWaiting(sql, params); },
                                     {std::chrono::milliseconds(statementDeadlineMs_), {}});
  if (end == WaitEnd::Finished) return outcome;
  endedEarly(end == WaitEnd::Cancelled,
             fromQString(tr("the statement did not end within %1")
                             .arg(deadlineText(std::chrono::milliseconds(statementDeadlineMs_)))));
  return {};
}

void MySqlClient::endedEarly(bool cancelled, const std::string& timedOut) {
  close();
  if (cancelled) throw OperationCancelled();
  refusal_ = MySqlRefusal::None;
  timedOut_ = true;
  setError(timedOut);
}

bool MySqlClient::attempt(const MySqlConfig& config, const std::string& fingerprint) {
  close();
  d_->db.reset(mysql_init(nullptr));
  MYSQL* db = d_->db.get();
  if (!db) {
    setError("The MySQL client could not be created.");
    return false;
  }
  unsigned connectTimeout = config.connectTimeout, readTimeout = config.readTimeout, writeTimeout = config.writeTimeout;
  mysql_optionsv(db, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_optionsv(db, MYSQL_OPT_READ_TIMEOUT, &readTimeout);
  mysql_optionsv(db, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout);
  mysql_optionsv(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // Every wait for the server's socket ends when the wait for this call is interrupted.
  mysql_optionsv(db, MARIADB_OPT_IO_WAIT, waitForSocket);
  // Never read local files on the server's request.
  unsigned localInfile = 0;
  mysql_optionsv(db, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  // Always over the network, also for "localhost" (which would otherwise mean a local socket).
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(db, MYSQL_OPT_PROTOCOL, &protocol);
  // A server (or anyone in the path) that asks for a method outside the list gets a refusal,
  // not the password.
  if (mysql_optionsv(db, MARIADB_OPT_RESTRICTED_AUTH,
                     fingerprint.empty() ? ConcealingAuthMethods : VerifiedAuthMethods) != 0) {
    setError("The MySQL client cannot restrict its authentication methods.");
    d_->db.reset();
    return false;
  }
  // A server whose greeting names another method (a newer server names caching_sha2_password)
  // gets the answer of mysql_native_password first: an account that uses it logs in, and for
  // any other the server asks to switch, which the list above decides.
  if (fingerprint.empty()) mysql_optionsv(db, MYSQL_DEFAULT_AUTH, "mysql_native_password");
  // The name check of the connector is not used: a verified certificate is pinned by its
  // fingerprint, which the server must show whatever name it is made out to.
  my_bool verifyName = 0;
  mysql_optionsv(db, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verifyName);
  mysql_ssl_set(db, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!fingerprint.empty()) {
    my_bool enforce = 1;
    mysql_optionsv(db, MYSQL_OPT_SSL_ENFORCE, &enforce);
    mysql_optionsv(db, MARIADB_OPT_TLS_PEER_FP, fingerprint.c_str());
  }
  if (!mysql_real_connect(db, config.host.empty() ? nullptr : config.host.c_str(), config.user.c_str(),
                          config.password.c_str(), config.database.empty() ? nullptr : config.database.c_str(),
                          config.port, nullptr, 0)) {
    setError(mysql_error(db), mysql_errno(db));
    d_->db.reset();
    return false;
  }
  return true;
}

bool MySqlClient::refuse(MySqlRefusal why, std::optional<ServerCertificate> certificate, const char* text) {
  refusal_ = why;
  certificate_ = std::move(certificate);
  setError(text);
  return false;
}

bool MySqlClient::connectWaiting(const MySqlConfig& config) {
  close();
  setError({});
  refusal_ = MySqlRefusal::None;
  certificate_.reset();
  // The certificate the user trusted for this server, when there is one: the server must show it.
  std::optional<ServerCertificate> trusted;
  if (!config.trustedCertificateFile.empty()) {
    try {
      if (fileExists(config.trustedCertificateFile))
        trusted = certificateFromPem(readFile(config.trustedCertificateFile));
    } catch (const std::runtime_error&) {
    }
    if (!trusted) {
      setError("The trusted certificate file \"" + config.trustedCertificateFile + "\" cannot be read.",
               CR_SSL_CONNECTION_ERROR);
      return false;
    }
  }

  // What the server offers, asked without any login, decides whether it gets one.
  const std::string host = config.host.empty() ? std::string("localhost") : config.host;
  const MySqlTlsProbe probe = probeMySqlTls(host, config.port, config.connectTimeout);
  if (!probe.reached) {
    // No greeting (no server, a refusal such as "too many connections", no MySQL server): the
    // connector tells why in its words, under a condition no server can meet, so that a server
    // that answers meanwhile still gets no login.
    return attempt(config, NoCertificatesFingerprint);
  }
  if (!probe.offersTls) {
    if (trusted || !config.plainAllowed)
      return refuse(MySqlRefusal::NoSecureConnection, std::nullopt, "The server offers no TLS.");
    return attempt(config, {});
  }
  if (!probe.certificate) {
    setError("The TLS handshake with the server failed.", CR_SSL_CONNECTION_ERROR);
    return false;
  }
  if (certificateExpired(*probe.certificate))
    return refuse(MySqlRefusal::CertificateExpired, probe.certificate, "The server's certificate has expired.");
  // A trusted certificate is the only one that passes; otherwise one the authorities vouch for.
  const bool passes = trusted ? probe.certificate->der == trusted->der : probe.verified;
  if (!passes)
    return refuse(MySqlRefusal::CertificateNotTrusted, probe.certificate, "The server's certificate is not trusted.");
  // The login requires the same certificate again.
  return attempt(config, connectorFingerprint(*probe.certificate));
}

bool MySqlClient::connected() const { return d_->db != nullptr; }

void MySqlClient::close() { d_->db.reset(); }

namespace {

// Binding: the bind records of a statement's values, pointing into the values and into
// numbers and lengths of their own, which stay where they are until the statement has run.
class BoundValues {
 public:
  explicit BoundValues(const std::vector<SqlValue>& params)
      : binds_(params.size()), numbers_(params.size()), lengths_(params.size()) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      MYSQL_BIND& b = binds_[i];
      std::memset(&b, 0, sizeof b);
      if (const auto* s = std::get_if<std::string>(&params[i])) {
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = const_cast<char*>(s->data());
        lengths_[i] = static_cast<unsigned long>(s->size());
        b.buffer_length = lengths_[i];
        b.length = &lengths_[i];
      } else if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
        numbers_[i] = *n;
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &numbers_[i];
      } else {
        b.buffer_type = MYSQL_TYPE_NULL;
      }
    }
  }
  BoundValues(const BoundValues&) = delete;
  BoundValues& operator=(const BoundValues&) = delete;
  // Hands the records to the statement; false when the connector refuses them.
  bool bindTo(MYSQL_STMT* statement) { return binds_.empty() || mysql_stmt_bind_param(statement, binds_.data()) == 0; }

 private:
  std::vector<MYSQL_BIND> binds_;
  std::vector<long long> numbers_;
  std::vector<unsigned long> lengths_;
};

// Reading: the rows of a statement that has run and gives `fields` columns, read whole,
// every value as text. Each column starts with a small buffer; a value that does not fit is
// fetched again with a buffer of its length. Null when the connector fails; the statement
// then holds its error.
std::unique_ptr<MySqlResult> readRows(MYSQL_STMT* st, unsigned fields) {
  if (mysql_stmt_store_result(st) != 0) return nullptr;
  ResultMeta meta{mysql_stmt_result_metadata(st), &mysql_free_result};
  std::vector<std::string> names;
  if (meta) {
    MYSQL_FIELD* f = mysql_fetch_fields(meta.get());
    for (unsigned i = 0; i < fields; ++i) names.emplace_back(f[i].name, f[i].name_length);
  }
  names.resize(fields);

  constexpr unsigned long SmallValueSize = 64;
  std::vector<MYSQL_BIND> out(fields);
  std::vector<std::vector<char>> buffers(fields, std::vector<char>(SmallValueSize));
  std::vector<unsigned long> outLengths(fields);
  std::vector<my_bool> nulls(fields), errors(fields);
  for (unsigned i = 0; i < fields; ++i) {
    MYSQL_BIND& b = out[i];
    std::memset(&b, 0, sizeof b);
    b.buffer_type = MYSQL_TYPE_STRING;
    b.buffer = buffers[i].data();
    b.buffer_length = SmallValueSize;
    b.length = &outLengths[i];
    b.is_null = &nulls[i];
    b.error = &errors[i];
  }
  if (mysql_stmt_bind_result(st, out.data()) != 0) return nullptr;
  std::vector<MySqlResult::Row> rows;
  rows.reserve(static_cast<std::size_t>(mysql_stmt_num_rows(st)));
  for (;;) {
    int rc = mysql_stmt_fetch(st);
    if (rc == MYSQL_NO_DATA) break;
    if (rc == 1) return nullptr;
    MySqlResult::Row row(fields);
    for (unsigned i = 0; i < fields; ++i) {
      if (nulls[i]) continue;
      const unsigned long len = outLengths[i];
      if (len <= SmallValueSize) {
        row[i].emplace(buffers[i].data(), len);
        continue;
      }
      std::string value(len, '\0');
      MYSQL_BIND whole;
      std::memset(&whole, 0, sizeof whole);
      unsigned long wholeLength = 0;
      whole.buffer_type = MYSQL_TYPE_STRING;
      whole.buffer = value.data();
      whole.buffer_length = len;
      whole.length = &wholeLength;
      if (mysql_stmt_fetch_column(st, &whole, i, 0) != 0) return nullptr;
      value.resize(std::min(wholeLength, len));
      row[i] = std::move(value);
    }
    rows.push_back(std::move(row));
  }
  return std::make_unique<MySqlResult>(std::move(names), std::move(rows));
}

}  // namespace

MySqlOutcome MySqlClient::queryWaiting(const std::string& sql, const std::vector<SqlValue>& params) {
  setError({});
  if (!d_->db) {
    setError("Not connected.");
    return {};
  }
  Statement st{mysql_stmt_init(d_->db.get()), &mysql_stmt_close};
  if (!st) {
    setError(mysql_error(d_->db.get()), mysql_errno(d_->db.get()));
    return {};
  }
  // A failure of the statement: not executed, or rows that could not be read.
  auto statementFailed = [&] {
    setError(mysql_stmt_error(st.get()), mysql_stmt_errno(st.get()));
    return MySqlOutcome{};
  };
  if (mysql_stmt_prepare(st.get(), sql.data(), sql.size()) != 0) return statementFailed();
  if (mysql_stmt_param_count(st.get()) != params.size()) {
    setError("The statement's markers and the values given differ in number.");
    return {};
  }
  BoundValues values(params);
  if (!values.bindTo(st.get())) return statementFailed();
  // Running.
  if (mysql_stmt_execute(st.get()) != 0) return statementFailed();
  const unsigned fields = mysql_stmt_field_count(st.get());
  if (fields == 0) return {true, nullptr};
  std::unique_ptr<MySqlResult> rows = readRows(st.get(), fields);
  if (!rows) return statementFailed();
  return {true, std::move(rows)};
}

bool isValidIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string quoteIdentifier(std::string_view name) {
  if (!isValidIdentifier(name))
    throw std::invalid_argument("Invalid table or column name: only letters, digits and \"_\" are allowed.");
  return "`" + std::string(name) + "`";
}

}  // namespace zel
