#include "app/core/tng/TngPlacesFile.h"

#include "app/core/gedcom/GedcomConverter.h"

#include "platform/DelimitedText.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_TNG_PlacesU", text); }

// A size or record number in a message, grouped as the program's language writes it.
QString countText(std::uint64_t n) { return zel::toQString(zel::formatCount(static_cast<std::int64_t>(n))); }

constexpr int ColumnCount = 8;
constexpr int IdColumn = 0, LongitudeColumn = 3, LatitudeColumn = 4, ZoomColumn = 5, LevelColumn = 6;

// The widths the site's table gives are not imposed: values are kept whole, so that they
// can go back to the site as they came. Zoom and place level hold whole numbers but are
// kept as the site wrote them ("05" stays "05").
std::vector<zel::FieldDef> placesFields() {
  auto text = [](const char* name, int size) { return zel::fieldDef(name, zel::FieldType::String, size); };
  return {zel::fieldDef("ID", zel::FieldType::Integer),
          text("Stammbaum", 20),
          text("Ort", 100),
          text("LNG", 100),
          text("LAT", 100),
          text("Zoom", 0),
          text("Ortsebene", 0),
          text("Notiz", 20),
          text(TngFurtherColumnsField, 0)};
}

// Where a fault lies: the file (when it has a name) and the record.
QString recordPlace(const std::string& fileName, std::size_t record) {
  if (fileName.empty()) return tr("TNG places file, record %1").arg(countText(record));
  return tr("TNG places file \"%1\", record %2").arg(zel::toQString(fileName)).arg(countText(record));
}

[[noreturn]] void notANumber(const std::string& fileName, std::size_t record, const std::string& text,
                             const std::string& field) {
  throw std::runtime_error(
      zel::fromQString(tr("%1: \"%2\" in the column %3 is not a whole number.")
                           .arg(recordPlace(fileName, record), zel::excerpt(text), QString::fromStdString(field))));
}

[[noreturn]] void notACoordinate(const std::string& fileName, std::size_t record, const std::string& text,
                                 const std::string& field) {
  throw std::runtime_error(
      zel::fromQString(tr("%1: \"%2\" in the column %3 is not a valid floating point value.")
                           .arg(recordPlace(fileName, record), zel::excerpt(text), QString::fromStdString(field))));
}

}  // namespace

void prepareTngPlaces(zel::MemTable& table) {
  if (table.fieldCount() == 0) table.setFieldDefs(placesFields());
  if (!table.active()) table.open();
}

void readTngPlaces(zel::MemTable& table, std::string_view data, const std::string& fileName) {
  if (data.size() > MaxTngPlacesFileSize)
    throw std::runtime_error(zel::fromQString(tr("The TNG places file is too large (%1 bytes, at most %2 allowed).")
                                                  .arg(countText(data.size()))
                                                  .arg(countText(MaxTngPlacesFileSize))));
  prepareTngPlaces(table);
  const auto& defs = table.fieldDefs();
  const int fields = table.fieldCount();
  const int columns = std::min(fields, ColumnCount);
  const int restField = table.fieldIndex(TngFurtherColumnsField);
  // A record costs the same memory whatever the length of its line: lines far shorter than
  // any the site writes would make a small file take memory out of all proportion.
  // The lines are counted before any record is made, so such a file is refused at once.
  const std::size_t maxRecords = 4096 + data.size() / 16;
  const std::size_t n = data.size();
  std::size_t count = 0;
  zel::DelimitedRecords counted(data);
  for (std::string_view line; counted.next(line);)
    if (++count > maxRecords)
      throw std::runtime_error(zel::fromQString(tr("%1: the file holds more records than its size of %2 bytes allows.")
                                                    .arg(recordPlace(fileName, count))
                                                    .arg(countText(n))));
  std::vector<std::vector<zel::Value>> records;
  records.reserve(count);
  // Values by position; the text after the comma that ends the eighth value is kept whole.
  zel::DelimitedFormat format;
  format.afterQuote = zel::DelimitedFormat::AfterQuote::UpToDelimiter;
  format.maxFields = ColumnCount;
  zel::DelimitedFieldSplitter splitter(format);
  zel::DelimitedRecords lines(data);
  for (std::string_view line; lines.next(line);) {
    // A text file the site writes holds no NUL byte: such a file is binary data, and a value
    // cut at the NUL would reach the site or a message cut short.
    if (line.find('\0') != std::string_view::npos)
      throw std::runtime_error(
          zel::fromQString(tr("%1: the record holds a NUL byte, which a TNG places file never holds (the file is "
                              "binary data, not the site's text).")
                               .arg(recordPlace(fileName, records.size() + 1))));
    std::vector<zel::Value> row(static_cast<std::size_t>(fields));
    const auto& values = splitter.split(line);
    for (std::size_t col = 0; col < values.size() && col < static_cast<std::size_t>(columns); ++col)
      if (!values[col].null) row[col] = std::string(values[col].text);
    if (splitter.rest() && restField >= 0) row[static_cast<std::size_t>(restField)] = std::string(*splitter.rest());
    for (int col : {IdColumn, ZoomColumn, LevelColumn}) {
      if (col >= columns) continue;
      auto& value = row[static_cast<std::size_t>(col)];
      auto* text = std::get_if<std::string>(&value);
      if (!text) continue;
      if (text->empty()) {
        value = zel::Value{};
        continue;
      }
      auto number = zel::parseInt(*text);
      if (!number) notANumber(fileName, records.size() + 1, *text, defs[static_cast<std::size_t>(col)].name);
      if (zel::isIntegerType(defs[static_cast<std::size_t>(col)].type)) value = *number;
    }
    // Coordinates stay text as the site wrote them, but only numbers within their range.
    for (auto [col, axis] : {std::pair{LatitudeColumn, zel::CoordinateAxis::Latitude},
                             std::pair{LongitudeColumn, zel::CoordinateAxis::Longitude}}) {
      if (col >= columns) continue;
      const auto* text = std::get_if<std::string>(&row[static_cast<std::size_t>(col)]);
      if (text && !text->empty() && !zel::parseCoordinate(*text, axis))
        notACoordinate(fileName, records.size() + 1, *text, defs[static_cast<std::size_t>(col)].name);
    }
    records.push_back(std::move(row));
  }
  table.emptyTable();
  table.appendRows(std::move(records));
}

void loadTngPlaces(zel::MemTable& table, const std::string& fileName, StatusSink* statusSink) {
  statusLine(statusSink, tr("Places loading ..."));
  prepareTngPlaces(table);
  table.emptyTable();
  if (zel::fileExists(fileName)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    if (!ec && size > MaxTngPlacesFileSize)
      throw std::runtime_error(
          zel::fromQString(tr("The TNG places file \"%1\" is too large (%2 bytes, at most %3 allowed).")
                               .arg(zel::toQString(fileName))
                               .arg(countText(size))
                               .arg(countText(MaxTngPlacesFileSize))));
    readTngPlaces(table, zel::readFile(fileName), fileName);
  }
  statusLine(statusSink, tr("Places loaded"));
}
