#include "app/core/gedcom/SpecialConversions.h"

#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"

#include "platform/FileUtil.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_SpecialConversionsU", text); }

constexpr std::string_view CRLF = "\r\n";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::size_t Leading_Blanks(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i;
}

// Position right behind `tag` when the line begins with it (after leading blanks) and the
// tag ends there or is followed by a blank; npos otherwise.
std::size_t Tag_End(std::string_view line, std::string_view tag) {
  std::size_t start = Leading_Blanks(line);
  if (line.substr(start, tag.size()) != tag) return std::string_view::npos;
  std::size_t end = start + tag.size();
  if (end < line.size() && line[end] != ' ' && line[end] != '\t') return std::string_view::npos;
  return end;
}

// Where a name line's text begins: behind its tag and the blank after it.
std::size_t Name_Text_Start(std::string_view line) {
  std::size_t end = Tag_End(line, "1 NAME");
  if (end == std::string_view::npos) end = Tag_End(line, "2 GIVN");
  if (end == std::string_view::npos) return 0;
  return end < line.size() ? end + 1 : end;
}

// One character: one code point of UTF-8, or one byte.
bool Is_One_Character(std::string_view text) {
  if (text.size() == 1) return true;
  if (text.empty() || !zel::isValidUtf8(text)) return false;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4().size() == 1;
}

bool Ends_With_Ignore_Case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  // The cut may fall inside a character; then the texts differ anyway.
  std::string_view tail = text.substr(text.size() - end.size());
  if (zel::isValidUtf8(tail) && zel::isValidUtf8(end))
    return QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size()))
               .compare(QString::fromUtf8(end.data(), static_cast<qsizetype>(end.size())), Qt::CaseInsensitive) == 0;
  return zel::equalsIgnoreCase(tail, end);
}

// A text of the edits (UTF-8) in the Windows-1252 form in which older Windows programs
// write their files; the text as it is when a character has no such form.
std::string Windows_1252_Form(const std::string& text) {
  static const std::map<std::string, char> bytes = [] {
    std::map<std::string, char> m;
    for (int b = 0x80; b <= 0xFF; ++b) m.emplace(zel::toUtf8(std::string(1, static_cast<char>(b))), static_cast<char>(b));
    return m;
  }();
  std::string r;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (n == 1) {
      r += text[i++];
      continue;
    }
    auto it = bytes.find(text.substr(i, n));
    if (it == bytes.end()) return text;
    r += it->second;
    i += n;
  }
  return r;
}

// The quote and codes in the form of the line's bytes: lines that are not UTF-8 come from
// a file in Windows-1252.
TCall_Name_Codes Codes_For_Line(std::string_view line, const TCall_Name_Codes& codes) {
  if (zel::isValidUtf8(line) || !zel::isValidUtf8(codes.Quote + codes.StartCode + codes.EndCode)) return codes;
  return {Windows_1252_Form(codes.Quote), Windows_1252_Form(codes.StartCode), Windows_1252_Form(codes.EndCode),
          codes.FirstPosition};
}

// The work done at a closing quote: `C` ends with the marked name.
void Call_Name_Closed(std::string& C, const std::string& name, const TCall_Name_Codes& codes,
                      std::size_t textStart) {
  if (name.empty()) return;  // two quotes side by side mark nothing
  const std::string marked = codes.StartCode + name + codes.EndCode;
  // A quoted name that repeats a given name before it: the repetition goes, the given
  // name is marked.
  if (Contains(C, " " + name + " ")) {
    C = zel::replaceAll(C, " " + marked, "");
    if (Contains(C, " " + name + " ")) {
      C = zel::replaceAll(C, " " + name + " ", " " + marked + " ");
    } else if (Ends_With_Ignore_Case(C, " " + name)) {
      // The given name stood right before the repetition; a longer name that merely
      // begins with the same letters is not touched.
      C = C.substr(0, C.size() - name.size() - 1) + " " + marked;
    }
  }
  if (codes.FirstPosition && !std::string_view(C).substr(std::min(textStart, C.size())).starts_with(marked)) {
    C = zel::replaceAll(C, " " + marked, "");
    std::size_t at = std::min(textStart, C.size());
    C = C.substr(0, at) + marked + " " + C.substr(at);
  }
}

void Log(TStatus_Sink* memo, const QString& line) {
  Status_Line(memo, line);
}

void Refuse(const QString& message) {
  zel::ui().message(nullptr, zel::MsgType::Error, message);
}

// How one run differs from the others.
struct TSpecial_Run {
  QString Start_Line;
  QString End_Line;
  std::string Destination;
  // Appends the destination lines of one source line, each ended by CR LF.
  std::function<void(std::string_view line, std::string& out)> Convert;
};

void Append_Line(std::string& out, std::string_view line) {
  out += line;
  out += CRLF;
}

// The frame common to the three runs, after their own checks.
int Run_Special(const TConvert_Parameters& P, const TSpecial_Run& run) {
  TStatus_Sink* memo = P.StatusMemo;
  if (Same_File(run.Destination, P.SourceFile)) {
    Refuse(tr("The destination file is the source file itself! Please choose another destination file.") +
               "\n\n(" + zel::toQString(run.Destination) + ")");
    return Special_Refused;
  }
  if (memo) memo->Clear();
  const std::string data = zel::readFile(P.SourceFile);
  const TGEDCOM_Lines lines = Split_GEDCOM_Lines(data);
  Log(memo, run.Start_Line);
  std::string out;
  out.reserve(data.size() + data.size() / 16 + 64);
  for (std::string_view line : lines) run.Convert(line, out);
  Log(memo, run.End_Line);
  Log(memo, tr("Destination file saving ..."));
  zel::writeFileAtomic(run.Destination, out);
  Log(memo, tr("Destination file saved"));
  Show_Closing_Message(run.Destination);
  return Special_Done;
}

}  // namespace

bool Is_ORDI_Line(std::string_view line) { return Tag_End(line, "1 ORDI") != std::string_view::npos; }

std::string ORDI_To_MARR_Line(std::string_view line) {
  std::size_t end = Tag_End(line, "1 ORDI");
  if (end == std::string_view::npos) return std::string(line);
  std::string r(line);
  r.replace(end - 4, 4, "MARR");
  return r;
}

bool Is_Call_Name_Line(std::string_view line, std::string_view quote) {
  if (quote.empty()) return false;
  if (!Contains(line, Codes_For_Line(line, {std::string(quote), {}, {}, false}).Quote)) return false;
  return Tag_End(line, "1 NAME") != std::string_view::npos || Tag_End(line, "2 GIVN") != std::string_view::npos;
}

std::string Mark_Call_Name(std::string_view L, const TCall_Name_Codes& lineCodes) {
  const TCall_Name_Codes codes = Codes_For_Line(L, lineCodes);
  const std::string_view quote = codes.Quote;
  const bool quoteMatches = Is_One_Character(quote);
  const std::size_t textStart = Name_Text_Start(L);
  std::string C;
  C.reserve(L.size() + 4 * (codes.StartCode.size() + codes.EndCode.size()));
  std::string name;
  bool inside = false;
  std::size_t openedAt = 0;  // where the start code of an open quote stands in C
  for (std::size_t i = 0; i < L.size();) {
    if (quoteMatches && L.compare(i, quote.size(), quote) == 0) {
      if (!inside) {
        name.clear();
        openedAt = C.size();
        C += codes.StartCode;
        inside = true;
      } else {
        C += codes.EndCode;
        inside = false;
        Call_Name_Closed(C, name, codes, textStart);
      }
      i += quote.size();
      continue;
    }
    C += L[i];
    if (inside) name += L[i];
    ++i;
  }
  // A quote that is not closed on its line marks nothing: it stays as written, so that no
  // underlining runs on to the end of the document.
  if (inside) C.replace(openedAt, codes.StartCode.size(), quote);
  return C;
}

std::string RTF_Escaped(std::string_view text) {
  std::string r;
  r.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') r += '\\';
    r += c;
  }
  return r;
}

std::string Underline_RTF_Line(std::string_view line, std::string_view startCode, std::string_view endCode) {
  std::string r = zel::replaceAll(line, RTF_Escaped(startCode), "\\ul ");
  return zel::replaceAll(r, RTF_Escaped(endCode), "\\ulnone ");
}

int Convert_ORDI_To_MARR(const TConvert_Parameters& P) {
  if (!zel::fileExists(P.SourceFile)) {
    Refuse(tr("GEDCOM 5.5 file not exists!"));
    return Special_Refused;
  }
  TSpecial_Run run;
  run.Start_Line = tr("Start converting");
  run.End_Line = tr("End converting");
  run.Destination = Destination_File_Name(P.SourceFile, std::string(), "_MARR", ".ged");
  run.Convert = [](std::string_view line, std::string& out) {
    if (!Is_ORDI_Line(line)) {
      Append_Line(out, line);
      return;
    }
    Append_Line(out, ORDI_To_MARR_Line(line));
    Append_Line(out, "2 TYPE Religious");
  };
  return Run_Special(P, run);
}

int Prepare_Call_Name_Underlining(const TConvert_Parameters& P) {
  if (!zel::fileExists(P.SourceFile)) {
    Refuse(tr("GEDCOM 5.5 file not exists!"));
    return Special_Refused;
  }
  if (P.CallNameQuote.empty()) {
    Refuse(tr("No call name quote defined! Please define call name quote first!"));
    return Special_Refused;
  }
  if (P.StartCode == P.EndCode) {
    Refuse(tr("Start code = End code! Please use different codes!"));
    return Special_Refused;
  }
  TCall_Name_Codes codes{P.CallNameQuote, P.StartCode, P.EndCode, P.FirstPosition};
  TStatus_Sink* memo = P.StatusMemo;
  TSpecial_Run run;
  run.Start_Line = tr("Start converting");
  run.End_Line = tr("End converting");
  run.Destination = Destination_File_Name(P.SourceFile, P.DestinationFile, "_PreparedUnderlining", ".ged");
  run.Convert = [codes, memo](std::string_view line, std::string& out) {
    if (!Is_Call_Name_Line(line, codes.Quote)) {
      Append_Line(out, line);
      return;
    }
    Log(memo, tr("origin   : ") + zel::toQString(line));
    const std::string converted = Mark_Call_Name(line, codes);
    Log(memo, tr("converted: ") + zel::toQString(converted));
    Append_Line(out, converted);
  };
  return Run_Special(P, run);
}

int Underline_RTF(const TConvert_Parameters& P) {
  if (!zel::fileExists(P.SourceFile)) {
    Refuse(tr("RTF file not exists!"));
    return Special_Refused;
  }
  // Equal codes would switch underlining on at every code and never off again.
  if (!P.StartCode.empty() && P.StartCode == P.EndCode) {
    Refuse(tr("Start code = End code! Please use different codes!"));
    return Special_Refused;
  }
  const std::string startCode = P.StartCode, endCode = P.EndCode;
  TSpecial_Run run;
  run.Start_Line = tr("Start underlining");
  run.End_Line = tr("End underlining");
  run.Destination = Destination_File_Name(P.SourceFile, std::string(), "_Underlined", ".rtf");
  run.Convert = [startCode, endCode](std::string_view line, std::string& out) {
    Append_Line(out, Underline_RTF_Line(line, startCode, endCode));
  };
  return Run_Special(P, run);
}
