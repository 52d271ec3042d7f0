#pragma once
// The installed defaults each deliverable embeds as a Qt resource ("<Deliverable>_defaults.conf"):
// "name=value" lines, "#" starts a comment line; names are compared without regard to case,
// names and values lose blanks and control characters at both ends.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace zel {

// The value of `name` in the defaults file at `resourcePath` (e.g. ":/Zelvora/Zelvora_defaults.conf");
// nothing when the file is missing or has no such line.
std::optional<std::string> installedDefault(const QString& resourcePath, std::string_view name);

}  // namespace zel
