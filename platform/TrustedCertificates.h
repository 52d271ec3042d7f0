#pragma once
// The server certificates the user chose to trust, one per site: a site is a service (FTP,
// MySQL) on a host and port, so that trusting one site's certificate neither replaces another
// site's nor lets it pass there. Each is kept as a PEM file under a name derived from the site
// alone: the service and a hash of the lower-cased host and the port, so that no host text can
// become part of a path. Beside them, under the same per-site names, the sites the user agreed
// to use without encryption (also web services that take a login over plain HTTP).
//
// The entries lie in a folder of their own below the given folder (the program's data folder),
// readable by the user alone: the folder 0700, every entry 0600, as the settings are. They hold
// no secret, but the pins' integrity rests on them. Entries that earlier versions wrote into
// the given folder itself are moved there when they are first looked up.
//
// Also here: what a server's certificate shows (read from its PEM or DER form, or from
// OpenSSL's handle) and its fingerprint, the one routine both the FTP and the MySQL client use.
#include <openssl/types.h>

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

// The folder below `folder` that holds the entries.
std::string trustStoreFolder(const std::string& folder);

// Certificates the user chose to trust, one per site: nullopt when the site has none.
std::optional<std::string> trustedCertificateFile(const std::string& folder, const TrustedSite& site);
// Stores `pem` as the site's trusted certificate (atomic write), replacing the site's earlier one
// and no other site's; returns the file's path. Throws std::runtime_error on a write failure.
std::string trustCertificate(const std::string& folder, const TrustedSite& site, std::string_view pem);

// Whether the user agreed that the site, which offers no encryption, may be sent the login
// unencrypted; kept as a small record beside the certificates, under the same per-site name.
bool unencryptedAllowed(const std::string& folder, const TrustedSite& site);
// Records that agreement for the site alone. Throws std::runtime_error on a write failure.
void allowUnencrypted(const std::string& folder, const TrustedSite& site);

// The certificate a server showed in its TLS handshake.
struct ServerCertificate {
  std::string subject;
  std::string issuer;
  long long expiresUtc = 0;       // end of validity, seconds since 1970-01-01 00:00 UTC
  std::string sha256Fingerprint;  // of the DER form, "AB:CD:..."
  std::string pem;                // the certificate itself, as a PEM block
  std::string der;                // ... and in its DER form
};

enum class FingerprintHash { Sha1, Sha256 };
// The fingerprint of a certificate's DER form: the hash's bytes in upper-case hexadecimal,
// separated by ":" ("AB:CD:...").
std::string certificateFingerprint(std::string_view der, FingerprintHash hash);

// Whether the certificate's validity has ended.
bool certificateExpired(const ServerCertificate& certificate);

// The first certificate of a PEM text (e.g. a trusted certificate file); nullopt when it holds
// none that can be read.
std::optional<ServerCertificate> certificateFromPem(std::string_view pem);
// A certificate in its DER form; nullopt when it cannot be read.
std::optional<ServerCertificate> certificateFromDer(std::string_view der);
// The DER form of a certificate that OpenSSL holds (the handle stays the caller's); empty when
// it cannot be written.
std::string certificateDer(X509* certificate);

}  // namespace zel
