#include "control/title_screen.h"

#include <cstddef>
#include <optional>
#include <stdexcept>

#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace korvalinde {
namespace {

constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kWhiteOnBlack = 0x0F;
constexpr std::uint8_t kBlackOnGrey = 0x70;
constexpr int kGreen = 2;
constexpr int kBlack = 0;
constexpr int kBrightWhite = 15;

constexpr std::string_view kPrompt = " Beliebige Taste ... ";

// KORVALIN in the double-line box characters, as the screen shows it. The glyphs
// start in columns 3, 10, 17, 24, 31, 38, 45 and 51.
constexpr std::array<std::string_view, 5> kBannerPicture = {
    "  ║  ╔╝  ╔═══╗  ╔═══╗  ║   ║  ╔═══╗  ║      ══╦══ ╔╗  ║  ",
    "  ║ ╔╝   ║   ║  ║   ║  ║   ║  ║   ║  ║        ║   ║╚╗ ║  ",
    "  ╠═╣    ║   ║  ╠═╦═╝  ║   ║  ╠═══╣  ║        ║   ║ ╚╗║  ",
    "  ║ ╚╗   ║   ║  ║ ╚╗   ╚╗ ╔╝  ║   ║  ║        ║   ║  ╚╣  ",
    "  ║  ╚╗  ╚═══╝  ║  ║    ╚═╝   ╩   ╩  ╚════  ══╩══ ╩   ╩  ",
};

constexpr std::array<std::string_view, 5> kCredits = {
    "KORVALINDE 1.0 - Locator, QRB und Richtung auf der Karte",
    "MIT-Lizenz: Nutzung frei auf eigene Gefahr, ohne Gewaehr",
    "Weitergabe, auch geaendert und verkauft, mit Lizenztext ",
    "Wer das Programm mag, schickt eine QSL oder ein paar DM ",
    " an: OV Korvalinde, Postfach 47 11, D-9999 Musterstadt  ",
};

constexpr bool AllOfLength(const std::array<std::string_view, 5>& lines, std::size_t length) {
  for (const std::string_view line : lines) {
    if (line.size() != length) return false;
  }
  return true;
}
static_assert(AllOfLength(kCredits, 56), "every credit line fills 56 columns");

// The picture is UTF-8 for the reader; the screen takes code page 437. Unlike typed
// text and key scripts, nothing here comes from outside: a bad byte is a fault of
// the build, never skipped.
std::string PictureToCp437(std::string_view picture) {
  std::string cp437;
  for (std::size_t i = 0; i < picture.size();) {
    std::size_t length = 0;
    const std::optional<char32_t> point = DecodeUtf8(picture.substr(i), length);
    const std::optional<std::uint8_t> code = point ? UnicodeToCp437(*point) : std::nullopt;
    if (!code) throw std::logic_error("banner character outside code page 437");
    cp437 += static_cast<char>(*code);
    i += length;
  }
  return cp437;
}

}  // namespace

DisplayClass DisplayClassOf(std::uint8_t videoMode) {
  switch (videoMode) {
    case 1: case 2: case 3: case 4: case 9:
      return DisplayClass::kColour;
    case 5: case 7: case 8: case 10:
      return DisplayClass::kMonochrome;
    default:
      return DisplayClass::kNeither;
  }
}

void SetTextScheme(Console& console) {
  console.ClearScreen();
  switch (DisplayClassOf(console.QueryVideoMode())) {
    case DisplayClass::kColour:
      console.SetTextAttribute(kWhiteOnBlue);
      console.ClearScreen();
      break;
    case DisplayClass::kMonochrome:
      console.SetTextAttribute(kWhiteOnBlack);
      console.ClearScreen();
      break;
    case DisplayClass::kNeither:
      break;
  }
}

void SetTitleColours(Console& console) {
  switch (DisplayClassOf(console.QueryVideoMode())) {
    case DisplayClass::kColour:
      console.SetTextAttribute(kYellowOnBlue);
      break;
    case DisplayClass::kMonochrome:
      console.SetTextAttribute(kWhiteOnBlack);
      break;
    case DisplayClass::kNeither:
      break;
  }
}

// The positions are those of an 80 x 25 screen. On a 40-column screen the window
// does not fit, the whole screen stays the window and the banner wraps at its edge;
// on a taller screen the prompt still stands on row 25.
void ShowTitleScreen(Machine& machine) {
  Console& console = machine.console();
  console.SetTextBackground(kGreen);
  console.ClearScreen();
  console.SetWindow(13, 7, 76, 25);
  SetTitleColours(console);
  for (const std::string& row : TitleBanner()) {
    console.WriteText(row);
    console.WriteLine();
  }
  for (int i = 0; i < 5; ++i) console.WriteLine();
  for (const std::string_view line : kCredits) {
    console.WriteText(line);
    console.WriteLine();
  }
  console.SetWindow(1, 1, 80, 25);
  console.SetTextAttribute(kBlackOnGrey);
  console.MoveCursor(30, 25);
  console.WriteText(kPrompt);
  // One code only: the second code of a two-code key stays for the locator field.
  machine.keyboard().ReadKeyCode();
  console.SetTextBackground(kBlack);
  console.SetTextForeground(kBrightWhite);
  console.ClearScreen();
}

const std::array<std::string, 5>& TitleBanner() {
  static const std::array<std::string, 5> banner = [] {
    std::array<std::string, 5> rows;
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = PictureToCp437(kBannerPicture[i]);
    return rows;
  }();
  return banner;
}

const std::array<std::string_view, 5>& TitleCredits() { return kCredits; }

}  // namespace korvalinde
