#pragma once
// The special conversions: line-by-line text conversions that need no places.
//  - ORDI to MARR: every ORDI event of a PRO-GEN GEDCOM file becomes a MARR event with the
//    line "2 TYPE Religious".
//  - Call name underlining, step one: in the name lines of a GEDCOM file the call name that
//    stands in quotes is enclosed in a start code and an end code.
//  - Call name underlining, step two: in an RTF file made from that GEDCOM file the codes
//    become the RTF control words that switch underlining on and off.
// Each run reads a whole file and writes a new file next to it (temporary file and rename;
// the source file is never overwritten). Lines the run does not change are copied byte for
// byte; lines end at CR, LF or CR LF when read and with CR LF when written.
#include <string>
#include <string_view>

class StatusSink;

// Results of the three runs.
enum class SpecialResult {
  Done,
  Refused,  // a check failed; nothing was cleared or written
};

// --- Line conversions -------------------------------------------------------------------

// A level-1 ORDI event line: after optional leading blanks "1 ORDI", then the end of the
// line or a blank.
bool isOrdiLine(std::string_view line);
// The line with its ORDI tag made MARR; everything else of the line kept as it is.
std::string ordiToMarrLine(std::string_view line);

struct CallNameCodes {
  std::string quote;      // the call-name quote, one character
  std::string startCode;  // put in place of the opening quote
  std::string endCode;    // put in place of the closing quote
  bool firstPosition = false;
};

// A name line that holds the quote: after optional leading blanks "1 NAME" or "2 GIVN",
// then the end of the line or a blank; and the quote somewhere in the line.
bool isCallNameLine(std::string_view line, std::string_view quote);
// Marks the quoted call names of a name line. Each quoted name is enclosed in the codes;
// a quoted name that repeats a given name before it disappears and that given name is
// marked; with firstPosition the marked name moves right behind the tag. A quote of more
// than one character never matches; a quote left open at the end of the line stays as it is.
// In a line that is not UTF-8 (a Windows-1252 file) the quote and the codes are looked for
// and written in their Windows-1252 form.
std::string markCallName(std::string_view line, const CallNameCodes& codes);

// A code as an RTF writer puts it into the document: "\", "{" and "}" escaped.
std::string rtfEscaped(std::string_view text);
// The line with every start code (letter case ignored) replaced by "\ul " and then every
// end code by "\ulnone ". An empty code replaces nothing.
std::string underlineRtfLine(std::string_view line, std::string_view startCode, std::string_view endCode);

// --- Runs ---------------------------------------------------------------------------------

// What the page of the special conversions hands to a run.
struct SpecialParameters {
  std::string sourceFile;            // the GEDCOM 5.5 file to read (the RTF file for underlining)
  std::string destinationFile;       // the destination the user named (the preparation only)
  StatusSink* statusSink = nullptr;  // receives the status lines; not owned
  CallNameCodes codes;               // the call-name codes (the two underlining runs)
};

// Each takes the parameters of the page, logs to
// the status memo (none when null) and ends with the closing message; a run that changed no
// line (no ORDI event, no quoted call name, no underlining code) says so in the log and in a
// warning box, and its destination is an unchanged copy of the source. A failed check shows
// an error box and returns SpecialResult::Refused; the two GEDCOM runs refuse a source that the load
// refuses (acceptGedcomText: UTF-16, binary data, no GEDCOM text) with the load's message. Errors of reading and
// writing propagate as exceptions; the destination is then left as it was.

// Destination: the source name with "_MARR" before its ".ged".
SpecialResult convertOrdiToMarr(const SpecialParameters& p);
// Destination: destinationFile when it names an existing file, else the source name with
// "_PreparedUnderlining" before its ".ged".
SpecialResult prepareCallNameUnderlining(const SpecialParameters& p);
// Destination: the RTF file's name with "_Underlined" before its ".rtf".
SpecialResult underlineRtf(const SpecialParameters& p);
