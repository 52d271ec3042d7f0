#include "platform/TableFile.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cstring>

#include <unordered_map>

#include "platform/DelimitedText.h"
#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/Numbers.h"
#include "platform/TableValues.h"
#include "platform/TextCodec.h"

namespace zel {

using namespace detail;

// ---------------------------------------------------------------------------------------
// Table-file format: writing

namespace {

std::string fieldDefinitionText(const FieldDef& f) {
  std::string s = f.name;
  s += '=';
  s += fieldTypeName(f.type);
  s += ',';
  s += std::to_string(f.size);
  s += ',';
  appendQuoted(s, f.displayName());
  s += ',';
  appendQuoted(s, f.editMask);
  s += ',';
  s += std::to_string(f.displayWidth);
  if (f.required) s += ",REQ";
  if (f.readOnly) s += ",RO";
  if (f.invisible) s += ",INV";
  s += ',';
  // The kind is written bare, as the format has it ("Data", "InternalCalc", ...); a kind read
  // from a crafted file with other characters (a delimiter, a quote, a blank) is quoted, so that
  // it reads back as the same one item.
  const std::string kind = f.kind.empty() ? std::string("Data") : f.kind;
  const bool bare = kind != "REQ" && kind != "RO" && kind != "INV" && std::all_of(kind.begin(), kind.end(), [](char c) {
                      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                    });
  if (!bare)
    appendQuoted(s, kind);
  else
    s += kind;
  s += ',';
  appendQuoted(s, f.defaultExpr);
  return s;
}

void endLine(std::string& out, const CsvFormat& fmt) {
  if (fmt.recordDelimiter != '\0') out += fmt.recordDelimiter;
  out += "\r\n";
}

void appendFieldValue(std::string& out, const FieldDef& f, const Value& v, const CsvFormat& fmt, std::string& scratch) {
  FieldType t = f.type;
  switch (v.index()) {
    case 0:
      return;  // null: nothing between the delimiters
    case 1: {
      const std::string& s = std::get<std::string>(v);
      if (isBinaryType(t)) {
        QByteArray b = QByteArray(s.data(), static_cast<qsizetype>(s.size())).toBase64();
        appendQuoted(out, std::string_view(b.constData(), static_cast<std::size_t>(b.size())), fmt.quote);
      } else {
        appendQuoted(out, s, fmt.quote, isEscapedTextType(t) ? QuotedText::OneLine : QuotedText::Plain);
      }
      return;
    }
    case 2: {
      char buf[32];
      auto r = std::to_chars(buf, buf + sizeof buf, std::get<std::int64_t>(v));
      appendQuoted(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), fmt.quote);
      return;
    }
    case 3: {
      double d = std::get<double>(v);
      if (isDateType(t)) {
        scratch = formatDateValue(t, d);
      } else {
        scratch = formatFloat(d);
        if (fmt.localFormat)
          for (char& c : scratch)
            if (c == '.') c = localeDecimalSeparator();
      }
      appendQuoted(out, scratch, fmt.quote);
      return;
    }
    case 4:
      appendQuoted(out, std::get<bool>(v) ? fmt.trueText : fmt.falseText, fmt.quote);
      return;
  }
}

// Appends the values of a record and its record delimiter; returns their length, the length
// of the line as the reader measures it.
std::size_t appendRecordLine(std::string& out, const MemTable& table, std::size_t row, const CsvFormat& fmt,
                             std::string& scratch) {
  const std::size_t start = out.size();
  const auto& fields = table.fieldDefs();
  const int n = table.fieldCount();
  for (int i = 0; i < n; ++i) {
    if (i) out += fmt.fieldDelimiter;
    appendFieldValue(out, fields[static_cast<std::size_t>(i)], table.get(row, i), fmt, scratch);
  }
  if (fmt.recordDelimiter != '\0') out += fmt.recordDelimiter;
  return out.size() - start;
}

}  // namespace

std::string writeTable(const MemTable& table, const CsvFormat& fmt) {
  const auto& fields = table.fieldDefs();
  std::string out;
  out.reserve(256 + table.recordCount() * (fields.size() * 12 + 16));
  if (fmt.writeDefinitions) {
    appendQuoted(out, "@@FILE VERSION@@", fmt.quote);
    out += fmt.fieldDelimiter;
    appendQuoted(out, "251", fmt.quote);
    out += "\r\n";
    appendQuoted(out, "@@TABLEDEF START@@", fmt.quote);
    out += "\r\n";
    for (const auto& f : fields) {
      appendQuoted(out, fieldDefinitionText(f), fmt.quote);
      out += "\r\n";
    }
    if (fmt.writeIndexDefinitions) {
      appendQuoted(out, "@@INDEXDEF START@@", fmt.quote);
      out += "\r\n";
      appendQuoted(out, "@@INDEXDEF END@@", fmt.quote);
      out += "\r\n";
    }
    appendQuoted(out, "@@TABLEDEF END@@", fmt.quote);
    out += "\r\n";
  }
  if (fmt.writeHeader) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) out += fmt.fieldDelimiter;
      appendQuoted(out, fields[i].displayName(), fmt.quote);
    }
    endLine(out, fmt);
  }
  std::string scratch;
  for (std::size_t r = 0; r < table.recordCount(); ++r) {
    const std::size_t length = appendRecordLine(out, table, r, fmt, scratch);
    if (length > fmt.maxLineLength)
      throw TableError("Record " + std::to_string(r + 1) + " is longer than " + std::to_string(fmt.maxLineLength) +
                       " bytes; the table file would not read back.");
    out += "\r\n";
    if (out.size() > fmt.maxFileSize)
      throw TableError("The table is too large for a table file (more than " + std::to_string(fmt.maxFileSize) +
                       " bytes); it would not read back.");
  }
  return out;
}

std::size_t recordLineLength(const MemTable& table, std::size_t row, const CsvFormat& fmt) {
  std::string line, scratch;
  return appendRecordLine(line, table, row, fmt, scratch);
}

// ---------------------------------------------------------------------------------------
// Table-file format: reading

namespace {

// The first field whose name or header name (its label) an earlier field already has as its
// name or header name, letter case ignored: a header line could not tell the two apart.
const FieldDef* firstAmbiguousHeader(const std::vector<FieldDef>& defs) {
  std::unordered_map<std::string, std::size_t> owner;
  owner.reserve(defs.size() * 2);
  for (std::size_t i = 0; i < defs.size(); ++i)
    for (const std::string& key : {lowerAscii(defs[i].name), lowerAscii(defs[i].displayName())}) {
      const auto [it, added] = owner.emplace(key, i);
      if (!added && it->second != i) return &defs[i];
    }
  return nullptr;
}
std::string unescapeText(std::string_view s) {
  if (!std::memchr(s.data(), '%', s.size())) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%' && i + 1 < s.size()) {
      switch (s[i + 1]) {
        case '0':
          out += '\0';
          ++i;
          continue;
        case 'n':
          out += '\n';
          ++i;
          continue;
        case 'c':
          out += '\r';
          ++i;
          continue;
        case '%':
          out += '%';
          ++i;
          continue;
        default:
          break;  // any other "%" stays as it is
      }
    }
    out += c;
  }
  return out;
}

// The text after "=" of a field definition is split into its items with blanks as separators
// of their own: a double-quoted item may hold commas, blanks and doubled quotes; any other
// item ends at a comma or a blank; blanks between items are skipped and each comma separates
// two items.
FieldDef parseFieldDefinition(std::string_view text) {
  std::size_t eq = text.find('=');
  FieldDef f;
  f.name = std::string(trimBlanks(text.substr(0, eq == std::string_view::npos ? text.size() : eq)));
  DelimitedFormat itemFormat;
  itemFormat.blanks = DelimitedFormat::Blanks::Separate;
  DelimitedFieldSplitter splitter(itemFormat);
  static const std::vector<DelimitedField> noItems;
  const std::vector<DelimitedField>& items =
      eq == std::string_view::npos ? noItems : splitter.split(text.substr(eq + 1));
  std::string typeName = items.empty() ? std::string() : std::string(items[0].text);
  auto type = fieldTypeFromName(typeName);
  if (!type || isUnusableType(*type))
    throw TableError("Unknown field type (" + typeName + ") in CSV file. (" + std::string(text) + ")");
  if (f.name.empty()) throw TableError("Field name missing in CSV file. (" + std::string(text) + ")");
  // A name that starts like the file's section markers would read back as a marker.
  if (f.name.rfind("@@", 0) == 0) throw TableError("Invalid field name in CSV file. (" + std::string(text) + ")");
  f.type = *type;
  if (items.size() > 1) {
    int size = 0;
    std::string_view st = trimBlanks(items[1].text);
    if (!st.empty() && (!parseUnsigned(st, size) || size > (1 << 24)))
      throw TableError("Invalid field size (" + std::string(items[1].text) + ") in CSV file. (" + std::string(text) +
                       ")");
    f.size = size;
  }
  if (items.size() > 2 && items[2].text != f.name) f.displayLabel = items[2].text;
  // The header line carries the label: one that starts like a section marker would read back
  // as that marker.
  if (f.displayLabel.rfind("@@", 0) == 0)
    throw TableError("Invalid field name in CSV file. (" + std::string(text) + ")");
  if (items.size() > 3) f.editMask = items[3].text;
  if (items.size() > 4) {
    int w = 0;
    if (parseUnsigned(trimBlanks(items[4].text), w)) f.displayWidth = w;
  }
  for (std::size_t i = 5; i < items.size(); ++i) {
    if (items[i].quoted) continue;
    if (items[i].text == "REQ")
      f.required = true;
    else if (items[i].text == "RO")
      f.readOnly = true;
    else if (items[i].text == "INV")
      f.invisible = true;
  }
  // From seven items on, the last is the default and the one before it the kind; with six,
  // the last is the kind.
  std::size_t kindItems = items.size();
  if (kindItems > 6) f.defaultExpr = items[--kindItems].text;
  f.kind = kindItems >= 6 ? std::string(items[kindItems - 1].text) : std::string("Data");
  return f;
}

// Reads a table file into a staging area: its structure, where it has definitions, and its
// records. They are committed to the table at the end, so a file that fails part-way leaves
// the table as it was.
class TableReader {
 public:
  TableReader(const MemTable& table, std::string_view data, const CsvFormat& fmt);
  void read();
  void commitTo(MemTable& table, ReadMode mode);

 private:
  // Before the definitions and between them and the data, the definitions of the fields and
  // of the indexes, the header line, the records.
  enum class Section { Preamble, TableDef, IndexDef, Header, Records };

  static DelimitedFormat delimitedFormat(const CsvFormat& fmt);
  void reserveRows();
  // A line before the data: the file version or the start of the definitions (true), or the
  // first line of the data (false), which then begins.
  bool readPreambleLine(std::string_view first);
  void readDefinitionLine(std::string_view first);
  void endDefinitions();
  void beginData();
  void readHeader(const std::vector<DelimitedField>& cells);
  void readRecord(const std::vector<DelimitedField>& cells);
  TableError lineTooLong() const;

  std::string_view data_;
  const CsvFormat& fmt_;
  std::vector<FieldDef> fields_;
  std::vector<FieldDef> newDefs_;
  bool replaceStructure_ = false;
  bool structureDone_ = false;
  std::vector<std::vector<Value>> rows_;
  std::vector<int> columns_;  // column -> field index or -1
  std::size_t valueCount_ = 0;
  Section section_ = Section::Preamble;
  DelimitedRecords lines_;
  DelimitedFieldSplitter parser_;
};

TableReader::TableReader(const MemTable& table, std::string_view data, const CsvFormat& fmt)
    : data_(data), fmt_(fmt), fields_(table.fieldDefs()), lines_(data, true), parser_(delimitedFormat(fmt)) {
  if (data.size() > fmt.maxFileSize)
    throw TableError("Table file too large (" + std::to_string(data.size()) + " bytes, at most " +
                     std::to_string(fmt.maxFileSize) + " allowed).");
  reserveRows();
}

DelimitedFormat TableReader::delimitedFormat(const CsvFormat& fmt) {
  DelimitedFormat delimited;
  delimited.quote = fmt.quote;
  delimited.fieldDelimiter = fmt.fieldDelimiter;
  delimited.recordDelimiter = fmt.recordDelimiter;
  return delimited;
}

// One row per line feed at most.
void TableReader::reserveRows() {
  std::size_t lf = 0;
  for (const char* q = data_.data();
       (q = static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(data_.data() + data_.size() - q))));
       ++q)
    ++lf;
  rows_.reserve(lf + 1);
}

TableError TableReader::lineTooLong() const {
  return TableError("Line " + std::to_string(lines_.recordNumber()) + " of the table file is longer than " +
                    std::to_string(fmt_.maxLineLength) + " bytes.");
}

void TableReader::read() {
  std::string_view line;
  while (lines_.next(line)) {
    if (line.size() > fmt_.maxLineLength) throw lineTooLong();
    const auto& cells = parser_.split(line);
    if (section_ == Section::Preamble || section_ == Section::TableDef || section_ == Section::IndexDef) {
      const std::string_view first = cells.empty() || cells[0].null ? std::string_view() : cells[0].text;
      if (section_ != Section::Preamble) {
        readDefinitionLine(first);
        continue;
      }
      if (readPreambleLine(first)) continue;
    }
    if (section_ == Section::Header) {
      readHeader(cells);
      continue;
    }
    readRecord(cells);
  }
  if (!structureDone_) {
    if (section_ == Section::TableDef || section_ == Section::IndexDef)
      throw TableError("Table definition in CSV file is not complete.");
    beginData();
  }
}

bool TableReader::readPreambleLine(std::string_view first) {
  if (first == "@@FILE VERSION@@") return true;
  if (first == "@@TABLEDEF START@@") {
    section_ = Section::TableDef;
    if (fmt_.readDefinitions) newDefs_.clear();
    return true;
  }
  beginData();
  section_ = fmt_.readHeader ? Section::Header : Section::Records;
  return false;
}

void TableReader::readDefinitionLine(std::string_view first) {
  if (first == "@@TABLEDEF END@@") {
    endDefinitions();
    section_ = Section::Preamble;
  } else if (first == "@@INDEXDEF START@@") {
    section_ = Section::IndexDef;
  } else if (first == "@@INDEXDEF END@@") {
    section_ = Section::TableDef;
  } else if (section_ == Section::TableDef && fmt_.readDefinitions) {
    if (newDefs_.size() >= fmt_.maxFields)
      throw TableError("The table file declares more than " + std::to_string(fmt_.maxFields) + " fields.");
    newDefs_.push_back(parseFieldDefinition(first));
  }
  // Index definitions are not kept: no table of the system declares one.
}

void TableReader::endDefinitions() {
  if (!fmt_.readDefinitions) return;
  if (const FieldDef* dup = firstAmbiguousHeader(newDefs_))
    throw TableError("Duplicate field name (" + dup->name + ") in CSV file.");
  fields_ = newDefs_;
  replaceStructure_ = true;
  rows_.clear();
}

void TableReader::beginData() {
  if (fields_.empty()) throw TableError("Couldnt determine field count for load.");
  structureDone_ = true;
}

// The header line gives the field of each column: display names (letter case ignored) to the
// first field that has each.
void TableReader::readHeader(const std::vector<DelimitedField>& cells) {
  std::unordered_map<std::string, int> byName;
  byName.reserve(fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i)
    byName.emplace(lowerAscii(fields_[i].displayName()), static_cast<int>(i));
  columns_.clear();
  columns_.reserve(cells.size());
  std::string key;
  for (const DelimitedField& c : cells) {
    int fi = -1;
    if (!c.null) {
      key.assign(c.text);
      for (char& ch : key)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      if (auto it = byName.find(key); it != byName.end()) fi = it->second;
    }
    columns_.push_back(fi);
  }
  // A header that names no field is no header of this table (a file whose beginning
  // is lost, say): reading on would keep none of its values.
  if (std::none_of(columns_.begin(), columns_.end(), [](int fi) { return fi >= 0; }))
    throw TableError("The header line of the table file (line " + std::to_string(lines_.recordNumber()) +
                     ") names none of its fields.");
  section_ = Section::Records;
}

void TableReader::readRecord(const std::vector<DelimitedField>& cells) {
  if (!fmt_.readHeader && columns_.empty()) {
    for (std::size_t i = 0; i < fields_.size(); ++i) columns_.push_back(static_cast<int>(i));
  }
  // Every record holds a value per field, however short its line: a file whose lines are
  // far shorter than its field count would need memory out of all proportion to its size.
  valueCount_ += fields_.size();
  if (valueCount_ > data_.size() + fmt_.maxValuesBeyondSize)
    throw TableError("The records of the table file are too short for its " + std::to_string(fields_.size()) +
                     " fields (line " + std::to_string(lines_.recordNumber()) + ").");
  std::vector<Value> row(fields_.size());
  const std::size_t n = std::min(cells.size(), columns_.size());
  for (std::size_t ci = 0; ci < n; ++ci) {
    int fi = columns_[ci];
    const DelimitedField& c = cells[ci];
    if (fi < 0 || c.null) continue;
    const FieldDef& f = fields_[static_cast<std::size_t>(fi)];
    std::string_view s = c.text;
    Value& v = row[static_cast<std::size_t>(fi)];
    if (isEscapedTextType(f.type)) {
      v = unescapeText(s);
    } else if (isBinaryType(f.type)) {
      QByteArray b = QByteArray::fromBase64(QByteArray(s.data(), static_cast<qsizetype>(s.size())));
      v = std::string(b.constData(), static_cast<std::size_t>(b.size()));
    } else {
      v = valueFromText(f, s, fmt_.localFormat, fmt_.trueText);
    }
  }
  rows_.push_back(std::move(row));
}

void TableReader::commitTo(MemTable& table, ReadMode mode) {
  if (replaceStructure_) {
    table.close();
    table.setFieldDefs(fields_);
  } else if (mode == ReadMode::Replace) {
    table.emptyTable();
  }
  table.appendRows(std::move(rows_));
  if (replaceStructure_) table.open();
}

}  // namespace

void readTable(MemTable& table, std::string_view data, const CsvFormat& fmt) {
  readTable(table, data, fmt, ReadMode::Append);
}

void readTable(MemTable& table, std::string_view data, const CsvFormat& fmt, ReadMode mode) {
  TableReader reader(table, data, fmt);
  reader.read();
  reader.commitTo(table, mode);
}

void saveTableToFile(const MemTable& table, const std::string& fileName, const CsvFormat& fmt) {
  writeFileAtomic(fileName, writeTable(table, fmt));
}

namespace {

// The whole file in one buffer of its size, read in one pass; a file over the format's size
// bound is refused before anything is read.
std::string readTableFile(const std::string& fileName, const CsvFormat& fmt) {
  InputFile file(fileName);
  const std::uint64_t size = file.size();
  if (size > fmt.maxFileSize)
    throw TableError("Table file \"" + fileName + "\" is too large (" + std::to_string(size) + " bytes).");
  std::string data;
  data.resize(static_cast<std::size_t>(size));
  std::size_t used = 0;
  char more[1 << 12];
  for (;;) {
    // Into the buffer while it has room; then in pieces, for a file that grows while read.
    const bool room = used < data.size();
    const std::size_t n = room ? file.read(data.data() + used, data.size() - used) : file.read(more, sizeof more);
    if (n == 0) break;
    if (room) {
      used += n;
      continue;
    }
    if (data.size() + n > fmt.maxFileSize)
      throw TableError("Table file \"" + fileName + "\" is too large (more than " + std::to_string(fmt.maxFileSize) +
                       " bytes).");
    data.append(more, n);
    used = data.size();
  }
  data.resize(used);
  return data;
}

}  // namespace

void loadTableFromFile(MemTable& table, const std::string& fileName, const CsvFormat& fmt, ReadMode mode) {
  const std::string data = readTableFile(fileName, fmt);
  readTable(table, data, fmt, mode);
}

}  // namespace zel
