// Converting a GEDCOM file: for every destination format, converting the whole source at
// once and converting it in blocks (the rest of each block passed again in front of the
// next) give the same destination, the same log and the same error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "fuzz/FuzzSupport.h"
#include "app/core/gedcom/GedcomConverter.h"

namespace {

// A place source that knows a few places, one of them in two spellings.
bool findPlace(const std::string& text, ConvertPlace& row) {
  static const ConvertPlace known[] = {
      {"1", "Berlin", "52.5166", "13.4", "10", "2", "capital", ""},
      {"2", "Hamburg", "-53.55", "-9.99", "", "", "", ""},
      {"3", "Köln, Nordrhein-Westfalen", "50.9", "6.95", "12", "3", "note \"quoted\"", ""},
      {"4", "berlin", "1", "2", "", "", "", ""},
  };
  for (const auto& k : known)
    if (k.name == text) {
      row = k;
      return true;
    }
  return false;
}

struct Result {
  std::string output;
  std::vector<QString> log;
  std::optional<std::string> error;
  bool repeated = false;
  bool operator==(const Result&) const = default;
};

Result convert(ConvertFormat format, std::string_view source, std::size_t blockSize) {
  Result r;
  GedcomConverter converter(format, findPlace, [&r](const QString& line) { r.log.push_back(line); });
  try {
    if (blockSize == 0) {
      converter.convert(source);
      r.output = converter.output();
    } else {
      // A source that needs a second pass is converted again from the start.
      for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
          converter.begin();
        else
          converter.beginSecondPass();
        r.output.clear();
        std::string pending;
        std::size_t at = 0;
        for (;;) {
          const std::size_t n = std::min(blockSize, source.size() - at);
          pending.append(source.substr(at, n));
          at += n;
          const bool last = at == source.size();
          const std::size_t used = converter.process(pending, last);
          FUZZ_CHECK(used <= pending.size());
          FUZZ_CHECK(!last || used == pending.size());
          pending.erase(0, used);
          // The destination may be taken away between blocks.
          r.output += converter.output();
          converter.output().clear();
          if (last) break;
        }
        if (!converter.repeatNeeded()) break;
        FUZZ_CHECK(pass == 0);  // a second pass never needs a third
      }
    }
  } catch (const std::runtime_error& e) {
    r.error = e.what();
    r.output.clear();
  }
  r.repeated = converter.repeatNeeded();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const std::size_t blockSize = 1 + (size ? data[0] % 17 : 0);
  for (ConvertFormat format :
       {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
    const Result whole = convert(format, source, 0);
    const Result pieces = convert(format, source, blockSize);
    FUZZ_CHECK(pieces == whole);
  }
  return 0;
}
