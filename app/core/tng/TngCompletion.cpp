#include "app/core/tng/TngCompletion.h"

#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "platform/UiService.h"

#include <QCoreApplication>
#include <algorithm>
#include <map>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_TNG_CompletionU", text); }


bool contains(std::string_view line, std::string_view part) { return line.find(part) != std::string_view::npos; }

// The line from its k-th character (counted from 1); "" for a line that is not there.
std::string from(const std::vector<std::string>& lines, std::size_t i, std::size_t k) {
  if (i >= lines.size() || lines[i].size() < k) return std::string();
  return lines[i].substr(k - 1);
}

// Lettered coordinate back to signed decimal: the letter for the positive side is dropped,
// any other letter dropped and "-" put in front. `atEnd`: the letter stands last (EL).
std::string Signed(std::string value, char positive, bool atEnd) {
  if (value.empty()) return value;
  const char letter = atEnd ? value.back() : value.front();
  if (atEnd)
    value.pop_back();
  else
    value.erase(0, 1);
  return letter == positive ? value : "-" + value;
}

std::string Text_After(std::string_view line, std::string_view tag) {
  const std::size_t p = line.find(tag);
  return p == std::string_view::npos ? std::string() : std::string(line.substr(p + tag.size()));
}

}  // namespace

std::vector<std::string> Split_Lines(std::string_view text) {
  std::vector<std::string> lines;
  zel::TextLines reader(text);
  for (std::string_view line; reader.next(line);) lines.emplace_back(line);
  return lines;
}

bool Completion_Format(const std::vector<std::string>& lines, std::uint8_t& format) {
  format = Format_None;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!zel::equalsIgnoreCase(lines[i], "1 GEDC")) continue;
    if (i + 1 >= lines.size()) break;
    const std::string& vers = lines[i + 1];
    if (!contains(vers, "2 VERS")) break;
    if (!contains(vers, "ZV_")) return false;
    if (contains(vers, "ZV_EL")) format = Format_EL;
    if (contains(vers, "ZV_551")) format = Format_551;
    if (contains(vers, "ZV_PLAC_DEFN")) format = Format_PLAC_DEFN;
    if (contains(vers, "ZV_TNG")) format = Format_TNG;
    break;
  }
  return true;
}

std::vector<TTNG_Place_Update> Read_Completion_Records(const std::vector<std::string>& lines, std::uint8_t format) {
  std::vector<TTNG_Place_Update> records;
  const std::size_t n = lines.size();
  auto first = [&](std::size_t i) { return !lines[i].empty() && lines[i][0] == '0'; };
  switch (format) {
    case Format_EL:
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (!first(i) || !contains(lines[i], "_LOC") || !contains(lines[i + 1], "1 NAME") ||
            !contains(lines[i + 2], "1 MAP"))
          continue;
        TTNG_Place_Update u;
        u.Place = from(lines, i + 1, 8);
        const std::string map = from(lines, i + 2, 7);
        const std::size_t blank = map.find(' ');
        u.Latitude = Signed(map.substr(0, blank), 'N', true);
        u.Longitude = Signed(blank == std::string::npos ? std::string() : map.substr(blank + 1), 'E', true);
        records.push_back(std::move(u));
      }
      break;
    case Format_551: {
      // The first MAP block of each place; place texts that differ only in letter case
      // count as one. Taken in the order of the place texts.
      std::map<std::string, std::pair<std::string, std::string>> places;  // case key -> (place, "lat lon")
      std::string current, key;
      for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = lines[i];
        if (contains(line, " PLAC ")) current = Text_After(line, " PLAC ");
        if (i >= 2 && contains(line, " LONG ") && contains(lines[i - 1], " LATI ") && contains(lines[i - 2], " MAP")) {
          Place_Case_Key(current, key);
          places.try_emplace(key, current, Text_After(lines[i - 1], " LATI ") + " " + Text_After(line, " LONG "));
        }
      }
      for (const auto& [k, entry] : places) {
        const std::string& value = entry.second;
        const std::size_t blank = value.find(' ');
        TTNG_Place_Update u;
        u.Place = entry.first;
        u.Latitude = Signed(value.substr(0, blank), 'N', false);
        u.Longitude = Signed(value.substr(blank + 1), 'E', false);
        records.push_back(std::move(u));
      }
      break;
    }
    case Format_PLAC_DEFN:
    case Format_TNG:
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (!first(i) || !contains(lines[i], "_PLAC_DEFN") || !contains(lines[i + 1], "1 PLAC") ||
            !contains(lines[i + 2], "2 MAP"))
          continue;
        TTNG_Place_Update u;
        u.Place = from(lines, i + 1, 8);
        u.Latitude = Signed(from(lines, i + 3, 8), 'N', false);
        u.Longitude = Signed(from(lines, i + 4, 8), 'E', false);
        if (format == Format_TNG) {
          u.Zoom = from(lines, i + 6, 8);
          u.Placelevel = from(lines, i + 7, 14);
          u.Notes = from(lines, i + 8, 9);
        }
        records.push_back(std::move(u));
      }
      break;
    default:
      break;
  }
  return records;
}

std::size_t Complete_Place_Row(zel::MemTable& table, const TTNG_Place_Update& u, const std::string& treeID,
                               bool tngFormat) {
  const int tree = table.field("Stammbaum"), place = table.field("Ort");
  std::size_t changed = 0;
  for (std::size_t row = 0; row < table.recordCount(); ++row) {
    if (table.isNullAt(row, place) || table.asString(row, place) != u.Place) continue;
    if (!treeID.empty() && table.asString(row, tree) != treeID) continue;
    auto text = [](const std::string& v) { return v.empty() ? zel::Value{} : zel::Value{v}; };
    // Zoom and place level go to the site's whole-number columns: kept as written, but only
    // when they are whole numbers.
    auto number = [](const std::string& v, const char* field) {
      if (!v.empty() && !zel::parseInt(v))
        throw zel::TableError("'" + v + "' is not a valid integer value for field '" + field + "'");
      return v.empty() ? zel::Value{} : zel::Value{v};
    };
    table.set(row, table.field("LNG"), text(u.Longitude));
    table.set(row, table.field("LAT"), text(u.Latitude));
    if (tngFormat) {
      table.set(row, table.field("Zoom"), number(u.Zoom, "Zoom"));
      table.set(row, table.field("Ortsebene"), number(u.Placelevel, "Ortsebene"));
      table.set(row, table.field("Notiz"), text(u.Notes));
    }
    ++changed;
    if (!treeID.empty()) break;  // the first row of the tree
  }
  return changed;
}

namespace {

void Complete_Table(zel::MemTable& table, const std::vector<TTNG_Place_Update>& records, std::uint8_t format,
                    const std::string& treeID, TStatus_Sink* memo) {
  const bool logAll = format == Format_PLAC_DEFN || format == Format_TNG;
  for (const TTNG_Place_Update& u : records) {
    if (logAll) Status_Line(memo, "> " + zel::toQString(u.Place));
    // Checked first, so the log line stands before the change as it does for every format.
    TTNG_Place_Update probe = u;
    bool found = false;
    const int place = table.field("Ort"), tree = table.field("Stammbaum");
    for (std::size_t row = 0; row < table.recordCount() && !found; ++row)
      found = !table.isNullAt(row, place) && table.asString(row, place) == u.Place &&
              (treeID.empty() || table.asString(row, tree) == treeID);
    if (!found) continue;
    if (!logAll) Status_Line(memo, "> " + zel::toQString(u.Place));
    Complete_Place_Row(table, probe, treeID, format == Format_TNG);
  }
}

// Empty zoom and place level go to the site as NULL: its columns hold whole numbers.
zel::SqlValue Number_Or_Null(const std::string& v) {
  if (v.empty()) return std::monostate{};
  return v;
}

void Complete_By_SQL(const std::vector<TTNG_Place_Update>& records, std::uint8_t format, const TComplete_Sources& S,
                     TStatus_Sink* memo) {
  auto log = [memo](const QString& line) { Status_Line(memo, line); };
  log(tr("SQL: Database connecting ..."));
  TngDatabaseSession session;
  SQL_Create(session);
  struct Freer {
    TngDatabaseSession& session;
    ~Freer() { SQL_Free(session); }
  } freer{session};
  if (SQL_Connect(session, S.SQL) != 0) {
    SQL_Show_Not_Connected();
    return;
  }
  log(tr("SQL: Database connected"));
  SQL_Release_Result(session);
  log(tr("Start completing"));
  const bool withTree = !S.Tree_ID.empty();
  const bool tng = format == Format_TNG;
  const std::string sql = SQL_Update_By_Place_Statement(withTree, tng);
  std::size_t failed = 0;
  for (const TTNG_Place_Update& u : records) {
    log("> " + zel::toQString(u.Place));
    std::vector<zel::SqlValue> params{u.Longitude, u.Latitude};
    if (tng) {
      params.push_back(Number_Or_Null(u.Zoom));
      params.push_back(Number_Or_Null(u.Placelevel));
      params.emplace_back(u.Notes);
    }
    params.emplace_back(u.Place);
    if (withTree) params.emplace_back(S.Tree_ID);
    bool executed = false;
    session.result = session.client->query(sql, params, executed);
    session.result.reset();
    if (!executed) {
      ++failed;
      log(tr("SQL: Update failed: %1").arg(QString::fromStdString(session.client->lastError())));
    }
  }
  log(tr("End completing"));
  if (failed > 0) log(tr("SQL: %1 updates failed").arg(static_cast<qulonglong>(failed)));
  log(tr("SQL: Database disconnecting ..."));
  if (SQL_Disconnect(session) == 0) log(tr("SQL: Database disconnected"));
}

}  // namespace

int Complete_TNG_Places(const TConvert_Parameters& P, const TComplete_Sources& S) {
  TStatus_Sink* memo = P.StatusMemo;
  auto log = [memo](const QString& line) { Status_Line(memo, line); };
  if (!zel::fileExists(P.DestinationFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("Destination file not exists!"));
    return Complete_Destination_Missing;
  }
  if (memo) memo->Clear();
  log(tr("File validating ..."));
  const std::vector<std::string> lines = Split_Lines(zel::readFile(P.DestinationFile));
  std::uint8_t format = Format_None;
  if (!Completion_Format(lines, format)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("The file is not a Zelvora file! CANCEL!"));
    return Complete_Not_Zelvora_File;
  }
  log(tr("File validated"));

  zel::MemTable ownTable{"T_Places"};
  zel::MemTable& table = S.Table ? *S.Table : ownTable;
  // Without places there is nothing to complete, and an empty completed file must never
  // take the place of the site's backup.
  auto noPlaces = [&](const std::string& placesFile) {
    if (zel::fileExists(placesFile) && table.recordCount() > 0) return false;
    const QString text = tr("The TNG places file is missing or empty: nothing was completed.\n\n(%1)")
                             .arg(zel::toQString(placesFile));
    log(tr("The TNG places file is missing or empty: nothing was completed."));
    zel::ui().message(nullptr, zel::MsgType::Error, text);
    return true;
  };
  QString warning;
  switch (S.Mode) {
    case TTNG_Complete_Mode::FTP: {
      const std::string placesFile = TNG_Places_File_Or_Default(P.TNGPlacesFile, S.dataFolder);
      TTNG_FTP_Session session;
      struct Closer {
        TTNG_FTP_Session& s;
        ~Closer() { s.Disconnect(); }
      } closer{session};
      Download_TNG_Places_File(session, S.FTP, placesFile, false, memo);
      const bool connected = session.Connected();
      Load_T_Places(table, placesFile, memo);
      if (noPlaces(placesFile)) return Complete_Places_File_Missing;
      log(tr("Start completing"));
      if (format != Format_None) {
        Complete_Table(table, Read_Completion_Records(lines, format), format, S.Tree_ID, memo);
        if (!Upload_Completed_Places(session, table, placesFile) && connected)
          warning = tr("Nothing was uploaded: there is no TNG places file.");
      }
      session.Disconnect();
      if (!connected) warning = tr("Nothing was uploaded: the FTP server was not connected.");
      log(tr("End completing"));
      break;
    }
    case TTNG_Complete_Mode::SQL:
      Complete_By_SQL(Read_Completion_Records(lines, format), format, S, memo);
      break;
    case TTNG_Complete_Mode::Local_File:
      if (format != Format_None) {
        Prepare_T_Places(table);
        table.emptyTable();
        if (zel::fileExists(P.TNGPlacesFile)) Load_T_Places(table, P.TNGPlacesFile, memo);
        if (noPlaces(P.TNGPlacesFile)) return Complete_Places_File_Missing;
        log(tr("Start completing"));
        Complete_Table(table, Read_Completion_Records(lines, format), format, S.Tree_ID, memo);
        const std::string completed = Completed_Places_File_Name(P.TNGPlacesFile);
        zel::writeFileAtomic(completed, TNG_Places_Text(table));
        log(tr("End completing"));
        log(tr("Completed places file saved: %1").arg(zel::toQString(completed)));
      }
      break;
  }
  if (warning.isEmpty()) {
    zel::ui().message(nullptr, zel::MsgType::Information, tr("Successfully finished!"));
  } else {
    log(warning);
    zel::ui().message(nullptr, zel::MsgType::Warning, tr("Finished, but the TNG site was not changed!") + "\n\n" + warning);
  }
  return Complete_Done;
}
