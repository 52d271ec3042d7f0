#pragma once
// The server certificates the user chose to trust, one per site: a site is a service (FTP,
// MySQL) on a host and port, so that trusting one site's certificate neither replaces another
// site's nor lets it pass there. Each is kept as a PEM file in a folder (the program's data
// folder) under a name derived from the site alone: the service and a hash of the lower-cased
// host and the port, so that no host text can become part of a path. Beside them, under the
// same per-site names, the sites the user agreed to use without encryption (also web
// services that take a login over plain HTTP).
#include <optional>
#include <string>
#include <string_view>

namespace zel {

enum class TrustedService { Ftp, MySql, Http };

struct TrustedSite {
  TrustedService service;
  std::string host;  // as the user wrote it, compared case-insensitively
  int port;
};

// Certificates the user chose to trust, one per site, kept as PEM files in a folder (the
// program's data folder): nullopt when the site has none.
std::optional<std::string> trustedCertificateFile(const std::string& folder, const TrustedSite& site);
// Stores `pem` as the site's trusted certificate (atomic write), replacing the site's earlier one
// and no other site's; returns the file's path. Throws std::runtime_error on a write failure.
std::string trustCertificate(const std::string& folder, const TrustedSite& site, std::string_view pem);

// Whether the user agreed that the site, which offers no encryption, may be sent the login
// unencrypted; kept as a small record beside the certificates, under the same per-site name.
bool unencryptedAllowed(const std::string& folder, const TrustedSite& site);
// Records that agreement for the site alone. Throws std::runtime_error on a write failure.
void allowUnencrypted(const std::string& folder, const TrustedSite& site);

}  // namespace zel
