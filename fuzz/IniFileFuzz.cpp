// INI and style files: any file is read; a value written into it reads back, and every
// other section reads as before. The style variables of the file expand without a crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/IniFile.h"
#include "kml/styles/StyleFiles.h"

namespace {

using Snapshot = std::vector<std::pair<std::string, std::vector<std::string>>>;

Snapshot snapshot(const zel::IniFile& ini, std::string_view except) {
  Snapshot s;
  for (const std::string& section : ini.readSections())
    if (section != except) {
      // Each entry as key "=" value, the value as a lookup of the key gives it.
      std::vector<std::string> values;
      for (const std::string& key : ini.readSection(section))
        values.push_back(key + "=" + ini.readString(section, key, ""));
      s.emplace_back(section, std::move(values));
    }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string file = fuzz::writeScratchFile("styles.ini", text);

  // The style file: variables and their expansion in an icon address.
  {
    Ini store;
    openStyleStore(store, file);
    loadStyleVariables(store);
    std::string href = "$";
    for (const std::string& line : store.variables) href += line.substr(0, line.find('=')) + "/$";
    replaceStyleVariables(href, store);
    closeStyleStore(store);
  }

  zel::IniFile ini(file);
  const std::vector<std::string> sections = ini.readSections();
  // Into the first section (to a key of its own) or a new one when the file has none.
  const std::string section = sections.empty() ? std::string("Fuzz") : sections.front();
  const std::string key = "Zelvora_Fuzz_Key";
  const std::string value = "a \"quoted\" value; 1,5 = x";
  for (const std::string& s : sections) {
    for (const std::string& k : ini.readSection(s)) {
      ini.readString(s, k, "");
      ini.readInteger(s, k, 0);
      ini.readFloat(s, k, 0);
    }
  }
  const Snapshot before = snapshot(ini, section);
  try {
    ini.writeString(section, key, value);
  } catch (const std::invalid_argument&) {
    return 0;  // a section name the format cannot hold again
  }
  zel::IniFile again(file);
  FUZZ_CHECK(again.readString(section, key, "<missing>") == value);
  FUZZ_CHECK(again.sectionExists(section));
  FUZZ_CHECK(snapshot(again, section) == before);
  return 0;
}
