#pragma once
// Conversion of the GOV service's text answers (dumps of nested objects and arrays) into
// the raw object document and into the "GOV-Objects" document that the program reads.
//
// Every document written here declares UTF-8, the encoding its bytes have: texts are the
// service's UTF-8 bytes (bytes that are no valid UTF-8 are taken as Windows-1252), escaped
// for XML, with control characters that XML cannot carry removed. Element names taken from
// the answer are made valid XML names. Errors are thrown as std::runtime_error.
#include <string>
#include <string_view>
#include <vector>

#include "Exports.h"

namespace Ostrilen {

// Text dump (from its start; the caller passes the part from its current position) to the
// raw object document: top element "objects", one element per member line.
// Throws for an answer that closes more levels than it opens, nests deeper than
// kMaxNesting levels or exceeds kMaxAnswerSize bytes.
ZELVORA_EXPORT std::string Create_XML_from_List(std::string_view Source);

// Raw object document to the "GOV-Objects" document. Empty when the source's top element
// has no child elements. Throws for a source that is no well-formed XML document.
ZELVORA_EXPORT std::string Get_Objects_from_XML(std::string_view Source, bool IncludeWithoutPosition);

// Text dump straight to a "GOV-Objects" document with the line-based reader. Throws a
// conversion error for a coordinate or type value that is no number.
ZELVORA_EXPORT std::string Get_Objects(std::string_view Source);

// Helpers shared with the requests.
std::string trimControl(std::string_view s);  // blanks and control characters at both ends
std::vector<std::string> splitLines(std::string_view text);  // CR, LF or CR LF

}  // namespace Ostrilen
