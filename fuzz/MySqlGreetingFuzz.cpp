// What a MySQL server sends before any login: its greeting, read for whether it offers TLS,
// and the text of a failure, put in words. Any input is read without a crash; a greeting is
// taken only with the protocol's version and all fields up to the capabilities.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/MySql.h"
#include "platform/NetworkError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view payload(reinterpret_cast<const char*>(data), size);
  if (zel::greetingOffersTls(payload)) {
    FUZZ_CHECK(payload[0] == '\x0a');
    FUZZ_CHECK(payload.size() >= 16);
  }
  for (unsigned number : {2002u, 2005u, 1045u, 0u}) FUZZ_CHECK(!zel::databaseFailure(number, payload).isEmpty());
  return 0;
}
