// The update information page: any page is read or refused with TUpdate_Error; an accepted
// page names a version that compares equal to itself and an http or https download.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "app/core/update/UpdateCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  for (const auto& [name, content] : Read_Meta_Entries(html))
    for (char c : name) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
  try {
    const TUpdate_Info info = Parse_Update_Info(html, "https://updates.example.org/zelvora/page.html");
    if (info.redirection.empty()) {
      FUZZ_CHECK(Compare_Versions(info.version, info.version) == 0);
      std::string scheme = info.download.substr(0, info.download.find(':'));
      for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
      FUZZ_CHECK(scheme == "http" || scheme == "https");
    }
    const std::string local = Local_File_Name(info);
    FUZZ_CHECK(!local.empty() && local != "." && local != ".." && local.find('/') == std::string::npos);
  } catch (const TUpdate_Error&) {
  }
  if (const auto version = Parse_Version(html)) FUZZ_CHECK(Compare_Versions(html, html) == 0);
  return 0;
}
