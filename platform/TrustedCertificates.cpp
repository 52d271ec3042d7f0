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

// The file of a site: the service's name and the SHA-256 of "host:port", the host in lower
// case, so that "Example.org" and "example.org" share one entry.
std::string siteFileName(const TrustedSite& site) {
  const QString key = QString::fromStdString(site.host).toLower() + QLatin1Char(':') + QString::number(site.port);
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
  const char* service = site.service == TrustedService::Ftp ? "ftp" : "mysql";
  return std::string("trusted_") + service + "_" + hash.toStdString() + ".pem";
}

}  // namespace

std::optional<std::string> trustedCertificateFile(const std::string& folder, const TrustedSite& site) {
  const std::string file = withSlash(folder) + siteFileName(site);
  if (!fileExists(file)) return std::nullopt;
  return file;
}

std::string trustCertificate(const std::string& folder, const TrustedSite& site, std::string_view pem) {
  const std::string dir = withSlash(folder);
  if (!dir.empty() && !forceDirectories(dir))
    throw std::runtime_error("Cannot create folder \"" + dir + "\" for the trusted certificate");
  const std::string file = dir + siteFileName(site);
  writeFileAtomic(file, pem);
  return file;
}

}  // namespace zel
