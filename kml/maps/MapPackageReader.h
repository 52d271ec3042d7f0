#pragma once
// Reads the title of a map-archive package (".GUF"): the text of numbered fields "##001="
// ... that describes the single map image the package holds. Only a title stored as plain
// text in the package is found: the reader takes the bytes from the first "##001=" up to
// the end marker "##999=ENDE" (or a NUL byte, or the end of the file). The file list of a
// package is not read.
#include <cstddef>
#include <string>

// Largest package read.
inline constexpr std::size_t MaxMapPackageSize = 256u << 20;
// The title text; throws std::runtime_error naming the file when the file cannot be read,
// is larger than MaxMapPackageSize or holds no title.
std::string mapPackageTitle(const std::string& fileName);
