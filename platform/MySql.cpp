#include "platform/MySql.h"

#include <mysql.h>

#include "platform/ResponsiveWait.h"

#include <algorithm>
#include <cstring>

namespace zel {

MySqlResult::MySqlResult(std::vector<std::string> fieldNames, std::vector<Row> rows)
    : names_(std::move(fieldNames)), rows_(std::move(rows)) {}

// The connection's handle; freeing it closes the connection.
struct MySqlClient::Impl {
  std::unique_ptr<MYSQL, decltype(&mysql_close)> db{nullptr, &mysql_close};
};

namespace {

// The authentication methods the client takes part in.
constexpr const char* HashingAuthMethods = "mysql_native_password,client_ed25519,caching_sha2_password";

// A prepared statement, closed when the query ends, also on an early return.
using Statement = std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)>;
// The field descriptions of a statement's result.
using ResultMeta = std::unique_ptr<MYSQL_RES, decltype(&mysql_free_result)>;

}  // namespace

MySqlClient::MySqlClient() : d_(std::make_unique<Impl>()) {}

MySqlClient::~MySqlClient() = default;

void MySqlClient::setError(std::string text) { lastError_ = std::move(text); }

// The connector blocks without a callback: each call waits on a worker while the windows
// keep answering.
bool MySqlClient::connect(const MySqlConfig& config) {
  bool ok = false;
  waitResponsive([&] { ok = connectWaiting(config); });
  return ok;
}

std::unique_ptr<MySqlResult> MySqlClient::query(const std::string& sql, const std::vector<SqlValue>& params,
                                                bool& executed) {
  std::unique_ptr<MySqlResult> result;
  waitResponsive([&] { result = queryWaiting(sql, params, executed); });
  return result;
}

bool MySqlClient::connectWaiting(const MySqlConfig& config) {
  close();
  setError({});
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
  // Never read local files on the server's request.
  unsigned localInfile = 0;
  mysql_optionsv(db, MYSQL_OPT_LOCAL_INFILE, &localInfile);
  // Always over the network, also for "localhost" (which would otherwise mean a local socket).
  unsigned protocol = MYSQL_PROTOCOL_TCP;
  mysql_optionsv(db, MYSQL_OPT_PROTOCOL, &protocol);
  // Only the methods that prove the password without sending it: a server (or anyone in the
  // path) that asks for the clear-text or dialog method gets a refusal, not the password.
  // caching_sha2_password hands the password over only under TLS or encrypted with the
  // server's key, never in clear text.
  if (mysql_optionsv(db, MARIADB_OPT_RESTRICTED_AUTH, HashingAuthMethods) != 0) {
    setError("The MySQL client cannot restrict its authentication methods.");
    d_->db.reset();
    return false;
  }
  // TLS whenever the server offers it; a server without TLS is still reached over plain
  // TCP. Site servers mostly carry self-signed certificates, so the certificate is not
  // checked: TLS here keeps the queries from being read on the way, and the password is
  // protected by the methods above in any case.
  my_bool verify = 0;
  mysql_optionsv(db, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
  mysql_ssl_set(db, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!mysql_real_connect(db, config.host.empty() ? nullptr : config.host.c_str(), config.user.c_str(),
                          config.password.c_str(), config.database.empty() ? nullptr : config.database.c_str(),
                          config.port, nullptr, 0)) {
    setError(mysql_error(db));
    d_->db.reset();
    return false;
  }
  return true;
}

bool MySqlClient::connected() const { return d_->db != nullptr; }

void MySqlClient::close() { d_->db.reset(); }

std::unique_ptr<MySqlResult> MySqlClient::queryWaiting(const std::string& sql, const std::vector<SqlValue>& params,
                                                       bool& executed) {
  executed = false;
  setError({});
  if (!d_->db) {
    setError("Not connected.");
    return nullptr;
  }
  Statement st{mysql_stmt_init(d_->db.get()), &mysql_stmt_close};
  if (!st) {
    setError(mysql_error(d_->db.get()));
    return nullptr;
  }
  auto stmtError = [&] { setError(mysql_stmt_error(st.get())); };
  if (mysql_stmt_prepare(st.get(), sql.data(), sql.size()) != 0) {
    stmtError();
    return nullptr;
  }
  if (mysql_stmt_param_count(st.get()) != params.size()) {
    setError("The statement's markers and the values given differ in number.");
    return nullptr;
  }

  // Parameters. The bind records point into `params` and `numbers`, which outlive execute.
  std::vector<MYSQL_BIND> in(params.size());
  std::vector<long long> numbers(params.size());
  std::vector<unsigned long> lengths(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    MYSQL_BIND& b = in[i];
    std::memset(&b, 0, sizeof b);
    if (const auto* s = std::get_if<std::string>(&params[i])) {
      b.buffer_type = MYSQL_TYPE_STRING;
      b.buffer = const_cast<char*>(s->data());
      lengths[i] = static_cast<unsigned long>(s->size());
      b.buffer_length = lengths[i];
      b.length = &lengths[i];
    } else if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
      numbers[i] = *n;
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.buffer = &numbers[i];
    } else {
      b.buffer_type = MYSQL_TYPE_NULL;
    }
  }
  if (!in.empty() && mysql_stmt_bind_param(st.get(), in.data()) != 0) {
    stmtError();
    return nullptr;
  }
  if (mysql_stmt_execute(st.get()) != 0) {
    stmtError();
    return nullptr;
  }
  executed = true;

  const unsigned fields = mysql_stmt_field_count(st.get());
  if (fields == 0) return nullptr;

  // Rows: read whole, every value as text. Each column starts with a small buffer; a value
  // that does not fit is fetched again with a buffer of its length.
  if (mysql_stmt_store_result(st.get()) != 0) {
    stmtError();
    executed = false;
    return nullptr;
  }
  ResultMeta meta{mysql_stmt_result_metadata(st.get()), &mysql_free_result};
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
  if (mysql_stmt_bind_result(st.get(), out.data()) != 0) {
    stmtError();
    executed = false;
    return nullptr;
  }
  std::vector<MySqlResult::Row> rows;
  rows.reserve(static_cast<std::size_t>(mysql_stmt_num_rows(st.get())));
  for (;;) {
    int rc = mysql_stmt_fetch(st.get());
    if (rc == MYSQL_NO_DATA) break;
    if (rc == 1) {
      stmtError();
      executed = false;
      return nullptr;
    }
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
      if (mysql_stmt_fetch_column(st.get(), &whole, i, 0) != 0) {
        stmtError();
        executed = false;
        return nullptr;
      }
      value.resize(std::min(wholeLength, len));
      row[i] = std::move(value);
    }
    rows.push_back(std::move(row));
  }
  return std::make_unique<MySqlResult>(std::move(names), std::move(rows));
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
