/*
 * Checks how a station file's text becomes a locator and a position, from one number field up to a
 * whole file read through Disk. StationFieldNumber is held against a fixed table and against
 * std::from_chars over random fields. The reader tests share one table of texts and expected
 * stations, used first for a read in one piece and then for Feed calls with small chunks followed
 * by Finish, so both ways must agree. The last tests cover what a reader keeps of a line, when
 * Feed returns false, and what failed disk reads leave behind.
 */
#include "station/station_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pc/disk.h"
#include "support/sample_station.h"
#include "support/scratch_directory.h"

namespace korvalinde {
namespace {

struct NumberCase {
  const char* field;
  double value;
};

// Leading blanks are allowed but a trailing one is not: "  52.3" gives 52.3, "52.3 " gives 0. Zero
// also stands for an exponent without digits and for a value too large for a double, so a caller
// can't tell a rejected field from a real zero.
TEST(StationFieldNumber, WholeRestOfTheFieldIsOneNumberOrZero) {
  const NumberCase cases[] = {
      {"52.3", 52.3},   {"  52.3", 52.3},  {"52.375", 52.375}, {"-9.75", -9.75}, {"+5", 5},
      {"5.", 5},        {".5", 0.5},       {"-.5", -0.5},      {"1E2", 100},     {"1e-2", 0.01},
      {"2.5E+1", 25},   {"007", 7},        {"52.37N", 0},      {"52.3 ", 0},     {"", 0},
      {"     ", 0},     {".", 0},          {"-", 0},           {"+", 0},         {"1E", 0},
      {"1E+", 0},       {"E5", 0},         {"1.5.2", 0},       {"1 2", 0},       {"--5", 0},
      {"+-5", 0},       {"\t5", 0},        {"0x10", 0},        {"inf", 0},       {"nan", 0},
      {"1E999", 0},     {"-1E999", 0},     {"1,5", 0},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(StationFieldNumber(c.field), c.value) << '"' << c.field << '"';
  }
}

// The number rule as std::from_chars gives it, where the library has it for doubles.
double ReferenceFieldNumber(std::string_view field) {
  // Spaces alone are skipped. A tab stays in front of the number and makes from_chars refuse it.
  const std::size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0.0;
  std::string_view number = field.substr(start);
  // from_chars takes a leading minus but no plus, so the plus is removed here. The second sign has
  // to be refused by hand, or "+-5" would come out as -5.
  if (number.front() == '+') {
    number.remove_prefix(1);
    if (number.empty() || number.front() == '+' || number.front() == '-') return 0.0;
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // The pointer check makes trailing characters an error: from_chars alone would read 1.5 from
  // "1.5.2" and report success. A value out of range gives plain 0.0, so "-1E-400" loses its sign
  // while "-0" keeps it.
  if (result.ec != std::errc{} || result.ptr != number.data() + number.size()) return 0.0;
  return value;
}

// Random fields of the characters a number is made of, and the edges of the double
// range, against the library's correctly rounded reading, to the bit and the sign.
TEST(StationFieldNumber, MatchesTheStandardLibrarysReadingOnALargeTable) {
  std::vector<std::string> fields = {
      "1E308", "1.7976931348623157E308", "1.7976931348623159E308", "1E309", "-1E309",
      "2.2250738585072011E-308", "2.2250738585072014E-308", "1E-320", "4E-324", "3E-324",
      "2.4703282292062328E-324", "2.4703282292062327E-324", "2E-324", "1E-400", "-1E-400", "-0",
      "-0.0E-999", "0E999", "9007199254740993", "0.1", "52.3", "-10", "00000000000000000000001E-5",
      "123456789012345678901234567890", "1E+0000000000000000000000001"};
  // The fixed seed repeats the same fields on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(12);
  // 40 of the 47 characters are digits. With an even mix of digits, signs and letters, far fewer
  // fields would be valid numbers.
  const std::string alphabet = "0123456789012345678901234567890123456789..+-Ee ";
  // Both ends of the distribution are included, hence the last index and not the size.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int i = 0; i < 50000; ++i) {
    std::string field(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : field) c = alphabet[pick(random)];
    fields.push_back(field);
  }
  int numbers = 0;
  for (const std::string& field : fields) {
    const double value = StationFieldNumber(field);
    const double expected = ReferenceFieldNumber(field);
    if (expected != 0.0) ++numbers;
    ASSERT_EQ(value, expected) << '"' << field << '"';
    // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
    ASSERT_EQ(std::signbit(value), std::signbit(expected)) << '"' << field << '"';
  }
  EXPECT_GT(numbers, 1000);  // the random fields are not all rejected
}

// The expected longitude lies above 0 and goes up to 360. A negative number in the text loses its
// sign, so "-10" gives 10; zero or a positive one is taken from 360, so "10.5" gives 349.5 and "0"
// gives 360. An unreadable longitude counts as zero and so gives 360 too.
struct StationCase {
  const char* name;
  std::string text;
  const char* locator;
  double latitude;
  double longitude;
};

// The locator starts at offset 18, after 8 bytes of first line and 10 of second, line ends
// included; the lower case entry replaces text at that offset. Latitude and longitude are cut to 5
// and 6 characters, so "   52.37" leaves "   52" and "-10.256" leaves "-10.25".
std::string SixLines(const std::string& latitude, const std::string& longitude) {
  return "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n" + latitude + "\r\n" + longitude + "\r\n0\r\n";
}

// Each case also read in chunks of every size from 1 to 9 bytes.
const StationCase kStationCases[] = {
    {"sample", SixLines("52.3", "-10"), "JO52AH", 52.3, 10},
    {"West longitude", SixLines("52.3", "10.5"), "JO52AH", 52.3, 349.5},
    {"East longitude", SixLines("52.3", "-9.75"), "JO52AH", 52.3, 9.75},
    {"zero meridian is 360", SixLines("52.3", "0"), "JO52AH", 52.3, 360},
    {"negative zero is 360", SixLines("52.3", "-0"), "JO52AH", 52.3, 360},
    {"unreadable longitude", SixLines("52.3", "10E"), "JO52AH", 52.3, 360},
    {"letter after latitude", SixLines("52.37N", "-10"), "JO52AH", 0, 10},
    {"leading blanks", SixLines("  52.3", "-10"), "JO52AH", 52.3, 10},
    {"longitude cut by the field", SixLines("52.3", "-10.256"), "JO52AH", 52.3, 10.25},
    {"latitude cut by the field", SixLines("   52.37", "-10"), "JO52AH", 52, 10},
    {"LF alone is no line end", "DL0ABC\nHANNOVER\nJO52AH\n52.3\n-10\n0\n", "", 0, 360},
    {"three lines", "DL0ABC\r\nHANNOVER\r\njo52ah\r\n", "jo52ah", 0, 360},
    {"empty file", "", "", 0, 360},
    {"CR alone ends a line", "DL0ABC\rHANNOVER\rJO52AH\r52.3\r-10\r0\r", "JO52AH", 52.3, 10},
    {"CR then CR LF", "\r\r\nJO52AH\r\n52.3\r\n", "JO52AH", 52.3, 360},
    {"lower case kept", SixLines("52.3", "-10").replace(18, 6, "jo52ah"), "jo52ah", 52.3, 10},
    {"long lines skipped",
     "DL0ABC/P portable\r\nHANNOVER-LINDEN\r\nJO52AHXX\r\n52.30000\r\n-10.000\r\n0\r\n", "JO52AH", 52.3, 10},
    {"short locator", "A\r\nB\r\nJO52\r\n52.3\r\n-10\r\n", "JO52", 52.3, 10},
    {"LF inside a field", "DL0ABC\r\nHANNOVER\r\nJO\n52AH\r\n52.3\r\n-10\r\n", "JO\n52A", 52.3, 10},
    {"Ctrl-Z ends the text", "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\x1A\r\n-10\r\n", "JO52AH", 52.3, 360},
    {"Ctrl-Z inside a skipped rest", "DL0ABC\x1A\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10\r\n", "", 0, 360},
    {"lines after six not read", SixLines("52.3", "-10") + "JO40AA\r\n50\r\n", "JO52AH", 52.3, 10},
    {"missing last line end", "DL0ABC\r\nHANNOVER\r\nJO52AH\r\n52.3\r\n-10", "JO52AH", 52.3, 10},
};

// The doubles are compared exactly, which works because the expected values are ones the reader's
// arithmetic hits to the bit. A new case with a rounded subtraction from 360 might not.
void ExpectStation(const HomeStation& home, const StationCase& c, const std::string& how) {
  EXPECT_EQ(home.locatorText, c.locator) << c.name << how;
  EXPECT_EQ(home.position.latitude, c.latitude) << c.name << how;
  EXPECT_EQ(home.position.longitude, c.longitude) << c.name << how;
}

TEST(StationReader, ReadsTheSixLines) {
  for (const StationCase& c : kStationCases) ExpectStation(ReadStationText(c.text), c, "");
}

TEST(StationReader, ChunkBoundariesChangeNothing) {
  for (const StationCase& c : kStationCases) {
    // At size 1 each CR and its LF arrive in separate calls, so the reader has to remember a CR
    // between them. The empty text never enters the inner loop and tests Finish without any Feed.
    for (std::size_t chunk = 1; chunk <= 9; ++chunk) {
      StationReader reader;
      for (std::size_t at = 0; at < c.text.size(); at += chunk) {
        // False means no later text matters, and Finish must still give the full station after the
        // early stop.
        if (!reader.Feed(std::string_view(c.text).substr(at, chunk))) break;
      }
      ExpectStation(reader.Finish(), c, " in chunks of " + std::to_string(chunk));
    }
  }
}

TEST(StationReader, KeepsOnlyTheFieldOfEachLine) {
  StationReader reader;
  const std::string longLine(100000, 'x');
  ASSERT_TRUE(reader.Feed(longLine + "\r\n" + longLine + "\r\n"));
  EXPECT_EQ(reader.Field(1), "xxxxxx");
  EXPECT_EQ(reader.Field(2), "xxxxxxxxxx");
  EXPECT_EQ(reader.CurrentLine(), 3);
}

TEST(StationReader, SaysWhenTheRestNeedNotBeRead) {
  StationReader afterSix;
  // Five finished lines still leave the sixth to come, so more text is wanted.
  EXPECT_TRUE(afterSix.Feed("1\r\n2\r\n3\r\n4\r\n5\r\n"));
  EXPECT_EQ(afterSix.CurrentLine(), 6);
  EXPECT_FALSE(afterSix.Feed("6\r"));
  EXPECT_EQ(afterSix.CurrentLine(), 7);
  EXPECT_FALSE(afterSix.Feed("more"));

  StationReader atCtrlZ;
  EXPECT_FALSE(atCtrlZ.Feed("DL0ABC\x1A"));
  EXPECT_FALSE(atCtrlZ.Feed("\r\nHANNOVER\r\n"));
  EXPECT_EQ(atCtrlZ.Finish().locatorText, "");
}

// A read that fails still frees the file's handle: the disk has 15, and a tool that
// reads the file again and again on one disk would run out of them.
TEST(StationFileFromDisk, FailedReadsLeaveNoHandleOpen) {
  testing::ScratchDirectory dir{"station-reading"};
  // Reading this process's memory from address 0 fails with an I/O error.
  std::filesystem::create_symlink("/proc/self/mem", dir / "FAILING.DAT");
  dir.Write("STATION.DAT", testing::kSampleStation);
  Disk disk(dir.path().string());
  // One read more than there are handles, so a leak of one handle per failure would show within
  // the loop or at the read after it.
  for (int i = 0; i <= Disk::kHandleCount; ++i) {
    const StationFileReading failed = ReadStationFileFrom(disk, "FAILING.DAT");
    ASSERT_FALSE(failed.station.has_value());
    ASSERT_EQ(failed.failedStep, StationFileStep::kRead);
    // The read fails before any byte arrives, so the reader is still on its first line.
    ASSERT_EQ(failed.failedLine, 1);
    ASSERT_EQ(failed.failure.error, DosError::kReadFault);
  }
  // The name is asked for in lower case, while hostName gives the spelling of the file on the
  // host.
  const StationFileReading reading = ReadStationFileFrom(disk, "station.dat");
  ASSERT_TRUE(reading.station.has_value()) << reading.failure.reason;
  EXPECT_EQ(reading.station->locatorText, "JO52AH");
  EXPECT_EQ(reading.hostName, "STATION.DAT");
}

}  // namespace
}  // namespace korvalinde
