#pragma once
// Access to the MySQL database of a TNG site: a session with one client and one pending
// result, created, connected, disconnected and freed within one run of a user.
//
// Every statement is prepared with "?" markers and every value is bound. The table name may
// be given (its default is the site's "tng_places"); a name other than letters, digits and
// "_" is refused before anything reaches the server.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/MySql.h"

// Access data of a MySQL connection, filled from a dialog's or tab's edits.
struct SqlParameter {
  std::string host;
  std::int32_t port = 0;  // 0 means 3306
  std::string user;
  std::string password;
  std::string database;
  // Where the certificates the user trusted are kept (the program's data folder); "": none is
  // kept or asked for.
  std::string trustFolder;
};

// One run's access to the database: a connected client and the pending result of the last
// reading query (or null). Made by connectTngDatabase and owned by whoever runs the exchange,
// for the length of the run; the connection is closed and the client freed with the session.
class TngDatabaseSession {
 public:
  explicit TngDatabaseSession(std::unique_ptr<zel::MySqlClient> client) : client_(std::move(client)) {}

  zel::MySqlClient& client() { return *client_; }
  bool connected() const { return client_->connected(); }
  // Closes the connection; false when it was closed before.
  bool disconnect();

  std::unique_ptr<zel::MySqlResult> result;

 private:
  std::unique_ptr<zel::MySqlClient> client_;
};

// An attempt to connect: the connected session, or why there is none, in the user's words.
struct TngDatabaseConnection {
  std::optional<TngDatabaseSession> session;
  std::string error;  // UTF-8
  explicit operator bool() const { return session.has_value(); }
};

// The site's place table.
inline constexpr const char* TngPlacesTable = "tng_places";

// The port of a port edit: 0 when empty, else its number. A text that is no number in 0 to
// 65535 throws std::runtime_error, whose text says so in the program's language.
std::int32_t portFromText(const std::string& text);

// Starts a session: a client connected to the database with the access data. The server gets
// a login only when it is trusted as the FTP server is (SiteTrust.h): a certificate that the
// system's authorities vouch for and that names the host, or the one the user trusted for this
// host and port; or no encryption at all, when the user agreed to that for this host and port.
// Otherwise the user is asked (only with a trust folder): a certificate that cannot be verified
// is shown, and a Yes keeps it; a server without encryption is asked about, and a Yes is kept.
// A failure comes in the user's words, with the connector's message as the detail; a refusal
// says why and what to do.
TngDatabaseConnection connectTngDatabase(const SqlParameter& parameter);
// Writes the session's result to the file: every value in double quotes (a quote inside doubled),
// "," between values, CR LF after each row, no header. A value is taken with at most 255
// characters; NULL is written like an empty value. Line breaks, NUL and "%" inside a value
// are escaped as in the table files ("%c", "%n", "%0", "%%"), so each row stays on one line
// and reads back unchanged. A file that cannot be written throws.
void saveResultToCsv(TngDatabaseSession& session, const std::string& fileName);

// The error box of a connection that could not be made, with the reason (UTF-8).
void sqlShowNotConnected(const std::string& why);
// Releases a pending result; tells the user when the client was still reading it.
void sqlReleaseResult(TngDatabaseSession& session);

// Statement texts on the place table (the table name checked and quoted).
std::string sqlReadPlacesStatement(bool oneTree, const std::string& table = TngPlacesTable);
std::string sqlUpdateByIdStatement(bool withTree, const std::string& table = TngPlacesTable);
std::string sqlUpdateByPlaceStatement(bool withTree, bool tngFormat, const std::string& table = TngPlacesTable);
// How many rows the update by place would change: one row, one column.
std::string sqlCountByPlaceStatement(bool withTree, const std::string& table = TngPlacesTable);

// Reads the places (all rows with an empty tree ID, else the rows of that tree) into
// the session's result. Without a result the user is told why ("Query: OK - performed" or
// "Query abortive: " and the server's message) and false is returned.
bool sqlReadPlaces(TngDatabaseSession& session, const std::string& treeId, const std::string& table = TngPlacesTable);

// Sets longitude and latitude of the row with this ID (and this tree, when given). The
// outcome is not examined.
void sqlUpdateCoordinatesById(TngDatabaseSession& session, std::int64_t id, const std::optional<std::string>& treeId,
                              const std::string& longitude, const std::string& latitude,
                              const std::string& table = TngPlacesTable);
