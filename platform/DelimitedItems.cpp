// The split of blank-separated values (DelimitedFormat::Blanks::Separate) and its reader of
// quoted values. They stand apart from DelimitedText.cpp on purpose: the split of a table's
// records there reads its quoted values in its own copy of readQuoted()'s loop, since a
// table's load took 7 to 8 % longer (bench/tables) with readQuoted() called or inlined there,
// and also with this file's code placed beside it.
#include <cstring>

#include "platform/DelimitedText.h"

namespace zel {

const char* DelimitedFieldSplitter::readQuoted(const char* p, const char* e, DelimitedField& f) {
  const char quote = format_.quote;
  f.quoted = true;
  const char* q = p + 1;
  std::string* buf = nullptr;
  for (;;) {
    const void* found = std::memchr(q, quote, static_cast<std::size_t>(e - q));
    if (!found) {  // no closing quote: the value runs to the end of the record
      if (buf)
        buf->append(q, static_cast<std::size_t>(e - q));
      else
        f.text = std::string_view(q, static_cast<std::size_t>(e - q));
      return nullptr;
    }
    const char* fq = static_cast<const char*>(found);
    if (fq + 1 < e && fq[1] == quote) {  // doubled quote stands for one
      if (!buf) {
        buf = takeBuffer();
        buf->assign(q, static_cast<std::size_t>(fq - q + 1));
      } else {
        buf->append(q, static_cast<std::size_t>(fq - q + 1));
      }
      q = fq + 2;
      continue;
    }
    if (buf)
      buf->append(q, static_cast<std::size_t>(fq - q));
    else
      f.text = std::string_view(q, static_cast<std::size_t>(fq - q));
    return fq + 1;
  }
}

const std::vector<DelimitedField>& DelimitedFieldSplitter::splitBlankSeparated(const char* p, const char* e) {
  const char delim = format_.fieldDelimiter;
  auto skipBlanks = [&] {
    while (p < e && *p == ' ') ++p;
  };
  skipBlanks();
  if (p == e) return fields_;
  for (;;) {
    skipBlanks();
    DelimitedField f;
    if (p < e && *p == format_.quote) {
      const char* after = readQuoted(p, e, f);
      p = after ? after : e;
    } else {
      const char* start = p;
      while (p < e && *p != delim && *p != ' ') ++p;
      f.text = std::string_view(start, static_cast<std::size_t>(p - start));
      f.null = f.text.empty();
    }
    fields_.push_back(f);
    skipBlanks();
    if (p == e) break;
    if (*p == delim) ++p;  // a value follows, an empty one at the end
  }
  for (const auto& [field, buffer] : owned_) fields_[field].text = buffers_[buffer];
  return fields_;
}

}  // namespace zel
