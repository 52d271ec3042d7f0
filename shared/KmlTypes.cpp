#include "shared/KmlTypes.h"

#include <QChar>
#include <vector>

#include "platform/TextCodec.h"

TKML_Style makeDefaultStyle(std::string_view iconServiceBase) {
  if (iconServiceBase.empty()) iconServiceBase = KML_DefaultIconServiceBase;
  while (!iconServiceBase.empty() && iconServiceBase.back() == '/') iconServiceBase.remove_suffix(1);
  TKML_Style s;
  s.id = "Default";

  auto colorPart = [](TKML_Color color, std::int32_t kind, TKML_Color kindColor) {
    TKML_ColorStyle c;
    c.id = "Default";
    c.color = color;
    c.colorMode = "normal";
    c.colorKind = kind;
    c.colorKind_Color = kindColor;
    return c;
  };

  s.IconStyle.id = "Default";
  s.IconStyle.ColorStyle = colorPart(0xFFFFFF, 2, 0xFFFFFF);
  s.IconStyle.scale = 1.0;
  s.IconStyle.heading = 0;
  s.IconStyle.href = std::string(iconServiceBase) + std::string(KML_DefaultIconPath);
  s.IconStyle.hotSpot = {0, 0, "normal", "normal"};
  s.IconStyle.opacity = 100;

  s.LabelStyle.id = "Default";
  s.LabelStyle.ColorStyle = colorPart(0xFFFFFF, 0, 0);
  s.LabelStyle.scale = 1.0;
  s.LabelStyle.opacity = 100;

  s.BalloonStyle.id = "Default";
  s.BalloonStyle.bgColor = 0xFFFFFF;
  s.BalloonStyle.textColor = 0;
  s.BalloonStyle.text = "$[name]<p>$[description]</p>";
  s.BalloonStyle.opacity = 100;

  s.ListStyle.id = "Default";
  s.ListStyle.bgColor = 0xFFFFFF;

  s.LineStyle.id = "Default";
  s.LineStyle.ColorStyle = colorPart(0xFFFFFF, 0, 0);
  s.LineStyle.width = 3;
  s.LineStyle.opacity = 100;
  return s;
}

namespace {

// A record with every field empty, zero or false, but visible.
template <class T>
T visible() {
  T r{};
  r.visibility = true;
  return r;
}

TKML_ScreenOverlay makeDefaultScreenOverlay() {
  auto o = visible<TKML_ScreenOverlay>();
  o.overlayXY = {0, 1.0, "fraction", "fraction"};
  o.screenXY = {0, 1.0, "fraction", "fraction"};
  o.size = {0, 0, "fraction", "fraction"};
  return o;
}

// One character of a text: its code point and the bytes it occupies.
struct CodePoint {
  char32_t upper;
  std::size_t pos;
  std::size_t len;
};

// Valid UTF-8 is read as UTF-8, anything else byte by byte; the byte ranges always refer
// to the original text.
std::vector<CodePoint> upperCodePoints(std::string_view s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  if (zel::isValidUtf8(s)) {
    for (std::size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      out.push_back({QChar::toUpper(cp), i, len});
      i += len;
    }
  } else {
    for (std::size_t i = 0; i < s.size(); ++i) {
      // The single byte in Windows-1252, through the same decoder the screen uses.
      std::string u = zel::toUtf8(s.substr(i, 1));
      char32_t cp;
      unsigned char c = static_cast<unsigned char>(u[0]);
      if (u.size() == 1) {
        cp = c;
      } else if (u.size() == 2) {
        cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(u[1]) & 0x3F);
      } else {
        cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(u[1]) & 0x3F) << 6) |
             (static_cast<unsigned char>(u[2]) & 0x3F);
      }
      out.push_back({QChar::toUpper(cp), i, 1});
    }
  }
  return out;
}

}  // namespace

const TKML_Folder DefaultFolder = visible<TKML_Folder>();
const TKML_Document DefaultDocument = visible<TKML_Document>();
const TKML_Placemark DefaultPlacemark = visible<TKML_Placemark>();
const TKML_Line DefaultLine = visible<TKML_Line>();
const TKML_GroundOverlay DefaultGroundOverlay = visible<TKML_GroundOverlay>();
const TKML_ScreenOverlay DefaultScreenOverlay = makeDefaultScreenOverlay();

std::string ReplaceAllIgnoreCase(std::string_view Source, std::string_view OldPattern,
                                 std::string_view NewPattern) {
  if (OldPattern.empty() || Source.empty()) return std::string(Source);
  const std::vector<CodePoint> src = upperCodePoints(Source);
  const std::vector<CodePoint> pat = upperCodePoints(OldPattern);
  std::string out;
  out.reserve(Source.size());
  std::size_t copied = 0;  // bytes of Source already handled
  std::size_t i = 0;
  while (i + pat.size() <= src.size()) {
    std::size_t k = 0;
    while (k < pat.size() && src[i + k].upper == pat[k].upper) ++k;
    if (k == pat.size()) {
      out.append(Source.substr(copied, src[i].pos - copied));
      out.append(NewPattern);
      const CodePoint& last = src[i + pat.size() - 1];
      copied = last.pos + last.len;
      i += pat.size();
    } else {
      ++i;
    }
  }
  out.append(Source.substr(copied));
  return out;
}

// ---------------------------------------------------------------------------------------
// Historic-map collections

TKML_MapCollections BuildMapCollections(const TKML_MapCollectionSettings& st) {
  struct Row {
    const char* name;
    std::string listFile;
    const char* kmlFile;
    std::int32_t archiveNo;
    std::string baseUrl;
    std::string localPrefix;
    bool frames, numbers, maps;
    std::int32_t prefixLength;
    double width, height, north, south, west, east;
    bool createMaps;
  };
  const std::string& lf = st.MapListFolder;
  const Row rows[MapCollectionCount] = {
      {"Archiwum Map Zachodniej Polski", "AMZP.txt", "AMZP.KML", 1, st.AMZPServer + "/maps/", "", true, true, true, 2,
       0, 0, 0, 0, 0, 0, true},
      {"Generalkarte 1910", "GK1910.txt", "GK1910.KML", 2, st.GK1910Server + "/hun/digkonyv/topo/200e/", "", true,
       true, true, 2, 0, 0, 0, 0, 0, 0, true},
      {"GeoGREIF", "GeoGREIF.txt", "GeoGREIF.KML", 3, st.GeoGREIFServer + "/geogreif/geogreif-content/upload/mtbl/", "",
       true, true, true, 2, 0, 0, 0, 0, 0, 0, true},
      {"GeoGREIF Bayern", "GeoGREIF_BY.txt", "GeoGREIF_BY.KML", 4,
       st.GeoGREIFServer + "/geogreif/geogreif-content/upload/", "", true, true, true, 1, 0, 0, 0, 0, 0, 0, true},
      {"Karte westliches Russland", lf + "KwR100k.txt", "KwR100k.kml", 5,
       st.AssociationFilesServer + "/kml-files/" + st.SourceMapSiteFolder + "/KwR100k/", "", true, true, true, 1, 0,
       0, 0, 0, 0, 0, true},
      {"Polen 1:25.000", lf + "Polen25k.txt", "Polen25k.kml", 6, "", "", true, true, true, 6, 1.0 / 6, 1.0 / 12, 0, 0,
       0, 0, false},
      {"Polen 1:300.000", lf + "Polen300k.txt", "Polen300k.kml", 7, st.AssociationMapsServer + "/maps/mapster/polen_300k/",
       st.Polen300kLocalFolder, false, false, true, 1, 2, 1, 0, 0, 0.018, 0.01, true},
      {"Polen 1:500.000", lf + "Polen500k.txt", "Polen500k.kml", 28, st.AssociationWebServer + "/maps/mapster/polen_500k/",
       "/mapster/polen_500k/", false, false, false, 1, 3, 2, 0.01, 0.01, 0.035, 0.035, true},
      {"Polen 1:100.000", lf + "Polen100k.txt", "Polen100k.kml", 9, "", "/files/Polen100k/", true, true, true, 3, 0.5,
       0.25, 0, 0, 0, 0, true},
      {"Mitteleuropa 1:300.000", lf + "ME300k.txt", "ME300k.kml", 10, "", st.ME300kLocalFolder, true, true, true, 1, 2,
       1, 0, 0, 0.01, 0.01, true},
  };
  TKML_MapCollections out;
  for (int i = 0; i < MapCollectionCount; ++i) {
    const Row& r = rows[i];
    TKML_Karten_Parameter& c = out[static_cast<std::size_t>(i)];
    c.Name = r.name;
    c.ListFile = r.listFile;
    c.ArchiveType = i + 1;
    c.KmlFile = r.kmlFile;
    c.ArchiveNo = r.archiveNo;
    c.LocalImagePrefix = r.localPrefix;
    c.BaseUrl = r.baseUrl;
    c.GroupFrames = r.frames;
    c.GroupNumbers = r.numbers;
    c.GroupMaps = r.maps;
    c.GroupPrefixLength = r.prefixLength;
    c.SourceFolder = st.SourceFolder[static_cast<std::size_t>(i)];
    c.SheetWidth = r.width;
    c.SheetHeight = r.height;
    c.CorrectionNorth = r.north;
    c.CorrectionSouth = r.south;
    c.CorrectionWest = r.west;
    c.CorrectionEast = r.east;
    c.CreateMaps = r.createMaps;
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Map-sheet designations

bool IsInteger(std::string_view Text) {
  std::string_view s = Text;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return false;
  }
  return negative || v <= 2147483647LL;
}

namespace {

// The integer value of a whole text, or the conversion error.
std::int32_t toInteger(std::string_view text) {
  if (!IsInteger(text)) throw ESheetNumberError("'" + std::string(text) + "' is not a valid integer value");
  std::int64_t v = 0;
  std::string_view s = text;
  const bool negative = s.front() == '-';
  if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
  for (char c : s) v = v * 10 + (c - '0');
  return static_cast<std::int32_t>(negative ? -v : v);
}

// The n characters from position p (counting from 1); shorter or empty at the end.
std::string_view part(std::string_view s, std::size_t p, std::size_t n) {
  if (p == 0 || p > s.size()) return {};
  return s.substr(p - 1, n);
}

std::int32_t num(std::string_view s, std::size_t p, std::size_t n) { return toInteger(part(s, p, n)); }

// The character at position p (counting from 1), or 0 when it is beyond the end.
char at(std::string_view s, std::size_t p) { return p >= 1 && p <= s.size() ? s[p - 1] : '\0'; }

void setPosition(TSheetPosition& pos, long double x, long double y) {
  pos.X = static_cast<double>(x);
  pos.Y = static_cast<double>(y);
}

}  // namespace

std::string ExtractSheetNumber(std::string_view FileName, std::int32_t Rule) {
  auto first = [&](std::size_t n) { return std::string(FileName.substr(0, n)); };
  switch (Rule) {
    case 3: {
      std::size_t n = 0;
      while (n < FileName.size() && ((FileName[n] >= '0' && FileName[n] <= '9') || FileName[n] == '-')) ++n;
      std::string s(FileName.substr(0, n));
      if (s == "2649" && FileName == "2649NechlinKopie.jpg") return "2549";
      if (s == "6620-21") return "6621";
      if (s == "7414-15") return "7415";
      return s;
    }
    case 5: return first(3);
    case 6: return first(8);
    case 7: return first(2);
    case 8: return first(2);
    case 9: return first(7);
    case 10: return first(3);
    default: return {};
  }
}

void SheetNumberToPosition(std::string_view S, std::int32_t Rule, TSheetPosition& Position) {
  Position = TSheetPosition{};
  switch (Rule) {
    case 1: {
      const std::int32_t x = num(S, 3, 2);
      Position.X = x;
      Position.Y = num(S, 1, 2);
      break;
    }
    case 2: {
      const std::int32_t x = num(S, 1, 2);
      Position.X = x;
      Position.Y = num(S, 4, 2);
      break;
    }
    case 3: {
      if (std::size_t slash = S.find('/'); slash != std::string_view::npos) S = S.substr(0, slash);
      if (IsInteger(S)) {
        if (S.size() == 4) {
          Position.X = num(S, 3, 2);
          Position.Y = num(S, 1, 2);
        } else if (S.size() == 5) {
          Position.X = num(S, 3, 3);
          Position.Y = num(S, 1, 2);
        }
      } else if (S == "2406-07") {
        setPosition(Position, 5.92L, 23.5L);
      } else if (S == "6620-21") {
        setPosition(Position, 21, 66);
      } else if (S == "5919-20") {
        setPosition(Position, 19, 59);
      } else if (S == "6204-05") {
        setPosition(Position, 5, 62);
      } else if (S == "7414-15") {
        setPosition(Position, 15, 74);
      } else if (at(S, 5) == '-') {
        Position.X = num(S, 3, 2) + 0.5;
        Position.Y = num(S, 1, 2);
      } else if (at(S, 3) == '-') {
        Position.X = num(S, 6, 2);
        Position.Y = num(S, 1, 2) + 0.5;
      }
      break;
    }
    case 5: {
      const char c = at(S, 1);
      if (c == '\0') break;
      const int i = static_cast<unsigned char>(c) <= 'H' ? static_cast<unsigned char>(c) - 'A'
                                                         : static_cast<unsigned char>(c) - 'B';
      Position.X = static_cast<double>(i * 0.5L + 52.0L / 3);
      Position.Y = static_cast<double>((100 - num(S, 2, 2)) * 0.25L + 35.5L);
      break;
    }
    case 6: {
      const char c = at(S, 8);
      if (c == '\0') break;
      const int a = static_cast<unsigned char>(c) - 'A';
      const long double dx = (a % 3) / 6.0L;
      const long double dy = (a / 3) / 12.0L;
      Position.X = static_cast<double>(num(S, 5, 2) * 0.5L + 29.0L / 6 + dx);
      long double y = (100 - num(S, 2, 2)) * 0.25L + 37.25L - dy;
      if (S == "p31s28-D") y -= 0.0625L;
      Position.Y = static_cast<double>(y);
      break;
    }
    case 7: {
      if (S == "10") {
        setPosition(Position, 73.0L / 3, 48);
        break;
      }
      Position.X = static_cast<double>(2 * num(S, 2, 1) + 31.0L / 3);
      Position.Y = 58 - num(S, 1, 1);
      break;
    }
    case 8: {
      const std::int32_t n = toInteger(S);
      const std::int32_t m = n % 4, k = n / 4;
      if (m == 0)
        setPosition(Position, 22.5L, 57.0L - 2.0L * k);
      else
        setPosition(Position, 3.0L * m + 10.5L, 55.0L - 2.0L * k);
      break;
    }
    case 9: {
      Position.X = static_cast<double>((num(S, 6, 2) - 21) * 0.5L + 46.0L / 3);
      Position.Y = static_cast<double>(56 - (num(S, 2, 2) - 25) * 0.25L);
      break;
    }
    case 10: {
      const char c = at(S, 1);
      if (c == '\0') break;
      Position.X = static_cast<double>((static_cast<unsigned char>(c) - 79) * 2.0L + 43.0L / 3);
      Position.Y = num(S, 2, 2);
      break;
    }
    default: break;  // rule 4 and unknown rules: the box comes from the map list
  }
}
