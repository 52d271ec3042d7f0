#include "app/core/gedcom/SpecialConversions.h"

#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"

#include "platform/FileUtil.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "platform/UiService.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_SpecialConversionsU", text); }

constexpr std::string_view Crlf = "\r\n";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::size_t leadingBlanks(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i;
}

// Position right behind `tag` when the line begins with it (after leading blanks) and the
// tag ends there or is followed by a blank; npos otherwise.
std::size_t tagEnd(std::string_view line, std::string_view tag) {
  std::size_t start = leadingBlanks(line);
  if (line.substr(start, tag.size()) != tag) return std::string_view::npos;
  std::size_t end = start + tag.size();
  if (end < line.size() && line[end] != ' ' && line[end] != '\t') return std::string_view::npos;
  return end;
}

// Where a name line's text begins: behind its tag and the blank after it.
std::size_t nameTextStart(std::string_view line) {
  std::size_t end = tagEnd(line, "1 NAME");
  if (end == std::string_view::npos) end = tagEnd(line, "2 GIVN");
  if (end == std::string_view::npos) return 0;
  return end < line.size() ? end + 1 : end;
}

// One character: one code point of UTF-8, or one byte.
bool isOneCharacter(std::string_view text) {
  if (text.size() == 1) return true;
  if (text.empty() || !zel::isValidUtf8(text)) return false;
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4().size() == 1;
}

bool endsWithIgnoreCase(std::string_view text, std::string_view end) {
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
std::string windows1252Form(const std::string& text) {
  static const std::map<std::string, char> bytes = [] {
    std::map<std::string, char> m;
    for (int b = 0x80; b <= 0xFF; ++b)
      m.emplace(zel::toUtf8(std::string(1, static_cast<char>(b))), static_cast<char>(b));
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
CallNameCodes codesForLine(std::string_view line, const CallNameCodes& codes) {
  if (zel::isValidUtf8(line) || !zel::isValidUtf8(codes.quote + codes.startCode + codes.endCode)) return codes;
  return {windows1252Form(codes.quote), windows1252Form(codes.startCode), windows1252Form(codes.endCode),
          codes.firstPosition};
}

// The work done at a closing quote: `C` ends with the marked name.
void callNameClosed(std::string& c, const std::string& name, const CallNameCodes& codes, std::size_t textStart) {
  if (name.empty()) return;  // two quotes side by side mark nothing
  const std::string marked = codes.startCode + name + codes.endCode;
  // A quoted name that repeats a given name before it: the repetition goes, the given
  // name is marked.
  if (contains(c, " " + name + " ")) {
    c = zel::replaceAll(c, " " + marked, "");
    if (contains(c, " " + name + " ")) {
      c = zel::replaceAll(c, " " + name + " ", " " + marked + " ");
    } else if (endsWithIgnoreCase(c, " " + name)) {
      // The given name stood right before the repetition; a longer name that merely
      // begins with the same letters is not touched.
      c = c.substr(0, c.size() - name.size() - 1) + " " + marked;
    }
  }
  if (codes.firstPosition && !std::string_view(c).substr(std::min(textStart, c.size())).starts_with(marked)) {
    c = zel::replaceAll(c, " " + marked, "");
    std::size_t at = std::min(textStart, c.size());
    c = c.substr(0, at) + marked + " " + c.substr(at);
  }
}

void log(StatusSink* memo, const QString& line) { statusLine(memo, line); }

void refuse(const QString& message) { zel::ui().message(nullptr, zel::MsgType::Error, message); }

// How one run differs from the others.
struct SpecialRun {
  QString startLine;
  QString endLine;
  std::string destination;
  // Appends the destination lines of one source line, each ended by CR LF; true when they
  // differ from the line.
  std::function<bool(std::string_view line, std::string& out)> convert;
  QString nothingFound;  // why a run changed no line
};

void appendLine(std::string& out, std::string_view line) {
  out += line;
  out += Crlf;
}

// The frame common to the three runs, after their own checks.
SpecialResult runSpecial(const SpecialParameters& p, const SpecialRun& run) {
  StatusSink* memo = p.statusSink;
  if (sameFile(run.destination, p.sourceFile)) {
    refuse(tr("The destination file is the source file itself! Please choose another destination file.") + "\n\n(" +
           zel::toQString(run.destination) + ")");
    return SpecialResult::Refused;
  }
  if (memo) memo->clear();
  const std::string data = zel::readFile(p.sourceFile);
  const std::vector<std::string_view> lines = zel::splitLines(data);
  log(memo, run.startLine);
  std::string out;
  out.reserve(data.size() + data.size() / 16 + 64);
  bool changed = false;
  for (std::string_view line : lines) changed = run.convert(line, out) || changed;
  log(memo, run.endLine);
  if (!changed) log(memo, run.nothingFound);
  log(memo, tr("Destination file saving ..."));
  zel::writeFileAtomic(run.destination, out);
  log(memo, tr("Destination file saved"));
  if (changed) {
    showClosingMessage(run.destination);
  } else {
    // The destination is written all the same, as the next step may expect it.
    zel::ui().message(nullptr, zel::MsgType::Warning,
                      tr("Finished, but nothing was changed!") + "\n\n" + run.nothingFound + "\n\n" +
                          tr("The destination file is an unchanged copy of the source file.") + "\n\n(" +
                          zel::toQString(run.destination) + ")");
  }
  return SpecialResult::Done;
}

}  // namespace

bool isOrdiLine(std::string_view line) { return tagEnd(line, "1 ORDI") != std::string_view::npos; }

std::string ordiToMarrLine(std::string_view line) {
  std::size_t end = tagEnd(line, "1 ORDI");
  if (end == std::string_view::npos) return std::string(line);
  std::string r(line);
  r.replace(end - 4, 4, "MARR");
  return r;
}

bool isCallNameLine(std::string_view line, std::string_view quote) {
  if (quote.empty()) return false;
  if (!contains(line, codesForLine(line, {std::string(quote), {}, {}, false}).quote)) return false;
  return tagEnd(line, "1 NAME") != std::string_view::npos || tagEnd(line, "2 GIVN") != std::string_view::npos;
}

std::string markCallName(std::string_view label, const CallNameCodes& lineCodes) {
  const CallNameCodes codes = codesForLine(label, lineCodes);
  const std::string_view quote = codes.quote;
  const bool quoteMatches = isOneCharacter(quote);
  const std::size_t textStart = nameTextStart(label);
  std::string c;
  c.reserve(label.size() + 4 * (codes.startCode.size() + codes.endCode.size()));
  std::string name;
  bool inside = false;
  std::size_t openedAt = 0;  // where the start code of an open quote stands in C
  for (std::size_t i = 0; i < label.size();) {
    if (quoteMatches && label.compare(i, quote.size(), quote) == 0) {
      if (!inside) {
        name.clear();
        openedAt = c.size();
        c += codes.startCode;
        inside = true;
      } else {
        c += codes.endCode;
        inside = false;
        callNameClosed(c, name, codes, textStart);
      }
      i += quote.size();
      continue;
    }
    c += label[i];
    if (inside) name += label[i];
    ++i;
  }
  // A quote that is not closed on its line marks nothing: it stays as written, so that no
  // underlining runs on to the end of the document.
  if (inside) c.replace(openedAt, codes.startCode.size(), quote);
  return c;
}

std::string rtfEscaped(std::string_view text) {
  std::string r;
  r.reserve(text.size() + 4);
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') r += '\\';
    r += c;
  }
  return r;
}

std::string underlineRtfLine(std::string_view line, std::string_view startCode, std::string_view endCode) {
  std::string r = zel::replaceAll(line, rtfEscaped(startCode), "\\ul ");
  return zel::replaceAll(r, rtfEscaped(endCode), "\\ulnone ");
}

SpecialResult convertOrdiToMarr(const SpecialParameters& p) {
  if (!zel::fileExists(p.sourceFile)) {
    refuse(tr("GEDCOM 5.5 file not exists!"));
    return SpecialResult::Refused;
  }
  // Refused as the load refuses it, with its one message.
  if (!acceptGedcomText(p.sourceFile, GedcomUse::Convert)) return SpecialResult::Refused;
  SpecialRun run;
  run.startLine = tr("Start converting");
  run.endLine = tr("End converting");
  run.destination = destinationFileName(p.sourceFile, std::string(), "_MARR", ".ged");
  run.nothingFound = tr("The GEDCOM file holds no ORDI event (a line \"1 ORDI\"): there was nothing to change.");
  run.convert = [](std::string_view line, std::string& out) {
    if (!isOrdiLine(line)) {
      appendLine(out, line);
      return false;
    }
    appendLine(out, ordiToMarrLine(line));
    appendLine(out, "2 TYPE Religious");
    return true;
  };
  return runSpecial(p, run);
}

SpecialResult prepareCallNameUnderlining(const SpecialParameters& p) {
  if (!zel::fileExists(p.sourceFile)) {
    refuse(tr("GEDCOM 5.5 file not exists!"));
    return SpecialResult::Refused;
  }
  // Refused as the load refuses it, with its one message.
  if (!acceptGedcomText(p.sourceFile, GedcomUse::Convert)) return SpecialResult::Refused;
  const CallNameCodes& codes = p.codes;
  if (codes.quote.empty()) {
    refuse(tr("No call name quote defined! Please define call name quote first!"));
    return SpecialResult::Refused;
  }
  if (codes.startCode == codes.endCode) {
    refuse(tr("Start code = End code! Please use different codes!"));
    return SpecialResult::Refused;
  }
  StatusSink* memo = p.statusSink;
  SpecialRun run;
  run.startLine = tr("Start converting");
  run.endLine = tr("End converting");
  run.destination = destinationFileName(p.sourceFile, p.destinationFile, "_PreparedUnderlining", ".ged");
  run.nothingFound =
      tr("The GEDCOM file holds no name with a call name between call name quotes: there was nothing to change.");
  run.convert = [codes, memo](std::string_view line, std::string& out) {
    if (!isCallNameLine(line, codes.quote)) {
      appendLine(out, line);
      return false;
    }
    log(memo, tr("origin   : ") + zel::toQString(line));
    const std::string converted = markCallName(line, codes);
    log(memo, tr("converted: ") + zel::toQString(converted));
    appendLine(out, converted);
    return converted != line;
  };
  return runSpecial(p, run);
}

SpecialResult underlineRtf(const SpecialParameters& p) {
  if (!zel::fileExists(p.sourceFile)) {
    refuse(p.sourceFile.empty()
               ? tr("No RTF file is chosen: the field \"RTF-File\" is empty. Choose the RTF file to underline.")
               : tr("The RTF file \"%1\" does not exist.").arg(zel::toQString(p.sourceFile)));
    return SpecialResult::Refused;
  }
  // Equal codes would switch underlining on at every code and never off again.
  if (!p.codes.startCode.empty() && p.codes.startCode == p.codes.endCode) {
    refuse(tr("Start code = End code! Please use different codes!"));
    return SpecialResult::Refused;
  }
  const std::string startCode = p.codes.startCode, endCode = p.codes.endCode;
  SpecialRun run;
  run.startLine = tr("Start underlining");
  run.endLine = tr("End underlining");
  run.destination = destinationFileName(p.sourceFile, std::string(), "_Underlined", ".rtf");
  run.nothingFound =
      tr("The RTF file holds neither the underlining start code nor the end code: there was nothing to change.");
  run.convert = [startCode, endCode](std::string_view line, std::string& out) {
    const std::string underlined = underlineRtfLine(line, startCode, endCode);
    appendLine(out, underlined);
    return underlined != line;
  };
  return runSpecial(p, run);
}
