#pragma once
// Helpers of the update tests: a temporary folder, a publisher key pair, and a local
// server that serves information pages and signed downloads.
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/common/LocalServer.h"
#include "tests/common/TestSupport.h"

namespace updtest {

namespace fs = std::filesystem;

struct TempDir : zeltest::TempDir {
  TempDir() : zeltest::TempDir("zel-update-") {}
};

inline std::string base64(const unsigned char* data, std::size_t n) {
  std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

// A publisher's key pair.
struct Publisher {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  Publisher() {
    if (sodium_init() < 0) throw std::runtime_error("sodium");
    crypto_sign_keypair(pk, sk);
  }
  std::string publicKey() const { return base64(pk, sizeof pk); }
  std::string signRaw(const std::string& data) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk);
    return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
  }
  std::string sign(const std::string& data) const {
    const std::string raw = signRaw(data);
    return base64(reinterpret_cast<const unsigned char*>(raw.data()), raw.size()) + "\n";
  }
};

inline std::string page(const std::string& version, const std::string& download, const std::string& extra = {}) {
  return "<html><head><title>Update</title>\n<meta name=\"mxProduct\" content=\"Zelvora\">\n"
         "<meta name=\"mxVersion\" content=\"" +
         version + "\">\n<meta name=\"mxDownload\" content=\"" + download + "\">\n" + extra +
         "</head><body>Zelvora</body></html>";
}

// A page answer at `path`.
inline void servePage(zeltest::LocalServer& s, const std::string& path, std::string html) {
  s.get(path, [html](const httplib::Request&, httplib::Response& res) { res.set_content(html, "text/html"); });
}
inline void serveFile(zeltest::LocalServer& s, const std::string& path, std::string data) {
  s.get(path,
        [data](const httplib::Request&, httplib::Response& res) { res.set_content(data, "application/octet-stream"); });
}
// A file sent slowly: `chunks` pieces of 4 KiB, 20 ms apart (stops when the client leaves).
inline void serveSlowFile(zeltest::LocalServer& s, const std::string& path, int chunks) {
  s.get(path, [chunks](const httplib::Request&, httplib::Response& res) {
    const std::size_t size = static_cast<std::size_t>(chunks) * 4096;
    res.set_content_provider(size, "application/octet-stream",
                             [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               std::this_thread::sleep_for(std::chrono::milliseconds(20));
                               const std::string piece(std::min<std::size_t>(length, 4096), 'x');
                               (void)offset;
                               return sink.write(piece.data(), piece.size());
                             });
  });
}

inline std::size_t count(const zeltest::LocalServer& s, const std::string& target) {
  std::size_t n = 0;
  for (const auto& r : s.seen())
    if (r.target == target) ++n;
  return n;
}

}  // namespace updtest
