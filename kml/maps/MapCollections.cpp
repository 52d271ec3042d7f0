/*
 * Builds one KML document of historic-map collections from the map lists held in KmlTables.
 * Create_Collection counts five list files, opens the writer and writes the document with its
 * styles and an information placemark. Then, for each collection whose bit is set in the mask,
 * buildCollectionFolder reloads mapsTable from that collection's list file and writes sheet
 * frames, sheet numbers and, if chosen, map overlays. Each of those writes goes through runPass,
 * which re-sorts mapsTable and can nest items in letter or prefix subfolders; sheetBox turns a row
 * into a geographic box by the collection's sheet rule. mapsTable is shared by every step, and
 * each pass re-sorts it, so a row index holds only within one pass.
 */
#include "kml/maps/MapCollections.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <numeric>
#include <stdexcept>

#include "kml/maps/KmlTables.h"
#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "kml/writer/KmlFileWriter.h"
#include "kml/library/LibraryTranslation.h"
#include "kml/library/QuenloLibrary.h"
#include "kml/maps/MapListFiles.h"
#include "platform/TextCodec.h"
#include "kml/maps/ToolSettings.h"
#include "platform/UiService.h"

// Three identical rows of ten colours, so archive numbers N, N + 10 and N + 20 share a label
// colour.
const std::array<KmlColor, 30> ArchiveNumberColors = {
    0x0021CC, 0x117611, 0x986532, 0x0076A9, 0x3232CC, 0x0065CC, 0x9832CC, 0x323232, 0x656565, 0x989898,
    0x0021CC, 0x117611, 0x986532, 0x0076A9, 0x3232CC, 0x0065CC, 0x9832CC, 0x323232, 0x656565, 0x989898,
    0x0021CC, 0x117611, 0x986532, 0x0076A9, 0x3232CC, 0x0065CC, 0x9832CC, 0x323232, 0x656565, 0x989898};

// writeSheetFrames places each of these through rule3Box, so each must be a number that the
// GeoGreif rule can position.
const std::array<const char*, 38> MissingSheetNumbers = {
    "0593", "0792", "0892", "1090", "11102", "1377",  "1494",  "1692", "1698", "1918", "2018", "21103", "2208",
    "2214", "2215", "2216", "2252", "22103", "22104", "22105", "2580", "3377", "3473", "3547", "3872",  "4004",
    "4174", "5920", "6313", "6412", "6620",  "6719",  "6818",  "7017", "7018", "7315", "7414", "7920"};

// Each pair is a sheet number and a caption; addOfflineSheetFrame appends the caption to the
// number after a blank. Where a UTF-8 byte escape would be followed by a hex letter, the literal
// is split, because the language would otherwise read that letter as part of the escape.
const std::array<std::pair<const char*, const char*>, 22> OfflineSheets = {{
    {"1568", "Stolp 1889"},
    {"1836", "Brunshaupten 1879"},
    {"1848", "Cr\xc3\xb6slin 1905/1911/1925"},
    {"1992",
     "R\xc3\xb6\xc3\x9f"
     "el 1938"},
    {"1996", "L\xc3\xb6tzen 1927"},
    {"19104", "Mikolajewsk 1940"},
    {"2299", "Monethen 1939"},
    {"22100", "Scharfenrade 1941"},
    {"22102",
     "Lissau (Ostpreu\xc3\x9f"
     "en) 1941"},
    {"2397", "Gr. Kessel 1938"},
    {"2438", "Goldberg in Mecklenburg 1914"},
    {"2450", "Krugsdorf 1911"},
    {"2883", "Gorzno 1940"},
    {"3140", "Wusterhausen an der Dosse 1916"},
    {"3148", "Eberswalde"},
    {"3165", "Lubasch"},
    {"3421", "Husum Kreis Nienburg 1899"},
    {"4721", "Naumburg in Hessen-Nassau 1914/1927"},
    {"4870", "Gross-Zoellnig 1887"},
    {"5709", "Kaifenheim 1894"},
    {"5880", "Lendzin 1883"},
    {"6614", "Neustadt-Weinstrasse 1913/1938"},
}};

namespace {

// Reads only mapsTable and looks the field up by name on every call; number does the same for
// floats.
std::string text(const KmlTables& dm, std::size_t row, const char* field) {
  const zel::MemTable& t = dm.mapsTable;
  return t.asString(row, t.field(field));
}

double number(const KmlTables& dm, std::size_t row, const char* field) {
  const zel::MemTable& t = dm.mapsTable;
  return t.asFloat(row, t.field(field));
}

// Counts characters rather than bytes through charOffset, so a multi-byte first letter is kept
// whole; a count of 0 or less gives an empty string.
std::string firstChars(const std::string& s, std::int64_t count) {
  if (count <= 0) return {};
  return s.substr(0, zel::charOffset(s, static_cast<std::size_t>(count)));
}

// The letter that groups a name: a to z upper-cased, Ä, Ö and Ü taken as A, O and U, any
// other first character as it is; a blank for an empty name.
std::string letterOf(const std::string& name) {
  // The blank that this returns is the value runPass treats as a letter that opens no subfolder.
  if (name.empty()) return " ";
  const std::string first = firstChars(name, 1);
  // Lower-case ASCII is shifted down by 32, e.g. 'b' (98) becomes 'B' (66).
  if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') return std::string(1, static_cast<char>(first[0] - 32));
  // The umlaut tests compare UTF-8 bytes, so the first character is converted before they run.
  const std::string utf8 = zel::toUtf8(first);
  if (utf8 == "\xc3\x84") return "A";
  if (utf8 == "\xc3\x96") return "O";
  if (utf8 == "\xc3\x9c") return "U";
  // Any other first character, including an upper-case letter or a digit, groups as itself.
  return first;
}

// Pads 0 to 9 with a zero: 7 gives "07", 12 gives "12", and a negative number is left unpadded.
std::string twoDigits(std::int32_t n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

// The item name used by the passes that sort on Place, e.g. "Ort (1234)".
std::string placeAndSheet(const KmlTables& dm, std::size_t row) {
  return text(dm, row, "Place") + " (" + text(dm, row, "BlattNr") + ")";
}

// One grouped or plain series of items over mapsTable, sorted on one field.
struct Pass {
  // None writes the items straight into the enclosing folder. Letter groups them by letterOf of
  // the item name. Prefix groups them by the first prefixLength characters of keyText, or of the
  // item name when keyText is not set.
  enum class Grouping { None, Letter, Prefix };
  std::string sortField;
  ClassKmlFolder* group = nullptr;  // null: the items stand in the enclosing folder
  std::string groupName;
  // A single folder object reused for every subfolder, whose name is rewritten at each begin and
  // end; grouping happens only when it is set.
  ClassKmlFolder* sub = nullptr;
  Grouping grouping = Grouping::None;
  // With 0 or less every prefix key is empty, so the Prefix grouping opens no subfolders.
  std::int32_t prefixLength = 0;
  // Gives a row's name and is also the key source of Letter grouping.
  std::function<std::string(std::size_t)> itemName;
  // The text the key of a prefix group is taken from (the item name when not given).
  std::function<std::string(std::size_t)> keyText;
};

// Sorts mapsTable on sortField and walks the rows in the new order, opening a subfolder whenever
// the key changes. A key that comes back after a different one therefore opens a second folder of
// the same name, so grouping works only where the sort field brings equal keys together.
void runPass(KmlWriter& w, KmlTables& dm, const Pass& p,
             const std::function<void(std::size_t, const std::string&)>& writeItem) {
  sortMapList(dm, p.sortField);
  if (p.group) {
    p.group->name = p.groupName;
    p.group->writeBegin(w);
  }
  const bool letters = p.grouping == Pass::Grouping::Letter;
  // Starting from the blank letter or the empty prefix means a leading run of rows whose key is
  // blank or empty neither closes nor opens a folder.
  std::string current = letters ? " " : "";
  bool open = false;
  std::int64_t count = 0;
  // Renames the subfolder with its item count before ending it, e.g. prefix "12" with 3 items
  // becomes "12* [3]", and letter "B" with 5 items becomes "B [5]".
  auto closeSub = [&] {
    if (!open) return;
    p.sub->name = current + (letters ? "" : "*") + " [" + std::to_string(count) + "]";
    p.sub->writeEnd(w);
    open = false;
  };
  // Read after the sort; sortMapList keeps the number of records.
  const std::size_t n = dm.mapsTable.recordCount();
  for (std::size_t row = 0; row < n; ++row) {
    const std::string name = p.itemName(row);
    if (p.sub && p.grouping != Pass::Grouping::None) {
      // The key is built only when a sub folder is given and grouping is not None; otherwise every
      // row goes straight to writeItem.
      const std::string key = letters ? letterOf(name) : firstChars(p.keyText ? p.keyText(row) : name, p.prefixLength);
      if (key != current) {
        closeSub();
        // The count restarts for every new key, including keys that open no folder, and the items
        // of such keys are named in no count.
        count = 0;
        current = key;
        // A blank letter or an empty key opens no folder: such items stand in the group.
        if (letters ? key != " " : !key.empty()) {
          p.sub->name = letters ? key : key + "*";
          p.sub->writeBegin(w);
          open = true;
        }
      }
      ++count;
    }
    writeItem(row, name);
  }
  // Ends the last open subfolder before the group folder, so the nesting stays balanced.
  closeSub();
  if (p.group) p.group->writeEnd(w);
}

ClassKmlFolder makeFolder(const std::string& name, const std::string& styleUrl, int indent, bool open = false) {
  ClassKmlFolder f;
  f.name = name;
  f.styleUrl = styleUrl;
  f.indent = indent;
  f.open = open;
  return f;
}

void setBox(ClassKmlGroundOverlay& o, const SheetBox& b) {
  o.latLonBox.north = b.north;
  o.latLonBox.south = b.south;
  o.latLonBox.east = b.east;
  o.latLonBox.west = b.west;
}

// GeoGreif sheets are 1/6 degree wide and 0.1 degree high. Each step in x moves 1/6 degree east
// and each step in y 0.1 degree south, e.g. position (26, 60) gives west 10, east about 10.1667,
// north 50 and south 49.9. The arithmetic is done in long double and narrowed at the end.
SheetBox rule3Box(const std::string& number) {
  SheetPosition pos;
  sheetNumberToPosition(number, SheetRule::GeoGreif, pos);
  SheetBox b;
  b.west = static_cast<double>((pos.x - 26) / 6.0L + 10);
  b.east = static_cast<double>(b.west + 1.0L / 6);
  b.north = static_cast<double>((60 - pos.y) * 0.1L + 50);
  b.south = static_cast<double>(b.north - 0.1L);
  return b;
}

// The current date and time in the system's short date and long time notation.
std::string timeStampText() {
  const QDateTime now = zel::ui().now();
  const QLocale loc;
  QString result = loc.toString(now.date(), QLocale::ShortFormat);
  // At exactly midnight only the date is written.
  if (now.time() != QTime(0, 0)) {
    QString format = loc.timeFormat(QLocale::LongFormat);
    // Removes the time-zone token (a run of t not touching other letters or quotes) and the blanks
    // before it from the long time format, so the stamp shows no zone.
    format.remove(QRegularExpression(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])")));
    result += ' ' + loc.toString(now.time(), format.trimmed());
  }
  return zel::fromQString(result);
}

// Loads a list file only to count its records and leaves mapsTable holding that list; each later
// collection build empties the table before loading its own list.
std::int64_t countMapList(KmlTables& dm, const std::string& fileName) {
  zel::MemTable& t = dm.mapsTable;
  t.emptyTable();
  loadMapList(dm, fileName);
  return static_cast<std::int64_t>(t.recordCount());
}

// c holds the record counts of the five lists, in the order Create_Collection loads them.
void writeInformation(KmlWriter& w, const QuenloToolSettings& settings, const std::int64_t (&c)[5]) {
  ClassKmlPlacemark p;
  p.name = "INFORMATION";
  p.indent = 4;
  // A label scale of 0 keeps the placemark's name from showing on the map.
  p.style.labelStyle.scale = 0;
  p.style.labelStyle.colorKind = 3;
  p.style.labelStyle.colorKindColor = 0xFF0000;
  p.style.iconStyle.colorKind = 1;
  p.style.iconStyle.icon.href.clear();
  p.style.balloonStyle.text = "$[description]";
  p.style.listStyle.itemIcon.href = settings.mapServiceBase + "/mapfiles/kml/shapes/caution.png";

  // The template is read whole and stripped of CR and LF, so the description is one line.
  const std::string data = zel::readFile(settings.infoTemplateFile);
  std::string d;
  d.reserve(data.size());
  for (char ch : data)
    if (ch != '\r' && ch != '\n') d += ch;
  // Placeholders are replaced without regard to case. The sum adds all five counts, e.g. 10, 20,
  // 30, 40 and 50 give 150.
  const std::pair<const char*, std::string> replacements[] = {
      {"@TimeStamp@", timeStampText()},
      {"@AMZP_Count@", std::to_string(c[0])},
      {"@GK1910_Count@", std::to_string(c[1])},
      {"@GeoGREIF_Count@", std::to_string(c[2])},
      {"@GeoGREIF_Umfang@",
       "alle verf\xc3\xbc"
       "gbaren K."},
      {"@GeoGREIF_BY_Count@", std::to_string(c[3])},
      {"@Polen_500k_Count@", std::to_string(c[4])},
      {"@Summe_Count@", std::to_string(c[0] + c[1] + c[2] + c[3] + c[4])},
  };
  for (const auto& [pattern, value] : replacements) d = replaceAllIgnoreCase(d, pattern, value);
  p.description = d;
  p.geometry.point.longitude = 16.6;
  p.geometry.point.latitude = 54.76;
  p.write(w);
}

// The corrections of the collection table's row for a rule; none without a rule.
const KmlMapParameters* correctionRow(const KmlMapCollections& collections, std::optional<SheetRule> rule) {
  // Rules are numbered from 1, so rule value 3 reads collections row 2.
  if (!rule) return nullptr;
  return &collections[static_cast<std::size_t>(*rule) - 1];
}

}  // namespace

// ---------------------------------------------------------------------------------------

void sortMapList(KmlTables& tables, const std::string& fieldName) {
  zel::MemTable& t = tables.mapsTable;
  const int field = t.field(fieldName);
  const std::size_t n = t.recordCount();
  std::vector<QString> keys(n);
  // Each key is converted to QString once, so the collator does not convert text on every
  // comparison.
  for (std::size_t r = 0; r < n; ++r) keys[r] = zel::toQString(t.asString(r, field));
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseSensitive);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A stable sort of row indices keeps equal keys in their earlier order, so ties keep the order
  // left by the previous sort.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return collator.compare(keys[a], keys[b]) < 0; });
  // An order that is unchanged leaves the table as it is.
  if (std::is_sorted(order.begin(), order.end())) return;
  std::vector<std::vector<zel::Value>> rows;
  rows.reserve(n);
  for (std::size_t r : order) {
    std::vector<zel::Value> values;
    values.reserve(static_cast<std::size_t>(t.fieldCount()));
    // Copies every field of each row in the new order before the table is emptied, so no value is
    // read from a record that is already gone.
    for (int f = 0; f < t.fieldCount(); ++f) values.push_back(t.get(r, f));
    rows.push_back(std::move(values));
  }
  // Emptying and appending renumbers all records, so any row index taken before the sort no longer
  // fits, and a KmlTableDataSource over the table needs refresh.
  t.emptyTable();
  t.appendRows(std::move(rows));
}

SheetBox sheetBox(const KmlTables& tables, const KmlMapParameters& collection, std::size_t row) {
  SheetBox b;
  // Collections with archiveType 0, or with the GeoGreifBy rule, take the box stored in the map
  // list; the other rules compute it from the sheet number.
  const std::optional<SheetRule> rule = sheetRuleOf(collection.archiveType);
  // No rule (0) and GeoGreifBy: the box of the map list.
  if (collection.archiveType == 0 || rule == SheetRule::GeoGreifBy) {
    b.west = number(tables, row, "west");
    b.east = number(tables, row, "east");
    b.north = number(tables, row, "north");
    b.south = number(tables, row, "south");
    return b;
  }
  if (rule == SheetRule::GeoGreif) return rule3Box(text(tables, row, "BlattNr"));
  // Any other number outside the rules gives no position: the sheet's size at (0, 0).
  SheetPosition pos;
  if (rule) sheetNumberToPosition(text(tables, row, "BlattNr"), *rule, pos);
  const long double x = pos.x, y = pos.y;
  if (rule == SheetRule::Amzp) {
    // Amzp sheets are 1/6 by 0.1 degree, e.g. x 45 gives west 79/6 (about 13.1667), and y 19 gives
    // north 54.1 and south 54.0.
    b.west = static_cast<double>((x - 45) / 6 + 79.0L / 6);
    b.east = static_cast<double>(b.west + 1.0L / 6);
    b.north = static_cast<double>(54.1L - (y - 19) * 0.1L);
    b.south = static_cast<double>(b.north - 0.1L);
  } else if (rule == SheetRule::Gk1910) {
    // Gk1910 sheets are one degree square, e.g. x 19 and y 50 give west 0.8333, east 1.8333, north
    // 50.5 and south 49.5.
    b.west = static_cast<double>(x - 19 + 0.833333L);
    b.east = b.west + 1;
    b.north = static_cast<double>(y + 0.5L);
    b.south = b.north - 1;
  } else if (rule == SheetRule::KwR100k) {
    // For KwR100k the position is taken directly as the north-west corner of a box 0.5 wide and
    // 0.25 high.
    b.west = pos.x;
    b.east = pos.x + 0.5;
    b.north = pos.y;
    b.south = pos.y - 0.25;
  } else {
    // Every other rule, and a collection without a rule, takes the sheet's width and height from
    // the collection row.
    b.west = pos.x;
    b.east = static_cast<double>(x + collection.sheetWidth);
    b.north = pos.y;
    b.south = static_cast<double>(y - collection.sheetHeight);
  }
  return b;
}

// The styles go into consecutive slots from 0: 3 map styles, then 15 for each archive number 1 to
// 30, which makes 3 + 450 = 453.
void fillCollectionStyles(ClassKmlDocument& document, const std::string& mapIconBaseUrl,
                          const std::string& defaultIconHref) {
  const std::string& base = mapIconBaseUrl;
  std::size_t slot = 0;
  auto add = [&](const std::string& id, const std::string* iconHref, const std::string& itemHref,
                 KmlListItemType type) -> ClassKmlStyle& {
    // at() throws std::out_of_range when the document has fewer style slots than the 453 written
    // here.
    ClassKmlStyle& s = document.styles.at(slot++);
    s.id = id;
    // A null iconHref falls back to defaultIconHref, while a pointer to the empty string leaves
    // the style without an icon.
    s.iconStyle.icon.href = iconHref ? *iconHref : defaultIconHref;
    s.listStyle.itemIcon.href = itemHref;
    s.listStyle.listItemType = type;
    return s;
  };
  const std::string empty;
  const std::string world = base + "/files/world.png";
  using Lt = KmlListItemType;
  add("Karten", &empty, world, Lt::Check).labelStyle.scale = 0.8;
  add("Karten_checkOffOnly", &empty, world, Lt::CheckOffOnly).labelStyle.scale = 0.8;
  add("Karten_checkHideChildren", &empty, world, Lt::CheckHideChildren).labelStyle.scale = 0.8;
  // For each number n this adds, in this order, Archiv, Rahmen, Nummern, Rahmen_nicht_im_Archiv
  // and Rahmen_nicht_online, each in the three list-item types. For example, n 7 yields "Archiv7"
  // with icon list_07.png.
  for (std::int32_t n = 1; n <= 30; ++n) {
    const std::string numberText = std::to_string(n), twoDigitNumber = twoDigits(n);
    for (const auto& [kind, file] : {std::pair<std::string, std::string>{"Archiv", "list_"}, {"Rahmen", "frame_"}}) {
      const std::string icon = base + "/files/" + file + twoDigitNumber + ".png";
      // Only the Check variant carries its own icon; the checkOffOnly and checkHideChildren
      // variants keep the default icon and use this one only as their list icon.
      add(kind + numberText, &icon, icon, Lt::Check);
      add(kind + numberText + "_checkOffOnly", nullptr, icon, Lt::CheckOffOnly);
      add(kind + numberText + "_checkHideChildren", nullptr, icon, Lt::CheckHideChildren);
    }
    const std::string numberIcon = base + "/files/number.png";
    for (const auto& [suffix, type] : {std::pair<std::string, Lt>{"", Lt::Check},
                                       {"_checkOffOnly", Lt::CheckOffOnly},
                                       {"_checkHideChildren", Lt::CheckHideChildren}}) {
      ClassKmlStyle& s = add("Nummern" + numberText + suffix, &empty, numberIcon, type);
      // n is at most 30, so n - 1 stays within the 30 colours.
      s.labelStyle.color = ArchiveNumberColors[static_cast<std::size_t>(n - 1)];
      s.labelStyle.scale = 0.8;
    }
    for (const auto& [kind, file] :
         {std::pair<std::string, std::string>{"Rahmen_nicht_im_Archiv", "frame_not_in_archive_"},
          {"Rahmen_nicht_online", "frame_not_online_"}}) {
      const std::string icon = base + "/files/" + file + twoDigitNumber + ".png";
      add(kind + numberText, &icon, icon, Lt::Check);
      add(kind + numberText + "_checkOffOnly", nullptr, icon, Lt::CheckOffOnly);
      add(kind + numberText + "_checkHideChildren", nullptr, icon, Lt::CheckHideChildren);
    }
  }
}

// The overlay passed in already carries its style, icon, indent and visibility; only the name and
// the GeoGreif box are set here.
void addMissingSheetFrame(KmlWriter& writer, const std::string& number, ClassKmlGroundOverlay& overlay) {
  overlay.name = number;
  setBox(overlay, rule3Box(number));
  overlay.write(writer);
}

void addOfflineSheetFrame(KmlWriter& writer, const std::string& number, ClassKmlGroundOverlay& overlay,
                          const std::string& caption) {
  overlay.name = number + " " + caption;
  setBox(overlay, rule3Box(number));
  overlay.write(writer);
}

void writeSheetFrames(const CollectionBuild& build, const KmlMapParameters& collection) {
  KmlWriter& w = build.writer;
  KmlTables& dm = build.tables;
  const std::string numberText = std::to_string(collection.archiveNo), twoDigitNumber = twoDigits(collection.archiveNo);
  const std::string style = "Rahmen" + numberText;
  // The frames folder is shown open only while frames are grouped; the else branch below closes
  // it.
  ClassKmlFolder frames = makeFolder("Rahmen", style, 6, true);
  ClassKmlFolder group = makeFolder("", style, 8);
  ClassKmlFolder sub = makeFolder("", style, 10);

  ClassKmlGroundOverlay overlay;
  overlay.color = 0xFFFFFF;
  overlay.opacity = 50;
  overlay.visibility = false;
  overlay.icon.href = build.settings.mapIconBaseUrl + "/files/frame_" + twoDigitNumber + ".png";
  overlay.styleUrl = style;
  if (collection.groupFrames) {
    // Indent 12 fits overlays inside group (8) and subfolder (10); 8 fits overlays placed directly
    // in the frames folder (6).
    overlay.indent = 12;
  } else {
    overlay.indent = 8;
    frames.open = false;
  }
  frames.writeBegin(w);
  auto writeFrame = [&](std::size_t row, const std::string& name) {
    overlay.name = name;
    setBox(overlay, sheetBox(dm, collection, row));
    overlay.write(w);
  };
  auto description = [&](std::size_t row) { return text(dm, row, "Description"); };
  auto placeSheet = [&](std::size_t row) { return placeAndSheet(dm, row); };
  // With grouping, every frame is written twice: once by Place under letter subfolders, and once
  // by Description under prefix subfolders.
  if (collection.groupFrames) {
    // The same group and sub objects serve both passes, because runPass renames them each time.
    runPass(w, dm, {"Place", &group, "alphabetisch", &sub, Pass::Grouping::Letter, 0, placeSheet, nullptr}, writeFrame);
    runPass(w, dm,
            {"Description", &group, "nach Blatt-Nr.", &sub, Pass::Grouping::Prefix, collection.groupPrefixLength,
             description, nullptr},
            writeFrame);
  } else {
    // Without grouping the frames are sorted by Description but named by place and sheet.
    runPass(w, dm, {"Description", nullptr, "", nullptr, Pass::Grouping::None, 0, placeSheet, nullptr}, writeFrame);
  }

  // Only the GeoGreif rule adds the two folders of sheets that are missing or not online.
  if (sheetRuleOf(collection.archiveType) == SheetRule::GeoGreif) {
    ClassKmlFolder folder = makeFolder("nicht im Archiv", "Rahmen_nicht_im_Archiv" + numberText, 8);
    ClassKmlGroundOverlay o;
    o.indent = 12;
    o.color = 0xFFFFFF;
    o.opacity = 50;
    o.visibility = false;
    o.styleUrl = folder.styleUrl;
    o.icon.href = build.settings.mapIconBaseUrl + "/files/frame_not_in_archive_" + twoDigitNumber + ".png";
    folder.writeBegin(w);
    for (const char* number : MissingSheetNumbers) addMissingSheetFrame(w, number, o);
    folder.writeEnd(w);

    // The same folder and overlay objects are reused; only the name, style and icon change.
    folder.name = "nicht online im Archiv";
    folder.styleUrl = o.styleUrl = "Rahmen_nicht_online" + numberText;
    o.icon.href = build.settings.mapIconBaseUrl + "/files/frame_not_online_" + twoDigitNumber + ".png";
    folder.writeBegin(w);
    for (const auto& [number, caption] : OfflineSheets) addOfflineSheetFrame(w, number, o, caption);
    folder.writeEnd(w);
  }
  frames.writeEnd(w);
}

void writeSheetNumbers(const CollectionBuild& build, const KmlMapParameters& collection) {
  KmlWriter& w = build.writer;
  KmlTables& dm = build.tables;
  const std::string style = "Nummern" + std::to_string(collection.archiveNo);
  ClassKmlFolder numbers = makeFolder("Nummern", style, 6);
  ClassKmlFolder sub = makeFolder("", style, 8);
  ClassKmlPlacemark p;
  p.visibility = false;
  p.styleUrl = style;
  // Indent 10 places placemarks inside the prefix subfolders (8); indent 8 places them directly in
  // the numbers folder (6).
  p.indent = collection.groupNumbers ? 10 : 8;
  numbers.writeBegin(w);
  const std::optional<SheetRule> rule = sheetRuleOf(collection.archiveType);
  // Amzp names a placemark by the first 4 characters of its image file, and Gk1910 by the first 5;
  // other rules use BlattNr.
  auto name = [&](std::size_t row) {
    if (rule == SheetRule::Amzp) return firstChars(text(dm, row, "FileName_img"), 4);
    if (rule == SheetRule::Gk1910) return firstChars(text(dm, row, "FileName_img"), 5);
    return text(dm, row, "BlattNr");
  };
  auto description = [&](std::size_t row) { return text(dm, row, "Description"); };
  // Prefix keys come from Description through keyText, not from the item name, and there is no
  // group level here.
  runPass(w, dm,
          {"Description", nullptr, "", collection.groupNumbers ? &sub : nullptr,
           collection.groupNumbers ? Pass::Grouping::Prefix : Pass::Grouping::None, collection.groupPrefixLength, name,
           description},
          [&](std::size_t row, const std::string& itemName) {
            p.name = itemName;
            p.description = text(dm, row, "Description");
            const SheetBox b = sheetBox(dm, collection, row);
            // The placemark stands at the centre of the box, e.g. west 10 and east 10.1667 give
            // longitude 10.0833.
            p.geometry.point.longitude = static_cast<double>(b.west + (static_cast<long double>(b.east) - b.west) / 2);
            p.geometry.point.latitude =
                static_cast<double>(b.south + (static_cast<long double>(b.north) - b.south) / 2);
            p.write(w);
          });
  numbers.writeEnd(w);
}

// The folder's name carries the list's size, e.g. "Name [120]". The list is saved after every pass
// has re-sorted mapsTable, so it is stored in the order of the last pass.
void buildCollectionFolder(const CollectionBuild& build, const KmlMapParameters& collection) {
  zel::MemTable& t = build.tables.mapsTable;
  t.emptyTable();
  loadMapList(build.tables, collection.listFile);
  ClassKmlFolder folder = makeFolder(collection.name + " [" + std::to_string(t.recordCount()) + "]",
                                     "Archiv" + std::to_string(collection.archiveNo) + "_checkOffOnly", 4);
  folder.writeBegin(build.writer);
  writeSheetFrames(build, collection);
  writeSheetNumbers(build, collection);
  if (collection.createMaps) writeCollectionMaps(build, collection, build.buildLocal);
  folder.writeEnd(build.writer);
  saveMapList(build.tables, collection.listFile);
}

// Writes into a collection document already under way. It does not load a list, so it uses
// whatever mapsTable holds at the time.
ZELVORA_EXPORT void Create_Maps(KmlMapParameters collection, bool buildLocal) {
  QuenloLibrary& library = currentQuenloLibrary();
  if (!library.tables || !library.writer.file.isOpen())
    throw std::runtime_error(quenloMessage(
        "MapConverters", QT_TRANSLATE_NOOP("MapConverters", "Create_Maps: no map collection is being written.")));
  writeCollectionMaps({library.writer, *library.tables, library.toolSettings, library.mapCollections, buildLocal},
                      collection, buildLocal);
}

void writeCollectionMaps(const CollectionBuild& build, const KmlMapParameters& collection, bool buildLocal) {
  KmlWriter& w = build.writer;
  KmlTables& dm = build.tables;
  ClassKmlFolder maps = makeFolder("Karten", "Karten", 6, true);
  ClassKmlFolder group = makeFolder("", "Karten", 8);
  ClassKmlFolder sub = makeFolder("", "Karten", 10);
  ClassKmlGroundOverlay overlay;
  overlay.opacity = 80;
  overlay.color = 0xFFFFFF;
  overlay.visibility = false;
  // Grouped overlays sit two folder levels deeper (indent 12) and use the plain "Karten" style;
  // ungrouped ones use checkHideChildren, and the folder is shown closed.
  if (collection.groupMaps) {
    overlay.styleUrl = "Karten";
    overlay.indent = 12;
  } else {
    overlay.styleUrl = "Karten_checkHideChildren";
    overlay.indent = 8;
    maps.open = false;
  }
  // The rule's correction row; a collection whose archiveType has no rule gets no corrections.
  const KmlMapParameters* corrections = correctionRow(build.collections, sheetRuleOf(collection.archiveType));
  // Local images are used only when a local build is asked for and the collection has a local
  // prefix; otherwise images come from baseUrl.
  const bool local = buildLocal && !collection.localImagePrefix.empty();
  maps.writeBegin(w);
  auto writeMap = [&](std::size_t row, const std::string& name) {
    overlay.name = name;
    std::string image = text(dm, row, "FileName_img");
    // This single image name is replaced by another before the address is built.
    if (image == "3537Weissewarthe1906.jpg") image = "Weissewarthe.jpg";
    overlay.icon.href = (local ? collection.localImagePrefix : collection.baseUrl) + image;
    // Each edge gets its rule's correction added, e.g. north 54.1 with correctionNorth 0.002 gives
    // 54.102; the rotation below gets none.
    overlay.latLonBox.north = number(dm, row, "north") + (corrections ? corrections->correctionNorth : 0);
    overlay.latLonBox.south = number(dm, row, "south") + (corrections ? corrections->correctionSouth : 0);
    overlay.latLonBox.east = number(dm, row, "east") + (corrections ? corrections->correctionEast : 0);
    overlay.latLonBox.west = number(dm, row, "west") + (corrections ? corrections->correctionWest : 0);
    overlay.latLonBox.rotation = number(dm, row, "rotation");
    overlay.write(w);
  };
  auto description = [&](std::size_t row) { return text(dm, row, "Description"); };
  auto placeSheet = [&](std::size_t row) { return placeAndSheet(dm, row); };
  if (collection.groupMaps) {
    // The alphabetical pass runs only when frames are grouped as well, while the pass by sheet
    // number runs whenever maps are grouped.
    if (collection.groupFrames)
      runPass(w, dm, {"Place", &group, "alphabetisch", &sub, Pass::Grouping::Letter, 0, placeSheet, nullptr}, writeMap);
    runPass(w, dm,
            {"Description", &group, "nach Blatt-Nummer", &sub, Pass::Grouping::Prefix, collection.groupPrefixLength,
             description, nullptr},
            writeMap);
  } else {
    // One plain pass, also when the frames are grouped: every map appears once.
    runPass(w, dm, {"BlattNr", nullptr, "", nullptr, Pass::Grouping::None, 0, description, nullptr}, writeMap);
  }
  maps.writeEnd(w);
}

ZELVORA_EXPORT void Create_Collection(const std::string& fileName, std::int32_t /*Spare*/, bool buildLocal,
                                      std::int32_t styleMode, bool writeStylesFile, std::int32_t collectionMask) {
  QuenloLibrary& library = currentQuenloLibrary();
  KmlWriter& w = library.writer;
  // Asked on every call, before anything is loaded or written.
  w.removeBlanks =
      zel::ui().message(library.appHandle, zel::MsgType::Confirmation, QString::fromUtf8("Leerzeichen entfernen?"),
                        zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes;
  ExportTables dm(library);
  const CollectionBuild build{w, *dm, library.toolSettings, library.mapCollections, buildLocal};
  // The counts are taken before the output file is opened, and each one reloads mapsTable. The
  // fifth count reads the list file of collection row 7.
  const std::int64_t counts[5] = {countMapList(*dm, "AMZP.txt"), countMapList(*dm, "GK1910.txt"),
                                  countMapList(*dm, "GeoGREIF.txt"), countMapList(*dm, "GeoGREIF_BY.txt"),
                                  countMapList(*dm, library.mapCollections[7].listFile)};
  // Opened before the try, so a failure while opening is not followed by a discard.
  w.open(fileName);
  try {
    // The sheet meta data is loaded once per document, before any collection folder is written.
    if (!dm->geoGREIFMeta.active()) dm->geoGREIFMeta.open();
    zel::loadTableFromFile(dm->geoGREIFMeta, "GeoGREIF_META.txt", dm->csvGeoGREIFMeta);

    ClassKmlKml root;
    root.writeBegin(w);
    ClassKmlDocument doc;
    doc.name = buildLocal ? "Historische Karten (lokal)" : "Historische Karten";
    doc.indent = 2;
    doc.open = true;
    fillCollectionStyles(doc, library.toolSettings.mapIconBaseUrl, library.defaultStyle.iconStyle.href);
    doc.styleUrl = "Karten";
    doc.styleMode = styleMode;
    // 0 clears both the styles file name and the writer's prefix, 1 sets both to styles.kml, and
    // any other value leaves both as they were.
    if (styleMode == 0) {
      doc.stylesFileName.clear();
      w.styleFilePrefix.clear();
    } else if (styleMode == 1) {
      doc.stylesFileName = "styles.kml";
      w.styleFilePrefix = "styles.kml";
    }
    doc.stylesFolder = library.toolSettings.collectionStylesFolder;
    doc.writeStylesFile = writeStylesFile;
    doc.writeBegin(w);
    writeInformation(w, library.toolSettings, counts);
    // Bit i of collectionMask selects collection row i, e.g. mask 5 (binary 101) builds rows 0 and
    // 2; bits from MapCollectionCount up are ignored.
    for (int bit = 0; bit < MapCollectionCount; ++bit)
      if (collectionMask & (1 << bit))
        buildCollectionFolder(build, library.mapCollections[static_cast<std::size_t>(bit)]);
    doc.writeEnd(w);
    root.writeEnd(w);
    // The file is committed only after the closing tags have been written.
    w.commit();
  } catch (...) {
    // An unfinished document never replaces the earlier file.
    w.file.discard();
    // Buffered lines of the abandoned document are dropped too, so they do not reach a later
    // write.
    w.lineBuffer.clear();
    throw;
  }
  // Reached only after a successful commit.
  if (zel::ui().message(library.appHandle, zel::MsgType::Confirmation, QString::fromUtf8("in GE anzeigen?"),
                        zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes)
    zel::ui().shellOpen(zel::toQString(fileName));
}
