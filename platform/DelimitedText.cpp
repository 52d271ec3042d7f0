/*
 * Splits a text into records, splits records into fields, and writes quoted values.
 * DelimitedRecords moves one pointer through the text and keeps the next position of each end
 * character, so each search result is reused until the pointer passes it. split() resets its state
 * for each record and hands blank-separated formats to splitBlankSeparated(). Otherwise it reads
 * quoted, null and plain fields in one pass. Values with doubled quotes are built in pooled
 * buffers, and their views are put into the fields only at the end. appendQuoted() uses a
 * per-thread table of special characters for the quote it is given.
 */
#include "platform/DelimitedText.h"

#include <algorithm>
#include <cstring>

namespace zel {

// Gives the next `c` at or after p_, or end_ when there is none. The cached position is searched
// again only when it is unset or p_ has passed it. A character missing from the rest of the text,
// such as CR in an LF-only text, caches end_, which p_ never passes, so it costs a single search.
const char* DelimitedRecords::find(const char*& cached, char c) {
  if (!cached || cached < p_) {
    const void* f = std::memchr(p_, c, static_cast<std::size_t>(end_ - p_));
    cached = f ? static_cast<const char*>(f) : end_;
  }
  return cached;
}

bool DelimitedRecords::next(std::string_view& record) {
  while (p_ < end_ && isEnd(*p_)) ++p_;
  if (p_ >= end_) return false;
  // The record ends at whichever end character comes first; NUL is looked for only when the
  // constructor asked for it.
  const char* e = std::min(find(nextLf_, '\n'), find(nextCr_, '\r'));
  if (nulEnds_) e = std::min(e, find(nextNul_, '\0'));
  record = std::string_view(p_, static_cast<std::size_t>(e - p_));
  // p_ is left on the end character. The skip loop at the start of the next call steps over it and
  // any run of ends after it, which is why no record is empty.
  p_ = e;
  ++recordNo_;
  return true;
}

// A lone record delimiter closes a null value only when it is a character of its own. It must
// differ from the field delimiter, which already makes a null field, and must not be '\0', which
// means no record delimiter.
DelimitedFieldSplitter::DelimitedFieldSplitter(const DelimitedFormat& format)
    : format_(format), closesNull_(format.recordDelimiter != format.fieldDelimiter && format.recordDelimiter != '\0') {}

// Buffers from earlier records are reused with their capacity; a new string is added only when all
// are in use. The pair ties the field about to be pushed (index fields_.size()) to this buffer.
std::string* DelimitedFieldSplitter::takeBuffer() {
  if (usedBuffers_ == buffers_.size()) buffers_.emplace_back();
  owned_.emplace_back(fields_.size(), usedBuffers_);
  return &buffers_[usedBuffers_++];
}

const std::vector<DelimitedField>& DelimitedFieldSplitter::split(std::string_view record) {
  // Views returned by the previous call end here, since their buffers are rewritten.
  fields_.clear();
  owned_.clear();
  usedBuffers_ = 0;
  rest_.reset();
  const char quote = format_.quote;
  const char delim = format_.fieldDelimiter;
  const char* p = record.data();
  const char* e = p + record.size();
  if (format_.blanks == DelimitedFormat::Blanks::Separate) return splitBlankSeparated(p, e);
  bool delimited = false;  // whether the last field ended at a delimiter
  // A delimiter at the very end leaves no empty field behind: "a,b," gives the two fields a and b,
  // because p then equals e.
  while (p < e && fields_.size() < format_.maxFields) {
    DelimitedField f;
    if (*p == quote) {  // as readQuoted() reads it (DelimitedItems.cpp says why a copy)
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
          // An unclosed quote takes the rest of the record and ends the split.
          p = e;
          delimited = false;
          break;
        }
        const char* fq = static_cast<const char*>(found);
        if (fq + 1 < e && fq[1] == quote) {  // doubled quote stands for one
          if (!buf) {
            buf = takeBuffer();
            // The piece up to and including the first of the two quotes is copied, so one quote
            // remains, and the scan goes on after the second. Example: "a""b" is copied as a" and
            // then b, giving a"b.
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
        if (format_.afterQuote == DelimitedFormat::AfterQuote::OneCharacter) {
          // The character after the closing quote is skipped as the delimiter, whatever it is.
          // Example: "a"x,b gives a, then a null field for the comma, then b.
          delimited = fq + 1 < e;
          p = delimited ? fq + 2 : e;
        } else {
          // Anything between the closing quote and the next delimiter is dropped.
          const void* d = std::memchr(fq + 1, delim, static_cast<std::size_t>(e - fq - 1));
          delimited = d != nullptr;
          p = d ? static_cast<const char*>(d) + 1 : e;
        }
        break;
      }
    } else if (*p == delim) {
      // An empty unquoted value is null, and its delimiter is used up.
      f.null = true;
      ++p;
      delimited = true;
    } else if (closesNull_ && p + 1 == e && *p == format_.recordDelimiter) {
      // Example with ';' as record delimiter and ',' as field delimiter: "a,;" gives a and a null
      // field, instead of a field holding ";".
      f.null = true;
      p = e;
      delimited = false;
    } else {
      const void* found = std::memchr(p, delim, static_cast<std::size_t>(e - p));
      const char* fe = found ? static_cast<const char*>(found) : e;
      f.text = std::string_view(p, static_cast<std::size_t>(fe - p));
      p = found ? fe + 1 : e;
      delimited = found != nullptr;
    }
    fields_.push_back(f);
  }
  // The rest is set only when the limit was reached at a delimiter. With maxFields 2, "a,b,c"
  // gives rest "c", "a,b," gives rest "", and "a,b" gives no rest.
  if (fields_.size() == format_.maxFields && delimited) rest_ = std::string_view(p, static_cast<std::size_t>(e - p));
  // Views into buffers are set only now. A later takeBuffer() can grow buffers_, which moves its
  // strings, and that would leave earlier views dangling.
  for (const auto& [field, buffer] : owned_) fields_[field].text = buffers_[buffer];
  return fields_;
}

namespace {

// The characters a quoted value escapes, for each kind of value. Runs of ordinary characters
// are copied in one piece.
struct SpecialCharacters {
  bool plain[256] = {};
  bool oneLine[256] = {};
};

// The quote is special in both tables; only the one-line table also marks the escape character and
// LF, CR and NUL.
SpecialCharacters makeSpecialCharacters(char quote) {
  SpecialCharacters t;
  t.plain[static_cast<unsigned char>(quote)] = t.oneLine[static_cast<unsigned char>(quote)] = true;
  for (unsigned char c : {'%', '\n', '\r', '\0'}) t.oneLine[c] = true;
  return t;
}

// Kept per thread for the last quote asked for; a different quote rebuilds the table. The returned
// reference stays valid until the same thread asks for another quote.
const SpecialCharacters& specialCharacters(char quote) {
  static thread_local char cachedQuote = '"';
  static thread_local SpecialCharacters table = makeSpecialCharacters('"');
  if (cachedQuote != quote) {
    table = makeSpecialCharacters(quote);
    cachedQuote = quote;
  }
  return table;
}

}  // namespace

void appendQuoted(std::string& out, std::string_view value, char quote, QuotedText escapes) {
  const SpecialCharacters& table = specialCharacters(quote);
  const bool* special = escapes == QuotedText::OneLine ? table.oneLine : table.plain;
  out += quote;
  const char* p = value.data();
  const char* e = p + value.size();
  // `run` marks the first ordinary character not yet copied.
  const char* run = p;
  for (; p < e; ++p) {
    if (!special[static_cast<unsigned char>(*p)]) continue;
    const char c = *p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (c == quote) {
      out += quote;
      out += quote;
    } else {
      out += '%';
      // Example, one-line: the value a, LF, b, % is written as a%nb%% between quotes.
      out += c == '%' ? '%' : c == '\n' ? 'n' : c == '\r' ? 'c' : '0';
    }
    run = p + 1;
  }
  out.append(run, static_cast<std::size_t>(e - run));
  out += quote;
}

}  // namespace zel
