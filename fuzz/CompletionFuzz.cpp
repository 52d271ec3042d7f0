// Reading a converted file for the completion: any bytes give a format (a marker of the
// header) or a refusal, and the places the format's records hold, each with a place text and
// both coordinates; without a marker the file is refused with the format None.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "app/core/tng/TngCompletion.h"
#include "platform/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = zel::splitLines(text);
  ConvertFormat format = ConvertFormat::Tng;
  const bool ours = completionFormat(lines, format);
  FUZZ_CHECK(ours == (format != ConvertFormat::None));
  for (ConvertFormat f : {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng})
    for (const TngPlaceUpdate& u : readCompletionRecords(lines, f))
      FUZZ_CHECK(!u.place.empty() && !u.latitude.empty() && !u.longitude.empty());
  return 0;
}
