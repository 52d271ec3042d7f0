#pragma once
// libcurl's one-time set-up, for HTTP and FTP alike.

namespace zel {

// Sets libcurl up once in the process, before its first transfer. False when the set-up
// failed; the next call then tries again.
bool setUpCurl();

}  // namespace zel
