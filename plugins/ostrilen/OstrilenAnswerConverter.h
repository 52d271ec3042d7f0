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

#include "shared/OstrilenInterface.h"

namespace Ostrilen {

// The exports Create_XML_from_List, Get_Objects_from_XML and Get_Objects are declared in
// OstrilenInterface.h. Create_XML_from_List throws for an answer that closes more levels
// than it opens, nests deeper than MaxNesting levels or exceeds MaxAnswerSize bytes;
// Get_Objects_from_XML for a source that is no well-formed XML document; Get_Objects for a
// coordinate or type value that is no number. An object without id is skipped.

// Helpers shared with the requests.
std::string trimControl(std::string_view s);  // blanks and control characters at both ends

}  // namespace Ostrilen
