// The REG1TEST reader on small logs: what each QSO line gives, the reason where one
// gives no contact, the same rows however the bytes arrive, and the same rows as the
// same contacts written in ADIF.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "log/contact.h"
#include "log/edi_reader.h"
#include "log/log_reader.h"
#include "log/log_record.h"
#include "log/log_table.h"
#include "log/chunked_reading.h"

namespace korvalinde {
namespace {

using testing::ReadInChunks;

// What the table shows of a QSO line.
struct Row {
  // In the rows expected below, a usable contact has a locator and an empty note; an unusable one
  // has no locator and a note with the reason.
  std::string call, date, time, band, mode, locator, note;
  // EXPECT_EQ on two vectors of rows needs this, and it makes a difference in any one text fail
  // the test.
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside Row; without it a
// failure would show raw bytes.
void PrintTo(const Row& r, std::ostream* out) {
  *out << "{" << r.call << " | " << r.date << " | " << r.time << " | " << r.band << " | " << r.mode << " | "
       << r.locator << " | " << r.note << "}";
}

// Gives one row per record in the same order, unusable ones too. Going through ContactFromRecord
// means the snippets check the locator rules and the notes made there as well as the reader.
std::vector<Row> RowsOf(const std::vector<LogRecord>& records) {
  std::vector<Row> rows;
  for (const LogRecord& record : records) {
    const LogContact c = ContactFromRecord(record);
    rows.push_back({c.call, c.qsoDate, c.timeOn, c.band, c.mode, c.locator, c.note});
  }
  return rows;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct Snippet {
  std::string name;
  std::string text;
  std::vector<Row> rows;
};

void PrintTo(const Snippet& s, std::ostream* out) { *out << s.name; }

const std::string kHead = "[REG1TEST;1]\nTName=Test contest\nTDate=20240302;20240303\nPCall=DL0QXA\n"
                          "PWWLo=JO62LL\nPBand=144 MHz\n";
// Fourteen semicolons make the 15 fields of a full QSO line. The fourth is the mode code, the
// tenth the locator.
const std::string kQso = "240302;1412;OK1QXB;1;59;001;59;001;;JO70LL;0;;N;N;\n";
// What kQso gives below kHead: the century comes from TDate, 2m from "144 MHz" and SSB from mode
// code 1.
const Row kQsoRow = {"OK1QXB", "20240302", "1412", "2m", "SSB", "JO70LL", ""};

// The count is the caller's and is not checked against the lines, so a test can also announce a
// wrong number.
std::string Records(const std::string& lines, int count) {
  return "[QSORecords;" + std::to_string(count) + "]\n" + lines;
}

// Expects text with bare line feeds; a carriage return already there would be doubled.
std::string CrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Eleven fields are enough, since the flags at the end may be missing; 10 are too few and 16 too
// many. Without TDate, year 79 is read as 2079 and 80 as 1980. A line that cannot be used still
// gives a record, with what could be read and the reason. A date that is no day stays as written,
// while a good one gets its century even if the time is wrong. The long line is 30 + 1100 = 1130
// bytes, and the line after it must still be read.
const Snippet kEdiSnippets[] = {
    // Header variants.
    {"plain_header", kHead + Records(kQso, 1), {kQsoRow}},
    {"cr_lf_line_ends", CrLf(kHead + Records(kQso, 1)), {kQsoRow}},
    {"byte_order_mark_and_blank_lines", "\xEF\xBB\xBF\r\n\n" + kHead + "\n" + Records("\n" + kQso + "\n", 1), {kQsoRow}},
    {"remarks_and_the_other_header_lines",
     kHead + "PExch=\nPSect=SINGLE\nPAdr1=Somewhere 1\nRName=A; B = C\nCQSOs=1;1\nCODXC=OK1QXB;JO70LL;189\n"
             "[Remarks]\nPortable, 10 W; no = sign matters here\n[QSORecords;1]\n" + kQso +
             "[END; some logger 1.0]\nafter the end;;;\n",
     {kQsoRow}},
    {"lowercase_names_and_values",
     "[reg1test;1]\ntdate=20240302;20240303\npwwlo=jo62ll\npband=432 mhz\n[qsorecords;1]\n"
     "240302;1412;ok1qxb;2;599;001;599;001;;jo70ll;0;;;;\n",
     {{"ok1qxb", "20240302", "1412", "70cm", "CW", "JO70LL", ""}}},
    {"gigahertz_band_with_a_comma",
     "[REG1TEST;1]\nPBand=1,3 GHz\n" + Records(kQso, 1), {{"OK1QXB", "20240302", "1412", "23cm", "SSB", "JO70LL", ""}}},
    {"band_named_no_adif_band", "[REG1TEST;1]\nPBand=Light\n" + Records(kQso, 1),
     {{"OK1QXB", "20240302", "1412", "Light", "SSB", "JO70LL", ""}}},
    // The century from the contest's dates, across a new year too.
    {"century_from_tdate", "[REG1TEST;1]\nTDate=19991231;20000101\n" +
                               Records("991231;2359;A;6;;;;;;JO70LL;0\n000101;0001;B;6;;;;;;JO70LL;0\n", 2),
     {{"A", "19991231", "2359", "", "FM", "JO70LL", ""}, {"B", "20000101", "0001", "", "FM", "JO70LL", ""}}},
    {"century_without_tdate", "[REG1TEST;1]\n" + Records("790101;0000;A;;;;;;;JO70LL;0\n800101;0000;B;;;;;;;JO70LL;0\n", 2),
     {{"A", "20790101", "0000", "", "", "JO70LL", ""}, {"B", "19800101", "0000", "", "", "JO70LL", ""}}},
    // Missing and extra fields.
    {"flags_missing_at_the_end", kHead + Records("240302;1412;OK1QXB;1;59;001;59;001;;JO70LL;189\n", 1), {kQsoRow}},
    {"too_few_fields", kHead + Records("240302;1412;OK1QXB;1;59;001;59;001;;JO70LL\n", 1),
     {{"OK1QXB", "20240302", "1412", "2m", "SSB", "", "line 8: only 10 of the 15 fields of a QSO line"}}},
    {"a_semicolon_inside_a_field",
     kHead + Records("240302;1412;OK1QXB;1;59;001;59;001;Bad;ly;JO70LL;0;;N;N;\n"
                     "240302;1412;OK1QXB;1;59;001;59;001;;JO70LL;0;;N;N;D;x\n", 2),
     {{"OK1QXB", "20240302", "1412", "2m", "SSB", "",
       "line 8: 16 fields, more than the 15 of a QSO line (a ';' inside a field?)"},
      {"OK1QXB", "20240302", "1412", "2m", "SSB", "",
       "line 9: 16 fields, more than the 15 of a QSO line (a ';' inside a field?)"}}},
    // Only days of the calendar: 29 February in a leap year alone.
    {"bad_date_and_time",
     kHead + Records("2403x2;1412;A;1;;;;;;JO70LL;0\n240229;2412;B;1;;;;;;JO70LL;0\n240302;14:1;C;1;;;;;;JO70LL;0\n"
                     "240931;1412;D;1;;;;;;JO70LL;0\n230229;1412;E;1;;;;;;JO70LL;0\n241301;1412;F;1;;;;;;JO70LL;0\n"
                     "20240431;1412;G;1;;;;;;JO70LL;0\n20240430;1412;H;1;;;;;;JO70LL;0\n", 8),
     {{"A", "2403x2", "1412", "2m", "SSB", "", "line 8: the date \"2403x2\" is no day (YYMMDD)"},
      {"B", "20240229", "2412", "2m", "SSB", "", "line 9: the time \"2412\" is not HHMM"},
      {"C", "20240302", "14:1", "2m", "SSB", "", "line 10: the time \"14:1\" is not HHMM"},
      {"D", "240931", "1412", "2m", "SSB", "", "line 11: the date \"240931\" is no day (YYMMDD)"},
      {"E", "230229", "1412", "2m", "SSB", "", "line 12: the date \"230229\" is no day (YYMMDD)"},
      {"F", "241301", "1412", "2m", "SSB", "", "line 13: the date \"241301\" is no day (YYMMDD)"},
      {"G", "20240431", "1412", "2m", "SSB", "", "line 14: the date \"20240431\" is no day (YYMMDD)"},
      {"H", "20240430", "1412", "2m", "SSB", "JO70LL", ""}}},
    // Locators: four characters get the subsquare LL, as in ADIF.
    {"bad_locators",
     kHead + Records("240302;1412;A;1;;;;;;JO70L;0\n240302;1412;B;1;;;;;;ZZ70LL;0\n240302;1412;C;1;;;;;;;0\n"
                     "240302;1412;D;1;;;;;;JO70;0\n240302;1412;E;1;;;;;;JO;0\n",
                     5),
     {{"A", "20240302", "1412", "2m", "SSB", "", "locator \"JO70L\" is no locator"},
      {"B", "20240302", "1412", "2m", "SSB", "", "locator \"ZZ70LL\" is no locator"},
      {"C", "20240302", "1412", "2m", "SSB", "", "no locator"},
      {"D", "20240302", "1412", "2m", "SSB", "JO70LL", ""},
      {"E", "20240302", "1412", "2m", "SSB", "", "locator \"JO\" is a field only, too coarse"}}},
    {"field_longer_than_kept", kHead + Records("240302;1412;" + std::string(70, 'X') + ";1;;;;;;JO70LL;0\n", 1),
     {{std::string(64, 'X'), "20240302", "1412", "2m", "SSB", "", "line 8: call is 70 bytes long, more than 64"}}},
    {"line_longer_than_held", kHead + Records("240302;1412;A;1;;;;;;JO70LL;0;" + std::string(1100, 'x') + "\n" + kQso, 2),
     {{"", "", "", "2m", "", "", "line 8: the line is 1130 bytes long, more than 1024"}, kQsoRow}},
    {"empty_records_section", kHead + "[QSORecords;0]\n[END;x]\n", {}},
    // A PWWLo that is no locator is the header's fault, told once: the records name
    // no own station then, and stay usable.
    {"own_locator_no_locator", "[REG1TEST;1]\nPWWLo=XYZ\nPBand=144 MHz\n" + Records(kQso, 1), {kQsoRow}},
    {"header_only", kHead, {}},
    {"last_line_without_line_end", kHead + Records(kQso.substr(0, kQso.size() - 1), 1), {kQsoRow}},
};

class EdiSnippetTest : public ::testing::TestWithParam<Snippet> {};

TEST_P(EdiSnippetTest, GivesTheseRowsInAnyChunks) {
  // Single bytes split each line end and the byte order mark, seven cut lines at changing places,
  // and a megabyte takes each snippet whole. The rows must not depend on it.
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    // Starting from a text that is not empty proves that a good log clears the reason.
    std::string reason = "unset";
    EXPECT_EQ(RowsOf(ReadInChunks(GetParam().text, chunk, reason)), GetParam().rows) << chunk;
    EXPECT_EQ(reason, "");
  }
}

// Names each test after its snippet, so that a failing one can be found and run by name instead of
// by index.
INSTANTIATE_TEST_SUITE_P(Edi, EdiSnippetTest, ::testing::ValuesIn(kEdiSnippets),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

TEST(EdiReaderTest, KeepsTheHeaderTheClaimAndTheDuplicateMark) {
  std::vector<LogRecord> records;
  // The reader hands over each record through this callback, which holds a reference to the
  // vector; the vector is therefore declared first and outlives the reader.
  EdiReader reader([&](LogRecord record) { records.push_back(std::move(record)); });
  reader.Feed(kHead + "PExch=\nRName=A; B\n" +
              Records("240302;1412;OK1QXB;1;59;001;59;001;;JO70LL;189;;N;N;\n240302;1413;OK1QXB;1;;;;;;JO70LL;0;;;;D\n", 2));
  // Finish tells the reader that no more bytes follow, so the results are looked at only after it.
  reader.Finish();
  ASSERT_TRUE(reader.sawEdi());
  const EdiHeader& header = reader.header();
  // The header keeps its values as written: the band is still "144 MHz" here and becomes 2m only
  // in the contacts.
  EXPECT_EQ(header.ownLocator + "|" + header.band + "|" + header.call + "|" + header.dates,
            "JO62LL|144 MHz|DL0QXA|20240302;20240303");
  // Five NAME=value lines from kHead and the two added ones; section lines are not counted. The
  // assertion also guards the indexes below.
  ASSERT_EQ(header.lines.size(), 7u);
  EXPECT_EQ(header.lines[6].name + "=" + header.lines[6].value, "RName=A; B");
  // PExch has no value but is kept with an empty one, so the list shows the whole header in order.
  EXPECT_EQ(header.lines[5].value, "");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].number, 1u);
  EXPECT_EQ(records[0].myGridsquare, "JO62LL");
  // The points of the QSO line stay a text, apart from anything computed.
  EXPECT_EQ(records[0].claimedPoints, "189");
  EXPECT_FALSE(records[0].duplicate);
  // The D in the fifteenth and last field marks the duplicate. The record is still delivered, so
  // leaving it out is up to whoever uses the records.
  EXPECT_TRUE(records[1].duplicate);
  EXPECT_EQ(reader.notes(), std::vector<std::string>{});
}

TEST(EdiReaderTest, APwwloThatIsNoLocatorIsNotedOnceAndNamesNoStation) {
  // The type is spelled out on the first pair only, which lets the list's type be deduced. "JO" is
  // a field without a square and counts as no locator for the own station.
  for (const auto& [line, note] : {std::pair<std::string, std::string>{"PWWLo=XYZ", "line 2: PWWLo \"XYZ\" is no locator"},
                                   {"PWWLo=", "line 2: PWWLo is empty"},
                                   {"pwwlo=JO", "line 2: PWWLo \"JO\" is no locator"}}) {
    std::vector<LogRecord> records;
    // A new reader for each line, since notes gather over a reader's life.
    EdiReader reader([&](LogRecord record) { records.push_back(std::move(record)); });
    reader.Feed("[REG1TEST;1]\n" + line + "\n" + Records(kQso + kQso, 2));
    reader.Finish();
    // Two QSO lines follow, yet there is one note: the header line is at fault, not the records.
    EXPECT_EQ(reader.notes(), std::vector<std::string>{note});
    ASSERT_EQ(records.size(), 2u);
    for (const LogRecord& record : records) EXPECT_EQ(record.myGridsquare, "") << line;
  }
}

TEST(EdiReaderTest, NotesTheLinesOutsideTheRecordsThatItCannotUse) {
  EdiReader reader([](LogRecord) {});
  reader.Feed("[REG1TEST;1]\nPWWLo=JO62LL\njust text\n=x\n[Extra]\nskipped=1\n[QSORecords;3]\n" + kQso +
              "[QSORecords]\n" + kQso);
  reader.Finish();
  EXPECT_EQ(reader.notes(),
            (std::vector<std::string>{"line 3: \"just text\" is no NAME=value header line",
                                      "line 4: \"=x\" is no NAME=value header line",
                                      "line 5: the section \"[Extra]\" is not one of REG1TEST; its lines are skipped",
                                      "[QSORecords;3] announces 3 QSO lines, 1 follow",
                                      "line 9: \"[QSORecords]\" gives no number of QSO lines"}));
}

TEST(EdiReaderTest, BandsAndModeCodes) {
  // A frequency needs its unit here: "144" alone stays "144", whereas BandOfText reads it as 2m.
  // Comma and point both serve as decimal mark. A value in no band, such as "8 MHz", is passed on
  // unchanged so that the table still shows what the log said.
  const std::pair<std::string, std::string> bands[] = {
      {"50 MHz", "6m"},   {"70 MHz", "4m"},    {"144 MHz", "2m"},   {"145MHz", "2m"},  {"432 MHz", "70cm"},
      {"435 MHz", "70cm"}, {"1,3 GHz", "23cm"}, {"1.3 GHz", "23cm"}, {"2,3 GHz", "13cm"}, {"3,4 GHz", "9cm"},
      {"5,7 GHz", "6cm"}, {"10 GHz", "3cm"},   {"24 GHz", "1.25cm"}, {"47 GHz", "6mm"}, {"76 GHz", "4mm"},
      {"28 MHz", "10m"},  {"7 MHz", "40m"},  {"8 MHz", "8 MHz"},  {"", ""},            {"144", "144"},
  };
  for (const auto& [edi, adif] : bands) EXPECT_EQ(AdifBandOfEdiBand(edi), adif) << edi;
  // The index is the mode code, so the order matters; code 0 names no mode and gives an empty
  // text.
  const std::string modes[] = {"", "SSB", "CW", "SSB/CW", "CW/SSB", "AM", "FM", "RTTY", "SSTV", "ATV"};
  for (int code = 0; code <= 9; ++code) EXPECT_EQ(ModeOfEdiCode(std::to_string(code)), modes[code]);
  EXPECT_EQ(ModeOfEdiCode(""), "");
  // An unknown code is kept as it stands rather than dropped.
  EXPECT_EQ(ModeOfEdiCode("X"), "X");
}

// A file is EDI by its first line, whatever its name; anything else is still read
// as ADIF.
TEST(EdiReaderTest, TheFirstLineMakesTheFormat) {
  std::string reason;
  LogReader edi([](LogRecord) {});
  // Blank lines and spaces before the section name do not count, nor does the case of its letters.
  edi.Feed("\r\n  [Reg1Test;1]\r\n");
  edi.Finish();
  EXPECT_EQ(edi.format(), LogFormat::kEdi);
  EXPECT_EQ(edi.NotAdifReason(), "");
  // The input ends inside the name, so the reader must settle at the end that this is not EDI and
  // give ADIF's reason instead of waiting for more.
  EXPECT_TRUE(ReadLogText("[REG1TES", reason).empty());
  EXPECT_EQ(reason, "it holds no ADIF field, <EOH> or <EOR>");
  // The QSO line after it is well formed, but only the first line decides.
  EXPECT_TRUE(ReadLogText("[REMARKS]\n" + kQso, reason).empty());
  EXPECT_EQ(reason, "it holds no ADIF field, <EOH> or <EOR>");
}

// The same contacts as ADIF records and as EDI QSO lines: the same table.
TEST(EdiReaderTest, TheSameContactsInAdifGiveTheSameTable) {
  // Mode code and mode name are both held, because EDI writes the one and ADIF the other.
  struct Contact {
    std::string call, date, time, modeCode, mode, locator;
  };
  // Besides plain contacts these cover a locator in small letters, one of four characters, an
  // unreadable one, a missing one and one far away. Their number must match the [QSORecords;6]
  // below.
  const Contact contacts[] = {
      {"OK1QXB", "20240302", "1412", "1", "SSB", "JO70LL"}, {"DL0QXC", "20240302", "1530", "2", "CW", "jo50aa"},
      {"SP6QXD", "20240303", "0005", "6", "FM", "JO80"},    {"OE3QXE", "20240303", "0700", "1", "SSB", "ZZ00AA"},
      {"ON4QXF", "20240303", "1359", "2", "CW", ""},        {"EI0QXG", "20240303", "1400", "1", "SSB", "FN42LI"},
  };
  std::string adi = "<ADIF_VER:5>3.1.4<EOH>\n";
  std::string edi = kHead + "[QSORecords;6]\n";
  // An empty value still gives a field, of length 0.
  const auto field = [](const std::string& name, const std::string& value) {
    return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
  };
  for (const Contact& c : contacts) {
    adi += field("CALL", c.call) + field("QSO_DATE", c.date) + field("TIME_ON", c.time) + field("BAND", "2m") +
           field("MODE", c.mode) + field("GRIDSQUARE", c.locator) + field("MY_GRIDSQUARE", "JO62LL") + "<EOR>\n";
    // Drops the century, 20240302 becoming 240302; the reader has to restore it from TDate in
    // kHead. The own locator is not repeated per line as in ADIF, since PWWLo gives it once.
    edi += c.date.substr(2) + ";" + c.time + ";" + c.call + ";" + c.modeCode + ";59;001;59;001;;" + c.locator +
           ";;;;;\n";
  }
  const auto table = [](const std::string& log) {
    std::string reason;
    LogContacts read;
    for (const LogRecord& record : ReadLogText(log, reason)) read.Take(record);
    EXPECT_EQ(reason, "");
    EXPECT_EQ(read.station.problem(), "");
    // The home is known only after all records are taken, so the paths are computed after the
    // loop. The fallback avoids reading an empty optional if a log named no station.
    const HomeStation home = read.station.station().value_or(HomeStation{});
    ComputePaths(read.contacts, home);
    std::ostringstream out;
    WriteTable(out, TableFormat::kCsv, home, read.contacts);
    return out.str();
  };
  const std::string fromAdi = table(adi);
  // Only the note of a missing or unreadable locator names its field.
  std::string fromEdi = table(edi);
  // The quotes are doubled because the notes are searched in their csv form, and the comma ties
  // "no locator" to the start of its column.
  for (const auto& [ediName, adiName] : {std::pair<std::string, std::string>{"locator \"\"ZZ00AA\"\"", "GRIDSQUARE \"\"ZZ00AA\"\""},
                                         {",no locator", ",no GRIDSQUARE"}}) {
    // Both texts must be present: replace throws when find has returned npos, which fails the
    // test.
    fromEdi.replace(fromEdi.find(ediName), ediName.size(), adiName);
  }
  EXPECT_EQ(fromEdi, fromAdi);
  // Equality alone would also hold for two tables without contacts, so one real row is looked for.
  EXPECT_NE(fromAdi.find("OK1QXB,2024-03-02,14:12,2m,SSB,,JO70LL"), std::string::npos) << fromAdi;
}

}  // namespace
}  // namespace korvalinde
