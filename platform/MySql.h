#pragma once
// MySQL client on MariaDB Connector/C. Statements are prepared on the server and every value
// is bound as a parameter: no value is ever pasted into the text of a statement. Table and
// column names that are not fixed in the code go through quoteIdentifier().
//
// The password is handed to the connector only; it is never logged or kept in an error text.
// The connector may only use the authentication methods that prove the password by a hash
// or signature (never the clear-text method), and uses TLS whenever the server offers it.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zel {

struct MySqlConfig {
  std::string host;
  unsigned port = 3306;
  std::string user;
  std::string password;
  std::string database;
  unsigned connectTimeout = 10;  // seconds
  unsigned readTimeout = 60;
  unsigned writeTimeout = 60;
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

class MySqlClient {
 public:
  MySqlClient();
  ~MySqlClient();
  MySqlClient(const MySqlClient&) = delete;
  MySqlClient& operator=(const MySqlClient&) = delete;

  // Connects with the settings (the windows keep answering meanwhile, as during a query); a connection held before is
  // closed first. Returns whether the connection stands; otherwise lastError() tells why. Texts travel as UTF-8.
  bool connect(const MySqlConfig& config);
  bool connected() const;
  void close();

  // Runs one statement with `params` bound to its "?" markers, in order. A statement that
  // gives rows returns them; any other returns null. `executed` tells whether the server
  // ran the statement; when it did not, lastError() holds the server's message.
  std::unique_ptr<MySqlResult> query(const std::string& sql, const std::vector<SqlValue>& params, bool& executed);

  const std::string& lastError() const { return lastError_; }
  // Results are always read whole, so the client is never left reading one.
  bool busy() const { return false; }

 private:
  // connect() and query() as they run on the worker of their wait.
  bool connectWaiting(const MySqlConfig& config);
  std::unique_ptr<MySqlResult> queryWaiting(const std::string& sql, const std::vector<SqlValue>& params,
                                            bool& executed);
  void setError(std::string text);
  struct Impl;
  std::unique_ptr<Impl> d_;
  std::string lastError_;
};

// A name of a table or column as it may stand in a statement: one to 64 letters a-z, A-Z,
// digits and "_", returned between backticks. Anything else throws std::invalid_argument.
std::string quoteIdentifier(std::string_view name);
bool isValidIdentifier(std::string_view name);

}  // namespace zel
