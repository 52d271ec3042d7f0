/*
 * Turns the GOV service's text dumps into XML by two routes. Create_XML_from_List walks a dump
 * line by line with a stack of open levels and writes one element per member; Get_Objects_from_XML
 * then picks the object elements out of that document. Get_Objects reads a dump directly,
 * collecting one GovObject at a time. All three check the input size first, the two dump readers
 * charge an OutputBudget for what they write, and every document goes through saveDocument with a
 * UTF-8 declaration and CR LF line ends.
 */
#include "plugins/ostrilen/OstrilenAnswerConverter.h"

#include <pugixml.hpp>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "plugins/ostrilen/OstrilenLimits.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"

namespace Ostrilen {

namespace {

void checkSize(std::string_view source) {
  if (source.size() > MaxAnswerSize)
    throw std::runtime_error("The answer of the GOV service is too large (" +
                             zel::formatCount(static_cast<std::int64_t>(source.size())) + " bytes; at most " +
                             zel::formatCount(MaxAnswerSize) + ").");
}

// Texts as XML can carry them: valid UTF-8 (other bytes read as Windows-1252), without the
// control characters and non-characters that XML 1.0 forbids even as references.
std::string xmlText(std::string_view s) {
  // Fast path: text with no forbidden control byte and no byte from 0x80 up is plain ASCII and
  // comes back unchanged; any other byte sends the whole text through conversion.
  bool clean = true;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xEF || c >= 0x80) {
      clean = false;
      break;
    }
  }
  if (clean) return std::string(s);
  std::string u = zel::toUtf8(s);
  std::string r;
  r.reserve(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    auto c = static_cast<unsigned char>(u[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    // EF BF BE and EF BF BF are U+FFFE and U+FFFF; masking the third byte with 0xFE matches both,
    // and all three bytes are skipped.
    if (c == 0xEF && i + 2 < u.size() && static_cast<unsigned char>(u[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(u[i + 2]) & 0xFE) == 0xBE) {
      i += 2;  // U+FFFE, U+FFFF
      continue;
    }
    r += u[i];
  }
  return r;
}

// The bytes a converted document may take, in proportion to the answer it comes from.
class OutputBudget {
 public:
  // An answer of n bytes may give at most n * MaxOutputFactor + MaxOutputAllowance bytes in total.
  explicit OutputBudget(std::size_t answerSize) : limit_(answerSize * MaxOutputFactor + MaxOutputAllowance) {}
  // Callers charge an estimate before each write, so the throw stops the conversion as soon as the
  // running total passes the limit.
  void add(std::size_t bytes) {
    used_ += bytes;
    if (used_ > limit_)
      throw std::runtime_error("The answer of the GOV service would give a document larger than " +
                               zel::formatCount(static_cast<std::int64_t>(limit_)) + " bytes (" +
                               std::to_string(MaxOutputFactor) + " times the answer's size and " +
                               zel::formatCount(static_cast<std::int64_t>(MaxOutputAllowance)) +
                               " bytes); it is not converted.");
  }

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
};

// Names joined with ", ": German names in front (the last one first), the others behind in
// their order. Kept as parts, so that a long list is not copied for each name.
class NameJoin {
 public:
  explicit NameJoin(OutputBudget* budget = nullptr) : budget_(budget) {}
  void add(std::string text, bool inFront) {
    if (budget_) budget_->add(text.size() + 2);
    if (!filled_) {  // while the joined text is empty, a name replaces it
      front_.clear();
      back_.clear();
    }
    // Only a non-empty name fills the text: empty names before it are dropped by the clearing
    // above, and empty names after it are kept. E.g. adding "" and then "Berg" keeps only "Berg".
    filled_ = filled_ || !text.empty();
    (inFront ? front_ : back_).push_back(std::move(text));
  }
  std::string text() const {
    std::string r;
    bool first = true;
    auto join = [&](const std::string& t) {
      if (!first) r += ", ";
      first = false;
      r += t;
    };
    // E.g. "A" in front, "eng: B" behind and then "C" in front give "C, A, eng: B".
    for (auto it = front_.rbegin(); it != front_.rend(); ++it) join(*it);
    for (const auto& t : back_) join(t);
    return r;
  }

 private:
  OutputBudget* budget_;
  bool filled_ = false;
  std::vector<std::string> front_, back_;
};

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A valid XML element name: characters other than ASCII letters, digits, "-", "_" and "."
// become "_", and a name that does not start with a letter or "_" gets a leading "_".
// The empty name stays empty (it marks a line that gives no element).
std::string xmlName(std::string_view s) {
  if (s.empty()) return {};
  std::string r;
  r.reserve(s.size() + 1);
  // Each byte is mapped on its own, so a two-byte UTF-8 letter becomes "__"; "a b" gives "a_b" and
  // "0" gives "_0".
  for (char c : s) r += (isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '_' || c == '.') ? c : '_';
  if (!isAsciiLetter(r[0]) && r[0] != '_') r.insert(r.begin(), '_');
  return r;
}

// Every "Array" removed, letter case ignored.
std::string removeArray(const std::string& s) {
  // Matches are found in a lower-cased copy and cut from the original, so "object-Array0" gives
  // "object-0".
  std::string lower = zel::lowerAscii(s);
  std::string r;
  std::size_t pos = 0;
  for (;;) {
    std::size_t p = lower.find("array", pos);
    if (p == std::string::npos) break;
    r.append(s, pos, p - pos);
    pos = p + 5;
  }
  r.append(s, pos, std::string::npos);
  return r;
}

void addDeclaration(pugi::xml_document& doc) {
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
}

// The document with elements on lines of their own and CR LF line ends.
std::string saveDocument(const pugi::xml_document& doc) {
  struct Writer : pugi::xml_writer {
    std::string out;
    // Puts CR before every LF that pugixml writes, including LFs inside texts.
    void write(const void* data, std::size_t size) override {
      const char* p = static_cast<const char*>(data);
      for (std::size_t i = 0; i < size; ++i) {
        if (p[i] == '\n') out += '\r';
        out += p[i];
      }
    }
  } w;
  doc.save(w, "  ", pugi::format_indent, pugi::encoding_utf8);
  return std::move(w.out);
}

void setText(pugi::xml_node el, std::string_view text) {
  // An empty text adds no text node, so the element is saved empty; any other text passes through
  // xmlText first.
  if (!text.empty()) el.text().set(xmlText(text).c_str());
}

pugi::xml_node addElement(pugi::xml_node parent, const char* name, std::string_view text) {
  pugi::xml_node el = parent.append_child(name);
  setText(el, text);
  return el;
}

pugi::xml_node firstElement(pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return {};
}

// First child element with the name, letter case ignored.
pugi::xml_node childCI(pugi::xml_node n, std::string_view name) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && zel::equalsIgnoreCase(c.name(), name)) return c;
  return {};
}

std::string textOf(pugi::xml_node n) { return n ? std::string(n.child_value()) : std::string(); }

std::string replaceComma(std::string s) {
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// Writes an element named like the source's id element (its letter case kept) that holds the id
// and then the name, lat, lon and type children, each only when the source has it.
void convertObjectElement(pugi::xml_node target, pugi::xml_node obj, bool includeWithoutPosition) {
  pugi::xml_node position = childCI(obj, "position");
  if (!position && !includeWithoutPosition) return;
  pugi::xml_node idEl = childCI(obj, "id");
  if (!idEl) return;  // an object without id cannot be written: it is skipped
  pugi::xml_node out = target.append_child(idEl.name());
  addElement(out, idEl.name(), textOf(idEl));

  // A single name element takes precedence over a name-array; when it has no value child, no name
  // is written at all.
  if (pugi::xml_node name = childCI(obj, "name")) {
    if (pugi::xml_node value = childCI(name, "value")) addElement(out, "name", textOf(value));
  } else if (pugi::xml_node names = childCI(obj, "name-array")) {
    pugi::xml_node nameEl = out.append_child("name");
    NameJoin joined;
    for (pugi::xml_node entry = firstElement(names); entry; entry = entry.next_sibling()) {
      if (entry.type() != pugi::node_element) continue;
      pugi::xml_node value = childCI(entry, "value");
      if (!value) continue;
      std::string lang = textOf(childCI(entry, "lang"));
      // E.g. deu "Berlin", eng "Berlin" and deu "Koeln" give "Koeln, Berlin, eng: Berlin".
      std::string t = (lang.empty() || lang == "deu") ? textOf(value) : lang + ": " + textOf(value);
      joined.add(std::move(t), lang == "deu");
    }
    setText(nameEl, joined.text());
  }

  if (position) {
    if (pugi::xml_node lat = childCI(position, "lat")) addElement(out, "lat", replaceComma(textOf(lat)));
    if (pugi::xml_node lon = childCI(position, "lon")) addElement(out, "lon", replaceComma(textOf(lon)));
  }

  if (pugi::xml_node type = childCI(obj, "type")) {
    if (pugi::xml_node value = childCI(type, "value")) addElement(out, "type", textOf(value));
  } else if (pugi::xml_node types = childCI(obj, "type-array")) {
    pugi::xml_node typeEl = out.append_child("type");
    std::string joined;
    for (pugi::xml_node entry = firstElement(types); entry; entry = entry.next_sibling()) {
      if (entry.type() != pugi::node_element) continue;
      pugi::xml_node value = childCI(entry, "value");
      if (!value) continue;
      std::string b = textOf(childCI(entry, "begin-year"));
      std::string e = textOf(childCI(entry, "end-year"));
      std::string range;
      // E.g. value 25 with begin-year 1800 and no end-year gives "25 [1800-]"; the entries are
      // joined with a bare comma.
      if (!b.empty() || !e.empty()) range = "[" + b + "-" + e + "]";
      std::string t = range.empty() ? textOf(value) : textOf(value) + " " + range;
      if (!joined.empty()) joined += ',';
      joined += t;
    }
    setText(typeEl, joined);
  }
}

// The text after the token and the arrow that follows it.
std::string textAfter(const std::string& line, const char* token) {
  // Relies on the arrow following the token directly; callers call this only after finding the
  // token.
  std::size_t start = line.find(token) + std::strlen(token) + std::strlen(GovTokenArrow);
  return start < line.size() ? line.substr(start) : std::string();
}

// The text before the word with the arrow's four characters removed.
std::string keyBefore(const std::string& line, std::size_t wordPos) {
  // A word at position 14 gives the first 10 characters; a word at 4 or earlier leaves no room for
  // a key and gives "".
  return wordPos > 4 ? line.substr(0, wordPos - 4) : std::string();
}

void addGovObjectElement(pugi::xml_node target, const GovObject& r) {
  // Both coordinates 0 count as no position, and the object is not written.
  if (r.lat == 0 && r.lon == 0) return;
  pugi::xml_node out = target.append_child("id");
  addElement(out, "id", r.id);
  addElement(out, "name", r.name.text);
  addElement(out, "lat", zel::formatFloat(r.lat, 15));
  addElement(out, "lon", zel::formatFloat(r.lon, 15));
  addElement(out, "type", zel::formatInt(r.type));
}

[[noreturn]] void conversionError(const std::string& text, std::size_t lineNo) {
  throw std::runtime_error("\"" + text + "\" is not a valid number (line " + std::to_string(lineNo) +
                           " of the GOV answer).");
}

}  // namespace

std::string trimControl(std::string_view s) { return std::string(zel::trimmed(s)); }

std::string Create_XML_from_List(std::string_view source) {
  checkSize(source);
  OutputBudget budget(source.size());
  zel::TextLines lines(source);
  pugi::xml_document doc;
  addDeclaration(doc);

  // The open levels. A nameless level (a line without a key before "(") has no element of
  // its own: its members go to the element of the level below it.
  struct Level {
    pugi::xml_node node;
    std::string name;
  };
  std::vector<Level> levels;
  // The bottom level is the document itself: reaching it again means "objects" was closed, which
  // append and the close check treat as an error.
  levels.push_back({doc, ""});
  levels.push_back({doc.append_child("objects"), "objects"});

  auto tooManyClosed = [](std::size_t lineNo) {
    return std::runtime_error("The answer of the GOV service closes more levels than it opens (line " +
                              std::to_string(lineNo) + ").");
  };
  // An element costs its indent, its name twice, its text and the marks around them.
  auto append = [&](const std::string& name, std::string_view text, std::size_t lineNo) {
    if (levels.back().node.type() == pugi::node_document) throw tooManyClosed(lineNo);
    // E.g. a 4-byte name with the text "Berlin" at three open levels costs 6 + 8 + 6 + 8 = 28
    // bytes.
    budget.add(2 * levels.size() + 2 * name.size() + text.size() + 8);
    return levels.back().node.append_child(name.c_str());
  };

  // The first line (the answer's own type) gives nothing; each line is read with the one
  // after it.
  std::string_view current, following;
  lines.next(current);
  bool hasLine = lines.next(current);
  // i + 1 is the 1-based number of the current line, and i + 2 that of the following one.
  for (std::size_t i = 1; hasLine; ++i) {
    const bool hasNext = lines.next(following);
    const std::string_view line = zel::trimmed(current);
    const std::string_view next = hasNext ? zel::trimmed(following) : std::string_view();
    current = following;
    hasLine = hasNext;
    std::size_t arrow = line.find(GovTokenArrow);
    std::string key;
    if (arrow != std::string::npos)
      for (char c : line.substr(0, arrow))
        if (c != '[' && c != ']') key += c;
    // An index key takes its level's name as prefix and loses "Array": index 0 under
    // "object-Array" becomes "object-0".
    if (!key.empty() && isAsciiDigit(key[0])) key = removeArray(levels.back().name + key);
    key = xmlName(key);
    // Without an arrow the first three characters are skipped; a line of three characters or fewer
    // has no value.
    std::string_view value = arrow != std::string::npos ? line.substr(arrow + 4)
                             : line.size() > 3          ? line.substr(3)
                                                        : std::string_view();
    // A member whose next line opens a level becomes a level of its own; its array form gets
    // "-Array", which is the name Get_Objects_from_XML looks for.
    if (next == "(") {
      if (static_cast<int>(levels.size()) > MaxNesting)
        throw std::runtime_error("The answer of the GOV service is nested too deeply (line " + std::to_string(i + 1) +
                                 ").");
      if (key.empty()) {
        // A nameless level reuses the current element, so its members land there.
        levels.push_back({levels.back().node, ""});
      } else {
        std::string name = value == GovTokenArray ? key + "-Array" : key;
        levels.push_back({append(name, {}, i + 1), name});
      }
    } else if (!key.empty()) {
      setText(append(key, value, i + 1), value);
    }
    // A closing line pops one level while it is the next line; when it is read as the current
    // line, it has no key and adds nothing.
    if (next == ")") {
      if (levels.size() <= 1) throw tooManyClosed(i + 2);
      levels.pop_back();
    }
  }
  return saveDocument(doc);
}

std::string Get_Objects_from_XML(std::string_view source, bool includeWithoutPosition) {
  checkSize(source);
  pugi::xml_document src;
  pugi::xml_parse_result res = src.load_buffer(source.data(), source.size());
  if (!res)
    throw std::runtime_error(std::string("The GOV object document is not well-formed XML: ") + res.description() +
                             " (at byte " + std::to_string(res.offset) + ").");
  pugi::xml_node top = src.document_element();
  // A top element without child elements gives "", not even a declaration.
  if (!firstElement(top)) return {};

  pugi::xml_document doc;
  addDeclaration(doc);
  pugi::xml_node target = doc.append_child("GOV-Objects");
  pugi::xml_node e = firstElement(top);
  // Steps into an "objects" child when the top element wraps one; a document from
  // Create_XML_from_List has "objects" as its top, so its first child is used directly.
  if (e && std::strcmp(e.name(), "objects") == 0) e = firstElement(e);
  if (e && std::strcmp(e.name(), "object") == 0) {
    convertObjectElement(target, e, includeWithoutPosition);
  } else if (e && std::strcmp(e.name(), "object-Array") == 0) {
    for (pugi::xml_node o = e.first_child(); o; o = o.next_sibling())
      if (o.type() == pugi::node_element) convertObjectElement(target, o, includeWithoutPosition);
  }
  return saveDocument(doc);
}

std::string Get_Objects(std::string_view source) {
  checkSize(source);
  OutputBudget budget(source.size());
  zel::TextLines lines(source);
  pugi::xml_document doc;
  addDeclaration(doc);
  pugi::xml_node target = doc.append_child("GOV-Objects");

  GovObject rec;
  NameJoin names(&budget);
  auto addObject = [&] {
    rec.name.text = names.text();
    // The id plus a fixed 160 bytes are charged for the rest of the object.
    budget.add(rec.id.size() + 160);
    addGovObjectElement(target, rec);
    rec = GovObject{};
    names = NameJoin(&budget);
  };
  std::string objectKey, arrayKey, nameValue, language;
  std::string_view view;
  for (std::size_t i = 0; lines.next(view); ++i) {
    const std::string line(zel::trimmed(view));
    std::size_t p;
    // objectKey and arrayKey hold the key of the latest object or array line and tell which part
    // later value lines belong to.
    if ((p = line.find(GovTokenStdClassObject)) != std::string::npos) objectKey = keyBefore(line, p);
    if ((p = line.find(GovTokenArray)) != std::string::npos) arrayKey = keyBefore(line, p);
    if (line.find(GovTokenId) != std::string::npos) {
      // An id line starts a new object, and the one collected before it is written first, so an
      // object is complete only at the next id or at the end.
      if (!rec.id.empty()) addObject();
      rec.id = textAfter(line, GovTokenId);
    }
    bool inPosition = objectKey == GovTokenPosition;
    if (line.find(GovTokenLon) != std::string::npos && inPosition) {
      std::string t = textAfter(line, GovTokenLon);
      auto v = zel::parseFloat(t);
      if (!v) conversionError(t, i + 1);
      rec.lon = *v;
    }
    if (line.find(GovTokenLat) != std::string::npos && inPosition) {
      std::string t = textAfter(line, GovTokenLat);
      auto v = zel::parseFloat(t);
      if (!v) conversionError(t, i + 1);
      rec.lat = *v;
    }
    bool inName = objectKey == GovTokenName || arrayKey == GovTokenName;
    if (line.find(GovTokenValue) != std::string::npos) {
      std::string t = textAfter(line, GovTokenValue);
      if (inName) nameValue = t;
      if (objectKey == GovTokenType) {
        auto v = zel::parseInt(t);
        if (!v || *v < INT32_MIN || *v > INT32_MAX) conversionError(t, i + 1);
        rec.type = static_cast<std::int32_t>(*v);
      }
    }
    // A name is added on its language line, with the value seen last; German names go in front
    // without a prefix, others as "lang:value" with no blank.
    if (line.find(GovTokenLang) != std::string::npos && inName) {
      language = textAfter(line, GovTokenLang);
      names.add(language == "deu" ? nameValue : language + ":" + nameValue, language == "deu");
    }
  }
  // The last object has no id line after it and is written here.
  if (!rec.id.empty()) addObject();
  return saveDocument(doc);
}

}  // namespace Ostrilen
