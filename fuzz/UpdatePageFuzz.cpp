// The update information page: any page is read or refused with UpdateError; an accepted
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
  for (const auto& [name, content] : readMetaEntries(html))
    for (char c : name) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'));
  try {
    const UpdateInfo info = parseUpdateInfo(html, "https://updates.example.org/zelvora/page.html");
    if (info.redirection.empty()) {
      FUZZ_CHECK(compareVersions(info.version, info.version) == 0);
      std::string scheme = info.download.substr(0, info.download.find(':'));
      for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
      FUZZ_CHECK(scheme == "http" || scheme == "https");
    }
    const std::string local = localFileName(info);
    FUZZ_CHECK(!local.empty() && local != "." && local != ".." && local.find('/') == std::string::npos);
  } catch (const UpdateError&) {
  }
  if (const auto version = parseVersion(html)) FUZZ_CHECK(compareVersions(html, html) == 0);
  return 0;
}
