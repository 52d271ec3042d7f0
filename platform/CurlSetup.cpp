/*
 * Runs libcurl's global set-up under a mutex until one call succeeds. Appends to an owned
 * curl_slist by handing the head from the old owner to the new without freeing it.
 */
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

bool appendToCurlList(CurlList& list, const std::string& text) {
  curl_slist* const longer = curl_slist_append(list.get(), text.c_str());
  if (!longer) return false;
  static_cast<void>(list.release());  // the longer list starts with the same node
  list.reset(longer);
  return true;
}

}  // namespace zel
