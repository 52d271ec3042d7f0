#pragma once
// Passwords kept in protected form: encrypted with libsodium's secretbox under a random key
// of the user, kept in its own file (mode 0600) beside the settings files. A protected text
// is "zpw1:" followed by the base64 of nonce and ciphertext.
//
// A password is never logged or shown by these routines; a text that cannot be decrypted
// (another user's key, a damaged or plain text, no key file) reads as empty.
#include <optional>
#include <string>
#include <string_view>

namespace zel {

class SettingsStore;

// The key file of the current user.
std::string passwordKeyFile();
// Encrypts `plain`; creates the key file on first use. The empty password stays empty.
// Throws std::runtime_error when the key file cannot be created.
std::string protectPassword(std::string_view plain);
// Decrypts a text made by protectPassword; "" when it cannot.
std::string unprotectPassword(std::string_view stored);

// A protected text value of a settings store: nullopt when the value is missing, "" when
// it cannot be decrypted.
std::optional<std::string> readProtectedText(const SettingsStore& store, const std::string& key,
                                             const std::string& name);
void writeProtectedText(SettingsStore& store, const std::string& key, const std::string& name, std::string_view plain);

}  // namespace zel
