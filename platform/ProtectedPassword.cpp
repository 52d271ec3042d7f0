/*
 * Encrypts passwords with libsodium's secretbox under one key file per user, stored as "zpw1:"
 * plus the base64 of the nonce followed by MAC and ciphertext. Protecting loads the key or creates
 * it on first use and throws on a damaged key file. Unprotecting only loads it and turns every
 * failure into an empty string.
 */
#include "platform/ProtectedPassword.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/SettingsStore.h"

namespace zel {

namespace {

constexpr std::string_view Prefix = "zpw1:";

void initSodium() {
  // sodium_init returns 1 when already initialised, so calling it on every protect is harmless.
  if (sodium_init() < 0) throw std::runtime_error("The encryption library could not be initialised.");
}

// Holds the key and wipes it when done.
struct Key {
  unsigned char bytes[crypto_secretbox_KEYBYTES];
  bool valid = false;
  ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

void loadKey(Key& key) {
  std::string file = passwordKeyFile();
  if (!fileExists(file)) return;
  std::string data;
  try {
    data = readFile(file);
  } catch (const std::exception&) {
    return;
  }
  // A file of any other length counts as no key, which loadOrCreateKey reports as damaged.
  if (data.size() == sizeof key.bytes) {
    std::copy(data.begin(), data.end(), key.bytes);
    key.valid = true;
  }
  sodium_memzero(data.data(), data.size());
}

void loadOrCreateKey(Key& key) {
  loadKey(key);
  if (key.valid) return;
  std::string file = passwordKeyFile();
  // Replacing the file would make every password stored under the old key unreadable.
  if (fileExists(file)) throw std::runtime_error("The password key file \"" + file + "\" is damaged.");
  forceDirectories(SettingsStore::configFolder(), 0700);
  crypto_secretbox_keygen(key.bytes);
  writeFileAtomic(file, std::string_view(reinterpret_cast<const char*>(key.bytes), sizeof key.bytes), 0600);
  key.valid = true;
}

}  // namespace

std::string passwordKeyFile() { return SettingsStore::configFolder() + "password.key"; }

std::string protectPassword(std::string_view plain) {
  if (plain.empty()) return {};
  initSodium();
  Key key;
  loadOrCreateKey(key);
  // Nonce first, then the MAC and ciphertext that secretbox_easy writes after it: a 5-byte
  // password gives 24 + 16 + 5 = 45 bytes.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = box.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, key.bytes);
  // For 45 bytes: 60 base64 characters plus room for the NUL.
  std::string out(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return std::string(Prefix) + out;
}

std::string unprotectPassword(std::string_view stored) {
  if (stored.substr(0, Prefix.size()) != Prefix) return {};
  stored.remove_prefix(Prefix.size());
  if (stored.empty() || sodium_init() < 0) return {};
  std::vector<unsigned char> box(stored.size());
  std::size_t len = 0;
  // Malformed base64, or a box shorter than nonce plus MAC, is refused before any key is read.
  if (sodium_base642bin(box.data(), box.size(), stored.data(), stored.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    return {};
  Key key;
  loadKey(key);
  if (!key.valid) return {};
  std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  // Fails when the MAC does not verify, as with another key or altered text.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 box.data() + crypto_secretbox_NONCEBYTES, len - crypto_secretbox_NONCEBYTES,
                                 box.data(), key.bytes) != 0)
    return {};
  return plain;
}

std::optional<std::string> readProtectedText(const SettingsStore& store, const std::string& key,
                                             const std::string& name) {
  // A missing value stays nullopt; a present one always becomes a string, possibly empty.
  auto text = store.readText(key, name);
  if (!text) return std::nullopt;
  return unprotectPassword(*text);
}

void writeProtectedText(SettingsStore& store, const std::string& key, const std::string& name, std::string_view plain) {
  // An empty password is stored as an empty value, not encrypted.
  store.writeText(key, name, protectPassword(plain));
}

}  // namespace zel
