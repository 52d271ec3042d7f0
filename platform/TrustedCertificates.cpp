#include "platform/TrustedCertificates.h"

#include <QCryptographicHash>
#include <QString>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "platform/FileUtil.h"

namespace zel {

namespace {

// The owners of OpenSSL's objects: each is freed when its scope ends, also by an error.
struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct OpenSslBufferFree {
  void operator()(unsigned char* p) const { OPENSSL_free(p); }
};
using X509Owner = std::unique_ptr<X509, X509Free>;
using BioOwner = std::unique_ptr<BIO, BioFree>;
using OpenSslBuffer = std::unique_ptr<unsigned char, OpenSslBufferFree>;

// The store's own folder below the given one, and the permissions of its folder and entries.
constexpr const char* StoreFolderName = "TrustedServers";
constexpr unsigned StoreFolderMode = 0700;
constexpr unsigned EntryMode = 0600;

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The name of a site's entries: the service's name and the SHA-256 of "host:port", the host in
// lower case, so that "Example.org" and "example.org" share one entry.
std::string siteKey(const TrustedSite& site) {
  const QString key = QString::fromStdString(site.host).toLower() + QLatin1Char(':') + QString::number(site.port);
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
  const char* service = site.service == TrustedService::Ftp     ? "ftp"
                        : site.service == TrustedService::MySql ? "mysql"
                                                                : "http";
  return std::string(service) + "_" + hash.toStdString();
}

std::string siteFileName(const TrustedSite& site) { return "trusted_" + siteKey(site) + ".pem"; }

std::string unencryptedFileName(const TrustedSite& site) { return "unencrypted_" + siteKey(site); }

// Makes the store's folder (and the given folder when it is missing), its owner's alone.
std::string makeStoreFolder(const std::string& folder) {
  const std::string store = trustStoreFolder(folder);
  if (!folder.empty() && !forceDirectories(folder)) throw std::runtime_error("Cannot create folder \"" + folder + "\"");
  if (!forceDirectories(store, StoreFolderMode) || ::chmod(store.c_str(), StoreFolderMode) != 0)
    throw std::runtime_error("Cannot create folder \"" + store + "\"");
  return store;
}

// Writes a site's entry, creating the store's folder when it is missing; returns the file's path.
std::string writeEntry(const std::string& folder, const std::string& name, std::string_view data) {
  const std::string file = makeStoreFolder(folder) + name;
  writeFileAtomic(file, data, EntryMode);
  return file;
}

// The path of a site's entry; an entry that an earlier version wrote into the given folder
// itself is moved into the store first. Nullopt when there is none.
std::optional<std::string> findEntry(const std::string& folder, const std::string& name) {
  const std::string file = trustStoreFolder(folder) + name;
  if (fileExists(file)) return file;
  const std::string earlier = withSlash(folder) + name;
  if (!fileExists(earlier)) return std::nullopt;
  try {
    const std::string moved = writeEntry(folder, name, readFile(earlier));
    std::remove(earlier.c_str());
    return moved;
  } catch (const std::runtime_error&) {
    return earlier;  // kept where it is: the user's choice still holds
  }
}

// A name of a certificate (subject, issuer) on one line.
std::string nameText(const X509_NAME* name) {
  const BioOwner bio(BIO_new(BIO_s_mem()));
  if (!bio) return {};
  X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data ? data : "", size > 0 ? std::size_t(size) : 0);
}

std::string pemOf(X509* certificate) {
  const BioOwner bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data ? data : "", size > 0 ? std::size_t(size) : 0);
}

}  // namespace

std::string trustStoreFolder(const std::string& folder) { return withSlash(folder) + StoreFolderName + "/"; }

std::optional<std::string> trustedCertificateFile(const std::string& folder, const TrustedSite& site) {
  return findEntry(folder, siteFileName(site));
}

std::string trustCertificate(const std::string& folder, const TrustedSite& site, std::string_view pem) {
  return writeEntry(folder, siteFileName(site), pem);
}

bool unencryptedAllowed(const std::string& folder, const TrustedSite& site) {
  return findEntry(folder, unencryptedFileName(site)).has_value();
}

void allowUnencrypted(const std::string& folder, const TrustedSite& site) {
  writeEntry(folder, unencryptedFileName(site), "The login may be sent to this site unencrypted.\n");
}

std::string certificateFingerprint(std::string_view der, FingerprintHash hash) {
  const QByteArray data(der.data(), static_cast<qsizetype>(der.size()));
  const auto algorithm = hash == FingerprintHash::Sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256;
  return QCryptographicHash::hash(data, algorithm).toHex(':').toUpper().toStdString();
}

bool certificateExpired(const ServerCertificate& certificate) {
  return certificate.expiresUtc <= static_cast<long long>(std::time(nullptr));
}

std::string certificateDer(X509* certificate) {
  unsigned char* der = nullptr;
  const int size = i2d_X509(certificate, &der);
  const OpenSslBuffer owned(der);
  if (size <= 0 || !owned) return {};
  return std::string(reinterpret_cast<const char*>(owned.get()), std::size_t(size));
}

std::optional<ServerCertificate> certificateFromDer(std::string_view der) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  const X509Owner x(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!x) return std::nullopt;
  ServerCertificate c;
  c.subject = nameText(X509_get_subject_name(x.get()));
  c.issuer = nameText(X509_get_issuer_name(x.get()));
  std::tm end{};
  if (ASN1_TIME_to_tm(X509_get0_notAfter(x.get()), &end) == 1) c.expiresUtc = static_cast<long long>(timegm(&end));
  c.pem = pemOf(x.get());
  c.der = std::string(der.substr(0, static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(der.data()))));
  c.sha256Fingerprint = certificateFingerprint(c.der, FingerprintHash::Sha256);
  return c;
}

std::optional<ServerCertificate> certificateFromPem(std::string_view pem) {
  if (pem.size() > (std::size_t{1} << 30)) return std::nullopt;
  const BioOwner bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return std::nullopt;
  const X509Owner x(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  if (!x) return std::nullopt;
  const std::string der = certificateDer(x.get());
  if (der.empty()) return std::nullopt;
  return certificateFromDer(der);
}

}  // namespace zel
