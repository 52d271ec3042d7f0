#pragma once
// The MariaDB test server shows a certificate that an authority of the fixture's own issued
// (mariadb_server.sh). Taken as the system's authorities, it lets the program log in there as
// to a site whose certificate a public authority vouches for: no question, no trust kept.
#include <cstdlib>
#include <string>

#include "platform/FileUtil.h"

// Points OpenSSL's file of the system's authorities at the fixture's authority, once, when the
// fixture has started the server (its port file beside the authority).
inline void useTestServerAuthority(const std::string& portFile) {
  static const bool done = [&] {
    const std::string file = portFile.substr(0, portFile.rfind('/') + 1) + "authority.pem";
    return zel::fileExists(file) && ::setenv("SSL_CERT_FILE", file.c_str(), 1) == 0;
  }();
  (void)done;
}
