#include "app/core/tng/TngExchange.h"

#include "app/core/data/Globals.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_TNG_ExchangeU", text); }


void appendValue(std::string& out, const std::string& value) {
  if (value.empty()) return;
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Each row on one line: a line break inside a value would split the record when it is read.
std::string oneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

}  // namespace

zel::ftp::Settings TNG_FTP_Settings(const TTNG_FTP_Access& access) {
  zel::ftp::Settings s;
  s.host = access.Host;
  s.user = access.User;
  s.password = access.Password;
  s.passive = true;
  zel::SettingsStore store("Zelvora");
  s.trustedCertificateFile = store.readText(TNG_FTP_Settings_Key, TNG_FTP_Trusted_Certificate_Value).value_or(std::string());
  return s;
}

std::string TNG_Places_File_Or_Default(const std::string& fileName, const std::string& dataFolder) {
  return fileName.empty() ? dataFolder + TNG_Places_Backup_Name : fileName;
}

std::string Completed_Places_File_Name(const std::string& placesFile) {
  return Destination_File_Name(placesFile, std::string(), "_01", ".bak");
}

void Download_TNG_Places_File(TTNG_FTP_Session& session, const TTNG_FTP_Access& access, const std::string& placesFile,
                              bool closeAfter, TStatus_Sink* statusMemo) {
  auto log = [statusMemo](const QString& line) { Status_Line(statusMemo, line); };
  log(tr("FTP: Server connecting ..."));
  session.Client = std::make_unique<zel::ftp::Client>(TNG_FTP_Settings(access));
  session.Backup_Directory = access.Backup_Directory;
  struct Closer {
    TTNG_FTP_Session& s;
    bool on;
    ~Closer() {
      if (on) s.Disconnect();
    }
  } closer{session, closeAfter};
  if (session.Client->connect()) {
    log(tr("FTP: Server connected"));
    log(tr("FTP: Directory changing ..."));
    session.Client->changeDir(access.Backup_Directory);
    log(tr("FTP: Directory changed"));
    log(tr("FTP: File downloading ..."));
    const std::string data = session.Client->download(TNG_Places_Backup_Name);
    zel::writeFileAtomic(placesFile, data);
    log(tr("FTP: File downloaded"));
  } else {
    log(tr("FTP: Server NOT CONNECTED: %1").arg(QString::fromStdString(session.Client->lastError())));
  }
  if (closeAfter) {
    log(tr("FTP: Server disconnecting ..."));
    session.Disconnect();
    log(tr("FTP: Server disconnected"));
  }
}

std::string TNG_Places_Text(const zel::MemTable& table) {
  std::string out;
  const int fields = std::min(table.fieldCount(), 8);
  const int further = table.fieldIndex(T_Places_Further_Columns);  // kept as they stand
  for (std::size_t row = 0; row < table.recordCount(); ++row) {
    for (int f = 0; f < fields; ++f) {
      if (f > 0) out += ',';
      if (!table.isNullAt(row, f)) appendValue(out, table.asString(row, f));
    }
    if (further >= 0 && !table.isNullAt(row, further)) out += ',' + table.asString(row, further);
    out += "\r\r\n";
  }
  return out;
}

bool Upload_Completed_Places(TTNG_FTP_Session& session, const zel::MemTable& table, const std::string& placesFile) {
  struct Closer {
    TTNG_FTP_Session& s;
    ~Closer() { s.Disconnect(); }
  } closer{session};
  if (!zel::fileExists(placesFile)) return false;
  const std::string completed = Completed_Places_File_Name(placesFile);
  const std::string text = TNG_Places_Text(table);
  zel::writeFileAtomic(completed, text);
  if (!session.Connected()) return false;
  session.Client->changeDir(session.Backup_Directory);
  session.Client->upload(TNG_Places_Backup_Name, text);
  return true;
}

bool Fetch_TNG_Places_By_SQL(const TSQL_Parameter& parameter, const std::string& placesFile, TStatus_Sink* statusMemo) {
  auto log = [statusMemo](const QString& line) { Status_Line(statusMemo, line); };
  log(tr("SQL: Database connecting ..."));
  TngDatabaseSession session;
  SQL_Create(session);
  struct Freer {
    TngDatabaseSession& session;
    ~Freer() { SQL_Free(session); }
  } freer{session};
  if (SQL_Connect(session, parameter) != 0) {
    SQL_Show_Not_Connected();
    return false;
  }
  log(tr("SQL: Database connected"));
  if (statusMemo) statusMemo->keepResponsive();
  SQL_Release_Result(session);
  log(tr("SQL: Places querying ..."));
  bool written = false;
  if (SQL_Read_Places(session, std::string())) {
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
        out += '"';
        for (char c : oneLine(v ? *v : std::string())) {
          if (c == '"') out += '"';
          out += c;
        }
        out += '"';
      }
      out += "\r\n";
      r.next();
    }
    zel::writeFileAtomic(placesFile, out);
    written = true;
    log(tr("SQL: Places saved"));
  }
  SQL_Release_Result(session);
  log(tr("SQL: Database disconnecting ..."));
  if (SQL_Disconnect(session) == 0) log(tr("SQL: Database disconnected"));
  return written;
}
