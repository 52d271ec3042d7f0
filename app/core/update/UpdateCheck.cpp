/*
 * Checks a web page for a newer release and, once the user accepts, downloads it and keeps it only
 * if its detached libsodium signature verifies. WebUpdate::check drives the run: it fetches the
 * page with fetch, reads its meta entries through readMetaEntries and parseUpdateInfo, and follows
 * redirections. It then compares versions with compareVersions, asks onUpdateAvailable, fetches
 * "<download>.sig" and the file, checks them with verifySignature, writes the file atomically and
 * opens it. The publisher key, page and login come from loadInstallationSettings, where a value in
 * the settings store wins over the embedded installed default.
 */
#include "app/core/update/UpdateCheck.h"

#include <sodium.h>

#include <QCoreApplication>
#include <QUrl>
#include <charconv>

#include "platform/FileUtil.h"
#include "platform/Http.h"
#include "platform/ResponsiveWait.h"
#include "platform/InstalledDefaults.h"
#include "platform/ProtectedPassword.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

// The installed defaults are embedded in app_core, a static library: their initialiser
// has to be referenced from here, or the linker leaves it out.
static void initUpdateResources() { Q_INIT_RESOURCE(UpdateDefaults); }

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Update", text); }
// Gives the translated text as std::string, for UpdateError messages and fail reasons.
std::string trs(const char* text) { return tr(text).toStdString(); }

// Only ASCII blanks count, so the bytes of UTF-8 text are never trimmed or taken as attribute
// separators.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Decodes only the six listed entities, ignoring letter case, in a single pass: "a&AMP;b" gives
// "a&b", "&amp;lt;" gives "&lt;" rather than "<", and "&nbsp;" or a lone "&" is copied unchanged.
// A name cut off at the end of the text never matches, because substr stops short.
std::string decodeEntities(std::string_view s) {
  static const std::pair<std::string_view, char> entities[] = {{"&amp;", '&'},   {"&quot;", '"'}, {"&#39;", '\''},
                                                               {"&apos;", '\''}, {"&lt;", '<'},   {"&gt;", '>'}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool done = false;
    if (s[i] == '&')
      for (auto [name, c] : entities)
        if (zel::equalsIgnoreCase(s.substr(i, name.size()), name)) {
          out += c;
          i += name.size();
          done = true;
          break;
        }
    if (!done) out += s[i++];
  }
  return out;
}

// A usable address of a page or file: http or https with a host.
std::string resolveAddress(const std::string& base, const std::string& address) {
  // A relative address is resolved only when a base is given. With an empty base it keeps no host
  // and yields "", as does any scheme other than http or https.
  QUrl url(zel::toQString(address));
  if (url.isRelative() && !base.empty()) url = QUrl(zel::toQString(base)).resolved(url);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return {};
  return url.toString(QUrl::FullyEncoded).toStdString();
}

// Scheme, host and port of an address ("https://example.org:443"); "" for no address.
std::string originOf(const std::string& address) {
  const QUrl url(zel::toQString(address));
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return {};
  const int port = url.port(scheme == "https" ? 443 : 80);
  return (scheme + "://" + url.host(QUrl::FullyEncoded).toLower() + ":" + QString::number(port)).toStdString();
}

std::string installedDefault(const std::string& name) {
  // Registers the embedded resource before each lookup; a name the defaults file lacks gives "".
  initUpdateResources();
  return zel::installedDefault(QStringLiteral(":/Zelvora/Zelvora_defaults.conf"), name).value_or(std::string());
}

// 64 signature bytes from a raw or base64 signature file.
std::optional<std::string> signatureBytes(std::string_view sig) {
  // Exactly crypto_sign_BYTES bytes are taken as a raw signature. Anything else is trimmed and
  // base64-decoded, with spaces and line breaks allowed inside, and any decoded length other than
  // crypto_sign_BYTES gives nullopt.
  if (sig.size() == crypto_sign_BYTES) return std::string(sig);
  const std::string text = trim(sig);
  unsigned char bin[crypto_sign_BYTES + 1];
  std::size_t len = 0;
  if (sodium_base642bin(bin, sizeof bin, text.data(), text.size(), " \r\n", &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len != crypto_sign_BYTES)
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bin), len);
}

}  // namespace

// Accepts one to four dot-separated decimal parts of 1 to 9 digits each, so a part always fits in
// 32 bits. "1.2.3" gives {1,2,3}, while "1..2", "1.2.", "v1", "-1" and "1.2.3.4.5" give nullopt.
std::optional<std::vector<std::uint32_t>> parseVersion(std::string_view text) {
  std::vector<std::uint32_t> parts;
  const std::string t = trim(text);
  std::string_view rest = t;
  while (true) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    std::uint32_t n = 0;
    if (part.empty() || part.size() > 9) return std::nullopt;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // The end-pointer check refuses trailing text such as "3b", which from_chars alone would read
    // as 3.
    if (ec != std::errc() || p != part.data() + part.size()) return std::nullopt;
    parts.push_back(n);
    if (dot == std::string_view::npos) break;
    rest = rest.substr(dot + 1);
  }
  if (parts.size() > 4) return std::nullopt;
  return parts;
}

int compareVersions(std::string_view a, std::string_view b) {
  const auto va = parseVersion(a);
  const auto vb = parseVersion(b);
  if (!va || !vb)
    throw UpdateError(tr("\"%1\" is no version number.").arg(zel::toQString(std::string(va ? b : a))).toStdString());
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint32_t x = i < va->size() ? (*va)[i] : 0;
    const std::uint32_t y = i < vb->size() ? (*vb)[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Scans every "<" followed by "meta" in any case and a blank or "/", then reads attributes up to
// ">". Quoted values may hold ">". For a repeated name, emplace keeps the first entry.
std::map<std::string, std::string> readMetaEntries(std::string_view html) {
  std::map<std::string, std::string> entries;
  std::size_t pos = 0;
  while ((pos = html.find('<', pos)) != std::string_view::npos) {
    ++pos;
    // pos + 4 >= size guards the read of html[pos + 4]; substr at the end of the text yields an
    // empty view, which simply fails to match.
    if (!zel::equalsIgnoreCase(html.substr(pos, 4), "meta") || pos + 4 >= html.size() ||
        !(isSpace(html[pos + 4]) || html[pos + 4] == '/'))
      continue;
    pos += 4;
    std::string name, content;
    bool hasName = false;
    // Attributes up to the end of the tag.
    while (pos < html.size() && html[pos] != '>') {
      if (isSpace(html[pos]) || html[pos] == '/') {
        ++pos;
        continue;
      }
      const std::size_t start = pos;
      while (pos < html.size() && !isSpace(html[pos]) && html[pos] != '=' && html[pos] != '>') ++pos;
      const std::string attr = zel::lowerAscii(html.substr(start, pos - start));
      while (pos < html.size() && isSpace(html[pos])) ++pos;
      std::string value;
      if (pos < html.size() && html[pos] == '=') {
        ++pos;
        while (pos < html.size() && isSpace(html[pos])) ++pos;
        if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
          const char q = html[pos++];
          const std::size_t end = html.find(q, pos);
          if (end == std::string_view::npos) return entries;  // unterminated: the rest is no tag
          value = decodeEntities(html.substr(pos, end - pos));
          pos = end + 1;
        } else {
          const std::size_t s = pos;
          while (pos < html.size() && !isSpace(html[pos]) && html[pos] != '>') ++pos;
          value = decodeEntities(html.substr(s, pos - s));
        }
      }
      if (attr == "name") {
        name = zel::lowerAscii(trim(value));
        hasName = true;
      } else if (attr == "content") {
        content = trim(value);
      }
    }
    // A meta without a name attribute, such as a charset tag, is skipped; a name without content
    // is stored with "".
    if (hasName && !name.empty()) entries.emplace(name, content);
  }
  return entries;
}

UpdateInfo parseUpdateInfo(std::string_view html, const std::string& pageUrl) {
  const auto meta = readMetaEntries(html);
  auto entry = [&meta](const char* name) {
    auto it = meta.find(zel::lowerAscii(name));
    return it == meta.end() ? std::string() : it->second;
  };
  UpdateInfo info;
  info.product = entry("mxProduct");
  info.version = entry("mxVersion");
  info.download = entry("mxDownload");
  info.redirection = entry("mxRedirection");
  info.runParameters = entry("mxRunParameters");
  info.clientSideName = entry("mxClientSideName");
  info.author = entry("mxAuthor");
  info.email = entry("mxEmail");
  if (!info.redirection.empty()) {
    info.redirection = resolveAddress(pageUrl, info.redirection);
    if (info.redirection.empty())
      throw UpdateError(trs("The update information page moved to an address that is not an http or https address."));
    return info;
  }
  if (!parseVersion(info.version)) throw UpdateError(trs("The update information page names no valid version."));
  if (info.download.empty()) throw UpdateError(trs("The update information page names no file to download."));
  info.download = resolveAddress(pageUrl, info.download);
  if (info.download.empty()) throw UpdateError(trs("The file to download is not at an http or https address."));
  return info;
}

// Keeps the part after the last "/" or "\\", drops control bytes below 0x20 and 0x7f, and trims.
// "..\\dir/set\tup.exe" gives "setup.exe"; "." or ".." give "".
std::string plainFileName(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name = name.substr(slash + 1);
  std::string out;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  out = trim(out);
  if (out == "." || out == "..") return {};
  return out;
}

// Falls back from the page's client-side name to the last segment of the download path, then to a
// fixed name.
std::string localFileName(const UpdateInfo& info) {
  std::string name = plainFileName(info.clientSideName);
  if (name.empty()) {
    const QUrl url(zel::toQString(info.download));
    name = plainFileName(url.path(QUrl::FullyDecoded).toStdString());
  }
  return name.empty() ? std::string("Zelvora_update") : name;
}

// A bad publisher key throws, so it is reported as a setup fault. An unreadable signature or one
// that does not match returns false. The key must decode to crypto_sign_PUBLICKEYBYTES bytes.
bool verifySignature(std::string_view data, std::string_view signature, std::string_view publicKey) {
  if (sodium_init() < 0) throw UpdateError(trs("The signature library could not be started."));
  unsigned char key[crypto_sign_PUBLICKEYBYTES + 1];
  std::size_t keyLen = 0;
  const std::string keyText = trim(publicKey);
  if (keyText.empty() ||
      sodium_base642bin(key, sizeof key, keyText.data(), keyText.size(), " \r\n", &keyLen, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      keyLen != crypto_sign_PUBLICKEYBYTES)
    throw UpdateError(trs("No valid key of the publisher is set, so the download cannot be checked."));
  const auto sig = signatureBytes(signature);
  if (!sig) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->data()),
                                     reinterpret_cast<const unsigned char*>(data.data()), data.size(), key) == 0;
}

std::string installationSetting(const std::string& name) {
  zel::SettingsStore store("Zelvora");
  if (auto value = store.readText("Installation", name)) return *value;
  return installedDefault(name);
}

InstallationSettings loadInstallationSettings() {
  InstallationSettings s;
  s.setupPage = installationSetting("UpdateSetupPage");
  s.updatePage = installationSetting("UpdateUpdatePage");
  s.userName = installationSetting("UpdateUserName");
  s.publicKey = installationSetting("UpdatePublicKey");
  s.manualOnline = installationSetting("ManualOnline");
  zel::SettingsStore store("Zelvora");
  // The password is read protected from the store only; it has no installed default.
  s.password = zel::readProtectedText(store, "Installation", "UpdatePassword").value_or(std::string());
  return s;
}

// Reports the reason through onDownloadError when set; every failing step of check returns through
// here.
WebUpdate::Result WebUpdate::fail(const std::string& reason) {
  if (onDownloadError) onDownloadError(reason);
  return Result::Failed;
}

// Each request uses a new client. Pages and signatures are capped at 4 MiB, the download at
// maxDownloadSize. The progress callback passes (total, received) to onDownload and returns false
// only during a download once abort_ is set.
std::string WebUpdate::fetch(const std::string& url, long timeoutMs, bool download) {
  zel::http::Client client;
  // The login belongs to the update page: it goes with a request only to that page's own
  // scheme, host and port, never to a redirection, a download or a signature elsewhere.
  if (!loginOrigin_.empty() && originOf(url) == loginOrigin_) {
    client.username = userName;
    client.password = password;
  }
  client.connectTimeoutMs = connectTimeoutMs;
  client.totalTimeoutMs = timeoutMs;
  client.maxResponseSize = download ? maxDownloadSize : std::size_t{4} << 20;
  client.progress = [this, download](std::uint64_t received, std::uint64_t total) {
    if (download && onDownload) onDownload(total, received);
    if (onWait) onWait();
    return !(download && abort_);
  };
  return client.get(url).body;
}

// Clears the previous run's abort flag, file and page data first, so a failed run leaves no stale
// info_ or downloadedFile_.
WebUpdate::Result WebUpdate::check() {
  abort_ = false;
  downloadedFile_.clear();
  info_ = {};
  if (resolveAddress({}, pageUrl).empty())
    return fail(tr("No http or https address of the update information page is set (\"%1\").")
                    .arg(zel::toQString(pageUrl))
                    .toStdString());

  // 1. The page, following at most a few redirections.
  std::string page = resolveAddress({}, pageUrl);
  // The login origin is fixed from the first page, so a page reached by redirection on another
  // origin receives no credentials.
  loginOrigin_ = originOf(page);
  for (int hops = 0;; ++hops) {
    std::string html;
    try {
      // Trace: hops 0 fetches the set page; each redirection moves to the next hop. A page that
      // still redirects at hops 3 fails, so at most three redirections are followed.
      html = fetch(page, pageTimeoutMs, false);
      info_ = parseUpdateInfo(html, page);
    } catch (const zel::http::HttpCancelled&) {
      return Result::Cancelled;  // the user ended the wait (closing the program): nothing to tell
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (info_.redirection.empty()) break;
    if (hops == 3) return fail(trs("The update information page is redirected too often."));
    page = info_.redirection;
  }

  // 2./3. Compare and offer.
  int newer = 0;
  try {
    // An invalid productVersion throws here too. A result of 0 or less (same or older on the page)
    // means no update.
    newer = compareVersions(info_.version, productVersion);
  } catch (const UpdateError& e) {
    return fail(e.what());
  }
  if (newer <= 0) {
    if (onNoUpdateFound) onNoUpdateFound();
    return Result::NoUpdate;
  }
  // Without an onUpdateAvailable callback the update counts as declined.
  if (!onUpdateAvailable || !onUpdateAvailable(productVersion, info_.version)) return Result::Declined;

  // 4. Download the signature and the file; nothing is written before the check.
  abort_ = false;
  if (onBeforeDownload) onBeforeDownload();
  std::string signature, data;
  try {
    try {
      // The signature comes first, with the page timeout and the 4 MiB cap. Only an HTTP status
      // error gets the "no signature" message; other errors reach the outer handler.
      signature = fetch(info_.download + ".sig", pageTimeoutMs, false);
    } catch (const zel::http::HttpStatusError&) {
      return fail(tr("The download has no signature of the publisher (%1.sig). It was not kept and will not be "
                     "started.")
                      .arg(zel::toQString(info_.download))
                      .toStdString());
    }
    data = fetch(info_.download, downloadTimeoutMs, true);
  } catch (const std::exception& e) {
    // The download's Cancel, or the cancel of the program's close.
    if (abort_ || zel::cancelRequested()) {
      if (onAfterDownload) onAfterDownload(true);
      return Result::Cancelled;
    }
    return fail(e.what());
  }
  // The last progress call can set abort_ after the body has fully arrived.
  if (abort_) {  // cancelled as the last bytes came in
    if (onAfterDownload) onAfterDownload(true);
    return Result::Cancelled;
  }

  // 6. Only a file signed by the publisher is kept and opened.
  try {
    // Verification runs on the data in memory before anything is written, so a file that fails is
    // never on disk.
    if (!verifySignature(data, signature, publicKey))
      return fail(
          trs("The downloaded file does not carry a valid signature of the publisher. It was deleted "
              "and will not be started."));
  } catch (const UpdateError& e) {
    return fail(e.what());
  }
  std::string folder = downloadFolder;
  // A separator is appended only to a non-empty folder; an empty one leaves the file name
  // relative.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string file = folder + localFileName(info_);
  try {
    zel::forceDirectories(folder);
    // Written with mode 0644 through writeFileAtomic; a failing directory or write ends the run as
    // Failed before downloadedFile_ is set.
    zel::writeFileAtomic(file, data, 0644);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  downloadedFile_ = file;
  if (onAfterDownload) onAfterDownload(false);
  // An openFile callback replaces the shell's open of the file.
  if (openFile)
    openFile(file);
  else
    zel::ui().shellOpen(zel::toQString(file));
  return Result::Downloaded;
}
