// gedcom_gen <out.ged> [individuals]
// gedcom_gen <out.ged> --deep-place|--blank-individual <MiB>
//
// Writes a large, realistic GEDCOM 5.5 file for benchmarks, the same bytes on every run
// for the same arguments: a header, source records, individuals with names, events, dates,
// places, citations and notes, families with marriages, and the trailer. About one place
// text is used per 6.7 individuals (30,000 for the default 200,000), and every tenth place
// carries coordinates in MAP/LATI/LONG lines. Lines end with CR LF.
//
// The two shapes write a file of about the size given in which one line needs what follows
// far below it: a place line followed by that many deeper lines before its coordinates
// (--deep-place), or an individual's line followed by that many blank lines before its
// NAME line (--blank-individual).
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform.
struct Rng {
  // The whole generator state. Each next() advances it by a fixed step and mixes the result, so a
  // given starting value always yields the same sequence; that is what makes the output the same
  // bytes on every run.
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Returns a value from 0 to n - 1, e.g. below(100) gives 0..99. n must not be 0, or the modulo
  // divides by zero.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
  // below(100) is under `percent` for that many of its hundred values, e.g. chance(40) holds for
  // 0..39.
  bool chance(std::uint32_t percent) { return below(100) < percent; }
  // The length n comes from the array's type, so only real arrays can be passed here, never a
  // pointer.
  template <class t, std::size_t n>
  const t& pick(const t (&a)[n]) {
    return a[below(n)];
  }
};

const char* const GivenNames[] = {
    "Johann",  "Maria",  "Anna",   "Friedrich", "Elisabeth", "Karl",     "Margaretha", "Heinrich", "Catharina",
    "Wilhelm", "Sophie", "Georg",  "Christina", "Jakob",     "Dorothea", "Peter",      "Barbara",  "Ludwig",
    "Johanna", "August", "Luise",  "Michael",   "Susanna",   "Andreas",  "Magdalena",  "Franz",    "Theresia",
    "Josef",   "Agnes",  "Martin", "Rosina",    "Paul",      "Helene",   "Gottlieb",   "Amalie",   "Jürgen",
    "Käthe",   "Sören",  "Zoë",    "John",      "Mary",      "William",  "Elizabeth",  "Thomas"};
const char* const Surnames[] = {"Müller", "Schmidt", "Schneider",  "Fischer",      "Weber",   "Meyer",      "Wagner",
                                "Becker", "Schulz",  "Hoffmann",   "Schäfer",      "Koch",    "Bauer",      "Richter",
                                "Klein",  "Wolf",    "Schröder",   "Neumann",      "Schwarz", "Zimmermann", "Braun",
                                "Krüger", "Hofmann", "Hartmann",   "Lange",        "Schmitt", "Werner",     "Krause",
                                "Meier",  "Lehmann", "de la Cruz", "van der Berg", "Smith",   "O'Brien"};
// "Sankt " and "Bad " end in a space, so joined with a last syllable they make two-word names such
// as "Sankt bach".
const char* const FirstSyllables[] = {"Ober",   "Unter",  "Neu",   "Alt",    "Groß", "Klein",  "Hohen",
                                      "Nieder", "Wester", "Oster", "Sankt ", "Bad ", "Mittel", "Kirch",
                                      "Burg",   "Wald",   "Berg",  "Stein",  "Lind", "Eich",   "Birken",
                                      "Rosen",  "Mühl",   "Hagen", "Sonnen", "Frei"};
const char* const LastSyllables[] = {"bach",  "berg",    "dorf",   "feld",    "hausen", "heim", "hofen",
                                     "ingen", "kirchen", "stadt",  "stein",   "tal",    "wald", "weiler",
                                     "au",    "burg",    "brück",  "rode",    "furt",   "see",  "born",
                                     "wang",  "beuren",  "lingen", "stetten", "zell"};
const char* const Counties[] = {"Kreis Alzey",     "Kreis Bingen",   "Amt Nidda",    "Oberamt Tübingen",
                                "Landkreis Celle", "Kreis Lübbecke", "Bezirk Eger",  "Kreis Saarburg",
                                "Amt Blankenburg", "Kreis Wetzlar",  "County Kerry", "Kreis Rastenburg"};
const char* const Regions[] = {"Hessen",    "Württemberg",  "Bayern", "Preußen",    "Sachsen", "Baden",
                               "Westfalen", "Rheinprovinz", "Böhmen", "Ostpreußen", "Munster", "Pommern"};
const char* const Countries[] = {"Deutschland", "Germany", "Österreich", "Tschechien",
                                 "Polen",       "Ireland", "USA",        "Schweiz"};
const char* const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const Occupations[] = {"Landwirt", "Tagelöhner", "Schneider", "Schuhmacher", "Weber",   "Lehrer",
                                   "Müller",   "Schmied",    "Pfarrer",   "Zimmermann",  "Händler", "Bergmann"};
const char* const NoteWords[] = {"laut",   "Kirchenbuch", "Taufe",        "Eintrag", "unleserlich", "Pate",   "Zeuge",
                                 "siehe",  "auch",        "Familienbuch", "Seite",   "Nachtrag",    "the",    "record",
                                 "states", "born",        "at",           "home",    "of",          "parents"};

struct Place {
  std::string text;
  std::string lati, longi;  // empty without coordinates
};

// Collects the output in a string and writes it with fwrite once it reaches 1 MiB; a failed write
// ends the program with status 1.
class Writer {
 public:
  explicit Writer(std::FILE* f) : f_(f) { buf_.reserve(1 << 20); }
  ~Writer() { flush(); }
  // Appends without a size check; only eol() and flushIfFull() may write the buffer out, so
  // callers that never call eol() must call flushIfFull() themselves.
  Writer& operator<<(std::string_view s) {
    buf_.append(s);
    return *this;
  }
  Writer& operator<<(std::uint64_t v) {
    buf_.append(std::to_string(v));
    return *this;
  }
  void eol() {
    buf_.append("\r\n");
    flushIfFull();
  }
  void flushIfFull() {
    if (buf_.size() >= (1 << 20)) flush();
  }
  void flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) {
      std::perror("gedcom_gen: write");
      std::exit(1);
    }
    buf_.clear();
  }

 private:
  std::FILE* f_;
  std::string buf_;
};

// v runs from -whole to span - whole - 1 and its sign picks the letter. The fraction is padded to
// four digits: frac 42 gives ".0042". With whole 5 and span 30, v = -3 gives "W3.xxxx".
std::string degrees(Rng& r, int whole, int span, char pos, char neg) {
  int v = static_cast<int>(r.below(static_cast<std::uint32_t>(span))) - whole;
  std::uint32_t frac = r.below(10000);
  std::string s(1, v < 0 ? neg : pos);
  s += std::to_string(v < 0 ? -v : v);
  s += '.';
  std::string f = std::to_string(frac);
  s += std::string(4 - f.size(), '0') + f;
  return s;
}

// Town names come from the syllable tables; both hold 26 entries, so 676 names. Place 27 is
// "Unterberg", place 676 wraps to "Oberbach 1". Every place draws county, region and country, but
// only every tenth draws coordinates, so the order of the draws fixes all later output.
std::vector<Place> makePlaces(Rng& r, std::uint32_t count) {
  std::vector<Place> places;
  places.reserve(count);
  const std::uint32_t nA = std::size(FirstSyllables), nB = std::size(LastSyllables);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The town name alone repeats after nA*nB places; the county, region and a numbered
    // parish keep every text distinct.
    Place p;
    p.text = std::string(FirstSyllables[i % nA]) + LastSyllables[(i / nA) % nB];
    std::uint32_t round = i / (nA * nB);
    if (round > 0) p.text += " " + std::to_string(round);
    p.text += ", ";
    p.text += r.pick(Counties);
    p.text += ", ";
    p.text += r.pick(Regions);
    p.text += ", ";
    p.text += r.pick(Countries);
    // Places 3, 13, 23, … carry coordinates. Latitudes are always north, 40 to 69 degrees;
    // longitudes run from W5 to E24.
    if (i % 10 == 3) {
      p.lati = degrees(r, -40, 30, 'N', 'S');
      p.longi = degrees(r, 5, 30, 'E', 'W');
    }
    places.push_back(std::move(p));
  }
  return places;
}

// kind 0 writes "ABT year", 1 writes "BEF year", 2 the bare year, and 3..9 a day from 1 to 28 with
// a month. The year lies in fromYear .. fromYear + span - 1, so span 1 fixes it.
void date(Writer& w, Rng& r, int fromYear, int span) {
  w << "2 DATE ";
  std::uint32_t kind = r.below(10);
  if (kind == 0)
    w << "ABT ";
  else if (kind == 1)
    w << "BEF ";
  if (kind >= 3) w << std::uint64_t{1 + r.below(28)} << " " << r.pick(Months) << " ";
  w << std::uint64_t(fromYear + static_cast<int>(r.below(static_cast<std::uint32_t>(span))));
  w.eol();
}

// Writes one of the two shapes of about `mib` MiB; 0 when written.
int writeShape(const char* file, std::string_view shape, std::string_view size) {
  std::uint64_t mib = 0;
  // The whole argument must be digits: "12x" leaves `end` short of the string's end and is
  // refused.
  auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), mib);
  const bool deep = shape == "--deep-place";
  if (ec != std::errc() || end != size.data() + size.size() || mib == 0 || mib > 65536 ||
      (!deep && shape != "--blank-individual")) {
    std::fprintf(stderr, "usage: gedcom_gen <out.ged> --deep-place|--blank-individual <MiB from 1 to 65536>\n");
    return 2;
  }
  std::FILE* f = std::fopen(file, "wb");
  if (!f) {
    std::perror(file);
    return 1;
  }
  Writer w(f);
  // The size limit of 65536 MiB keeps this shift far below 64-bit overflow.
  const std::uint64_t bytes = mib << 20;
  // The deep filler is 13 bytes per line, the blank one 2. The header and trailer come on top, so
  // the file is a little larger than the size given.
  const std::string_view filler = deep ? "3 NOTE deep\r\n" : "\r\n";
  if (deep)
    w << "0 HEAD\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 BIRT\r\n2 PLAC Here\r\n";
  else
    w << "0 HEAD\r\n0 @I1@ INDI\r\n";
  // Each filler goes in without eol(), so this loop checks the buffer's size itself.
  for (std::uint64_t written = 0; written < bytes; written += filler.size()) {
    w << filler;
    w.flushIfFull();
  }
  if (deep)
    w << "3 MAP\r\n4 LATI N51.7\r\n4 LONG E8.7\r\n0 TRLR\r\n";
  else
    w << "1 NAME Ann /Lee/\r\n1 BIRT\r\n2 PLAC Here\r\n0 TRLR\r\n";
  // This empties the buffer before fclose. The Writer's destructor runs only at the end of the
  // function, after the file is closed, and then finds nothing to write.
  w.flush();
  if (std::fclose(f) != 0) {
    std::perror(file);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Four arguments always mean a shape, checked before the usual usage test.
  if (argc == 4) return writeShape(argv[1], argv[2], argv[3]);
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: gedcom_gen <out.ged> [individuals]\n");
    std::fprintf(stderr, "       gedcom_gen <out.ged> --deep-place|--blank-individual <MiB>\n");
    return 2;
  }
  std::uint64_t individuals = 200000;
  if (argc == 3) {
    std::string_view arg(argv[2]);
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), individuals);
    // The upper limit keeps every count below 2^32, because the counts are cast to std::uint32_t
    // for below().
    if (ec != std::errc() || end != arg.data() + arg.size() || individuals == 0 || individuals > 50000000) {
      std::fprintf(stderr, "gedcom_gen: individuals must be a number from 1 to 50000000\n");
      return 2;
    }
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  // A fixed seed, so the file depends only on the arguments.
  Rng rng{20260101};
  // 3 places per 20 individuals, at least 50: 200,000 gives 30,000; 100 gives 50 instead of 15.
  const std::uint32_t placeCount = static_cast<std::uint32_t>(individuals * 3 / 20 < 50 ? 50 : individuals * 3 / 20);
  const std::vector<Place> places = makePlaces(rng, placeCount);
  // 200,000 individuals give 2,001 sources and 66,667 families; the `+ 1` keeps both at least 1.
  const std::uint64_t sources = individuals / 100 + 1;
  const std::uint64_t families = individuals / 3 + 1;

  Writer w(f);
  auto line = [&](std::string_view s) {
    w << s;
    w.eol();
  };
  // Places: a few are used often, most now and then; every place is used at least once
  // when there are enough events.
  std::uint64_t placeCursor = 0;
  // Half the calls step through all places in order and wrap, so once there are about twice as
  // many calls as places each has appeared. The rest pick from the first size / 20 + 1 places
  // (1,501 of 30,000), which therefore recur often.
  auto nextPlace = [&]() -> const Place& {
    if (rng.chance(50)) return places[placeCursor++ % places.size()];
    return places[rng.below(static_cast<std::uint32_t>(places.size() / 20 + 1))];
  };
  // A place with coordinates adds MAP one level below its PLAC line and LATI and LONG two levels
  // below.
  auto placeLines = [&](int level, const Place& p) {
    w << std::uint64_t(level) << " PLAC " << p.text;
    w.eol();
    if (!p.lati.empty()) {
      w << std::uint64_t(level + 1) << " MAP";
      w.eol();
      w << std::uint64_t(level + 2) << " LATI " << p.lati;
      w.eol();
      w << std::uint64_t(level + 2) << " LONG " << p.longi;
      w.eol();
    }
  };
  // Drawn for 40 of 100 events; the number 1..sources always names a source record written above.
  auto citation = [&]() {
    if (!rng.chance(40)) return;
    w << "2 SOUR @S" << std::uint64_t{1 + rng.below(static_cast<std::uint32_t>(sources))} << "@";
    w.eol();
    w << "3 PAGE Seite " << std::uint64_t{1 + rng.below(400)} << ", Nr. " << std::uint64_t{1 + rng.below(60)};
    w.eol();
  };
  // The draws always come in this order: date, place, then the citation chance.
  auto event = [&](std::string_view tag, int fromYear, int span) {
    w << "1 " << tag;
    w.eol();
    date(w, rng, fromYear, span);
    placeLines(2, nextPlace());
    citation();
  };

  line("0 HEAD");
  line("1 SOUR GEDCOM_GEN");
  line("2 VERS 1.0");
  line("2 NAME Benchmark generator");
  line("1 DATE 1 JAN 2026");
  line("1 SUBM @U1@");
  line("1 GEDC");
  line("2 VERS 5.5");
  line("2 FORM LINEAGE-LINKED");
  line("1 CHAR UTF-8");
  line("0 @U1@ SUBM");
  line("1 NAME Benchmark");

  for (std::uint64_t s = 1; s <= sources; ++s) {
    w << "0 @S" << s << "@ SOUR";
    w.eol();
    w << "1 TITL Kirchenbuch " << places[rng.below(placeCount)].text;
    w.eol();
    w << "1 AUTH Pfarramt";
    w.eol();
    w << "1 PUBL Archiv, Film " << std::uint64_t{100000 + rng.below(900000)};
    w.eol();
  }

  // Birth years from 1650 to 1949. Later events are dated from the birth year, but DEAT and BURI
  // are drawn on their own and need not agree.
  for (std::uint64_t i = 1; i <= individuals; ++i) {
    const int born = 1650 + static_cast<int>(rng.below(300));
    const bool male = rng.chance(50);
    const char* given = rng.pick(GivenNames);
    const char* surname = rng.pick(Surnames);
    w << "0 @I" << i << "@ INDI";
    w.eol();
    if (rng.chance(3)) line("1 RIN 1");  // a NAME on the third line now and then
    w << "1 NAME " << given;
    if (rng.chance(30)) w << " " << rng.pick(GivenNames);
    w << " /" << surname << "/";
    w.eol();
    w << "2 GIVN " << given;
    w.eol();
    w << "2 SURN " << surname;
    w.eol();
    line(male ? "1 SEX M" : "1 SEX F");
    event("BIRT", born, 1);
    if (rng.chance(60)) event("CHR", born, 1);
    if (rng.chance(45)) {
      w << "1 OCCU " << rng.pick(Occupations);
      w.eol();
      if (rng.chance(50)) placeLines(2, nextPlace());
    }
    if (rng.chance(15)) {
      line("1 EVEN");
      line("2 TYPE Auswanderung");
      date(w, rng, born + 18, 30);
      placeLines(2, nextPlace());
    }
    if (rng.chance(20)) event("RESI", born + 20, 30);
    if (rng.chance(70)) event("DEAT", born + 1, 90);
    if (rng.chance(50)) event("BURI", born + 1, 90);
    // The first individual never gets a FAMC line. Family numbers 1..families all exist, but FAMC,
    // FAMS, HUSB, WIFE and CHIL are drawn independently of one another.
    if (i > 1 && rng.chance(80)) {
      w << "1 FAMC @F" << std::uint64_t{1 + rng.below(static_cast<std::uint32_t>(families))} << "@";
      w.eol();
    }
    if (rng.chance(55)) {
      w << "1 FAMS @F" << std::uint64_t{1 + rng.below(static_cast<std::uint32_t>(families))} << "@";
      w.eol();
    }
    if (rng.chance(25)) {
      w << "1 NOTE";
      for (int k = 0; k < 12; ++k) w << " " << rng.pick(NoteWords);
      w.eol();
      w << "2 CONT";
      for (int k = 0; k < 8; ++k) w << " " << rng.pick(NoteWords);
      w.eol();
    }
    line("1 CHAN");
    // CHAN dates fall in 2000..2024.
    date(w, rng, 2000, 25);
  }

  for (std::uint64_t fam = 1; fam <= families; ++fam) {
    w << "0 @F" << fam << "@ FAM";
    w.eol();
    w << "1 HUSB @I" << std::uint64_t{1 + rng.below(static_cast<std::uint32_t>(individuals))} << "@";
    w.eol();
    w << "1 WIFE @I" << std::uint64_t{1 + rng.below(static_cast<std::uint32_t>(individuals))} << "@";
    w.eol();
    // Marriage years from 1670 to 1949, drawn without regard to the spouses' births.
    if (rng.chance(75)) event("MARR", 1670, 280);
    // From 0 to 4 children per family.
    const std::uint32_t children = rng.below(5);
    for (std::uint32_t c = 0; c < children; ++c) {
      w << "1 CHIL @I" << std::uint64_t{1 + rng.below(static_cast<std::uint32_t>(individuals))} << "@";
      w.eol();
    }
  }
  line("0 TRLR");
  // This leaves the buffer empty, so the destructor, which runs after fclose, writes nothing to
  // the closed file.
  w.flush();
  // fclose writes out what stdio still holds, so a full disk can show up here and not before.
  if (std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
