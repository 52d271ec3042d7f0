#pragma once
// How a TNG site's servers become trusted, its FTP server and its MySQL server alike: one
// routine connects, and when the server cannot be trusted asks the user the site's questions,
// keeps what a Yes decides in the trust store and connects again; a No, or a server that no
// answer can make trusted, is a refusal in the user's words. No login of any kind has reached
// the server before the user's Yes.
//
// - A certificate that cannot be verified is shown with its fingerprint; trusted, it is kept
//   for the site (service, host, port), and from then on the server must show that one. A
//   certificate that replaces one trusted before is asked about again, showing both
//   fingerprints. An expired certificate is no question: no trust can make it pass.
// - A server without encryption is asked about (Enter answers No): only a Yes is kept, for the
//   site; after a No the question comes again the next time. A site whose certificate the
//   user trusted offered encryption before: that it offers none now is a refusal.
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "platform/TrustedCertificates.h"

// What one connection attempt found, as far as trust goes.
enum class TrustCheck {
  Connected,
  Failed,                  // for another reason: the caller tells it
  CertificateNotVerified,  // the certificate shown is neither vouched for nor the trusted one
  CertificateExpired,
  NoEncryption,  // the server offers no encryption, and the user has not agreed to go without
};

struct TrustAttempt {
  TrustCheck check = TrustCheck::Failed;
  std::optional<zel::ServerCertificate> certificate;  // the one the server showed, when any
};

// The site whose trust is asked.
struct SiteTrust {
  zel::TrustedSite site;
  std::string host;    // as the user wrote it, named in the questions
  std::string folder;  // the trust store's folder; "": nothing is asked or kept
};

// Connects through `attempt`, which reads the site's trust from the store each time it runs.
// Returns the last attempt's check; for a refusal `failure` says why in the user's words.
// `log` gets the status lines of the questions' outcomes. Without a store's folder nothing is
// asked and an untrusted server is refused.
TrustCheck connectTrusting(const SiteTrust& trust, const std::function<TrustAttempt()>& attempt,
                           const std::function<void(const QString&)>& log, QString& failure);
