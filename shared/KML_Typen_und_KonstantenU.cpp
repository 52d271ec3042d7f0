/*
 * Builds the default KML records once, at static initialization, and provides a replace-all that
 * ignores letter case. The default style lives in the mutable defaultStyleStorage, and
 * DefaultStyle is only a const reference to it, so SetDefaultIconServiceBase changes the icon
 * address that every later reader of DefaultStyle sees. ReplaceAllIgnoreCase turns both texts into
 * upper-cased code points with byte ranges through upperCodePoints, matches on code points, and
 * copies the source's bytes between matches unchanged.
 */
#include "KML_Typen_und_KonstantenU.h"

#include <QChar>
#include <vector>

#include "TextCodec.h"

namespace {

TKML_Style makeDefaultStyle() {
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
  // The icon address starts from the built-in service base; SetDefaultIconServiceBase can later
  // rebuild it from another base.
  s.IconStyle.href = std::string(KML_DefaultIconServiceBase) + std::string(KML_DefaultIconPath);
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

// Not const, because SetDefaultIconServiceBase rewrites its icon address; it is defined before
// DefaultStyle, which binds to it.
TKML_Style defaultStyleStorage = makeDefaultStyle();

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
      // The text passed the UTF-8 check, so the lead byte alone gives the length and the
      // continuation bytes exist: C3 A9 gives length 2 and (0x03 << 6) | 0x29 = 0xE9, upper-cased
      // to 0xC9.
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      out.push_back({QChar::toUpper(cp), i, len});
      i += len;
    }
  } else {
    // Each byte becomes one entry of length 1; its decoded UTF-8 form has one to three bytes,
    // which the branches below turn back into a code point.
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
const TKML_Style& DefaultStyle = defaultStyleStorage;

void SetDefaultIconServiceBase(std::string_view base) {
  if (base.empty()) base = KML_DefaultIconServiceBase;
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  defaultStyleStorage.IconStyle.href = std::string(base) + std::string(KML_DefaultIconPath);
}

std::string ReplaceAllIgnoreCase(std::string_view Source, std::string_view OldPattern,
                                 std::string_view NewPattern) {
  // Also keeps the loop below from running with an empty pattern, which would match at every index
  // without advancing i.
  if (OldPattern.empty() || Source.empty()) return std::string(Source);
  const std::vector<CodePoint> src = upperCodePoints(Source);
  const std::vector<CodePoint> pat = upperCodePoints(OldPattern);
  std::string out;
  out.reserve(Source.size());
  std::size_t copied = 0;  // bytes of Source already handled
  std::size_t i = 0;
  while (i + pat.size() <= src.size()) {
    // Compares upper-cased code points, not bytes, and each text is decoded on its own, so a UTF-8
    // source and a Windows-1252 pattern still match on equal characters.
    std::size_t k = 0;
    while (k < pat.size() && src[i + k].upper == pat[k].upper) ++k;
    if (k == pat.size()) {
      out.append(Source.substr(copied, src[i].pos - copied));
      out.append(NewPattern);
      const CodePoint& last = src[i + pat.size() - 1];
      copied = last.pos + last.len;
      // Moving past the whole match means inserted text is never searched and matches never
      // overlap: "aaa" with pattern "aa" is replaced once.
      i += pat.size();
    } else {
      ++i;
    }
  }
  out.append(Source.substr(copied));
  return out;
}
