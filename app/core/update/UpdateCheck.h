#pragma once
// The update check: asks an update information page whether a newer version exists,
// downloads the file it offers and keeps it only when its detached signature is valid.
//
// An information page is an HTML page whose META entries carry the offer:
//   <meta name="mxVersion" content="1.3.0.172">
//   <meta name="mxDownload" content="https://example.org/Zelvora_Setup.exe">
// with the optional entries "mxProduct", "mxRedirection" (the page has moved there),
// "mxRunParameters", "mxClientSideName" (local file name), "mxAuthor" and "mxEmail".
// The signature of the download is the file's address with ".sig" appended: the 64-byte
// Ed25519 signature, raw or in base64.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A page or a download that cannot be used.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The numbers of a version text ("1.3.0.172"): one to four dotted decimal numbers.
// nullopt for anything else.
std::optional<std::vector<std::uint32_t>> parseVersion(std::string_view text);
// <0, 0 or >0 as version `a` is older than, equal to or newer than `b`; missing trailing
// numbers count as 0. Throws UpdateError when either text is no version.
int compareVersions(std::string_view a, std::string_view b);

// The META entries (name -> content) of an HTML page; names lower-cased, the first of
// equal names wins, the five basic character entities decoded.
std::map<std::string, std::string> readMetaEntries(std::string_view html);

struct UpdateInfo {
  std::string product;
  std::string version;
  std::string download;  // absolute http/https address
  std::string redirection;
  std::string runParameters;
  std::string clientSideName;
  std::string author;
  std::string email;
};
// Reads an information page fetched from `pageUrl` (relative addresses are taken relative to
// it). Without a redirection the page must name a valid version and an http/https download;
// otherwise UpdateError.
UpdateInfo parseUpdateInfo(std::string_view html, const std::string& pageUrl);

// A plain file name taken from a name the server gave: only its last path part, never "." or
// ".." or empty, no control characters. "" when nothing usable remains.
std::string plainFileName(std::string_view name);
// The local name of a download: the client-side name, else the address's last path part,
// else "Zelvora_update".
std::string localFileName(const UpdateInfo& info);

// True exactly when `signature` (64 bytes, raw or base64) is a valid Ed25519 signature of
// `data` by `publicKey` (32 bytes in base64). Throws UpdateError when the key is no key.
bool verifySignature(std::string_view data, std::string_view signature, std::string_view publicKey);

// Settings of the installation (update pages, manual, About window): text values of the
// settings store under the key "Installation" over the installed defaults.
struct InstallationSettings {
  std::string setupPage;     // "UpdateSetupPage"
  std::string updatePage;    // "UpdateUpdatePage"
  std::string userName;      // "UpdateUserName"
  std::string password;      // "UpdatePassword", only in the store, kept protected
  std::string publicKey;     // "UpdatePublicKey", base64 of the publisher's Ed25519 key
  std::string manualOnline;  // "ManualOnline"
};
// One setting: the store's text value under "Installation", else the installed default, else "".
std::string installationSetting(const std::string& name);
InstallationSettings loadInstallationSettings();

// One update channel: the check of its page, the download and the signature check.
class WebUpdate {
 public:
  enum class Result { NoUpdate, Declined, Downloaded, Cancelled, Failed };

  std::string pageUrl;
  std::string productVersion;
  // The login of the update page: sent only to the scheme, host and port of `pageUrl`.
  std::string userName;
  std::string password;
  std::string publicKey;
  std::string downloadFolder;  // ends with "/"
  std::size_t maxDownloadSize = std::size_t{1} << 30;
  long connectTimeoutMs = 15000;
  long pageTimeoutMs = 30000;
  long downloadTimeoutMs = 30 * 60 * 1000;

  // Events, all on the calling thread. Unset events do nothing; an unset offer declines.
  std::function<bool(const std::string& current, const std::string& newer)> onUpdateAvailable;
  std::function<void()> onBeforeDownload;
  std::function<void(std::uint64_t total, std::uint64_t received)> onDownload;
  // The file was downloaded and its signature is valid, or the download was cancelled.
  std::function<void(bool cancelled)> onAfterDownload;
  // The page could not be fetched or read, or the download failed or was refused.
  std::function<void(const std::string& reason)> onDownloadError;
  std::function<void()> onNoUpdateFound;
  // Called while a request waits, so that the windows can repaint.
  std::function<void()> onWait;

  // Runs one check. A verified download is kept in `downloadFolder` (an existing file of the
  // name is replaced) and is then opened; nothing else is ever written there.
  Result check();
  // Cancels the running download (from an event handler).
  void abort() { abort_ = true; }
  // The file kept by the last check ("" when none).
  const std::string& downloadedFile() const { return downloadedFile_; }
  // The page read by the last check.
  const UpdateInfo& info() const { return info_; }

  // Opens a verified file; by default the desktop's handler through the UI service.
  std::function<void(const std::string& file)> openFile;

 private:
  Result fail(const std::string& reason);
  std::string fetch(const std::string& url, long timeoutMs, bool download);

  std::atomic<bool> abort_{false};
  std::string loginOrigin_;  // scheme, host and port of the page that the login is for
  std::string downloadedFile_;
  UpdateInfo info_;
};
