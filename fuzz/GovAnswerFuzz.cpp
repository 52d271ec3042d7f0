// Answers of the GOV service: every document made from an answer is well-formed XML that
// pugixml reads, and the "GOV-Objects" document made from the raw one reads as well.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "fuzz/FuzzSupport.h"
#include "plugins/ostrilen/OstrilenAnswerConverter.h"

namespace {

void checkReads(const std::string& xml) {
  if (xml.empty()) return;
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
  if (!r) std::fprintf(stderr, "pugixml: %s at %td\n", r.description(), r.offset);
  FUZZ_CHECK(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  std::string raw;
  try {
    raw = Ostrilen::Create_XML_from_List(answer);
  } catch (const std::runtime_error&) {
  }
  checkReads(raw);
  if (!raw.empty()) {
    for (bool withoutPosition : {false, true}) {
      try {
        checkReads(Ostrilen::Get_Objects_from_XML(raw, withoutPosition));
      } catch (const std::runtime_error&) {
        // A coordinate or type value that is no number.
      }
    }
  }
  // The answer taken as a raw object document straight away.
  try {
    checkReads(Ostrilen::Get_Objects_from_XML(answer, true));
  } catch (const std::runtime_error&) {
  }
  try {
    checkReads(Ostrilen::Get_Objects(answer));
  } catch (const std::runtime_error&) {
  }
  return 0;
}
