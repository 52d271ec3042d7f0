#include "app/core/tng/TngCompletion.h"

#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/gedcom/GedcomText.h"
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
#include <optional>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_TNG_CompletionU", text); }

// Lettered coordinate back to signed decimal: the letter for the positive side is dropped,
// any other letter dropped and "-" put in front. `atEnd`: the letter stands last (EL). A
// letter with no number is no coordinate: "".
std::string signedCoordinate(std::string value, char positive, bool atEnd) {
  if (value.size() < 2) return {};
  const char letter = atEnd ? value.back() : value.front();
  if (atEnd)
    value.pop_back();
  else
    value.erase(0, 1);
  return letter == positive ? value : "-" + value;
}

// One line of the converted file by level and tag, as the load and the conversion read it; a
// cross-reference after the level is passed over ("0 @P1@ _LOC" has the tag "_LOC").
GedcomLineParts completionLine(std::string_view text) {
  GedcomLineParts line = splitGedcomLine(text);
  if (line.level >= 0 && isCrossReference(line.tag)) {
    const std::string_view rest = line.value;
    splitAfterCrossReference(rest, line.tag, line.value);
  }
  return line;
}

// The format a marker word names, by its rank (a later conversion's marker wins); None for
// a word that is none.
ConvertFormat markerFormat(std::string_view word) {
  for (ConvertFormat f : {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng})
    if (word.size() == 3 + convertFormatName(f).size() && word.substr(0, 3) == "ZV_" &&
        word.substr(3) == convertFormatName(f))
      return f;
  return ConvertFormat::None;
}

}  // namespace

bool completionFormat(const std::vector<std::string_view>& lines, ConvertFormat& format) {
  format = ConvertFormat::None;
  bool inHead = false, inGedc = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view text = lines[i];
    if (i == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const GedcomLineParts line = completionLine(text);
    if (line.level < 0) continue;
    if (line.level == 0) {
      if (inHead) break;  // the header record has ended
      inHead = zel::equalsIgnoreCase(line.tag, "HEAD");
      continue;
    }
    if (!inHead) continue;
    if (line.level == 1) {
      inGedc = zel::equalsIgnoreCase(line.tag, "GEDC");
    } else if (line.level == 2 && inGedc && zel::equalsIgnoreCase(line.tag, "VERS")) {
      // The conversion appends its marker to the version; a file converted again carries two.
      for (std::size_t at = 0; at < line.value.size();) {
        const std::size_t end = std::min(line.value.find_first_of(" \t\r\n", at), line.value.size());
        const ConvertFormat f = markerFormat(line.value.substr(at, end - at));
        if (f > format) format = f;
        at = end + 1;
      }
    }
  }
  return format != ConvertFormat::None;
}

namespace {

std::string trimmedText(std::string_view value) { return std::string(zel::trimmed(value)); }

// The places of the records "0 _PLAC_DEFN" (PLAC_DEFN and TNG): the record's first place
// line at level 1, the MAP with LATI and LONG below it, and in TNG its "_TNG" block with
// ZOOM, PLACELEVEL and NOTES; other lines of the record, at any level, are passed over.
void readPlaceDefinitions(const std::vector<std::string_view>& lines, bool tng, std::vector<TngPlaceUpdate>& records) {
  const std::size_t n = lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const GedcomLineParts head = completionLine(lines[i]);
    if (head.level != 0 || head.tag != "_PLAC_DEFN") continue;
    TngPlaceUpdate u;
    bool havePlace = false, underPlace = false, haveLatitude = false, haveLongitude = false;
    bool firstMap = false, firstTng = false, mapSeen = false, tngSeen = false;  // the open level-2 structure
    for (; i + 1 < n; ++i) {
      const GedcomLineParts line = completionLine(lines[i + 1]);
      if (line.level == 0) break;
      if (line.level < 0) continue;
      if (line.level == 1) {
        std::string_view value;
        underPlace = !havePlace && isPlaceLine(line, value);
        if (underPlace) {
          havePlace = true;
          u.place = std::string(placeTextOf(value));
        }
        continue;
      }
      if (!underPlace) continue;
      if (line.level == 2) {
        firstMap = line.tag == "MAP" && !mapSeen;
        firstTng = line.tag == "_TNG" && !tngSeen;
        mapSeen = mapSeen || line.tag == "MAP";
        tngSeen = tngSeen || line.tag == "_TNG";
        continue;
      }
      if (line.level != 3) continue;
      if (firstMap && line.tag == "LATI" && !haveLatitude) {
        haveLatitude = true;
        u.latitude = signedCoordinate(trimmedText(line.value), 'N', false);
      } else if (firstMap && line.tag == "LONG" && !haveLongitude) {
        haveLongitude = true;
        u.longitude = signedCoordinate(trimmedText(line.value), 'E', false);
      } else if (tng && firstTng && line.tag == "ZOOM") {
        u.zoom = trimmedText(line.value);
      } else if (tng && firstTng && line.tag == "PLACELEVEL") {
        u.placelevel = trimmedText(line.value);
      } else if (tng && firstTng && line.tag == "NOTES") {
        u.notes = std::string(line.value);
      }
    }
    if (!u.place.empty() && !u.latitude.empty() && !u.longitude.empty()) records.push_back(std::move(u));
  }
}

// The places of the records "0 @..@ _LOC" (EL): the record's first NAME and first MAP at
// level 1, the MAP's value latitude and longitude separated by a blank, lettered at their end.
void readLocations(const std::vector<std::string_view>& lines, std::vector<TngPlaceUpdate>& records) {
  const std::size_t n = lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const GedcomLineParts head = completionLine(lines[i]);
    if (head.level != 0 || head.tag != "_LOC") continue;
    std::optional<std::string> name, map;
    for (; i + 1 < n; ++i) {
      const GedcomLineParts line = completionLine(lines[i + 1]);
      if (line.level == 0) break;
      if (line.level != 1) continue;
      if (!name && line.tag == "NAME") name = std::string(placeTextOf(line.value));
      if (!map && line.tag == "MAP") map = trimmedText(line.value);
    }
    if (!name || name->empty() || !map) continue;
    const std::size_t blank = map->find(' ');
    if (blank == std::string::npos) continue;
    TngPlaceUpdate u;
    u.place = *name;
    u.latitude = signedCoordinate(map->substr(0, blank), 'N', true);
    u.longitude = signedCoordinate(trimmedText(std::string_view(*map).substr(blank + 1)), 'E', true);
    if (u.latitude.empty() || u.longitude.empty()) continue;
    records.push_back(std::move(u));
  }
}

// The places of 551: every place line, at whatever level and in whatever record, with the
// LATI and LONG of the first MAP right below it. The first place of each text with both
// values counts; place texts that differ only in letter case count as one. In the order of
// the place texts.
void readPlaceMaps(const std::vector<std::string_view>& lines, std::vector<TngPlaceUpdate>& records) {
  std::map<std::string, TngPlaceUpdate> places;  // case key -> place
  std::string key;
  struct Open {
    long long placeLevel = -1;  // the place line's level, -1: none open
    long long mapLevel = -1;    // its first MAP's level, -1: none open
    bool mapSeen = false;
    std::optional<std::string> latitude, longitude;
    std::string place;
  } open;
  auto closeMap = [&] {
    if (open.mapLevel < 0) return;
    open.mapLevel = -1;
    if (!open.latitude || !open.longitude) return;
    placeCaseKey(open.place, key);
    TngPlaceUpdate u;
    u.place = open.place;
    u.latitude = signedCoordinate(*open.latitude, 'N', false);
    u.longitude = signedCoordinate(*open.longitude, 'E', false);
    if (u.place.empty() || u.latitude.empty() || u.longitude.empty()) return;
    places.try_emplace(key, std::move(u));
  };
  for (std::string_view text : lines) {
    const GedcomLineParts line = completionLine(text);
    if (line.level < 0) continue;
    if (open.mapLevel >= 0 && line.level <= open.mapLevel) closeMap();
    if (open.placeLevel >= 0 && line.level <= open.placeLevel) open.placeLevel = -1;
    std::string_view value;
    if (isPlaceLine(line, value)) {
      open = Open{};
      open.placeLevel = line.level;
      open.place = std::string(placeTextOf(value));
    } else if (open.placeLevel >= 0 && line.level == open.placeLevel + 1 && line.tag == "MAP" && !open.mapSeen) {
      open.mapSeen = true;
      open.mapLevel = line.level;
    } else if (open.mapLevel >= 0 && line.level == open.mapLevel + 1) {
      if (line.tag == "LATI" && !open.latitude) open.latitude = trimmedText(line.value);
      if (line.tag == "LONG" && !open.longitude) open.longitude = trimmedText(line.value);
    }
  }
  closeMap();
  for (auto& [k, u] : places) records.push_back(std::move(u));
}

}  // namespace

std::vector<TngPlaceUpdate> readCompletionRecords(const std::vector<std::string_view>& lines, ConvertFormat format) {
  std::vector<TngPlaceUpdate> records;
  switch (format) {
    case ConvertFormat::El:
      readLocations(lines, records);
      break;
    case ConvertFormat::Gedcom551:
      readPlaceMaps(lines, records);
      break;
    case ConvertFormat::PlacDefn:
    case ConvertFormat::Tng:
      readPlaceDefinitions(lines, format == ConvertFormat::Tng, records);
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

// Logs a place of the converted file: completed ("> " and the place), or not found among the
// site's places.
void logPlace(StatusSink* sink, const TngPlaceUpdate& u, bool completed) {
  statusLine(sink, completed ? "> " + zel::toQString(u.place)
                             : tr("No match among the TNG places, not completed: %1").arg(zel::toQString(u.place)));
}

// Returns the number of places completed (found in the table).
std::size_t completeTable(zel::MemTable& table, const std::vector<TngPlaceUpdate>& records, ConvertFormat format,
                          const std::string& treeID, StatusSink* sink) {
  std::size_t completed = 0;
  const int place = table.field("Ort"), tree = table.field("Stammbaum");
  for (const TngPlaceUpdate& u : records) {
    // Looked up first, so that the log line stands before the change (and before its error).
    bool found = false;
    for (std::size_t row = 0; row < table.recordCount() && !found; ++row)
      found = !table.isNullAt(row, place) && table.asString(row, place) == u.place &&
              (treeID.empty() || table.asString(row, tree) == treeID);
    logPlace(sink, u, found);
    if (!found) continue;
    completePlaceRow(table, u, treeID, format == ConvertFormat::Tng);
    ++completed;
  }
  return completed;
}

// Empty zoom and place level go to the site as NULL: its columns hold whole numbers.
zel::SqlValue numberOrNull(const std::string& v) {
  if (v.empty()) return std::monostate{};
  return v;
}

// False when the database could not be connected (after the error box): nothing completed.
// Each place is looked up first; only a place that the site's table holds gets its update, so
// a file whose places are none of the site's sends no update. `completed`: the number of
// places whose update the server executed; `failed`: the statements it did not run.
bool completeBySql(const std::vector<TngPlaceUpdate>& records, ConvertFormat format, const CompleteSources& s,
                   StatusSink* sink, std::size_t& completed, std::size_t& failed) {
  completed = 0;
  failed = 0;
  auto log = [sink](const QString& line) { statusLine(sink, line); };
  log(tr("SQL: Database connecting ..."));
  TngDatabaseConnection connection = connectTngDatabase(s.sql);
  if (!connection) {
    log(tr("SQL: Database NOT CONNECTED: %1").arg(QString::fromStdString(connection.error)));
    sqlShowNotConnected(connection.error);
    return false;
  }
  TngDatabaseSession& session = *connection.session;
  log(tr("SQL: Database connected"));
  sqlReleaseResult(session);
  log(tr("Start completing"));
  const bool withTree = !s.treeId.empty();
  const bool tng = format == ConvertFormat::Tng;
  const std::string count = sqlCountByPlaceStatement(withTree);
  const std::string update = sqlUpdateByPlaceStatement(withTree, tng);
  // Runs a statement; false (logged) when the server did not run it.
  auto run = [&](const std::string& sql, const std::vector<zel::SqlValue>& params, std::string* firstValue) {
    zel::MySqlOutcome outcome = session.client().query(sql, params);
    session.result = std::move(outcome.rows);
    if (firstValue && session.result && session.result->rowCount() > 0 && session.result->fieldCount() > 0)
      *firstValue = session.result->row(0)[0].value_or(std::string());
    session.result.reset();
    if (!outcome.executed) {
      ++failed;
      log(tr("SQL: Update failed: %1").arg(zel::excerpt(session.client().lastError())));
    }
    return outcome.executed;
  };
  for (const TngPlaceUpdate& u : records) {
    std::vector<zel::SqlValue> where{u.place};
    if (withTree) where.emplace_back(s.treeId);
    std::string rows;
    if (!run(count, where, &rows)) continue;
    const bool found = !rows.empty() && rows != "0";
    logPlace(sink, u, found);
    if (!found) continue;
    std::vector<zel::SqlValue> params{u.longitude, u.latitude};
    if (tng) {
      params.push_back(numberOrNull(u.zoom));
      params.push_back(numberOrNull(u.placelevel));
      params.emplace_back(u.notes);
    }
    params.insert(params.end(), where.begin(), where.end());
    if (run(update, params, nullptr)) ++completed;
  }
  log(tr("End completing"));
  if (failed > 0)
    log(QCoreApplication::translate("Routinen_TNG_CompletionU", "SQL: %Ln update(s) failed", nullptr,
                                    static_cast<int>(std::min<std::size_t>(failed, INT_MAX))));
  log(tr("SQL: Database disconnecting ..."));
  if (session.disconnect()) log(tr("SQL: Database disconnected"));
  return true;
}

}  // namespace

CompleteResult completeTngPlaces(const ConvertParameters& p, const CompleteSources& s) {
  StatusSink* sink = p.statusSink;
  auto log = [sink](const QString& line) { statusLine(sink, line); };
  // The file to complete is the one the page names "Source file": the file a conversion
  // wrote. An empty field and a missing file each get their own message.
  if (p.destinationFile.empty()) {
    zel::ui().message(nullptr, zel::MsgType::Error,
                      tr("No source file is chosen: the field \"Source file\" is empty. Choose the GEDCOM file that "
                         "the conversion wrote."));
    return CompleteResult::DestinationMissing;
  }
  if (!zel::fileExists(p.destinationFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error,
                      tr("The source file \"%1\" does not exist.").arg(zel::toQString(p.destinationFile)));
    return CompleteResult::DestinationMissing;
  }
  if (sink) sink->clear();
  log(tr("File validating ..."));
  const std::string converted = zel::readFile(p.destinationFile);
  const std::vector<std::string_view> lines = zel::splitLines(converted);
  ConvertFormat format = ConvertFormat::None;
  if (!completionFormat(lines, format)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("The file is not a Zelvora file! CANCEL!"));
    return CompleteResult::NotZelvoraFile;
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
  // The places with coordinates in the converted file, and how many of them were completed.
  // A file without any goes to no site: nothing is fetched, changed or written.
  const std::vector<TngPlaceUpdate> records = readCompletionRecords(lines, format);
  const std::size_t offered = records.size();
  std::size_t completed = 0, sqlFailed = 0;
  // What stays as it was when nothing was completed, for the box and the log.
  QString unchanged, unchangedLog;
  switch (s.mode) {
    case TngPlacesMode::Ftp: {
      unchanged = unchangedLog = tr("Nothing was uploaded: the TNG site's places file stays as it was.");
      if (offered == 0) break;
      const std::string placesFile = tngPlacesFileOrDefault(p.tngPlacesFile, s.dataFolder);
      TngFtpSession session;  // closed when the run ends, also by an error
      if (const TngPlacesFetched fetch = downloadTngPlacesFile(session, s.ftp, placesFile, false, sink); !fetch) {
        const QString text = tr("The places of the TNG site could not be fetched, so nothing was completed.");
        log(text);
        zel::ui().message(nullptr, zel::MsgType::Error, text + "\n\n" + fetch.failure);
        return CompleteResult::SiteNotReached;
      }
      const bool connected = session.connected();
      loadTngPlaces(table, placesFile, sink);
      if (noPlaces(placesFile)) return CompleteResult::PlacesFileMissing;
      log(tr("Start completing"));
      completed = completeTable(table, records, format, s.treeId, sink);
      // Only a table with completed places replaces the site's file.
      if (completed > 0 && !uploadCompletedPlaces(session, table, placesFile) && connected)
        warning = tr("Nothing was uploaded: there is no TNG places file.");
      session.disconnect();
      if (completed > 0 && !connected) warning = tr("Nothing was uploaded: the FTP server was not connected.");
      log(tr("End completing"));
      break;
    }
    case TngPlacesMode::Sql:
      unchanged = unchangedLog = tr("No update was sent to the TNG site's database.");
      if (offered > 0 && !completeBySql(records, format, s, sink, completed, sqlFailed))
        return CompleteResult::SiteNotReached;
      break;
    case TngPlacesMode::LocalFile: {
      const std::string completedFile = completedPlacesFileName(p.tngPlacesFile);
      unchanged = tr("The completed places file was not written; an earlier one stays as it was.\n\n(%1)")
                      .arg(zel::toQString(completedFile));
      unchangedLog = tr("Completed places file not written: %1").arg(zel::toQString(completedFile));
      if (offered == 0) break;
      prepareTngPlaces(table);
      table.emptyTable();
      if (zel::fileExists(p.tngPlacesFile)) loadTngPlaces(table, p.tngPlacesFile, sink);
      if (noPlaces(p.tngPlacesFile)) return CompleteResult::PlacesFileMissing;
      log(tr("Start completing"));
      completed = completeTable(table, records, format, s.treeId, sink);
      log(tr("End completing"));
      if (completed > 0) {
        zel::writeFileAtomic(completedFile, tngPlacesText(table));
        log(tr("Completed places file saved: %1").arg(zel::toQString(completedFile)));
      }
      break;
    }
  }
  // A run that completed no place says so, why, and that it changed nothing.
  if (completed == 0) {
    QString why;
    if (offered == 0)
      why = tr("The file holds no place with coordinates.");
    else if (sqlFailed > 0)
      why = tr("No update of the site's places could be executed.");
    else
      why = tr("None of the file's places with coordinates is among the TNG places.");
    log(tr("No place was completed: %1").arg(why));
    log(unchangedLog);
    zel::ui().message(nullptr, zel::MsgType::Warning,
                      tr("Finished, but no place was completed!") + "\n\n" + why + "\n\n" + unchanged);
    return CompleteResult::Done;
  }
  const QString count = QCoreApplication::translate("Routinen_TNG_CompletionU", "%Ln place(s) completed.", nullptr,
                                                    static_cast<int>(std::min<std::size_t>(completed, INT_MAX)));
  log(count);
  if (warning.isEmpty()) {
    zel::ui().message(nullptr, zel::MsgType::Information, tr("Successfully finished!") + "\n\n" + count);
  } else {
    log(warning);
    zel::ui().message(nullptr, zel::MsgType::Warning,
                      tr("Finished, but the TNG site was not changed!") + "\n\n" + warning);
  }
  return CompleteResult::Done;
}
