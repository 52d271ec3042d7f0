/*
 * Supplies the KML record defaults and a case-insensitive replace-all, builds the table of the ten
 * historic-map collections from the caller's server and folder settings, and turns map-sheet
 * designations into grid or degree positions. buildMapCollections sets each row's archiveType to
 * its row number, which sheetRuleOf turns back into the SheetRule that extractSheetNumber and
 * sheetNumberToPosition switch on. extractSheetNumber takes a designation from an image file name;
 * sheetNumberToPosition reads fixed character positions of it through part, num and at, and
 * toInteger throws SheetNumberError when a part read as a number is none. The default records are
 * const objects built at static initialization.
 */
#include "shared/KmlTypes.h"

#include <QChar>
#include <vector>

#include "platform/TextCodec.h"

KmlStyle makeDefaultStyle(std::string_view iconServiceBase) {
  if (iconServiceBase.empty()) iconServiceBase = KmlDefaultIconServiceBase;
  while (!iconServiceBase.empty() && iconServiceBase.back() == '/') iconServiceBase.remove_suffix(1);
  KmlStyle s;
  s.id = "Default";

  auto colorPart = [](KmlColor color, std::int32_t kind, KmlColor kindColor) {
    KmlColorStyle c;
    c.id = "Default";
    c.color = color;
    c.colorMode = "normal";
    c.colorKind = kind;
    c.colorKindColor = kindColor;
    return c;
  };

  s.iconStyle.id = "Default";
  // 0xFFFFFF is white in the $00BBGGRR code; colour kind 2 makes the icon take the assigned
  // colour, while the label and line parts below get kind 0.
  s.iconStyle.colorStyle = colorPart(0xFFFFFF, 2, 0xFFFFFF);
  s.iconStyle.scale = 1.0;
  s.iconStyle.heading = 0;
  s.iconStyle.href = std::string(iconServiceBase) + std::string(KmlDefaultIconPath);
  s.iconStyle.hotSpot = {0, 0, "normal", "normal"};
  s.iconStyle.opacity = 100;

  s.labelStyle.id = "Default";
  s.labelStyle.colorStyle = colorPart(0xFFFFFF, 0, 0);
  s.labelStyle.scale = 1.0;
  s.labelStyle.opacity = 100;

  s.balloonStyle.id = "Default";
  s.balloonStyle.bgColor = 0xFFFFFF;
  s.balloonStyle.textColor = 0;
  s.balloonStyle.text = "$[name]<p>$[description]</p>";
  s.balloonStyle.opacity = 100;

  s.listStyle.id = "Default";
  s.listStyle.bgColor = 0xFFFFFF;

  s.lineStyle.id = "Default";
  s.lineStyle.colorStyle = colorPart(0xFFFFFF, 0, 0);
  s.lineStyle.width = 3;
  s.lineStyle.opacity = 100;
  return s;
}

namespace {

// A record with every field empty, zero or false, but visible.
template <class t>
t visible() {
  t r{};
  r.visibility = true;
  return r;
}

KmlScreenOverlay makeDefaultScreenOverlay() {
  auto o = visible<KmlScreenOverlay>();
  // KML fraction units start at the lower left, so (0, 1) is the top-left corner: the overlay's
  // top-left corner is pinned to the screen's top-left corner.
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
      // The UTF-8 check above means the lead byte alone gives the length and the continuation
      // bytes exist: C3 A9 gives length 2 and (0x03 << 6) | 0x29 = 0xE9, upper-cased to 0xC9.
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
      // One source byte decodes to one to three UTF-8 bytes, so only those lengths are handled;
      // the entry keeps length 1 because it covers one byte of the source.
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

const KmlFolder DefaultFolder = visible<KmlFolder>();
const KmlDocument DefaultDocument = visible<KmlDocument>();
const KmlPlacemark DefaultPlacemark = visible<KmlPlacemark>();
const KmlLine DefaultLine = visible<KmlLine>();
const KmlGroundOverlay DefaultGroundOverlay = visible<KmlGroundOverlay>();
const KmlScreenOverlay DefaultScreenOverlay = makeDefaultScreenOverlay();

std::string replaceAllIgnoreCase(std::string_view source, std::string_view oldPattern, std::string_view newPattern) {
  if (oldPattern.empty() || source.empty()) return std::string(source);
  const std::vector<CodePoint> src = upperCodePoints(source);
  const std::vector<CodePoint> pat = upperCodePoints(oldPattern);
  std::string out;
  out.reserve(source.size());
  std::size_t copied = 0;  // bytes of Source already handled
  std::size_t i = 0;
  // Example: source "abcABC", pattern "bc", newPattern "-": the match at i 1 appends "a" and "-"
  // and sets copied to 3; the match at i 4 appends "A" and "-" and sets copied to 6; the empty
  // tail gives "a-A-".
  while (i + pat.size() <= src.size()) {
    std::size_t k = 0;
    while (k < pat.size() && src[i + k].upper == pat[k].upper) ++k;
    if (k == pat.size()) {
      out.append(source.substr(copied, src[i].pos - copied));
      out.append(newPattern);
      const CodePoint& last = src[i + pat.size() - 1];
      copied = last.pos + last.len;
      // Moving past the whole match keeps matches from overlapping and inserted text unsearched:
      // "aaa" with pattern "aa" is replaced once.
      i += pat.size();
    } else {
      ++i;
    }
  }
  out.append(source.substr(copied));
  return out;
}

// ---------------------------------------------------------------------------------------
// Historic-map collections

KmlMapCollections buildMapCollections(const KmlMapCollectionSettings& st) {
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
  const std::string& lf = st.mapListFolder;
  // Rows 1 to 4 name their list file bare, rows 5 to 10 put mapListFolder in front; an empty
  // server setting leaves only the path, such as "/maps/" for row 1.
  const Row rows[MapCollectionCount] = {
      {"Archiwum Map Zachodniej Polski", "AMZP.txt", "AMZP.KML", 1, st.amzpServer + "/maps/", "", true, true, true, 2,
       0, 0, 0, 0, 0, 0, true},
      {"Generalkarte 1910", "GK1910.txt", "GK1910.KML", 2, st.gK1910Server + "/hun/digkonyv/topo/200e/", "", true, true,
       true, 2, 0, 0, 0, 0, 0, 0, true},
      {"GeoGREIF", "GeoGREIF.txt", "GeoGREIF.KML", 3, st.geoGREIFServer + "/geogreif/geogreif-content/upload/mtbl/", "",
       true, true, true, 2, 0, 0, 0, 0, 0, 0, true},
      {"GeoGREIF Bayern", "GeoGREIF_BY.txt", "GeoGREIF_BY.KML", 4,
       st.geoGREIFServer + "/geogreif/geogreif-content/upload/", "", true, true, true, 1, 0, 0, 0, 0, 0, 0, true},
      {"Karte westliches Russland", lf + "KwR100k.txt", "KwR100k.kml", 5,
       st.associationFilesServer + "/kml-files/" + st.sourceMapSiteFolder + "/KwR100k/", "", true, true, true, 1, 0, 0,
       0, 0, 0, 0, true},
      {"Polen 1:25.000", lf + "Polen25k.txt", "Polen25k.kml", 6, "", "", true, true, true, 6, 1.0 / 6, 1.0 / 12, 0, 0,
       0, 0, false},
      {"Polen 1:300.000", lf + "Polen300k.txt", "Polen300k.kml", 7,
       st.associationMapsServer + "/maps/mapster/polen_300k/", st.polen300kLocalFolder, false, false, true, 1, 2, 1, 0,
       0, 0.018, 0.01, true},
      {"Polen 1:500.000", lf + "Polen500k.txt", "Polen500k.kml", 28,
       st.associationWebServer + "/maps/mapster/polen_500k/", "/mapster/polen_500k/", false, false, false, 1, 3, 2,
       0.01, 0.01, 0.035, 0.035, true},
      {"Polen 1:100.000", lf + "Polen100k.txt", "Polen100k.kml", 9, "", "/files/Polen100k/", true, true, true, 3, 0.5,
       0.25, 0, 0, 0, 0, true},
      {"Mitteleuropa 1:300.000", lf + "ME300k.txt", "ME300k.kml", 10, "", st.mE300kLocalFolder, true, true, true, 1, 2,
       1, 0, 0, 0.01, 0.01, true},
  };
  KmlMapCollections out;
  for (int i = 0; i < MapCollectionCount; ++i) {
    const Row& r = rows[i];
    KmlMapParameters& c = out[static_cast<std::size_t>(i)];
    c.name = r.name;
    c.listFile = r.listFile;
    // archiveType is the row number and is independent of archiveNo: row 8 gets archiveType 8 but
    // archiveNo 28.
    c.archiveType = i + 1;
    c.kmlFile = r.kmlFile;
    c.archiveNo = r.archiveNo;
    c.localImagePrefix = r.localPrefix;
    c.baseUrl = r.baseUrl;
    c.groupFrames = r.frames;
    c.groupNumbers = r.numbers;
    c.groupMaps = r.maps;
    c.groupPrefixLength = r.prefixLength;
    c.sourceFolder = st.sourceFolder[static_cast<std::size_t>(i)];
    c.sheetWidth = r.width;
    c.sheetHeight = r.height;
    c.correctionNorth = r.north;
    c.correctionSouth = r.south;
    c.correctionWest = r.west;
    c.correctionEast = r.east;
    c.createMaps = r.createMaps;
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Map-sheet designations

bool isInteger(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  // The bound 2147483648 lets "-2147483648" through while "2147483648" fails at the return; the
  // check inside the loop also stops v before a long digit string overflows 64 bits.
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
  // Once isInteger holds, s has at least one digit, so front() reads a character; the empty text
  // that part gives past the end throws here.
  if (!isInteger(text)) throw SheetNumberError("'" + std::string(text) + "' is not a valid integer value");
  std::int64_t v = 0;
  std::string_view s = text;
  const bool negative = s.front() == '-';
  if (s.front() == '+' || s.front() == '-') s.remove_prefix(1);
  for (char c : s) v = v * 10 + (c - '0');
  return static_cast<std::int32_t>(negative ? -v : v);
}

// The n characters from position p (counting from 1); shorter or empty at the end.
std::string_view part(std::string_view s, std::size_t p, std::size_t n) {
  // Position 0 or a position past the end gives the empty view, which num turns into a
  // SheetNumberError; a start near the end gives fewer than n characters.
  if (p == 0 || p > s.size()) return {};
  return s.substr(p - 1, n);
}

std::int32_t num(std::string_view s, std::size_t p, std::size_t n) { return toInteger(part(s, p, n)); }

// The character at position p (counting from 1), or 0 when it is beyond the end.
char at(std::string_view s, std::size_t p) { return p >= 1 && p <= s.size() ? s[p - 1] : '\0'; }

void setPosition(SheetPosition& pos, long double x, long double y) {
  pos.x = static_cast<double>(x);
  pos.y = static_cast<double>(y);
}

}  // namespace

std::optional<SheetRule> sheetRuleOf(std::int32_t archiveType) {
  if (archiveType < static_cast<std::int32_t>(SheetRule::Amzp) ||
      archiveType > static_cast<std::int32_t>(SheetRule::Me300k))
    return std::nullopt;
  return static_cast<SheetRule>(archiveType);
}

std::string extractSheetNumber(std::string_view fileName, SheetRule rule) {
  auto first = [&](std::size_t n) { return std::string(fileName.substr(0, n)); };
  switch (rule) {
    case SheetRule::GeoGreif: {
      // Keeps the leading run of digits and hyphens, so "2649-50x.jpg" gives "2649-50"; the checks
      // below swap three designations for fixed ones, the first only for that one whole file name.
      std::size_t n = 0;
      while (n < fileName.size() && ((fileName[n] >= '0' && fileName[n] <= '9') || fileName[n] == '-')) ++n;
      std::string s(fileName.substr(0, n));
      if (s == "2649" && fileName == "2649NechlinKopie.jpg") return "2549";
      if (s == "6620-21") return "6621";
      if (s == "7414-15") return "7415";
      return s;
    }
    case SheetRule::KwR100k:
      return first(3);
    case SheetRule::Polen25k:
      return first(8);
    case SheetRule::Polen300k:
      return first(2);
    case SheetRule::Polen500k:
      return first(2);
    case SheetRule::Polen100k:
      return first(7);
    case SheetRule::Me300k:
      return first(3);
    default:
      return {};
  }
}

void sheetNumberToPosition(std::string_view s, SheetRule rule, SheetPosition& position) {
  // Reset first, so a rule that stops early on a missing letter leaves (0, 0); a throw from num
  // leaves whatever fields were set before it.
  position = SheetPosition{};
  switch (rule) {
    case SheetRule::Amzp: {
      // Example "1234": x 34 from characters 3 and 4, y 12 from characters 1 and 2; Gk1910 below
      // reads x from 1 and 2 and y from 4 and 5.
      const std::int32_t x = num(s, 3, 2);
      position.x = x;
      position.y = num(s, 1, 2);
      break;
    }
    case SheetRule::Gk1910: {
      const std::int32_t x = num(s, 1, 2);
      position.x = x;
      position.y = num(s, 4, 2);
      break;
    }
    case SheetRule::GeoGreif: {
      if (std::size_t slash = s.find('/'); slash != std::string_view::npos) s = s.substr(0, slash);
      if (isInteger(s)) {
        // Four digits split 2 + 2 and five split 2 + 3, the row always from the first two: "26491"
        // gives x 491 and y 26.
        if (s.size() == 4) {
          position.x = num(s, 3, 2);
          position.y = num(s, 1, 2);
        } else if (s.size() == 5) {
          position.x = num(s, 3, 3);
          position.y = num(s, 1, 2);
        }
      } else if (s == "2406-07") {
        setPosition(position, 5.92L, 23.5L);
      } else if (s == "6620-21") {
        setPosition(position, 21, 66);
      } else if (s == "5919-20") {
        setPosition(position, 19, 59);
      } else if (s == "6204-05") {
        setPosition(position, 5, 62);
      } else if (s == "7414-15") {
        setPosition(position, 15, 74);
      } else if (at(s, 5) == '-') {
        position.x = num(s, 3, 2) + 0.5;
        position.y = num(s, 1, 2);
      } else if (at(s, 3) == '-') {
        position.x = num(s, 6, 2);
        position.y = num(s, 1, 2) + 0.5;
      }
      break;
    }
    case SheetRule::KwR100k: {
      const char c = at(s, 1);
      if (c == '\0') break;
      // Letters after 'H' count one lower, so 'J' follows 'H' as index 8. Example "C12": i 2, x =
      // 1 + 52/3 = 18.333, y = (100 - 12) * 0.25 + 35.5 = 57.5.
      const int i = static_cast<unsigned char>(c) <= 'H' ? static_cast<unsigned char>(c) - 'A'
                                                         : static_cast<unsigned char>(c) - 'B';
      position.x = static_cast<double>(i * 0.5L + 52.0L / 3);
      position.y = static_cast<double>((100 - num(s, 2, 2)) * 0.25L + 35.5L);
      break;
    }
    case SheetRule::Polen25k: {
      const char c = at(s, 8);
      if (c == '\0') break;
      // Example "p31s28-D": a 3 gives dx 0 and dy 1/12; x = 28 * 0.5 + 29/6 = 18.833, y = 69 *
      // 0.25 + 37.25 - 0.0833 = 54.417, and this one designation loses another 0.0625.
      const int a = static_cast<unsigned char>(c) - 'A';
      const long double dx = (a % 3) / 6.0L;
      const long double dy = (a / 3) / 12.0L;
      position.x = static_cast<double>(num(s, 5, 2) * 0.5L + 29.0L / 6 + dx);
      long double y = (100 - num(s, 2, 2)) * 0.25L + 37.25L - dy;
      if (s == "p31s28-D") y -= 0.0625L;
      position.y = static_cast<double>(y);
      break;
    }
    case SheetRule::Polen300k: {
      if (s == "10") {
        setPosition(position, 73.0L / 3, 48);
        break;
      }
      // Example "23": x = 2 * 3 + 31/3 = 16.333, y = 58 - 2 = 56; "10" alone takes the fixed
      // position above.
      position.x = static_cast<double>(2 * num(s, 2, 1) + 31.0L / 3);
      position.y = 58 - num(s, 1, 1);
      break;
    }
    case SheetRule::Polen500k: {
      const std::int32_t n = toInteger(s);
      // Example 6: m 2, k 1, x = 16.5, y = 53. A multiple of 4 ends its row at x 22.5, so 4 gives
      // (22.5, 55), the row of 1 to 3.
      const std::int32_t m = n % 4, k = n / 4;
      if (m == 0)
        setPosition(position, 22.5L, 57.0L - 2.0L * k);
      else
        setPosition(position, 3.0L * m + 10.5L, 55.0L - 2.0L * k);
      break;
    }
    case SheetRule::Polen100k: {
      // Example with 27 at characters 2 and 3 and 23 at 6 and 7: x = (23 - 21) * 0.5 + 46/3 =
      // 16.333, y = 56 - 2 * 0.25 = 55.5.
      position.x = static_cast<double>((num(s, 6, 2) - 21) * 0.5L + 46.0L / 3);
      position.y = static_cast<double>(56 - (num(s, 2, 2) - 25) * 0.25L);
      break;
    }
    case SheetRule::Me300k: {
      const char c = at(s, 1);
      if (c == '\0') break;
      // Example "P05": 'P' has code 80, so x = 2 + 43/3 = 16.333, and y is 5 from characters 2 and
      // 3.
      position.x = static_cast<double>((static_cast<unsigned char>(c) - 79) * 2.0L + 43.0L / 3);
      position.y = num(s, 2, 2);
      break;
    }
    default:
      break;  // GeoGreifBy: the box comes from the map list
  }
}
