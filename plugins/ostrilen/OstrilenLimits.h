#pragma once
// Limits of the Ostrilen converters and the record that holds one object while a text
// answer is read line by line. The tokens of the answers and the file names are in
// OstrilenInterface.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/OstrilenInterface.h"

namespace Ostrilen {

// Upper bound for a service answer or document handed to the converters.
inline constexpr std::size_t MaxAnswerSize = 64u << 20;
// Upper bound for the nesting depth of a text answer.
inline constexpr int MaxNesting = 100;
// Upper bound for a document converted from an answer: MaxOutputFactor times the answer's
// size plus MaxOutputAllowance bytes. Ordinary answers give documents about as large as
// themselves; one whose long keys or names would be repeated over and over is refused.
inline constexpr std::size_t MaxOutputFactor = 8;
inline constexpr std::size_t MaxOutputAllowance = 1u << 20;

struct GovName {
  std::string text;   // the joined names
  std::string text2;  // not filled
};

struct GovObject {
  std::string id;
  double lon = 0;
  double lat = 0;
  GovName name;
  std::int32_t type = 0;
};

}  // namespace Ostrilen
