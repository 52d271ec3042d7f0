#pragma once
// libcurl's one-time set-up and the owners of its handles, for HTTP and FTP alike.
#include <curl/curl.h>

#include <memory>
#include <string>

namespace zel {

// Sets libcurl up once in the process, before its first transfer. False when the set-up
// failed; the next call then tries again.
bool setUpCurl();

// The owner of a transfer handle; freeing it ends the connection it keeps (FTP sends QUIT).
struct CurlHandleCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleCleanup>;

// The owner of a list of texts handed to a transfer (request headers, FTP commands); the list
// must live until the transfer that uses it has ended.
struct CurlListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;

// The owner of a parsed address, and of a text libcurl handed out (curl_free).
struct CurlUrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;
struct CurlTextFree {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlTextFree>;

// Appends a text to the list. False when libcurl has no memory for it; the list then stays
// as it was.
bool appendToCurlList(CurlList& list, const std::string& text);

}  // namespace zel
