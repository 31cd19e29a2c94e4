#include "station/station_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "geometry/path.h"
#include "pc/disk.h"
#include "station/station_file.h"
#include "station/station_reader.h"

namespace korvalinde {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
// The end mark of DOS text: LayOutLines stops at it, whatever bytes follow.
constexpr char kCtrlZ = 26;

// Lines count from 1, as in the messages. The name table, the field widths and the laid-out lines
// are indexed with the number minus 1.
constexpr int kLocatorLine = 3;
constexpr int kLatitudeLine = 4;
constexpr int kLongitudeLine = 5;

// More than any station file needs: beyond it the file is no station file, and the
// line-end findings stop there.
constexpr std::size_t kLookedAtBytes = 1024 * 1024;

// Maidenhead grid in subsquares: 18 fields of 10 squares of 24 subsquares each way.
constexpr int kGridColumns = 18 * 10 * 24;
// Both directions have 4320 subsquares, but the steps differ: a column is 1/12 degree of longitude
// wide, a row 1/24 degree of latitude high.
constexpr int kGridRows = 18 * 10 * 24;

constexpr std::array<std::string_view, StationReader::kLineCount> kLineNames = {
    "the call sign, not used", "the place, not used", "the locator", "the latitude", "the longitude",
    "not used"};

std::string LineName(int line) { return std::string(kLineNames[static_cast<std::size_t>(line - 1)]); }

// A field as the user can read it back: in quotes, control bytes and bytes beyond
// ASCII as \xNN.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // Taken as unsigned, so that a byte such as 0x82 compares as 130 and prints as \x82 even where
    // char is signed.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\x%02X", byte);
      quoted += escape.data();
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// Six significant digits without trailing zeros: 52.5 stays 52.5, and 13.377778 becomes 13.3778.
std::string Degrees(double value) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.6g", value);
  return text.data();
}

std::string LatitudeWords(double latitude) {
  return Degrees(std::fabs(latitude)) + (latitude < 0 ? " S" : " N");
}

// -180 to 180, from the program's 0 to 360 (or whatever a file's number gives).
double SignedLongitude(double longitudeEast) {
  // fmod keeps the sign of its first operand, so both sides need folding: 350 becomes -10 and -190
  // becomes 170. -180 becomes 180, which leaves the date line a single value.
  double east = std::fmod(longitudeEast, 360.0);
  if (east > 180) east -= 360;
  if (east <= -180) east += 360;
  return east;
}

std::string LongitudeWords(double longitudeEast) {
  const double east = SignedLongitude(longitudeEast);
  return Degrees(std::fabs(east)) + (east < 0 ? " W" : " E");
}

// Takes the longitude first but writes the latitude first, as in "52.5 N 13.4 E".
std::string PositionWords(double longitudeEast, double latitude) {
  return LatitudeWords(latitude) + " " + LongitudeWords(longitudeEast);
}

std::string Plural(std::size_t count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// A path as one word of the shell, for a command the user copies.
std::string ShellWord(const std::string& text) {
  // A character outside this list, such as a blank or a dollar sign, gets the whole word quoted.
  // An empty text is quoted too, since it would otherwise vanish from the command.
  const bool plain = !text.empty() && text.front() != '-' &&
                     std::all_of(text.begin(), text.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',';
                     });
  if (plain) return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// --- the file's lines as the program and as an editor see them ---

struct ProgramLine {
  // A view into the bytes given to LayOutLines, which must stay alive as long as the layout is
  // used.
  std::string_view text;  // up to its line end, which may hold LFs
  int firstEditorLine = 1;
  int lfCount = 0;        // LFs inside it, each a line end to an editor
};

struct LineLayout {
  std::vector<ProgramLine> lines;  // at most six, the last perhaps without an end
  std::size_t crLf = 0;
  std::size_t lonelyCr = 0;
  std::size_t lonelyLf = 0;
  bool ctrlZ = false;      // a Ctrl-Z ended the text before line 6 was over
  std::size_t controlBytes = 0;
};

// The same rule as the reader's: CR or CR LF ends a line, a LF alone does not.
LineLayout LayOutLines(std::string_view bytes) {
  LineLayout layout;
  int editorLine = 1;
  std::size_t start = 0;
  std::size_t i = 0;
  auto endLine = [&](std::size_t end) {
    ProgramLine line{bytes.substr(start, end - start), editorLine, 0};
    line.lfCount = static_cast<int>(std::count(line.text.begin(), line.text.end(), kLf));
    editorLine += line.lfCount + 1;
    layout.lines.push_back(line);
  };
  for (; i < bytes.size() && layout.lines.size() < StationReader::kLineCount; ++i) {
    const char c = bytes[i];
    if (c == kCtrlZ) {
      layout.ctrlZ = true;
      break;
    }
    if (c == kCr) {
      endLine(i);
      // The LF of a CR LF is consumed here together with its CR. Left to the next round it would
      // count as a lone LF and begin the following line.
      if (i + 1 < bytes.size() && bytes[i + 1] == kLf) {
        ++layout.crLf;
        ++i;
      } else {
        ++layout.lonelyCr;
      }
      // Set after the possible step over the LF, so the next line starts behind the whole line
      // end.
      start = i + 1;
    } else if (c == kLf) {
      // The line goes on: the LF stays inside its text and endLine counts it there.
      ++layout.lonelyLf;
    } else if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127) {
      // A tab passes as text, and the unsigned comparison keeps bytes from 128 up out of the
      // count.
      ++layout.controlBytes;
    }
  }
  // Text after the last line end is a line of its own, but a file that stops right at a line end
  // gets no empty extra one: "A\r\n" is one line.
  if (layout.lines.size() < StationReader::kLineCount && start < i) endLine(i);
  return layout;
}

// --- the warnings ---

class Checker {
 public:
  // Both readings are finished before a check runs. DescribeReading and WarnOfLocator use the
  // station set here without testing for it.
  Checker(std::string_view bytes, bool cutShort) : cutShort_(cutShort), layout_(LayOutLines(bytes)) {
    reader_.Feed(bytes);
    check_.station = reader_.Finish();
  }

  // Can run once, as it moves the result out. The order of the calls is the order of the warnings,
  // and Headline shows the first: line ends lead because they can explain the fields that come out
  // wrong after them.
  StationCheck Run() {
    DescribeReading();
    WarnOfLineEnds();
    WarnOfMissingLines();
    WarnOfCutFields();
    WarnOfNumber(kLatitudeLine, "latitude");
    WarnOfNumber(kLongitudeLine, "longitude");
    WarnOfRange();
    WarnOfLocator();
    WarnOfControlBytes();
    // A large file whose six lines end within the part looked at gets no warning, because what
    // lies behind them does not matter.
    if (cutShort_ && reader_.CurrentLine() <= StationReader::kLineCount) {
      Warn("the file is over " + std::to_string(kLookedAtBytes / 1024 / 1024) + " MB before its sixth line ends",
           "a station file has six short lines; this one was looked at only so far.");
    }
    // Set last, once all the checks have had their chance to add a warning. A verdict of kWarnings
    // therefore means that the list is not empty, which Headline relies on.
    check_.verdict = check_.warnings.empty() ? StationVerdict::kClean : StationVerdict::kWarnings;
    return std::move(check_);
  }

 private:
  const std::string& Field(int line) const { return reader_.Field(line); }
  // The number with the sign as written in the file, so a longitude is West positive here, unlike
  // the one in check_.station. Text that is no number gives 0.
  double FieldValue(int line) const { return StationFieldNumber(Field(line)); }
  bool HasLine(int line) const { return layout_.lines.size() >= static_cast<std::size_t>(line); }
  // A lone LF joins lines and moves the later ones up, so complaints about a missing line, a
  // number or the locator would name the wrong cause. Those checks stay silent while this holds.
  bool HasLineEndProblem() const { return layout_.lonelyLf > 0; }

  void Warn(std::string summary, std::string detail) {
    check_.warnings.push_back({std::move(summary), std::move(detail)});
  }

  // Shows the fields as text beside the values read from them, so that a slip can be seen even
  // when no warning fits. Where the latitude is beyond a pole there is no locator, and the text
  // says so.
  void DescribeReading() {
    const HomeStation& home = *check_.station;
    check_.reading.push_back("line 3, the locator text: " + Quoted(home.locatorText));
    check_.reading.push_back("line 4, the latitude: " + Quoted(Field(kLatitudeLine)) + ", read as " +
                             LatitudeWords(home.position.latitude));
    check_.reading.push_back("line 5, the longitude (West positive, East negative): " +
                             Quoted(Field(kLongitudeLine)) + ", read as " + LongitudeWords(home.position.longitude));
    const std::optional<std::string> locator = LocatorOfPosition(home.position.longitude, home.position.latitude);
    check_.reading.push_back("the position: " + PositionWords(home.position.longitude, home.position.latitude) +
                             (locator ? ", in locator " + *locator : ", off the locator grid"));
  }

  void WarnOfLineEnds() {
    if (!HasLineEndProblem()) return;
    const std::string fix =
        " Write the file with CR LF line ends: korvalinde-station writes it anew, unix2dos converts it.";
    // Without a CR there is not one line end for the program, so the file is described as a whole.
    // With a mixture, the loop below names the lines that were joined.
    if (layout_.crLf + layout_.lonelyCr == 0) {
      Warn("the lines end with LF alone, as Linux editors write them",
           "the program ends a line only at CR or CR LF, as DOS editors wrote them, so it reads the whole file "
           "as one line, its line 1 (the call sign): it finds no locator, and latitude and longitude read as 0." +
               fix);
      return;
    }
    std::string joined;
    for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
      const ProgramLine& line = layout_.lines[i];
      if (line.lfCount == 0) continue;
      const int number = static_cast<int>(i) + 1;
      joined += (joined.empty() ? "" : "; ") + std::string("lines ") + std::to_string(line.firstEditorLine) +
                " to " + std::to_string(line.firstEditorLine + line.lfCount) + " of the file as one line, its line " +
                std::to_string(number) + " (" + LineName(number) + ")";
    }
    Warn("some lines end with LF alone, others with CR LF",
         "the program ends a line only at CR or CR LF, so it reads " + joined +
             ", and every line after moves up." + fix);
  }

  void WarnOfMissingLines() {
    // Five lines are enough, since the sixth is not used.
    if (HasLineEndProblem() || HasLine(kLongitudeLine)) return;
    const std::size_t count = layout_.lines.size();
    const std::string ending = layout_.ctrlZ ? " (a Ctrl-Z ends the text there)" : "";
    // Also the case of a file that begins with Ctrl-Z.
    if (count == 0) {
      Warn("the file is empty" + ending,
           "the program finds no locator and reads latitude and longitude as 0: a station at 0 N 0 E.");
      return;
    }
    Warn("the file has only " + Plural(count, "line") + ending,
         "the program reads the missing lines as empty, and an empty latitude or longitude as 0.");
  }

  void WarnOfCutFields() {
    for (const int line : {kLocatorLine, kLatitudeLine, kLongitudeLine}) {
      if (!HasLine(line)) continue;
      const ProgramLine& raw = layout_.lines[static_cast<std::size_t>(line - 1)];
      const std::size_t width = StationReader::kFieldWidths[static_cast<std::size_t>(line - 1)];
      // A line with LFs inside is too long because lines were joined, and WarnOfLineEnds has told
      // that already.
      if (raw.lfCount > 0 || raw.text.size() <= width) continue;
      // Blanks beyond the width are cut off without loss, so they are no reason to warn.
      if (raw.text.find_first_not_of(' ', width) == std::string_view::npos) continue;
      Warn("line " + std::to_string(line) + " (" + LineName(line) + ") is longer than its " + std::to_string(width) +
               " characters",
           "the program reads only " + Quoted(Field(line)) + " of " + Quoted(raw.text) + ".");
    }
  }

  // "0", "-0.0", ".0e5" and the like: a zero as meant, not a slip.
  static bool IsWrittenZero(std::string_view field) {
    // A value of 0 comes both from a real zero and from text that is no number, and this tells
    // them apart by the characters used. "-0.0" passes, while "O" with the letter fails. Leading
    // blanks alone are skipped: "0 " fails because a blank after the number spoils it for the
    // program.
    const std::size_t start = field.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    const std::string_view text = field.substr(start);
    return text.find('0') != std::string_view::npos && text.find_first_not_of("+-.0eE") == std::string_view::npos;
  }

  void WarnOfNumber(int line, const std::string& what) {
    // WarnOfMissingLines has spoken for a line that is not there.
    if (!HasLine(line) || HasLineEndProblem()) return;
    const std::string& field = Field(line);
    if (field.find_first_not_of(' ') == std::string::npos) {
      Warn("line " + std::to_string(line) + " (the " + what + ") is empty",
           "the program reads an empty " + what + " as 0.");
      return;
    }
    // A value other than 0 proves that the field was understood, so the spelling needs a look for
    // 0 alone.
    if (FieldValue(line) != 0 || IsWrittenZero(field)) return;
    Warn("the " + what + " " + Quoted(field) + " on line " + std::to_string(line) + " reads as 0",
         "the program takes a field as a number only when it holds the number alone: blanks before it, a sign, "
         "digits with a point '.', perhaps an exponent; no letter such as N or E, no comma, no blank after it. "
         "Anything else reads as 0.");
  }

  // Tests the numbers as the file has them, so that a message shows what the user wrote. Missing
  // or unreadable fields count as 0 and pass; other checks deal with them.
  void WarnOfRange() {
    const double latitude = FieldValue(kLatitudeLine);
    const double longitude = FieldValue(kLongitudeLine);
    if (std::fabs(latitude) > 90) {
      Warn("the latitude " + Degrees(latitude) + " lies beyond a pole", "a latitude runs from -90 to 90 degrees.");
    }
    if (std::fabs(longitude) > 180) {
      Warn("the longitude " + Degrees(longitude) + " lies beyond 180 degrees",
           "a longitude runs from 180 degrees West (180) to 180 degrees East (-180).");
    }
  }

  void WarnOfControlBytes() {
    if (layout_.controlBytes == 0) return;
    Warn("the file holds " + Plural(layout_.controlBytes, "control character") + " in its first six lines",
         "a station file is plain text; is this one?");
  }

  // Defined further down, behind the grid types and functions it uses.
  void WarnOfLocator();

  bool cutShort_;
  LineLayout layout_;
  StationReader reader_;
  StationCheck check_;
};

// --- the locator on line 3 against the numbers ---

struct GridCell {
  // Columns count eastward from 180 degrees West and rows northward from the South Pole, both from
  // 0 to 4319.
  int column = 0;
  int row = 0;
};

std::optional<GridCell> CellOf(double longitudeEast, double latitude) {
  // Must come before the casts below, because turning an infinity or a NaN into an int is
  // undefined. A longitude out of range is folded instead, but a latitude beyond a pole has no
  // cell.
  if (!std::isfinite(longitudeEast) || !std::isfinite(latitude) || latitude < -90 || latitude > 90) {
    return std::nullopt;
  }
  // Twelve columns to a degree and 24 rows: 13.4 East gives 193.4 * 12 = 2320.8, column 2320, and
  // 52.5 North gives 142.5 * 24 = 3420, row 3420.
  const double x = (SignedLongitude(longitudeEast) + 180) * 24 / 2;
  const double y = (latitude + 90) * 24;
  // Longitude 180 and latitude 90 come out as exactly 4320, one past the grid, and are put into
  // the last column or row.
  return GridCell{std::clamp(static_cast<int>(std::floor(x)), 0, kGridColumns - 1),
                  std::clamp(static_cast<int>(std::floor(y)), 0, kGridRows - 1)};
}

// The subsquares a locator of 2, 4 or 6 characters covers, in any letter case.
struct GridArea {
  // The south-west corner; the area reaches `size` subsquares east and north from it.
  GridCell first;
  int size = 1;  // subsquares each way
  std::string text;
};

// Gives nothing for text that is no locator of these lengths, which WarnOfLocator takes as nothing
// to compare.
std::optional<GridArea> AreaOfLocator(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text = text.substr(start, text.find_last_not_of(' ') - start + 1);
  const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  std::string locator;
  for (const char c : text) locator += upper(c);
  const auto within = [](char c, char low, char high) { return c >= low && c <= high; };
  if (locator.size() != 2 && locator.size() != 4 && locator.size() != 6) return std::nullopt;
  if (!within(locator[0], 'A', 'R') || !within(locator[1], 'A', 'R')) return std::nullopt;
  // One field is 10 squares of 24 subsquares, hence 240, and a longer locator narrows the area
  // step by step. JO62 starts at column 9 * 240 + 6 * 24 = 2304 and row 14 * 240 + 2 * 24 = 3408,
  // with size 24.
  GridArea area{{(locator[0] - 'A') * 240, (locator[1] - 'A') * 240}, 240, locator};
  if (locator.size() >= 4) {
    if (!within(locator[2], '0', '9') || !within(locator[3], '0', '9')) return std::nullopt;
    area.first.column += (locator[2] - '0') * 24;
    area.first.row += (locator[3] - '0') * 24;
    area.size = 24;
  }
  if (locator.size() == 6) {
    if (!within(locator[4], 'A', 'X') || !within(locator[5], 'A', 'X')) return std::nullopt;
    area.first.column += locator[4] - 'A';
    area.first.row += locator[5] - 'A';
    area.size = 1;
  }
  return area;
}

// Subsquares from `cell` to the nearest of `area`, the longitude going round.
int SubsquaresApart(const GridArea& area, GridCell cell) {
  // Zero inside the range, otherwise the steps to its nearer edge.
  const auto gap = [](int value, int first, int size) {
    if (value >= first && value < first + size) return 0;
    return value < first ? first - value : value - (first + size - 1);
  };
  int columns = gap(cell.column, area.first.column, area.size);
  // The same gap measured the other way round the globe. From column 4319 to an area at column 0
  // with size 1 the direct gap is 4319, but 4319 - 4320 = -1 is one step away.
  const int around = gap(cell.column + (cell.column < area.first.column ? kGridColumns : -kGridColumns),
                         area.first.column, area.size);
  columns = std::min(columns, around);
  // The larger of the two directions counts, so a diagonal neighbor is 1 apart. Rows do not go
  // round at the poles.
  return std::max(columns, gap(cell.row, area.first.row, area.size));
}

GeoPoint CentreOf(const GridArea& area) {
  // Reverses the arithmetic of CellOf for the middle of the area: JO62 gives (2304 + 12) * 2 / 24
  // - 180 = 13 East and (3408 + 12) / 24 - 90 = 52.5 North. Dividing by 2.0 keeps the half of a
  // single subsquare.
  const double east = (area.first.column + area.size / 2.0) * 2 / 24 - 180;
  const double north = (area.first.row + area.size / 2.0) / 24 - 90;
  return {east < 0 ? east + 360 : east, north};
}

// Tells when locator and numbers disagree, then tries the usual mix-ups to see whether one of them
// would bring the two together.
void Checker::WarnOfLocator() {
  if (HasLineEndProblem() || !HasLine(kLocatorLine)) return;
  const std::optional<GridArea> area = AreaOfLocator(check_.station->locatorText);
  if (!area) return;
  const GeoPoint position = check_.station->position;
  const std::optional<GridCell> cell = CellOf(position.longitude, position.latitude);
  // A neighboring subsquare still agrees, which leaves room for rounded numbers near an edge. A
  // position without a cell goes on, since swapped numbers can put a longitude where the latitude
  // belongs.
  if (cell && SubsquaresApart(*area, *cell) <= 1) return;

  // The file's numbers as written: latitude North positive, longitude West positive.
  const double latitude = FieldValue(kLatitudeLine);
  const double west = FieldValue(kLongitudeLine);
  struct Cause {
    double east;
    double north;
    std::string words;
  };
  const std::string eastPositive =
      west > 0 ? "East written positive: the file counts West positive and East negative, so " + Degrees(west) +
                     " East is " + Degrees(-west) + " on line 5"
               : "West written negative: the file counts West positive, so " + Degrees(-west) + " West is " +
                     Degrees(-west) + " on line 5";
  const std::array<Cause, 3> causes = {{
      {west, latitude, eastPositive},
      {-latitude, west, "latitude and longitude swapped: line 4 holds the latitude, line 5 the longitude"},
      {latitude, west,
       "latitude and longitude swapped, and East written positive: line 4 holds the latitude, line 5 the "
       "longitude, West positive and East negative"},
  }};
  std::string likely = "the locator or the numbers are wrong";
  // The first match wins, so the single mistakes stand before the double one.
  for (const Cause& cause : causes) {
    const std::optional<GridCell> meant = CellOf(cause.east, cause.north);
    if (meant && SubsquaresApart(*area, *meant) <= 1) {
      likely = cause.words;
      break;
    }
  }
  const std::optional<std::string> found = LocatorOfPosition(position.longitude, position.latitude);
  std::string where = "the numbers put the station at " + PositionWords(position.longitude, position.latitude);
  if (found && std::isfinite(position.longitude) && std::isfinite(position.latitude)) {
    // Folds the longitude and lifts a negative one by 360 to match the form CentreOf returns: -370
    // becomes -10, then 350. The distance runs from the middle of the locator's area, so for a
    // short locator it is a rough figure.
    const double km = ComputePath(CentreOf(*area), GeoPoint{SignedLongitude(position.longitude) < 0
                                                                ? SignedLongitude(position.longitude) + 360
                                                                : SignedLongitude(position.longitude),
                                                            position.latitude})
                          .distanceKm;
    where += ", in " + *found + ", about " + std::to_string(static_cast<long>(std::lround(km))) + " km from " +
             area->text;
  }
  Warn("the locator " + area->text + " on line 3 and the numbers disagree",
       where + ". Likely cause: " + likely + ".");
}

std::string VerdictWords(const StationCheck& check) {
  switch (check.verdict) {
    case StationVerdict::kClean:
      return "The program reads what the file seems to mean.";
    case StationVerdict::kWarnings:
      return "The program reads something else than the file seems to mean: " +
             Plural(check.warnings.size(), "warning") + ".";
    case StationVerdict::kUnreadable:
      break;
  }
  return "The program cannot read it and stops at the start.";
}

// Used for a file that cannot be read as well as for one with warnings. The upper-case words in
// the command are for the user to fill in.
std::string FixWords(const StationCheck& check) {
  const std::string folder = check.directory.empty() ? std::string(".") : check.directory;
  // A folder without a name (the current one, removed) is no word for the command:
  // it writes into the current directory without one.
  const bool named = folder != Disk::kUnnamedDirectory;
  // With warnings or a dangling link something already bears the name, so the command gets
  // --force; for a file that is simply missing it goes without.
  const std::string command = "korvalinde-station YOUR-LOCATOR --call YOUR-CALL --place YOUR-PLACE" +
                              std::string(check.verdict == StationVerdict::kWarnings || check.danglingLink
                                              ? " --force"
                                              : "") +
                              (named ? " " + ShellWord(folder) : std::string());
  return "The program reads STATION.DAT from " + (named ? "the folder " + folder : folder) +
         "\nA command that writes one there:\n  " + command + "\n";
}

std::string ProblemFor(const StationFileReading& reading, const std::string& name, const std::string& folder) {
  const std::string report =
      RuntimeErrorReport(RuntimeErrorCode(reading.failure.error), RuntimeErrorLocation(reading));
  // The report loses its last two characters and must be at least that long. Headline and
  // CheckStationFile search the problem text for ": the program stops", so a change of these words
  // has to be made there too.
  const std::string stop = "the program stops at once with \"" + report.substr(0, report.size() - 2) + "\"";
  if (reading.failure.error == DosError::kFileNotFound) return "no " + name + " in " + folder + ": " + stop;
  return name + " in " + folder + " cannot be read (" + reading.failure.reason + "): " + stop;
}

}  // namespace

std::optional<std::string> LocatorOfPosition(double longitudeEast, double latitude) {
  const std::optional<GridCell> cell = CellOf(longitudeEast, latitude);
  if (!cell) return std::nullopt;
  std::string locator(6, ' ');
  // Splits the cell into letters and digits from coarse to fine. Column 2320 and row 3420 give J
  // and O (9 and 14), then 6 and 2 (96 and 142 modulo 10), then Q and M (16 and 12): JO62QM.
  locator[0] = static_cast<char>('A' + cell->column / 240);
  locator[1] = static_cast<char>('A' + cell->row / 240);
  locator[2] = static_cast<char>('0' + cell->column / 24 % 10);
  locator[3] = static_cast<char>('0' + cell->row / 24 % 10);
  locator[4] = static_cast<char>('A' + cell->column % 24);
  locator[5] = static_cast<char>('A' + cell->row % 24);
  return locator;
}

std::string StationCheck::Headline() const {
  // Keeps what is wrong with the file and drops the program's own error report, which Text shows
  // in full.
  if (verdict == StationVerdict::kUnreadable) return problem.substr(0, problem.find(": the program stops"));
  const std::string name = fileName.empty() ? std::string(kStationFileName) : fileName;
  if (verdict == StationVerdict::kWarnings) {
    const std::string more = warnings.size() > 1 ? " (and " + Plural(warnings.size() - 1, "more warning") + ")" : "";
    return name + ": " + warnings.front().summary + more;
  }
  // A result that gets here needs its station set, as CheckStationText does.
  const GeoPoint position = station->position;
  const std::optional<std::string> locator = LocatorOfPosition(position.longitude, position.latitude);
  return name + ": " + PositionWords(position.longitude, position.latitude) +
         (locator ? ", locator " + *locator : "");
}

// An unreadable file has no reading to list, so its text is the problem, the verdict and the
// remedy. Otherwise the reading comes first, and a remedy follows if there were warnings.
std::string StationCheck::Text() const {
  std::string text;
  if (verdict == StationVerdict::kUnreadable) {
    text = problem + "\n" + VerdictWords(*this) + "\n";
    return text + FixWords(*this);
  }
  const std::string name = fileName.empty() ? std::string(kStationFileName) : fileName;
  text = name + (directory.empty() ? "" : " in " + directory) + ", as the program reads it:\n";
  for (const std::string& line : reading) text += "  " + line + "\n";
  for (const StationWarning& warning : warnings) text += "Warning: " + warning.summary + ": " + warning.detail + "\n";
  text += VerdictWords(*this) + "\n";
  if (verdict == StationVerdict::kWarnings) text += FixWords(*this);
  return text;
}

// A text of exactly the limit counts as whole; one byte more marks it as cut short. The file name
// and directory stay empty for the caller to fill in.
StationCheck CheckStationText(std::string_view bytes) {
  const bool cutShort = bytes.size() > kLookedAtBytes;
  return Checker(bytes.substr(0, std::min(bytes.size(), kLookedAtBytes)), cutShort).Run();
}

StationCheck CheckStationFile(const std::string& directory, const std::string& name) {
  Disk disk(directory);
  StationCheck check;
  check.fileName = name;
  check.directory = disk.DirectoryName();
  // First as the program reads it, for whether it can, and then its bytes, to tell why
  // it reads what it reads.
  const StationFileReading reading = ReadStationFileFrom(disk, name);
  if (!reading.station) {
    check.verdict = StationVerdict::kUnreadable;
    check.problem = ProblemFor(reading, name, check.directory);
    // The writer takes a link's name as there, so the command it is told needs --force.
    if (reading.failure.error == DosError::kFileNotFound && disk.IsDanglingLink(name)) {
      check.danglingLink = true;
      check.problem = name + " in " + check.directory + " is a symbolic link to a file that is not there" +
                      check.problem.substr(check.problem.find(": the program stops"));
    }
    return check;
  }
  int handle = 0;
  std::string hostName;
  std::string bytes(kLookedAtBytes + 1, '\0');  // one byte more tells that the file goes on
  std::size_t have = 0;
  if (disk.Open(name, handle, hostName).ok()) {
    // Starts at 1 so that the loop is entered. A read may bring fewer bytes than asked for, so
    // reading goes on until the buffer is full, a read brings nothing or one fails.
    std::size_t count = 1;
    while (have < bytes.size() && count != 0 &&
           disk.Read(handle, std::span<char>(bytes.data() + have, bytes.size() - have), count).ok()) {
      have += count;
    }
    disk.Close(handle);
  }
  // Cuts off the unused zero bytes, which would otherwise be counted as control characters.
  bytes.resize(have);
  // Saved because the next line replaces the whole result, directory included.
  const std::string folder = check.directory;
  check = CheckStationText(bytes);
  check.fileName = reading.hostName;
  check.directory = folder;
  return check;
}

}  // namespace korvalinde
