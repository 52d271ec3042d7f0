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
struct TSQL_Parameter {
  std::string Host;
  std::int32_t Port = 0;  // 0 means 3306
  std::string User;
  std::string Password;
  std::string Database;
};

// One run's access to the database: the client and the pending result of the last reading
// query (or null). Owned by whoever runs the exchange, for the length of the run.
struct TngDatabaseSession {
  std::unique_ptr<zel::MySqlClient> client;
  std::unique_ptr<zel::MySqlResult> result;
};

// The site's place table.
inline constexpr const char* TNG_Places_Table = "tng_places";

// The port of a port edit: 0 when empty, else its number. A text that is no number in 0 to
// 65535 throws std::runtime_error.
std::int32_t Port_From_Text(const std::string& text);

void SQL_Create(TngDatabaseSession& session);
// 0 when the connection stands, 1 otherwise (also without a client).
int SQL_Connect(TngDatabaseSession& session, const TSQL_Parameter& Parameter);
// 1 when the client is not connected; otherwise closes the connection and gives 0.
int SQL_Disconnect(TngDatabaseSession& session);
// Frees the client and the pending result.
void SQL_Free(TngDatabaseSession& session);
// Writes the session's result to the file: every value in double quotes (a quote inside doubled),
// "," between values, CR LF after each row, no header. A value is taken with at most 255
// characters; NULL is written like an empty value. Line breaks, NUL and "%" inside a value
// are escaped as in the table files ("%c", "%n", "%0", "%%"), so each row stays on one line
// and reads back unchanged. Always 0; a file that cannot be written throws.
int Save_Result_To_CSV(TngDatabaseSession& session, const std::string& File_Name);

// The error box of a connection that could not be made.
void SQL_Show_Not_Connected();
// Releases a pending result; tells the user when the client was still reading it.
void SQL_Release_Result(TngDatabaseSession& session);

// Statement texts on the place table (the table name checked and quoted).
std::string SQL_Read_Places_Statement(bool One_Tree, const std::string& Table = TNG_Places_Table);
std::string SQL_Update_By_ID_Statement(bool With_Tree, const std::string& Table = TNG_Places_Table);
std::string SQL_Update_By_Place_Statement(bool With_Tree, bool TNG_Format, const std::string& Table = TNG_Places_Table);

// Reads the places (all rows with an empty tree ID, else the rows of that tree) into
// the session's result. Without a result the user is told why ("Query: OK - performed" or
// "Query abortive: " and the server's message) and false is returned.
bool SQL_Read_Places(TngDatabaseSession& session, const std::string& Tree_ID, const std::string& Table = TNG_Places_Table);

// Sets longitude and latitude of the row with this ID (and this tree, when given). The
// outcome is not examined.
void SQL_Update_Coordinates_By_ID(TngDatabaseSession& session, std::int64_t ID, const std::optional<std::string>& Tree_ID,
                                  const std::string& Longitude, const std::string& Latitude,
                                  const std::string& Table = TNG_Places_Table);

// Sets longitude and latitude (with the TNG values also zoom, placelevel and notes) of the
// rows with this place text (and this tree, when given). The outcome is not examined.
struct TTNG_Place_Extras {
  std::string Zoom;
  std::string Placelevel;
  std::string Notes;
};
void SQL_Update_Coordinates_By_Place(TngDatabaseSession& session, const std::string& Place, const std::optional<std::string>& Tree_ID,
                                     const std::string& Longitude, const std::string& Latitude,
                                     const std::optional<TTNG_Place_Extras>& Extras,
                                     const std::string& Table = TNG_Places_Table);
