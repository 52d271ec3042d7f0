#include "platform/TrustedCertificates.h"

#include <QCryptographicHash>
#include <QString>

#include <stdexcept>

#include "platform/FileUtil.h"

namespace zel {

namespace {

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

// Writes a site's entry, creating the folder when it is missing; returns the file's path.
std::string writeEntry(const std::string& folder, const std::string& name, std::string_view data) {
  const std::string dir = withSlash(folder);
  if (!dir.empty() && !forceDirectories(dir)) throw std::runtime_error("Cannot create folder \"" + dir + "\"");
  const std::string file = dir + name;
  writeFileAtomic(file, data);
  return file;
}

}  // namespace

std::optional<std::string> trustedCertificateFile(const std::string& folder, const TrustedSite& site) {
  const std::string file = withSlash(folder) + siteFileName(site);
  if (!fileExists(file)) return std::nullopt;
  return file;
}

std::string trustCertificate(const std::string& folder, const TrustedSite& site, std::string_view pem) {
  return writeEntry(folder, siteFileName(site), pem);
}

bool unencryptedAllowed(const std::string& folder, const TrustedSite& site) {
  return fileExists(withSlash(folder) + unencryptedFileName(site));
}

void allowUnencrypted(const std::string& folder, const TrustedSite& site) {
  writeEntry(folder, unencryptedFileName(site), "The login may be sent to this site unencrypted.\n");
}

}  // namespace zel
