#pragma once
// The lines of a text, ended by CR, LF or CR LF, as views into the text. Empty lines count;
// the text after the last line end is a line when it is not empty.
#include <cstddef>
#include <string_view>
#include <vector>

namespace zel {

class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  // The next line; false at the end.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t e = text_.find_first_of("\r\n", pos_);
    if (e == std::string_view::npos) e = text_.size();
    line = text_.substr(pos_, e - pos_);
    pos_ = e + 1;
    if (e < text_.size() && text_[e] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// All lines of the text (see TextLines).
inline std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  TextLines reader(text);
  for (std::string_view line; reader.next(line);) lines.push_back(line);
  return lines;
}

}  // namespace zel
