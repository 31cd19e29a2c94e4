// The two readers on small logs: what each record gives, the reasons where it gives
// no contact, and the same records whichever form and however the bytes arrive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/contact.h"
#include "log/log_reader.h"
#include "log/adx_reader.h"
#include "log/log_record.h"
#include "log/chunked_reading.h"

namespace korvalinde {
namespace {

using testing::ReadInChunks;

// What the table shows of a record: call, the locator used, the note.
struct Row {
  std::string call;
  std::string locator;
  std::string note;
  // Two rows are equal only when call, locator and note all match, so one comparison of two
  // vectors checks the number of records, their order and each fault text.
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside Row; a
// failed comparison then shows the three texts instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << "{" << row.call << " | " << row.locator << " | " << row.note << "}";
}

// Each record goes through ContactFromRecord, so the rows show the grid rules and notes of that
// stage on top of what the reader delivered. No record is filtered out: a faulty one still gives a
// row, with its note filled in.
std::vector<Row> RowsOf(const std::vector<LogRecord>& records) {
  std::vector<Row> rows;
  for (const LogRecord& record : records) {
    const LogContact contact = ContactFromRecord(record);
    rows.push_back({contact.call, contact.locator, contact.note});
  }
  return rows;
}

// With one byte a read, tags, lengths, XML tokens and characters of two bytes are split at each
// possible place, so a reader that forgot its state between reads would give other rows here.
std::vector<LogRecord> ReadByteByByte(std::string_view text, std::string& reason) {
  return ReadInChunks(text, 1, reason);
}

// The name becomes the last part of the test's name, so it must be unique in the array and hold
// only letters, digits and underscores.
struct Snippet {
  std::string name;
  std::string text;
  std::vector<Row> rows;
};

// Prints the name alone, as one text holds a field of 100000 bytes that would flood the output.
void PrintTo(const Snippet& s, std::ostream* out) { *out << s.name; }

// Ends a record with a good grid, so a row without JO30LW shows that something before the tail
// spoiled the record. It must be defined above the array, which is built from it at start-up.
const std::string kTail = "<GRIDSQUARE:6>JO30LW<EOR>";

// Lengths count bytes and win over what the data looks like: COMMENT:5 swallows a whole EOR tag,
// and CALL:8 on six letters takes "DL0QXA<G" too, leaving the rest of the grid tag as loose text
// and the record without a grid. The longest tag is CALL and its colon, 5 bytes, then 250 zeros
// and the 1, together 256. The overlong length finds 26 bytes left: X, a tag of 14, a grid of 6
// and an EOR of 5. A malformed record keeps the call read so far but gets no locator, even where
// its grid is good.
const Snippet kAdiSnippets[] = {
    // "DL0ÄQX" is seven bytes and six characters.
    {"utf8_lengths_in_bytes", "<QTH:8>München<CALL:7>DL0ÄQX" + kTail, {{"DL0ÄQX", "JO30LW", ""}}},
    {"data_containing_lt", "<CALL:6>DL<0QX<COMMENT:5><EOR>" + kTail, {{"DL<0QX", "JO30LW", ""}}},
    {"names_in_any_case", "<call:6>DL0QXA<GridSquare:6>jo30lw<eor><Call:2>X1<gridsquare:6>JO30LW<Eor>",
     {{"DL0QXA", "JO30LW", ""}, {"X1", "JO30LW", ""}}},
    {"missing_eor_at_end", "<CALL:1>A" + kTail + "\n<CALL:1>B<GRIDSQUARE:6>JO30LW\n",
     {{"A", "JO30LW", ""}, {"B", "JO30LW", ""}}},
    {"header_without_eoh", "Exported log\n<ADIF_VER:5>3.1.4\n<CALL:1>A" + kTail, {{"A", "JO30LW", ""}}},
    {"header_with_text_and_tags", "Log <of> DL0QXA, <see: notes>\n<ADIF_VER:5>3.1.4<PROGRAMID:1>X<EOH>\n"
                                  "<CALL:1>A" + kTail,
     {{"A", "JO30LW", ""}}},
    {"no_header_at_all", "<CALL:1>A" + kTail, {{"A", "JO30LW", ""}}},
    {"text_between_fields_ignored", "<EOH> junk <CALL:1>A more junk\r\n" + kTail + " trailing text",
     {{"A", "JO30LW", ""}}},
    {"type_letters", "<CALL:1:S>A<QSO_DATE:8:D>20260103<GRIDSQUARE:6:G>JO30LW<EOR>", {{"A", "JO30LW", ""}}},
    // A day that never was is a fault of the record; a leap day only in a leap year.
    {"impossible_dates",
     "<CALL:1>A<QSO_DATE:8>20240931" + kTail + "<CALL:1>B<QSO_DATE:8>20230229" + kTail + "<CALL:1>C<QSO_DATE:8>20240229" +
         kTail + "<CALL:1>D<QSO_DATE:10>2024-02-01" + kTail + "<CALL:1>E<QSO_DATE:0>" + kTail,
     {{"A", "", "QSO_DATE \"20240931\" is no day (YYYYMMDD)"},
      {"B", "", "QSO_DATE \"20230229\" is no day (YYYYMMDD)"},
      {"C", "JO30LW", ""},
      {"D", "", "QSO_DATE \"2024-02-01\" is no day (YYYYMMDD)"},
      {"E", "JO30LW", ""}}},
    {"length_shorter_than_data", "<CALL:4>DL0QXA" + kTail, {{"DL0Q", "JO30LW", ""}}},
    {"length_longer_swallows_next_tag", "<CALL:8>DL0QXA" + kTail, {{"DL0QXA<G", "", "no GRIDSQUARE"}}},
    {"length_past_end_of_file", "<CALL:1>A<GRIDSQUARE:6>JO3",
     {{"A", "", "field GRIDSQUARE runs past the end of the file (3 of 6 bytes)"}}},
    // The length quoted as written, however large.
    {"length_beyond_any_file", "<CALL:0099999999999999999999>X<GRIDSQUARE:6>JO40AA<EOR>",
     {{"X<GRIDSQUARE:6>JO40AA<EOR>", "",
       "field CALL runs past the end of the file (26 of 99999999999999999999 bytes)"}}},
    {"length_not_a_number", "<CALL:1>A<GRIDSQUARE:x6>JO30LW<EOR>",
     {{"A", "", "malformed field <GRIDSQUARE:x6>: the length is not a number"}}},
    {"length_missing_after_colon", "<CALL:1>A<GRIDSQUARE:>JO30LW<EOR>",
     {{"A", "", "malformed field <GRIDSQUARE:>: the length is not a number"}}},
    {"tag_without_length", "<CALL:1>A<GRIDSQUARE>JO30LW<EOR>",
     {{"A", "", "malformed field <GRIDSQUARE>: no length"}}},
    {"tag_not_closed", "<CALL:6 DL0QXA" + kTail, {{"", "", "malformed field: <CALL:6 DL0QXA is not closed by '>'"}}},
    // A tag is at most 256 bytes between '<' and '>'; one byte more and it is text.
    {"tag_of_the_most_bytes", "<CALL:" + std::string(250, '0') + "1>A" + kTail, {{"A", "JO30LW", ""}}},
    {"tag_one_byte_too_long", "<CALL:" + std::string(251, '0') + "1>X<CALL:1>A" + kTail,
     {{"A", "", "malformed field: <CALL:" + std::string(35, '0') + "... is too long for a tag"}}},
    {"file_ends_inside_a_tag", "<CALL:1>A<GRIDSQUARE:6",
     {{"A", "", "malformed field: <GRIDSQUARE:6 is cut off by the end of the file"}}},
    {"kept_field_too_long", "<CALL:70>" + std::string(70, 'X') + kTail,
     {{std::string(64, 'X'), "", "CALL is 70 bytes long, more than 64"}}},
    {"other_fields_of_any_length_skipped", "<NOTES:100000>" + std::string(100000, '<') + "<CALL:1>A" + kTail,
     {{"A", "JO30LW", ""}}},
    {"empty_records_dropped", "<EOH><EOR><EOR>\n<CALL:1>A" + kTail + "<EOR>", {{"A", "JO30LW", ""}}},
    {"field_given_twice_keeps_the_last", "<CALL:1>A<CALL:1>B" + kTail, {{"B", "JO30LW", ""}}},
    // The grid rules.
    {"grid_of_four_gets_the_subsquare_ll", "<CALL:1>A<GRIDSQUARE:4>jo30<EOR>", {{"A", "JO30LL", ""}}},
    {"grid_of_eight_is_cut_to_six", "<CALL:1>A<GRIDSQUARE:8>JO30lw47<EOR>", {{"A", "JO30LW", ""}}},
    {"grid_of_ten_is_cut_to_six", "<CALL:1>A<GRIDSQUARE:10>jo30lw47kx<EOR>", {{"A", "JO30LW", ""}}},
    {"grid_with_blanks_around", "<CALL:1>A<GRIDSQUARE:8> JO30LW <EOR>", {{"A", "JO30LW", ""}}},
    {"grid_of_two_too_coarse", "<CALL:1>A<GRIDSQUARE:2>JO<EOR>",
     {{"A", "", "GRIDSQUARE \"JO\" is a field only, too coarse"}}},
    {"grids_that_are_no_locators",
     "<CALL:1>A<GRIDSQUARE:3>JO3<EOR><CALL:1>B<GRIDSQUARE:6>SO30LW<EOR><CALL:1>C<GRIDSQUARE:6>JO30YW<EOR>"
     "<CALL:1>D<GRIDSQUARE:6>JOX0LW<EOR><CALL:1>E<GRIDSQUARE:8>JO30LWA7<EOR>"
     "<CALL:1>F<GRIDSQUARE:10>JO30LW47K1<EOR><CALL:1>G<GRIDSQUARE:12>JO30LW47KX00<EOR>",
     {{"A", "", "GRIDSQUARE \"JO3\" is no locator"},
      {"B", "", "GRIDSQUARE \"SO30LW\" is no locator"},
      {"C", "", "GRIDSQUARE \"JO30YW\" is no locator"},
      {"D", "", "GRIDSQUARE \"JOX0LW\" is no locator"},
      {"E", "", "GRIDSQUARE \"JO30LWA7\" is no locator"},
      {"F", "", "GRIDSQUARE \"JO30LW47K1\" is no locator"},
      {"G", "", "GRIDSQUARE \"JO30LW47KX00\" is no locator"}}},
    {"grid_missing_or_empty", "<CALL:1>A<EOR><CALL:1>B<GRIDSQUARE:0><EOR>",
     {{"A", "", "no GRIDSQUARE"}, {"B", "", "no GRIDSQUARE"}}},
    {"grid_off_the_map", "<CALL:1>A<GRIDSQUARE:6>FN42LI<EOR>", {{"A", "FN42LI", "not on this map"}}},
};

class AdiSnippetTest : public ::testing::TestWithParam<Snippet> {};

// The reason stays empty even for the faulty snippets: a fault within a record is told in that
// record's note, while the reason is kept for text that is no log at all.
TEST_P(AdiSnippetTest, GivesTheseRowsInAnyChunks) {
  std::string reason;
  EXPECT_EQ(RowsOf(ReadLogText(GetParam().text, reason)), GetParam().rows);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(RowsOf(ReadByteByByte(GetParam().text, reason)), GetParam().rows);
  EXPECT_EQ(reason, "");
}

// The lambda puts the snippet's name in the test's name, where GoogleTest would otherwise put the
// index, so adding a snippet in the middle renames no other test.
INSTANTIATE_TEST_SUITE_P(Adi, AdiSnippetTest, ::testing::ValuesIn(kAdiSnippets),
                         [](const auto& paramInfo) { return paramInfo.param.name; });

// The first record holds a call and nothing else, so that the second can show both the count and
// that each field lands in its own member.
TEST(AdiReaderTest, KeepsTheRecordFieldsAndNumbersTheRecords) {
  std::string reason;
  const std::vector<LogRecord> records = ReadLogText(
      "<EOH><CALL:1>A<EOR><CALL:6>DL0QXA<QSO_DATE:8>20260103<TIME_ON:6>120130<BAND:3>20M<MODE:3>SSB"
      "<GRIDSQUARE:6>JO30LW<MY_GRIDSQUARE:6>JO52AH<MY_LAT:11>N052 18.000<MY_LON:11>E010 00.000<EOR>",
      reason);
  ASSERT_EQ(records.size(), 2u);
  const LogRecord& r = records[1];
  // Numbers start at 1, and the record without a grid takes one as well.
  EXPECT_EQ(r.number, 2u);
  // Joined with bars, six members are checked at once, and two swapped values would show in the
  // failure text. The band stays "20M" as written; the reader doesn't change its case.
  EXPECT_EQ(r.call + "|" + r.qsoDate + "|" + r.timeOn + "|" + r.band + "|" + r.mode + "|" + r.gridsquare,
            "DL0QXA|20260103|120130|20M|SSB|JO30LW");
  // The station's own position is kept as the text of the log; the reader doesn't turn it into
  // degrees.
  EXPECT_EQ(r.myGridsquare + "|" + r.myLat + "|" + r.myLon, "JO52AH|N052 18.000|E010 00.000");
}

// Text that is no log gives no records and a reason. The PNG case passes its length of 16, since a
// plain literal would end at the first zero byte. A CALL tag without a length is no field here, so
// it doesn't make the text a log.
TEST(LogReaderTest, TellsWhatIsNoAdifLog) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "it is empty or holds only blanks"},
      {" \r\n\t ", "it is empty or holds only blanks"},
      {"\xEF\xBB\xBF", "it is empty or holds only blanks"},
      {"hello, world\n", "it holds no ADIF field, <EOH> or <EOR>"},
      {"<b>bold</b> <CALL>", "it holds no ADIF field, <EOH> or <EOR>"},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it holds no ADIF field, <EOH> or <EOR>"},
      {"<?xml version=\"1.0\"?><html><body/></html>",
       "it is XML but no ADX document: its root element is <html>, not <ADX>"},
      {"<?xml version=\"1.0\"?><ADX", "it is XML but no ADX document: unclosed token at line 1"},
  };
  for (const auto& [text, expected] : cases) {
    std::string reason;
    EXPECT_TRUE(ReadLogText(text, reason).empty()) << text;
    EXPECT_EQ(reason, expected) << text;
    ReadByteByByte(text, reason);
    EXPECT_EQ(reason, expected) << text;
  }
  // A log without a single record is still a log.
  std::string reason = "unset";
  // The reason starts as "unset", so finding it empty proves that the reader clears it and doesn't
  // merely leave it alone. The byte order mark before the header is no obstacle either.
  EXPECT_TRUE(ReadLogText("\xEF\xBB\xBFheader only<ADIF_VER:5>3.1.4<EOH>\n", reason).empty());
  EXPECT_EQ(reason, "");
}

// The same records written in both forms.
using Fields = std::vector<std::pair<std::string, std::string>>;

// size() gives bytes, so "München" is written with length 8. Values need no escaping, as the
// length says where they end, and the blank after each lies outside it. The header opens with
// plain text and is closed by EOH, so the first record starts clear of it.
std::string AsAdi(const std::vector<Fields>& records) {
  std::string text = "Made for a test\n<ADIF_VER:5>3.1.4<EOH>\n";
  for (const Fields& fields : records) {
    for (const auto& [name, value] : fields) {
      text += "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
    }
    text += "<EOR>\n";
  }
  return text;
}

// Only the two characters that XML forbids in element text are replaced; a closing bracket or a
// quote may stand there as it is. Going byte by byte does no harm to UTF-8, whose longer
// characters contain no byte equal to either.
std::string XmlEscaped(const std::string& value) {
  std::string text;
  for (const char c : value) {
    if (c == '<') text += "&lt;";
    else if (c == '&') text += "&amp;";
    else text += c;
  }
  return text;
}

// Field names become element names unchanged, so the lower-case "call" of one record tests the
// reading of names in any case here too.
std::string AsAdx(const std::vector<Fields>& records) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\n<HEADER><ADIF_VER>3.1.4</ADIF_VER></HEADER>\n<RECORDS>\n";
  for (const Fields& fields : records) {
    text += "<RECORD>\n";
    for (const auto& [name, value] : fields) text += "  <" + name + ">" + XmlEscaped(value) + "</" + name + ">\n";
    text += "</RECORD>\n";
  }
  return text + "</RECORDS>\n</ADX>\n";
}

// The tagged reading serves as the measure for the XML one, so a rule applied in only one of the
// readers shows as a difference.
TEST(AdxReaderTest, TheSameRecordsGiveTheSameRowsAsInTheTaggedForm) {
  const std::vector<Fields> records = {
      {{"CALL", "DL0ÄQX"}, {"QTH", "München"}, {"GRIDSQUARE", "JO30LW"}},
      {{"CALL", "DL<0QX"}, {"COMMENT", "a <b> & c"}, {"GRIDSQUARE", "jo30"}},
      {{"call", "A"}, {"gridsquare", "JO30LW47"}},
      {{"CALL", "B"}, {"GRIDSQUARE", "JO"}},
      {{"CALL", "C"}, {"GRIDSQUARE", "JO30YW"}},
      {{"CALL", "D"}, {"QSO_DATE", "20260103"}},
      {{"CALL", "E"}, {"GRIDSQUARE", "FN42LI"}},
      {{"CALL", std::string(70, 'X')}, {"GRIDSQUARE", "JO30LW"}},
  };
  std::string adiReason, adxReason;
  const std::vector<Row> adi = RowsOf(ReadLogText(AsAdi(records), adiReason));
  const std::vector<Row> adx = RowsOf(ReadLogText(AsAdx(records), adxReason));
  EXPECT_EQ(adxReason, "");
  EXPECT_EQ(adiReason, "");
  EXPECT_EQ(adx, adi);
  // Equal rows alone could also mean that both readings lost the same records; the count rules
  // that out and makes the index below valid.
  ASSERT_EQ(adx.size(), records.size());
  // One row is spelled out as well: the escaped bracket is back in the call, and the grid of four
  // has become JO30LL.
  EXPECT_EQ(adx[1], (Row{"DL<0QX", "JO30LL", ""}));
  std::string reason;
  EXPECT_EQ(RowsOf(ReadByteByByte(AsAdx(records), reason)), adi);
}

TEST(AdxReaderTest, SkipsProgramAndUserFieldsAndMarksAFieldHoldingAnElement) {
  std::string reason;
  const std::vector<LogRecord> records = ReadLogText(
      "<ADX><RECORDS>"
      "<RECORD><APP PROGRAMID=\"X\" FIELDNAME=\"CALL\" TYPE=\"S\">Z9</APP>"
      "<USERDEF FIELDNAME=\"GRIDSQUARE\">AA00</USERDEF>"
      "<CALL>A</CALL><GRIDSQUARE>JO30LW</GRIDSQUARE></RECORD>"
      "<RECORD><CALL>B<B>x</B></CALL><GRIDSQUARE>JO30LW</GRIDSQUARE></RECORD>"
      "</RECORDS></ADX>",
      reason);
  EXPECT_EQ(reason, "");
  // Neither Z9 nor AA00 appears, so a FIELDNAME attribute doesn't make APP or USERDEF a field. In
  // the second record the call keeps the text before the inner element, and the fault withholds
  // the locator although the grid is good.
  EXPECT_EQ(RowsOf(records), (std::vector<Row>{{"A", "JO30LW", ""},
                                               {"B", "", "malformed field: CALL holds an element"}}));
}

// Once the root element is read the text counts as a log, so a later XML fault leaves the reason
// empty and becomes the note of a last entry. Records completed before it are kept.
TEST(AdxReaderTest, BrokenXmlEndsTheReadingWithAnEntrySayingWhere) {
  std::string reason;
  const std::vector<LogRecord> records = ReadLogText(
      "<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n<RECORD><CALL>A</CALL><GRIDSQUARE>JO30LW</GRIDSQUARE></RECORD>\n"
      "<RECORD><CALL>B</CALL><GRIDSQUARE>JO30LW</GRIDSQ></RECORD>\n"
      "<RECORD><CALL>C</CALL><GRIDSQUARE>JO30LW</GRIDSQUARE></RECORD>\n",
      reason);
  EXPECT_EQ(reason, "");
  EXPECT_EQ(RowsOf(records), (std::vector<Row>{{"A", "JO30LW", ""},
                                               {"B", "", "XML: mismatched tag at line 4; the rest is not read"}}));

  // The grid's six characters are all there, but its element was never closed, so no locator is
  // given.
  const std::vector<LogRecord> cut = ReadLogText("<ADX><RECORDS><RECORD><CALL>A</CALL><GRIDSQUARE>JO30LW", reason);
  EXPECT_EQ(RowsOf(cut), (std::vector<Row>{{"A", "", "XML: no element found at line 1; the rest is not read"}}));
}

TEST(AdxReaderTest, ReadsNoDocumentTypeDeclaration) {
  std::string reason;
  EXPECT_TRUE(ReadLogText("<?xml version=\"1.0\"?>\n<!DOCTYPE ADX [<!ENTITY a \"aaaa\">]>\n"
                          "<ADX><RECORDS><RECORD><CALL>&a;</CALL></RECORD></RECORDS></ADX>",
                          reason)
                  .empty());
  // The declaration comes before the root element, so the whole text is refused with a reason, and
  // the record that uses the entity is not returned.
  EXPECT_EQ(reason, "it is XML but no ADX document: a document type declaration is not read at line 2");
}

// A start tag of just the bound's length, and one a byte longer, wherever the reads
// happen to end.
TEST(AdxReaderTest, StopsAtAnItemLongerThanItsBound) {
  const std::string head = "<ADX><RECORDS><RECORD><CALL>A</CALL><GRIDSQUARE>JO30LW</GRIDSQUARE></RECORD>\n<RECORD a=\"";
  // 13 bytes of frame and the bound less 13 make a tag of exactly 1048576 bytes; one letter more
  // in the next string makes 1048577.
  const std::string justWithin = std::string(AdxReader::kMaxItemBytes - 13, 'a') + "\"></RECORD>";
  const std::string justPast = std::string(AdxReader::kMaxItemBytes - 12, 'a') + "\"></RECORD>";
  // The first size divides the bound evenly, the second doesn't, and the third, 16777216, takes
  // the whole text in one read. The limit must fall on the same byte in all three.
  for (const std::size_t chunk : {std::size_t{4096}, std::size_t{100000}, std::size_t{1} << 24}) {
    std::string reason;
    // A RECORD element without fields still gives a row, unlike an EOR with nothing before it in
    // the tagged form, which is dropped.
    EXPECT_EQ(RowsOf(ReadInChunks(head + justWithin + "</RECORDS></ADX>", chunk, reason)),
              (std::vector<Row>{{"A", "JO30LW", ""}, {"", "", "no GRIDSQUARE"}}));
    // The overlong tag never opens its record, yet an entry with an empty call is added to carry
    // the message, and record A before it stays.
    EXPECT_EQ(RowsOf(ReadInChunks(head + justPast + "</RECORDS></ADX>", chunk, reason)),
              (std::vector<Row>{{"A", "JO30LW", ""},
                                {"", "", "XML: an XML item longer than 1048576 bytes at line 2; the rest is "
                                         "not read"}}));
  }
}

}  // namespace
}  // namespace korvalinde
