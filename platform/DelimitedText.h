#pragma once
// Quoted, delimited text: a text split into records (one a line) and each record into its
// fields. A field is a quoted value, in which a doubled quote stands for one, or an unquoted
// value up to the next field delimiter; an unquoted empty value is null. Values are read as
// views into the text wherever they can be; appendQuoted writes a quoted value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// The records of a text, ended by CR or LF (and NUL where asked); a run of such ends counts
// as one, so no record is empty. Finding each end costs one search per end character,
// remembered until passed, so the whole split is linear.
class DelimitedRecords {
 public:
  explicit DelimitedRecords(std::string_view text, bool nulEndsRecord = false)
      : p_(text.data()), end_(text.data() + text.size()), nulEnds_(nulEndsRecord) {}

  // The next record as a view into the text; false at the end.
  bool next(std::string_view& record);
  // Number of the record last returned, counted from 1.
  std::size_t recordNumber() const { return recordNo_; }

 private:
  const char* find(const char*& cached, char c);
  bool isEnd(char c) const { return c == '\r' || c == '\n' || (nulEnds_ && c == '\0'); }

  const char* p_;
  const char* end_;
  bool nulEnds_;
  const char* nextLf_ = nullptr;
  const char* nextCr_ = nullptr;
  const char* nextNul_ = nullptr;
  std::size_t recordNo_ = 0;
};

struct DelimitedField {
  std::string_view text;  // the value, without its quotes, doubled quotes made single
  bool null = false;      // an unquoted empty value
  bool quoted = false;    // the value stood in quotes
};

struct DelimitedFormat {
  // What follows the closing quote of a value: the next character, whatever it is, taken as
  // the delimiter; or the text up to and including the next field delimiter, skipped.
  enum class AfterQuote { OneCharacter, UpToDelimiter };

  char quote = '"';
  char fieldDelimiter = ',';
  // Written after the last value of a record ('\0': none). Where it differs from the field
  // delimiter, standing alone at the end of a record it closes a null last value instead of
  // being a value of its own.
  char recordDelimiter = '\0';
  AfterQuote afterQuote = AfterQuote::OneCharacter;
  // Blanks: part of the values; or separators of their own. Separating, blanks around values
  // are skipped, an unquoted value also ends at a blank, values with only blanks between
  // them are two, a quoted value ends at its closing quote (what follows begins the next
  // value), and a field delimiter is always followed by a value, an empty one at the end of
  // the record. `afterQuote`, `recordDelimiter` and `maxFields` apply to kept blanks only.
  enum class Blanks { Kept, Separate };
  Blanks blanks = Blanks::Kept;
  // Fields split off at most; the text after the delimiter that ends the last of them is
  // kept whole as the record's rest.
  std::size_t maxFields = SIZE_MAX;
};

class DelimitedFieldSplitter {
 public:
  explicit DelimitedFieldSplitter(const DelimitedFormat& format);

  // The fields of one record. The views point into the record or into the splitter's own
  // buffers and stay valid until the next call.
  const std::vector<DelimitedField>& split(std::string_view record);
  // After split(): the text after the delimiter that ended field maxFields, when there is
  // one (possibly empty); nullopt when the record has no more than maxFields fields.
  const std::optional<std::string_view>& rest() const { return rest_; }

 private:
  std::string* takeBuffer();
  // Reads the quoted value whose opening quote is at `p` into `field`: the position after its
  // closing quote, or nullptr when it has none (the value then runs to `end`).
  const char* readQuoted(const char* p, const char* end, DelimitedField& field);
  const std::vector<DelimitedField>& splitBlankSeparated(const char* p, const char* end);

  DelimitedFormat format_;
  bool closesNull_;
  std::vector<DelimitedField> fields_;
  std::optional<std::string_view> rest_;
  // Quoted values with doubled quotes are built here; `owned_` pairs a field with its buffer.
  std::vector<std::string> buffers_;
  std::size_t usedBuffers_ = 0;
  std::vector<std::pair<std::size_t, std::size_t>> owned_;
};

// What a quoted value escapes besides its quote, which is always doubled.
enum class QuotedText {
  Plain,   // nothing else: the value is written as it stands
  OneLine  // also "%", LF, CR and NUL, as "%%", "%n", "%c" and "%0", so that a record stays on one line
};

// Appends `value` between two `quote` characters, escaped as `escapes` says.
void appendQuoted(std::string& out, std::string_view value, char quote = '"', QuotedText escapes = QuotedText::Plain);

}  // namespace zel
