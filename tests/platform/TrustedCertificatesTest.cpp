// The per-site store of trusted certificates: one entry per service, host and port.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/FileUtil.h"
#include "platform/TrustedCertificates.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using zel::TrustedService;
using zel::TrustedSite;

// Trusting one site's certificate, and agreeing to use it unencrypted, is found again for that
// site under any letter case of its host, and for no other service, host or port; storing
// another site's leaves it as it was.
TEST(TrustedCertificates, EachSiteKeepsItsOwnCertificate) {
  zeltest::TempDir temp("zel-trust-");
  const std::string folder = temp.folder() + "data";  // not there yet, no trailing slash
  const TrustedSite site{TrustedService::Ftp, "Ftp.Example.org", 21};
  EXPECT_EQ(zel::trustedCertificateFile(folder, site), std::nullopt);
  const std::string file = zel::trustCertificate(folder, site, "PEM A");
  EXPECT_EQ(zel::readFile(file), "PEM A");
  zel::allowUnencrypted(folder, site);
  EXPECT_EQ(fs::path(file).parent_path(), fs::path(folder));

  struct Case {
    const char* what;
    TrustedSite site;
    bool same;
  };
  const Case cases[] = {
      {"same site", {TrustedService::Ftp, "Ftp.Example.org", 21}, true},
      {"host in another letter case", {TrustedService::Ftp, "ftp.EXAMPLE.ORG", 21}, true},
      {"other port", {TrustedService::Ftp, "ftp.example.org", 990}, false},
      {"other service", {TrustedService::MySql, "ftp.example.org", 21}, false},
      {"web service", {TrustedService::Http, "ftp.example.org", 21}, false},
      {"other host", {TrustedService::Ftp, "www.example.org", 21}, false},
      {"host and port run together", {TrustedService::Ftp, "ftp.example.org:2", 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto found = zel::trustedCertificateFile(folder, c.site);
    EXPECT_EQ(zel::unencryptedAllowed(folder, c.site), c.same);
    if (c.same) {
      EXPECT_EQ(found, file);
    } else {
      EXPECT_EQ(found, std::nullopt);
    }
  }

  // Another site's certificate is kept beside it; replacing the first leaves the second.
  const TrustedSite other{TrustedService::MySql, "db.example.org", 3306};
  const std::string otherFile = zel::trustCertificate(folder, other, "PEM B");
  EXPECT_NE(otherFile, file);
  EXPECT_EQ(zel::trustCertificate(folder, site, "PEM C"), file);
  EXPECT_EQ(zel::readFile(file), "PEM C");
  EXPECT_EQ(zel::readFile(otherFile), "PEM B");
  // An agreement to go unencrypted is no trusted certificate.
  const TrustedSite plainOnly{TrustedService::Ftp, "plain.example.org", 21};
  zel::allowUnencrypted(folder, plainOnly);
  EXPECT_EQ(zel::trustedCertificateFile(folder, plainOnly), std::nullopt);
}

// No host text becomes part of the file's path: every entry lies in the folder itself, its
// name free of the host's characters.
TEST(TrustedCertificates, HostTextNeverMakesAPath) {
  zeltest::TempDir temp("zel-trust-");
  const std::string folder = temp.folder();
  for (const char* host : {"../../outside", "/etc/passwd", "a/b", "..", "host\nname", ""}) {
    SCOPED_TRACE(host);
    const TrustedSite site{TrustedService::Ftp, host, 21};
    const std::string file = zel::trustCertificate(folder, site, "PEM");
    EXPECT_EQ(fs::canonical(fs::path(file).parent_path()), fs::canonical(folder));
    const std::string name = fs::path(file).filename().string();
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_."), std::string::npos) << name;
    EXPECT_EQ(zel::trustedCertificateFile(folder, site), file);
  }
}

// A folder that cannot be written is an error, not a silent loss of the user's choice.
TEST(TrustedCertificates, AWriteFailureThrows) {
  zeltest::TempDir temp("zel-trust-");
  const std::string blocker = temp.folder() + "file";
  zel::writeFileAtomic(blocker, "not a folder");
  EXPECT_THROW(zel::trustCertificate(blocker, {TrustedService::Ftp, "example.org", 21}, "PEM"), std::runtime_error);
  EXPECT_THROW(zel::trustCertificate(blocker + "/below", {TrustedService::Ftp, "example.org", 21}, "PEM"),
               std::runtime_error);
  EXPECT_THROW(zel::allowUnencrypted(blocker, {TrustedService::Ftp, "example.org", 21}), std::runtime_error);
}

}  // namespace
