#include "platform/CurlSetup.h"

#include <curl/curl.h>

#include <mutex>

namespace zel {

bool setUpCurl() {
  static std::mutex mutex;
  static bool done = false;
  const std::lock_guard<std::mutex> lock(mutex);
  if (!done) done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return done;
}

}  // namespace zel
