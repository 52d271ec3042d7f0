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
#include <climits>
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
std::string signedCoordinate(std::string value, char positive, bool atEnd) {
  if (value.empty()) return value;
  const char letter = atEnd ? value.back() : value.front();
  if (atEnd)
    value.pop_back();
  else
    value.erase(0, 1);
  return letter == positive ? value : "-" + value;
}

std::string textAfter(std::string_view line, std::string_view tag) {
  const std::size_t p = line.find(tag);
  return p == std::string_view::npos ? std::string() : std::string(line.substr(p + tag.size()));
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  zel::TextLines reader(text);
  for (std::string_view line; reader.next(line);) lines.emplace_back(line);
  return lines;
}

bool completionFormat(const std::vector<std::string>& lines, std::uint8_t& format) {
  format = FormatNone;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!zel::equalsIgnoreCase(lines[i], "1 GEDC")) continue;
    if (i + 1 >= lines.size()) break;
    const std::string& vers = lines[i + 1];
    if (!contains(vers, "2 VERS")) break;
    if (!contains(vers, "ZV_")) return false;
    if (contains(vers, "ZV_EL")) format = FormatEl;
    if (contains(vers, "ZV_551")) format = Format551;
    if (contains(vers, "ZV_PLAC_DEFN")) format = FormatPlacDefn;
    if (contains(vers, "ZV_TNG")) format = FormatTng;
    break;
  }
  return true;
}

std::vector<TngPlaceUpdate> readCompletionRecords(const std::vector<std::string>& lines, std::uint8_t format) {
  std::vector<TngPlaceUpdate> records;
  const std::size_t n = lines.size();
  auto first = [&](std::size_t i) { return !lines[i].empty() && lines[i][0] == '0'; };
  switch (format) {
    case FormatEl:
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (!first(i) || !contains(lines[i], "_LOC") || !contains(lines[i + 1], "1 NAME") ||
            !contains(lines[i + 2], "1 MAP"))
          continue;
        TngPlaceUpdate u;
        u.place = from(lines, i + 1, 8);
        const std::string map = from(lines, i + 2, 7);
        const std::size_t blank = map.find(' ');
        u.latitude = signedCoordinate(map.substr(0, blank), 'N', true);
        u.longitude = signedCoordinate(blank == std::string::npos ? std::string() : map.substr(blank + 1), 'E', true);
        records.push_back(std::move(u));
      }
      break;
    case Format551: {
      // The first MAP block of each place; place texts that differ only in letter case
      // count as one. Taken in the order of the place texts.
      std::map<std::string, std::pair<std::string, std::string>> places;  // case key -> (place, "lat lon")
      std::string current, key;
      for (std::size_t i = 0; i < n; ++i) {
        const std::string& line = lines[i];
        if (contains(line, " PLAC ")) current = textAfter(line, " PLAC ");
        if (i >= 2 && contains(line, " LONG ") && contains(lines[i - 1], " LATI ") && contains(lines[i - 2], " MAP")) {
          placeCaseKey(current, key);
          places.try_emplace(key, current, textAfter(lines[i - 1], " LATI ") + " " + textAfter(line, " LONG "));
        }
      }
      for (const auto& [k, entry] : places) {
        const std::string& value = entry.second;
        const std::size_t blank = value.find(' ');
        TngPlaceUpdate u;
        u.place = entry.first;
        u.latitude = signedCoordinate(value.substr(0, blank), 'N', false);
        u.longitude = signedCoordinate(value.substr(blank + 1), 'E', false);
        records.push_back(std::move(u));
      }
      break;
    }
    case FormatPlacDefn:
    case FormatTng:
      for (std::size_t i = 0; i + 2 < n; ++i) {
        if (!first(i) || !contains(lines[i], "_PLAC_DEFN") || !contains(lines[i + 1], "1 PLAC") ||
            !contains(lines[i + 2], "2 MAP"))
          continue;
        TngPlaceUpdate u;
        u.place = from(lines, i + 1, 8);
        u.latitude = signedCoordinate(from(lines, i + 3, 8), 'N', false);
        u.longitude = signedCoordinate(from(lines, i + 4, 8), 'E', false);
        if (format == FormatTng) {
          u.zoom = from(lines, i + 6, 8);
          u.placelevel = from(lines, i + 7, 14);
          u.notes = from(lines, i + 8, 9);
        }
        records.push_back(std::move(u));
      }
      break;
    default:
      break;
  }
  return records;
}

std::size_t completePlaceRow(zel::MemTable& table, const TngPlaceUpdate& u, const std::string& treeID, bool tngFormat) {
  const int tree = table.field("Stammbaum"), place = table.field("Ort");
  std::size_t changed = 0;
  for (std::size_t row = 0; row < table.recordCount(); ++row) {
    if (table.isNullAt(row, place) || table.asString(row, place) != u.place) continue;
    if (!treeID.empty() && table.asString(row, tree) != treeID) continue;
    auto text = [](const std::string& v) { return v.empty() ? zel::Value{} : zel::Value{v}; };
    // Zoom and place level go to the site's whole-number columns: kept as written, but only
    // when they are whole numbers.
    auto number = [](const std::string& v, const char* field) {
      if (!v.empty() && !zel::parseInt(v))
        throw zel::TableError("'" + v + "' is not a valid integer value for field '" + field + "'");
      return v.empty() ? zel::Value{} : zel::Value{v};
    };
    table.set(row, table.field("LNG"), text(u.longitude));
    table.set(row, table.field("LAT"), text(u.latitude));
    if (tngFormat) {
      table.set(row, table.field("Zoom"), number(u.zoom, "Zoom"));
      table.set(row, table.field("Ortsebene"), number(u.placelevel, "Ortsebene"));
      table.set(row, table.field("Notiz"), text(u.notes));
    }
    ++changed;
    if (!treeID.empty()) break;  // the first row of the tree
  }
  return changed;
}

namespace {

void completeTable(zel::MemTable& table, const std::vector<TngPlaceUpdate>& records, std::uint8_t format,
                   const std::string& treeID, StatusSink* memo) {
  const bool logAll = format == FormatPlacDefn || format == FormatTng;
  for (const TngPlaceUpdate& u : records) {
    if (logAll) statusLine(memo, "> " + zel::toQString(u.place));
    // Checked first, so the log line stands before the change as it does for every format.
    TngPlaceUpdate probe = u;
    bool found = false;
    const int place = table.field("Ort"), tree = table.field("Stammbaum");
    for (std::size_t row = 0; row < table.recordCount() && !found; ++row)
      found = !table.isNullAt(row, place) && table.asString(row, place) == u.place &&
              (treeID.empty() || table.asString(row, tree) == treeID);
    if (!found) continue;
    if (!logAll) statusLine(memo, "> " + zel::toQString(u.place));
    completePlaceRow(table, probe, treeID, format == FormatTng);
  }
}

// Empty zoom and place level go to the site as NULL: its columns hold whole numbers.
zel::SqlValue numberOrNull(const std::string& v) {
  if (v.empty()) return std::monostate{};
  return v;
}

void completeBySql(const std::vector<TngPlaceUpdate>& records, std::uint8_t format, const CompleteSources& s,
                   StatusSink* memo) {
  auto log = [memo](const QString& line) { statusLine(memo, line); };
  log(tr("SQL: Database connecting ..."));
  TngDatabaseSession session;
  sqlCreate(session);
  struct Freer {
    TngDatabaseSession& session;
    ~Freer() { sqlFree(session); }
  } freer{session};
  if (sqlConnect(session, s.sql) != 0) {
    sqlShowNotConnected();
    return;
  }
  log(tr("SQL: Database connected"));
  sqlReleaseResult(session);
  log(tr("Start completing"));
  const bool withTree = !s.treeId.empty();
  const bool tng = format == FormatTng;
  const std::string sql = sqlUpdateByPlaceStatement(withTree, tng);
  std::size_t failed = 0;
  for (const TngPlaceUpdate& u : records) {
    log("> " + zel::toQString(u.place));
    std::vector<zel::SqlValue> params{u.longitude, u.latitude};
    if (tng) {
      params.push_back(numberOrNull(u.zoom));
      params.push_back(numberOrNull(u.placelevel));
      params.emplace_back(u.notes);
    }
    params.emplace_back(u.place);
    if (withTree) params.emplace_back(s.treeId);
    bool executed = false;
    session.result = session.client->query(sql, params, executed);
    session.result.reset();
    if (!executed) {
      ++failed;
      log(tr("SQL: Update failed: %1").arg(QString::fromStdString(session.client->lastError())));
    }
  }
  log(tr("End completing"));
  if (failed > 0)
    log(QCoreApplication::translate("Routinen_TNG_CompletionU", "SQL: %n update(s) failed", nullptr,
                                    static_cast<int>(std::min<std::size_t>(failed, INT_MAX))));
  log(tr("SQL: Database disconnecting ..."));
  if (sqlDisconnect(session) == 0) log(tr("SQL: Database disconnected"));
}

}  // namespace

int completeTngPlaces(const ConvertParameters& p, const CompleteSources& s) {
  StatusSink* memo = p.statusMemo;
  auto log = [memo](const QString& line) { statusLine(memo, line); };
  // The file to complete is the one the page names "Source file": the file a conversion
  // wrote. An empty field and a missing file each get their own message.
  if (p.destinationFile.empty()) {
    zel::ui().message(nullptr, zel::MsgType::Error,
                      tr("No source file is chosen: the field \"Source file\" is empty. Choose the GEDCOM file that "
                         "the conversion wrote."));
    return CompleteDestinationMissing;
  }
  if (!zel::fileExists(p.destinationFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error,
                      tr("The source file \"%1\" does not exist.").arg(zel::toQString(p.destinationFile)));
    return CompleteDestinationMissing;
  }
  if (memo) memo->clear();
  log(tr("File validating ..."));
  const std::vector<std::string> lines = splitLines(zel::readFile(p.destinationFile));
  std::uint8_t format = FormatNone;
  if (!completionFormat(lines, format)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("The file is not a Zelvora file! CANCEL!"));
    return CompleteNotZelvoraFile;
  }
  log(tr("File validated"));

  zel::MemTable ownTable{"T_Places"};
  zel::MemTable& table = s.table ? *s.table : ownTable;
  // Without places there is nothing to complete, and an empty completed file must never
  // take the place of the site's backup.
  auto noPlaces = [&](const std::string& placesFile) {
    if (zel::fileExists(placesFile) && table.recordCount() > 0) return false;
    // Without a name there is nothing to show in brackets.
    const QString text = placesFile.empty()
                             ? tr("No TNG places file is named: nothing was completed.")
                             : tr("The TNG places file is missing or empty: nothing was completed.\n\n(%1)")
                                   .arg(zel::toQString(placesFile));
    log(placesFile.empty() ? text : tr("The TNG places file is missing or empty: nothing was completed."));
    zel::ui().message(nullptr, zel::MsgType::Error, text);
    return true;
  };
  QString warning;
  switch (s.mode) {
    case TngCompleteMode::Ftp: {
      const std::string placesFile = tngPlacesFileOrDefault(p.tngPlacesFile, s.dataFolder);
      TngFtpSession session;
      struct Closer {
        TngFtpSession& s;
        ~Closer() { s.disconnect(); }
      } closer{session};
      downloadTngPlacesFile(session, s.ftp, placesFile, false, memo);
      const bool connected = session.connected();
      loadTPlaces(table, placesFile, memo);
      if (noPlaces(placesFile)) return CompletePlacesFileMissing;
      log(tr("Start completing"));
      if (format != FormatNone) {
        completeTable(table, readCompletionRecords(lines, format), format, s.treeId, memo);
        if (!uploadCompletedPlaces(session, table, placesFile) && connected)
          warning = tr("Nothing was uploaded: there is no TNG places file.");
      }
      session.disconnect();
      if (!connected) warning = tr("Nothing was uploaded: the FTP server was not connected.");
      log(tr("End completing"));
      break;
    }
    case TngCompleteMode::Sql:
      completeBySql(readCompletionRecords(lines, format), format, s, memo);
      break;
    case TngCompleteMode::LocalFile:
      if (format != FormatNone) {
        prepareTPlaces(table);
        table.emptyTable();
        if (zel::fileExists(p.tngPlacesFile)) loadTPlaces(table, p.tngPlacesFile, memo);
        if (noPlaces(p.tngPlacesFile)) return CompletePlacesFileMissing;
        log(tr("Start completing"));
        completeTable(table, readCompletionRecords(lines, format), format, s.treeId, memo);
        const std::string completed = completedPlacesFileName(p.tngPlacesFile);
        zel::writeFileAtomic(completed, tngPlacesText(table));
        log(tr("End completing"));
        log(tr("Completed places file saved: %1").arg(zel::toQString(completed)));
      }
      break;
  }
  if (warning.isEmpty()) {
    zel::ui().message(nullptr, zel::MsgType::Information, tr("Successfully finished!"));
  } else {
    log(warning);
    zel::ui().message(nullptr, zel::MsgType::Warning,
                      tr("Finished, but the TNG site was not changed!") + "\n\n" + warning);
  }
  return CompleteDone;
}
