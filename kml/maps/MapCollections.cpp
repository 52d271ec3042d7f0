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
#include "kml/library/QuenloLibrary.h"
#include "kml/maps/MapListFiles.h"
#include "platform/TextCodec.h"
#include "kml/maps/ToolSettings.h"
#include "platform/UiService.h"

const std::array<TKML_Color, 30> ArchiveNumberColors = {
    0x0021CC, 0x117611, 0x986532, 0x0076A9, 0x3232CC, 0x0065CC, 0x9832CC, 0x323232, 0x656565, 0x989898,
    0x0021CC, 0x117611, 0x986532, 0x0076A9, 0x3232CC, 0x0065CC, 0x9832CC, 0x323232, 0x656565, 0x989898,
    0x0021CC, 0x117611, 0x986532, 0x0076A9, 0x3232CC, 0x0065CC, 0x9832CC, 0x323232, 0x656565, 0x989898};

const std::array<const char*, 38> MissingSheetNumbers = {
    "0593", "0792", "0892",  "1090",  "11102", "1377", "1494", "1692", "1698", "1918", "2018", "21103", "2208",
    "2214", "2215", "2216",  "2252",  "22103", "22104", "22105", "2580", "3377", "3473", "3547", "3872", "4004",
    "4174", "5920", "6313",  "6412",  "6620",  "6719", "6818", "7017", "7018", "7315", "7414", "7920"};

const std::array<std::pair<const char*, const char*>, 22> OfflineSheets = {{
    {"1568", "Stolp 1889"},
    {"1836", "Brunshaupten 1879"},
    {"1848", "Cr\xc3\xb6slin 1905/1911/1925"},
    {"1992", "R\xc3\xb6\xc3\x9f" "el 1938"},
    {"1996", "L\xc3\xb6tzen 1927"},
    {"19104", "Mikolajewsk 1940"},
    {"2299", "Monethen 1939"},
    {"22100", "Scharfenrade 1941"},
    {"22102", "Lissau (Ostpreu\xc3\x9f" "en) 1941"},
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

std::string text(const TDM_KML& dm, std::size_t row, const char* field) {
  const zel::MemTable& t = dm.T_Karten;
  return t.asString(row, t.field(field));
}

double number(const TDM_KML& dm, std::size_t row, const char* field) {
  const zel::MemTable& t = dm.T_Karten;
  return t.asFloat(row, t.field(field));
}

std::string firstChars(const std::string& s, std::int64_t count) {
  if (count <= 0) return {};
  return s.substr(0, zel::charOffset(s, static_cast<std::size_t>(count)));
}

// The letter that groups a name: a to z upper-cased, Ä, Ö and Ü taken as A, O and U, any
// other first character as it is; a blank for an empty name.
std::string LetterOf(const std::string& name) {
  if (name.empty()) return " ";
  const std::string first = firstChars(name, 1);
  if (first.size() == 1 && first[0] >= 'a' && first[0] <= 'z') return std::string(1, static_cast<char>(first[0] - 32));
  const std::string utf8 = zel::toUtf8(first);
  if (utf8 == "\xc3\x84") return "A";
  if (utf8 == "\xc3\x96") return "O";
  if (utf8 == "\xc3\x9c") return "U";
  return first;
}

std::string twoDigits(std::int32_t n) { return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n); }

std::string placeAndSheet(const TDM_KML& dm, std::size_t row) {
  return text(dm, row, "Place") + " (" + text(dm, row, "BlattNr") + ")";
}

// One grouped or plain series of items over T_Karten, sorted on one field.
struct Pass {
  enum class Grouping { None, Letter, Prefix };
  std::string sortField;
  TClass_KML_Folder* group = nullptr;  // null: the items stand in the enclosing folder
  std::string groupName;
  TClass_KML_Folder* sub = nullptr;
  Grouping grouping = Grouping::None;
  std::int32_t prefixLength = 0;
  std::function<std::string(std::size_t)> itemName;
  // The text the key of a prefix group is taken from (the item name when not given).
  std::function<std::string(std::size_t)> keyText;
};

void RunPass(KmlWriter& w, TDM_KML& dm, const Pass& p,
             const std::function<void(std::size_t, const std::string&)>& writeItem) {
  SortMapList(dm, p.sortField);
  if (p.group) {
    p.group->name = p.groupName;
    p.group->WriteBegin(w);
  }
  const bool letters = p.grouping == Pass::Grouping::Letter;
  std::string current = letters ? " " : "";
  bool open = false;
  std::int64_t count = 0;
  auto closeSub = [&] {
    if (!open) return;
    p.sub->name = current + (letters ? "" : "*") + " [" + std::to_string(count) + "]";
    p.sub->WriteEnd(w);
    open = false;
  };
  const std::size_t n = dm.T_Karten.recordCount();
  for (std::size_t row = 0; row < n; ++row) {
    const std::string name = p.itemName(row);
    if (p.sub && p.grouping != Pass::Grouping::None) {
      const std::string key =
          letters ? LetterOf(name) : firstChars(p.keyText ? p.keyText(row) : name, p.prefixLength);
      if (key != current) {
        closeSub();
        count = 0;
        current = key;
        // A blank letter or an empty key opens no folder: such items stand in the group.
        if (letters ? key != " " : !key.empty()) {
          p.sub->name = letters ? key : key + "*";
          p.sub->WriteBegin(w);
          open = true;
        }
      }
      ++count;
    }
    writeItem(row, name);
  }
  closeSub();
  if (p.group) p.group->WriteEnd(w);
}

TClass_KML_Folder makeFolder(const std::string& name, const std::string& styleUrl, int indent, bool open = false) {
  TClass_KML_Folder f;
  f.name = name;
  f.styleUrl = styleUrl;
  f.Indent = indent;
  f.open = open;
  return f;
}

void setBox(TClass_KML_GroundOverlay& o, const TSheetBox& b) {
  o.LatLonBox.north = b.north;
  o.LatLonBox.south = b.south;
  o.LatLonBox.east = b.east;
  o.LatLonBox.west = b.west;
}

TSheetBox Rule3Box(const std::string& number) {
  TSheetPosition pos;
  SheetNumberToPosition(number, 3, pos);
  TSheetBox b;
  b.west = static_cast<double>((pos.X - 26) / 6.0L + 10);
  b.east = static_cast<double>(b.west + 1.0L / 6);
  b.north = static_cast<double>((60 - pos.Y) * 0.1L + 50);
  b.south = static_cast<double>(b.north - 0.1L);
  return b;
}

// The current date and time in the system's short date and long time notation.
std::string TimeStampText() {
  const QDateTime now = zel::ui().now();
  const QLocale loc;
  QString result = loc.toString(now.date(), QLocale::ShortFormat);
  if (now.time() != QTime(0, 0)) {
    QString format = loc.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])")));
    result += ' ' + loc.toString(now.time(), format.trimmed());
  }
  return zel::fromQString(result);
}

std::int64_t CountMapList(TDM_KML& dm, const std::string& fileName) {
  zel::MemTable& t = dm.T_Karten;
  t.emptyTable();
  LoadMapList(dm, fileName);
  return static_cast<std::int64_t>(t.recordCount());
}

void WriteInformation(KmlWriter& w, const TQuenloToolSettings& settings, const std::int64_t (&c)[5]) {
  TClass_KML_Placemark p;
  p.name = "INFORMATION";
  p.Indent = 4;
  p.Style.LabelStyle.scale = 0;
  p.Style.LabelStyle.colorKind = 3;
  p.Style.LabelStyle.colorKind_Color = 0xFF0000;
  p.Style.IconStyle.colorKind = 1;
  p.Style.IconStyle.Icon.href.clear();
  p.Style.BalloonStyle.text = "$[description]";
  p.Style.ListStyle.ItemIcon.href = settings.MapServiceBase + "/mapfiles/kml/shapes/caution.png";

  const std::string data = zel::readFile(settings.InfoTemplateFile);
  std::string d;
  d.reserve(data.size());
  for (char ch : data)
    if (ch != '\r' && ch != '\n') d += ch;
  const std::pair<const char*, std::string> replacements[] = {
      {"@TimeStamp@", TimeStampText()},
      {"@AMZP_Count@", std::to_string(c[0])},
      {"@GK1910_Count@", std::to_string(c[1])},
      {"@GeoGREIF_Count@", std::to_string(c[2])},
      {"@GeoGREIF_Umfang@", "alle verf\xc3\xbc" "gbaren K."},
      {"@GeoGREIF_BY_Count@", std::to_string(c[3])},
      {"@Polen_500k_Count@", std::to_string(c[4])},
      {"@Summe_Count@", std::to_string(c[0] + c[1] + c[2] + c[3] + c[4])},
  };
  for (const auto& [pattern, value] : replacements) d = ReplaceAllIgnoreCase(d, pattern, value);
  p.description = d;
  p.Geometry.Point.longitude = 16.6;
  p.Geometry.Point.latitude = 54.76;
  p.Write(w);
}

// The corrections of the collection table's row for a rule; none for a rule outside 1..10.
const TKML_Karten_Parameter* CorrectionRow(const TKML_MapCollections& collections, std::int32_t archiveType) {
  if (archiveType < 1 || archiveType > MapCollectionCount) return nullptr;
  return &collections[static_cast<std::size_t>(archiveType - 1)];
}

}  // namespace

// ---------------------------------------------------------------------------------------

void SortMapList(TDM_KML& Tables, const std::string& FieldName) {
  zel::MemTable& t = Tables.T_Karten;
  const int field = t.field(FieldName);
  const std::size_t n = t.recordCount();
  std::vector<QString> keys(n);
  for (std::size_t r = 0; r < n; ++r) keys[r] = zel::toQString(t.asString(r, field));
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseSensitive);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return collator.compare(keys[a], keys[b]) < 0; });
  if (std::is_sorted(order.begin(), order.end())) return;
  std::vector<std::vector<zel::Value>> rows;
  rows.reserve(n);
  for (std::size_t r : order) {
    std::vector<zel::Value> values;
    values.reserve(static_cast<std::size_t>(t.fieldCount()));
    for (int f = 0; f < t.fieldCount(); ++f) values.push_back(t.get(r, f));
    rows.push_back(std::move(values));
  }
  t.emptyTable();
  t.appendRows(std::move(rows));
}

TSheetBox SheetBox(const TDM_KML& Tables, const TKML_Karten_Parameter& Collection, std::size_t Row) {
  TSheetBox b;
  const std::int32_t type = Collection.ArchiveType;
  if (type == 0 || type == 4) {
    b.west = number(Tables, Row, "west");
    b.east = number(Tables, Row, "east");
    b.north = number(Tables, Row, "north");
    b.south = number(Tables, Row, "south");
    return b;
  }
  TSheetPosition pos;
  SheetNumberToPosition(text(Tables, Row, "BlattNr"), type, pos);
  const long double X = pos.X, Y = pos.Y;
  switch (type) {
    case 1:
      b.west = static_cast<double>((X - 45) / 6 + 79.0L / 6);
      b.east = static_cast<double>(b.west + 1.0L / 6);
      b.north = static_cast<double>(54.1L - (Y - 19) * 0.1L);
      b.south = static_cast<double>(b.north - 0.1L);
      break;
    case 2:
      b.west = static_cast<double>(X - 19 + 0.833333L);
      b.east = b.west + 1;
      b.north = static_cast<double>(Y + 0.5L);
      b.south = b.north - 1;
      break;
    case 3: return Rule3Box(text(Tables, Row, "BlattNr"));
    case 5:
      b.west = pos.X;
      b.east = pos.X + 0.5;
      b.north = pos.Y;
      b.south = pos.Y - 0.25;
      break;
    default:
      b.west = pos.X;
      b.east = static_cast<double>(X + Collection.SheetWidth);
      b.north = pos.Y;
      b.south = static_cast<double>(Y - Collection.SheetHeight);
      break;
  }
  return b;
}

void FillCollectionStyles(TClass_KML_Document& Document, const std::string& MapIconBaseUrl,
                          const std::string& defaultIconHref) {
  const std::string& base = MapIconBaseUrl;
  std::size_t slot = 0;
  auto add = [&](const std::string& id, const std::string* iconHref, const std::string& itemHref,
                 TKML_ListItemType type) -> TClass_KML_Style& {
    TClass_KML_Style& s = Document.Styles.at(slot++);
    s.id = id;
    s.IconStyle.Icon.href = iconHref ? *iconHref : defaultIconHref;
    s.ListStyle.ItemIcon.href = itemHref;
    s.ListStyle.listItemType = type;
    return s;
  };
  const std::string empty;
  const std::string world = base + "/files/world.png";
  using LT = TKML_ListItemType;
  add("Karten", &empty, world, LT::check).LabelStyle.scale = 0.8;
  add("Karten_checkOffOnly", &empty, world, LT::checkOffOnly).LabelStyle.scale = 0.8;
  add("Karten_checkHideChildren", &empty, world, LT::checkHideChildren).LabelStyle.scale = 0.8;
  for (std::int32_t n = 1; n <= 30; ++n) {
    const std::string N = std::to_string(n), NN = twoDigits(n);
    for (const auto& [kind, file] : {std::pair<std::string, std::string>{"Archiv", "list_"}, {"Rahmen", "frame_"}}) {
      const std::string icon = base + "/files/" + file + NN + ".png";
      add(kind + N, &icon, icon, LT::check);
      add(kind + N + "_checkOffOnly", nullptr, icon, LT::checkOffOnly);
      add(kind + N + "_checkHideChildren", nullptr, icon, LT::checkHideChildren);
    }
    const std::string numberIcon = base + "/files/number.png";
    for (const auto& [suffix, type] : {std::pair<std::string, LT>{"", LT::check},
                                       {"_checkOffOnly", LT::checkOffOnly},
                                       {"_checkHideChildren", LT::checkHideChildren}}) {
      TClass_KML_Style& s = add("Nummern" + N + suffix, &empty, numberIcon, type);
      s.LabelStyle.color = ArchiveNumberColors[static_cast<std::size_t>(n - 1)];
      s.LabelStyle.scale = 0.8;
    }
    for (const auto& [kind, file] : {std::pair<std::string, std::string>{"Rahmen_nicht_im_Archiv",
                                                                         "frame_not_in_archive_"},
                                     {"Rahmen_nicht_online", "frame_not_online_"}}) {
      const std::string icon = base + "/files/" + file + NN + ".png";
      add(kind + N, &icon, icon, LT::check);
      add(kind + N + "_checkOffOnly", nullptr, icon, LT::checkOffOnly);
      add(kind + N + "_checkHideChildren", nullptr, icon, LT::checkHideChildren);
    }
  }
}

void AddMissingSheetFrame(KmlWriter& Writer, const std::string& Number, TClass_KML_GroundOverlay& Overlay) {
  Overlay.name = Number;
  setBox(Overlay, Rule3Box(Number));
  Overlay.Write(Writer);
}

void AddOfflineSheetFrame(KmlWriter& Writer, const std::string& Number, TClass_KML_GroundOverlay& Overlay,
                          const std::string& Caption) {
  Overlay.name = Number + " " + Caption;
  setBox(Overlay, Rule3Box(Number));
  Overlay.Write(Writer);
}

void WriteSheetFrames(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection) {
  KmlWriter& w = Build.Writer;
  TDM_KML& dm = Build.Tables;
  const std::string N = std::to_string(Collection.ArchiveNo), NN = twoDigits(Collection.ArchiveNo);
  const std::string style = "Rahmen" + N;
  TClass_KML_Folder frames = makeFolder("Rahmen", style, 6, true);
  TClass_KML_Folder group = makeFolder("", style, 8);
  TClass_KML_Folder sub = makeFolder("", style, 10);

  TClass_KML_GroundOverlay overlay;
  overlay.color = 0xFFFFFF;
  overlay.opacity = 50;
  overlay.visibility = false;
  overlay.Icon.href = Build.Settings.MapIconBaseUrl + "/files/frame_" + NN + ".png";
  overlay.styleUrl = style;
  if (Collection.GroupFrames) {
    overlay.Indent = 12;
  } else {
    overlay.Indent = 8;
    frames.open = false;
  }
  frames.WriteBegin(w);
  auto writeFrame = [&](std::size_t row, const std::string& name) {
    overlay.name = name;
    setBox(overlay, SheetBox(dm, Collection, row));
    overlay.Write(w);
  };
  auto description = [&](std::size_t row) { return text(dm, row, "Description"); };
  auto placeSheet = [&](std::size_t row) { return placeAndSheet(dm, row); };
  if (Collection.GroupFrames) {
    RunPass(w, dm, {"Place", &group, "alphabetisch", &sub, Pass::Grouping::Letter, 0, placeSheet, nullptr},
            writeFrame);
    RunPass(w, dm,
            {"Description", &group, "nach Blatt-Nr.", &sub, Pass::Grouping::Prefix, Collection.GroupPrefixLength,
             description, nullptr},
            writeFrame);
  } else {
    RunPass(w, dm, {"Description", nullptr, "", nullptr, Pass::Grouping::None, 0, placeSheet, nullptr}, writeFrame);
  }

  if (Collection.ArchiveType == 3) {
    TClass_KML_Folder folder = makeFolder("nicht im Archiv", "Rahmen_nicht_im_Archiv" + N, 8);
    TClass_KML_GroundOverlay o;
    o.Indent = 12;
    o.color = 0xFFFFFF;
    o.opacity = 50;
    o.visibility = false;
    o.styleUrl = folder.styleUrl;
    o.Icon.href = Build.Settings.MapIconBaseUrl + "/files/frame_not_in_archive_" + NN + ".png";
    folder.WriteBegin(w);
    for (const char* number : MissingSheetNumbers) AddMissingSheetFrame(w, number, o);
    folder.WriteEnd(w);

    folder.name = "nicht online im Archiv";
    folder.styleUrl = o.styleUrl = "Rahmen_nicht_online" + N;
    o.Icon.href = Build.Settings.MapIconBaseUrl + "/files/frame_not_online_" + NN + ".png";
    folder.WriteBegin(w);
    for (const auto& [number, caption] : OfflineSheets) AddOfflineSheetFrame(w, number, o, caption);
    folder.WriteEnd(w);
  }
  frames.WriteEnd(w);
}

void WriteSheetNumbers(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection) {
  KmlWriter& w = Build.Writer;
  TDM_KML& dm = Build.Tables;
  const std::string style = "Nummern" + std::to_string(Collection.ArchiveNo);
  TClass_KML_Folder numbers = makeFolder("Nummern", style, 6);
  TClass_KML_Folder sub = makeFolder("", style, 8);
  TClass_KML_Placemark p;
  p.visibility = false;
  p.styleUrl = style;
  p.Indent = Collection.GroupNumbers ? 10 : 8;
  numbers.WriteBegin(w);
  auto name = [&](std::size_t row) {
    switch (Collection.ArchiveType) {
      case 1: return firstChars(text(dm, row, "FileName_img"), 4);
      case 2: return firstChars(text(dm, row, "FileName_img"), 5);
      default: return text(dm, row, "BlattNr");
    }
  };
  auto description = [&](std::size_t row) { return text(dm, row, "Description"); };
  RunPass(w, dm, {"Description", nullptr, "", Collection.GroupNumbers ? &sub : nullptr,
           Collection.GroupNumbers ? Pass::Grouping::Prefix : Pass::Grouping::None, Collection.GroupPrefixLength, name,
           description},
          [&](std::size_t row, const std::string& itemName) {
            p.name = itemName;
            p.description = text(dm, row, "Description");
            const TSheetBox b = SheetBox(dm, Collection, row);
            p.Geometry.Point.longitude = static_cast<double>(b.west + (static_cast<long double>(b.east) - b.west) / 2);
            p.Geometry.Point.latitude =
                static_cast<double>(b.south + (static_cast<long double>(b.north) - b.south) / 2);
            p.Write(w);
          });
  numbers.WriteEnd(w);
}

void BuildCollectionFolder(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection) {
  zel::MemTable& t = Build.Tables.T_Karten;
  t.emptyTable();
  LoadMapList(Build.Tables, Collection.ListFile);
  TClass_KML_Folder folder =
      makeFolder(Collection.Name + " [" + std::to_string(t.recordCount()) + "]",
                 "Archiv" + std::to_string(Collection.ArchiveNo) + "_checkOffOnly", 4);
  folder.WriteBegin(Build.Writer);
  WriteSheetFrames(Build, Collection);
  WriteSheetNumbers(Build, Collection);
  if (Collection.CreateMaps) WriteCollectionMaps(Build, Collection, Build.Local);
  folder.WriteEnd(Build.Writer);
  SaveMapList(Build.Tables, Collection.ListFile);
}

ZELVORA_EXPORT void Create_Maps(TKML_Karten_Parameter Collection, bool Local) {
  QuenloLibrary& library = CurrentQuenloLibrary();
  if (!library.Tables || !library.Writer.File.isOpen())
    throw std::runtime_error("Create_Maps: es wird gerade keine Kartensammlung geschrieben.");
  WriteCollectionMaps({library.Writer, *library.Tables, library.ToolSettings, library.mapCollections, Local},
                      Collection, Local);
}

void WriteCollectionMaps(const TCollectionBuild& Build, const TKML_Karten_Parameter& Collection, bool Local) {
  KmlWriter& w = Build.Writer;
  TDM_KML& dm = Build.Tables;
  TClass_KML_Folder maps = makeFolder("Karten", "Karten", 6, true);
  TClass_KML_Folder group = makeFolder("", "Karten", 8);
  TClass_KML_Folder sub = makeFolder("", "Karten", 10);
  TClass_KML_GroundOverlay overlay;
  overlay.opacity = 80;
  overlay.color = 0xFFFFFF;
  overlay.visibility = false;
  if (Collection.GroupMaps) {
    overlay.styleUrl = "Karten";
    overlay.Indent = 12;
  } else {
    overlay.styleUrl = "Karten_checkHideChildren";
    overlay.Indent = 8;
    maps.open = false;
  }
  const TKML_Karten_Parameter* corrections = CorrectionRow(Build.collections, Collection.ArchiveType);
  const bool local = Local && !Collection.LocalImagePrefix.empty();
  maps.WriteBegin(w);
  auto writeMap = [&](std::size_t row, const std::string& name) {
    overlay.name = name;
    std::string image = text(dm, row, "FileName_img");
    if (image == "3537Weissewarthe1906.jpg") image = "Weissewarthe.jpg";
    overlay.Icon.href = (local ? Collection.LocalImagePrefix : Collection.BaseUrl) + image;
    overlay.LatLonBox.north = number(dm, row, "north") + (corrections ? corrections->CorrectionNorth : 0);
    overlay.LatLonBox.south = number(dm, row, "south") + (corrections ? corrections->CorrectionSouth : 0);
    overlay.LatLonBox.east = number(dm, row, "east") + (corrections ? corrections->CorrectionEast : 0);
    overlay.LatLonBox.west = number(dm, row, "west") + (corrections ? corrections->CorrectionWest : 0);
    overlay.LatLonBox.rotation = number(dm, row, "rotation");
    overlay.Write(w);
  };
  auto description = [&](std::size_t row) { return text(dm, row, "Description"); };
  auto placeSheet = [&](std::size_t row) { return placeAndSheet(dm, row); };
  if (Collection.GroupMaps) {
    if (Collection.GroupFrames)
      RunPass(w, dm, {"Place", &group, "alphabetisch", &sub, Pass::Grouping::Letter, 0, placeSheet, nullptr},
              writeMap);
    RunPass(w, dm,
            {"Description", &group, "nach Blatt-Nummer", &sub, Pass::Grouping::Prefix, Collection.GroupPrefixLength,
             description, nullptr},
            writeMap);
  } else {
    // One plain pass, also when the frames are grouped: every map appears once.
    RunPass(w, dm, {"BlattNr", nullptr, "", nullptr, Pass::Grouping::None, 0, description, nullptr}, writeMap);
  }
  maps.WriteEnd(w);
}

ZELVORA_EXPORT void Create_Collection(const std::string& FileName, std::int32_t /*Spare*/, bool Local,
                                      std::int32_t StyleMode, bool WriteStylesFile, std::int32_t CollectionMask) {
  QuenloLibrary& library = CurrentQuenloLibrary();
  KmlWriter& w = library.Writer;
  w.RemoveBlanks = zel::ui().message(library.AppHandle, zel::MsgType::Confirmation,
                                     QString::fromUtf8("Leerzeichen entfernen?"),
                                     zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes;
  TExportTables dm(library);
  const TCollectionBuild build{w, *dm, library.ToolSettings, library.mapCollections, Local};
  const std::int64_t counts[5] = {CountMapList(*dm, "AMZP.txt"), CountMapList(*dm, "GK1910.txt"),
                                  CountMapList(*dm, "GeoGREIF.txt"), CountMapList(*dm, "GeoGREIF_BY.txt"),
                                  CountMapList(*dm, library.mapCollections[7].ListFile)};
  w.Open(FileName);
  try {
    if (!dm->T_GeoGREIF_META.active()) dm->T_GeoGREIF_META.open();
    zel::loadTableFromFile(dm->T_GeoGREIF_META, "GeoGREIF_META.txt", dm->CSV_GeoGREIF_META);

    TClass_KML_KML root;
    root.WriteBegin(w);
    TClass_KML_Document doc;
    doc.name = Local ? "Historische Karten (lokal)" : "Historische Karten";
    doc.Indent = 2;
    doc.open = true;
    FillCollectionStyles(doc, library.ToolSettings.MapIconBaseUrl, library.defaultStyle.IconStyle.href);
    doc.styleUrl = "Karten";
    doc.StyleMode = StyleMode;
    if (StyleMode == 0) {
      doc.StylesFileName.clear();
      w.StyleFilePrefix.clear();
    } else if (StyleMode == 1) {
      doc.StylesFileName = "styles.kml";
      w.StyleFilePrefix = "styles.kml";
    }
    doc.StylesFolder = library.ToolSettings.CollectionStylesFolder;
    doc.WriteStylesFile = WriteStylesFile;
    doc.WriteBegin(w);
    WriteInformation(w, library.ToolSettings, counts);
    for (int bit = 0; bit < MapCollectionCount; ++bit)
      if (CollectionMask & (1 << bit))
        BuildCollectionFolder(build, library.mapCollections[static_cast<std::size_t>(bit)]);
    doc.WriteEnd(w);
    root.WriteEnd(w);
    w.Commit();
  } catch (...) {
    // An unfinished document never replaces the earlier file.
    w.File.discard();
    w.LineBuffer.clear();
    throw;
  }
  if (zel::ui().message(library.AppHandle, zel::MsgType::Confirmation, QString::fromUtf8("in GE anzeigen?"),
                        zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes)
    zel::ui().shellOpen(zel::toQString(FileName));
}
