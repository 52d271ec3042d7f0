#pragma once
// The one line scanner: lines ended by CR, LF or CR LF (a CR alone ends a line too). A whole
// text is split by TextLines (views into the text; empty lines count, and the text after the
// last line end is a line when it is not empty); a file read in blocks asks findLineBreak,
// which tells a line whose end is not in the block yet and goes on where it stopped.
#include <cstddef>
#include <string_view>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zel {

// The first CR or LF at or after p, or end.
inline const char* findLineEnd(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned m =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    if (m != 0) return p + __builtin_ctz(m);
  }
#endif
  for (; p < end; ++p)
    if (*p == '\n' || *p == '\r') return p;
  return end;
}

// The end of a line and the start of the next one.
struct LineBreak {
  const char* end;   // the line's CR or LF, or the end of the data
  const char* next;  // where the next line begins
};

// The end of the line whose search begins at `from` (the line's start, or where an earlier
// search of the same line stopped) in the data up to `end`. When more data follows (`last`
// false), a line end is known only with the byte after it (a CR may be the first half of
// CR LF): false while it is not, and `found.end` is where the search goes on with more data.
// It runs for every line of a file, so it is kept inline in the callers' loops.
[[gnu::always_inline]] inline bool findLineBreak(const char* from, const char* end, bool last, LineBreak& found) {
  const char* e = findLineEnd(from, end);
  found.end = e;
  if (e == end || (*e == '\r' && e + 1 == end)) {
    if (!last) return false;
    found.next = end;
  } else {
    found.next = *e == '\r' && e[1] == '\n' ? e + 2 : e + 1;
  }
  return true;
}

class TextLines {
 public:
  explicit TextLines(std::string_view text) : pos_(text.data()), end_(text.data() + text.size()) {}

  // The next line; false at the end.
  bool next(std::string_view& line) {
    if (pos_ == end_) return false;
    LineBreak found;
    findLineBreak(pos_, end_, true, found);
    line = std::string_view(pos_, static_cast<std::size_t>(found.end - pos_));
    pos_ = found.next;
    return true;
  }

 private:
  const char* pos_;
  const char* end_;
};

// All lines of the text (see TextLines).
inline std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  TextLines reader(text);
  for (std::string_view line; reader.next(line);) lines.push_back(line);
  return lines;
}

}  // namespace zel
