#pragma once
// Helpers of the Ostrilen tests: fixture files, XML comparison as trees, a strict
// well-formedness check with Qt's XML reader, and a builder for the service's text dumps.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QString>
#include <QXmlStreamReader>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileUtil.h"

namespace ostrilentest {

inline std::string fixture(const std::string& name) {
  return zel::readFile(std::string(ZELVORA_TEST_DATA) + "/fixtures/" + name);
}

// The document in one canonical form: no declaration, no layout whitespace.
inline std::string canonical(const std::string& xml) {
  pugi::xml_document d;
  auto r = d.load_buffer(xml.data(), xml.size());
  if (!r) return std::string("<!-- not XML: ") + r.description() + " -->";
  struct W : pugi::xml_writer {
    std::string s;
    void write(const void* p, std::size_t n) override { s.append(static_cast<const char*>(p), n); }
  } w;
  for (pugi::xml_node n = d.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element) n.print(w, "", pugi::format_raw);
  return w.s;
}

#define EXPECT_SAME_XML(actual, expected) EXPECT_EQ(ostrilentest::canonical(actual), ostrilentest::canonical(expected))

// Reads the document with a strict XML reader that honours the declared encoding. Returns
// the reader's error, or empty when the document is well-formed; `texts` gets every
// element's text as "path=text".
inline QString readStrict(const std::string& xml, QStringList* texts = nullptr) {
  QXmlStreamReader r(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
  QStringList path;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) path << r.name().toString();
    if (r.isEndElement()) path.removeLast();
    if (r.isCharacters() && !r.isWhitespace() && texts) *texts << path.join('/') + "=" + r.text().toString();
  }
  return r.hasError() ? r.errorString() : QString();
}

// A value of the service's text dumps: a text, or an object or array with members.
struct PhpMember;
struct Php {
  std::string text;
  const char* kind = nullptr;  // "stdClass Object" or "Array"; null for a text
  std::vector<PhpMember> members;
};
// A named member of an object or array.
struct PhpMember {
  PhpMember(std::string name, Php value) : first(std::move(name)), second(std::move(value)) {}
  std::string first;
  Php second;
};
inline Php t(std::string s) { return Php{std::move(s), nullptr, {}}; }
inline Php obj(std::vector<PhpMember> m) { return Php{{}, "stdClass Object", std::move(m)}; }
inline Php arr(std::vector<Php> items) {
  Php p{{}, "Array", {}};
  for (std::size_t i = 0; i < items.size(); ++i) p.members.emplace_back(std::to_string(i), std::move(items[i]));
  return p;
}
// In the layout the service writes: nested blocks indented, a blank line after each
// nested ")".
inline std::string printR(const Php& v, int indent = 0) {
  if (!v.kind) return v.text + "\n";
  std::string pad(indent, ' ');
  std::string s = std::string(v.kind) + "\n" + pad + "(\n";
  for (const auto& [k, m] : v.members) s += pad + "    [" + k + "] => " + printR(m, indent + 8);
  return s + pad + ")\n" + (indent ? "\n" : "");
}
// An answer whose outermost object holds the member "object".
inline std::string answer(const Php& object) { return printR(obj({{"object", object}})); }

}  // namespace ostrilentest
