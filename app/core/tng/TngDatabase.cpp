#include "app/core/tng/TngDatabase.h"

#include <QCoreApplication>
#include <stdexcept>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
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

void appendQuoted(std::string& out, const std::string& value) {
  out += '"';
  for (char c : value) {
    switch (c) {
      case '"':
        out += "\"\"";
        break;
      case '%':
        out += "%%";
        break;
      case '\r':
        out += "%c";
        break;
      case '\n':
        out += "%n";
        break;
      case '\0':
        out += "%0";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

void runUpdate(TngDatabaseSession& session, const std::string& sql, const std::vector<zel::SqlValue>& params) {
  if (!session.client) return;
  bool executed = false;
  session.result = session.client->query(sql, params, executed);
  session.result.reset();
}

}  // namespace

std::int32_t Port_From_Text(const std::string& text) {
  if (text.empty()) return 0;
  auto n = zel::parseInt(text);
  if (!n || *n < 0 || *n > 65535) throw std::runtime_error("'" + text + "' is not a valid port number");
  return static_cast<std::int32_t>(*n);
}

void SQL_Create(TngDatabaseSession& session) { session.client = std::make_unique<zel::MySqlClient>(); }

int SQL_Connect(TngDatabaseSession& session, const TSQL_Parameter& Parameter) {
  if (!session.client) return 1;
  zel::MySqlConfig config;
  config.host = Parameter.Host;
  config.port = Parameter.Port == 0 ? 3306u : static_cast<unsigned>(Parameter.Port);
  config.user = Parameter.User;
  config.password = Parameter.Password;
  config.database = Parameter.Database;
  return session.client->connect(config) ? 0 : 1;
}

int SQL_Disconnect(TngDatabaseSession& session) {
  if (!session.client || !session.client->connected()) return 1;
  session.client->close();
  return 0;
}

void SQL_Free(TngDatabaseSession& session) {
  session.result.reset();
  session.client.reset();
}

int Save_Result_To_CSV(TngDatabaseSession& session, const std::string& File_Name) {
  std::string out;
  if (session.result) {
    zel::MySqlResult& r = *session.result;
    const std::size_t fields = r.fieldCount();
    r.first();
    for (std::size_t row = 0; row < r.rowCount(); ++row) {
      for (std::size_t f = 0; f < fields; ++f) {
        const auto& v = r.fieldValue(f);
        appendQuoted(out, v ? cutToCharacters(*v, 255) : std::string());
        out += f + 1 < fields ? "," : "\r\n";
      }
      r.next();
    }
  }
  zel::writeFileAtomic(File_Name, out);
  return 0;
}

void SQL_Show_Not_Connected() {
  zel::ui().message(nullptr, zel::MsgType::Error,
                    QCoreApplication::translate("SQLU", "Database NOT CONNECTED. Please verifying data!"));
}

void SQL_Release_Result(TngDatabaseSession& session) {
  if (!session.result) return;
  if (session.client && session.client->busy())
    zel::ui().message(nullptr, zel::MsgType::Error, QCoreApplication::translate("SQLU", "ERROR reading result!"));
  session.result.reset();
}

std::string SQL_Read_Places_Statement(bool One_Tree, const std::string& Table) {
  std::string sql = "SELECT * FROM " + zel::quoteIdentifier(Table);
  if (One_Tree) sql += " WHERE `gedcom` = ?";
  return sql;
}

std::string SQL_Update_By_ID_Statement(bool With_Tree, const std::string& Table) {
  std::string sql = "UPDATE " + zel::quoteIdentifier(Table) + " SET `longitude` = ?, `latitude` = ? WHERE `ID` = ?";
  if (With_Tree) sql += " AND `gedcom` = ?";
  return sql;
}

std::string SQL_Update_By_Place_Statement(bool With_Tree, bool TNG_Format, const std::string& Table) {
  std::string sql = "UPDATE " + zel::quoteIdentifier(Table) + " SET `longitude` = ?, `latitude` = ?";
  if (TNG_Format) sql += ", `zoom` = ?, `placelevel` = ?, `notes` = ?";
  sql += " WHERE `place` = ?";
  if (With_Tree) sql += " AND `gedcom` = ?";
  return sql;
}

bool SQL_Read_Places(TngDatabaseSession& session, const std::string& Tree_ID, const std::string& Table) {
  const std::string sql = SQL_Read_Places_Statement(!Tree_ID.empty(), Table);
  std::vector<zel::SqlValue> params;
  if (!Tree_ID.empty()) params.emplace_back(Tree_ID);
  if (!session.client) return false;
  bool executed = false;
  session.result = session.client->query(sql, params, executed);
  if (session.result) return true;
  if (executed)
    zel::ui().message(nullptr, zel::MsgType::Information, QCoreApplication::translate("SQLU", "Query: OK - performed"));
  else
    zel::ui().message(
        nullptr, zel::MsgType::Error,
        QCoreApplication::translate("SQLU", "Query abortive: ") + QString::fromStdString(session.client->lastError()));
  return false;
}

void SQL_Update_Coordinates_By_ID(TngDatabaseSession& session, std::int64_t ID, const std::optional<std::string>& Tree_ID,
                                  const std::string& Longitude, const std::string& Latitude, const std::string& Table) {
  std::vector<zel::SqlValue> params{Longitude, Latitude, ID};
  if (Tree_ID) params.emplace_back(*Tree_ID);
  runUpdate(session, SQL_Update_By_ID_Statement(Tree_ID.has_value(), Table), params);
}

void SQL_Update_Coordinates_By_Place(TngDatabaseSession& session, const std::string& Place, const std::optional<std::string>& Tree_ID,
                                     const std::string& Longitude, const std::string& Latitude,
                                     const std::optional<TTNG_Place_Extras>& Extras, const std::string& Table) {
  std::vector<zel::SqlValue> params{Longitude, Latitude};
  if (Extras) {
    params.emplace_back(Extras->Zoom);
    params.emplace_back(Extras->Placelevel);
    params.emplace_back(Extras->Notes);
  }
  params.emplace_back(Place);
  if (Tree_ID) params.emplace_back(*Tree_ID);
  runUpdate(session, SQL_Update_By_Place_Statement(Tree_ID.has_value(), Extras.has_value(), Table), params);
}
