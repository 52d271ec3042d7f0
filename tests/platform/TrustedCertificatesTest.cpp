// The per-site store of trusted certificates: one entry per service, host and port, readable
// by the user alone; and what a certificate shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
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
  EXPECT_EQ(fs::path(file).parent_path(), fs::path(zel::trustStoreFolder(folder)).parent_path());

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

// No host text becomes part of the file's path: every entry lies in the store's folder, its
// name free of the host's characters.
TEST(TrustedCertificates, HostTextNeverMakesAPath) {
  zeltest::TempDir temp("zel-trust-");
  const std::string folder = temp.folder();
  for (const char* host : {"../../outside", "/etc/passwd", "a/b", "..", "host\nname", ""}) {
    SCOPED_TRACE(host);
    const TrustedSite site{TrustedService::Ftp, host, 21};
    const std::string file = zel::trustCertificate(folder, site, "PEM");
    EXPECT_EQ(fs::canonical(fs::path(file).parent_path()), fs::canonical(zel::trustStoreFolder(folder)));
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

unsigned modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The pins' integrity rests on the store: its folder is 0700 and every entry 0600, whatever the
// umask and the given folder's mode, also when an entry is replaced, and also for an entry that
// an earlier version wrote into the given folder itself, which is moved into the store.
TEST(TrustedCertificates, TheStoreIsTheUsersAlone) {
  zeltest::TempDir temp("zel-trust-");
  const std::string folder = temp.folder();
  fs::permissions(folder, fs::perms(0755));
  const mode_t umaskBefore = ::umask(022);
  const TrustedSite site{TrustedService::MySql, "db.example.org", 3306};
  const TrustedSite plain{TrustedService::Ftp, "ftp.example.org", 21};
  // Written where earlier versions wrote them, world-readable.
  const std::string earlier = zel::trustCertificate(folder, site, "PEM old");
  const std::string earlierName = fs::path(earlier).filename().string();
  fs::rename(earlier, folder + earlierName);
  fs::permissions(folder + earlierName, fs::perms(0644));

  const std::optional<std::string> found = zel::trustedCertificateFile(folder, site);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, earlier);
  EXPECT_EQ(zel::readFile(*found), "PEM old");
  EXPECT_FALSE(zel::fileExists(folder + earlierName));
  fs::permissions(zel::trustStoreFolder(folder), fs::perms(0755));  // as a careless copy leaves it
  zel::trustCertificate(folder, site, "PEM new");
  zel::allowUnencrypted(folder, plain);
  ::umask(umaskBefore);

  EXPECT_EQ(modeOf(zel::trustStoreFolder(folder)), 0700u);
  EXPECT_EQ(zel::readFile(*zel::trustedCertificateFile(folder, site)), "PEM new");
  for (const auto& entry : fs::directory_iterator(zel::trustStoreFolder(folder)))
    EXPECT_EQ(modeOf(entry.path().string()), 0600u) << entry.path();
  EXPECT_TRUE(zel::unencryptedAllowed(folder, plain));
  EXPECT_EQ(modeOf(folder), 0755u);  // the given folder is left as it is
}

// A certificate read from its PEM form shows its names, the end of its validity and its
// fingerprints as OpenSSL's own tool gives them; what is no certificate reads as none.
TEST(TrustedCertificates, ACertificateIsReadWithItsFingerprints) {
  zeltest::TempDir temp("zel-cert-");
  const std::string dir = temp.folder();
  ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                         "-subj /CN=db.example.org -keyout " +
                         dir + "key.pem -out " + dir + "cert.pem 2>/dev/null && openssl x509 -in " + dir +
                         "cert.pem -noout -fingerprint -sha1 > " + dir + "sha1 && openssl x509 -in " + dir +
                         "cert.pem -noout -fingerprint -sha256 > " + dir + "sha256")
                            .c_str()),
            0);
  auto fingerprintIn = [&](const char* file) {
    std::string line = zel::readFile(dir + file);
    line = line.substr(line.find('=') + 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  };
  const std::string pem = zel::readFile(dir + "cert.pem");
  const std::optional<zel::ServerCertificate> c = zel::certificateFromPem(pem);
  ASSERT_TRUE(c);
  EXPECT_NE(c->subject.find("db.example.org"), std::string::npos) << c->subject;
  EXPECT_EQ(c->issuer, c->subject);
  EXPECT_EQ(c->pem, pem);
  EXPECT_EQ(c->sha256Fingerprint, fingerprintIn("sha256"));
  EXPECT_EQ(zel::certificateFingerprint(c->der, zel::FingerprintHash::Sha1), fingerprintIn("sha1"));
  EXPECT_FALSE(zel::certificateExpired(*c));
  const std::optional<zel::ServerCertificate> again = zel::certificateFromDer(c->der);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pem, pem);

  for (const std::string& notOne :
       {std::string(), std::string("no certificate"), zel::readFile(dir + "key.pem"), pem.substr(0, pem.size() / 2)}) {
    EXPECT_FALSE(zel::certificateFromPem(notOne));
    EXPECT_FALSE(zel::certificateFromDer(notOne));
  }
}

}  // namespace
