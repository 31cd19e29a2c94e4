#pragma once
// The text-mode start-up: the colour scheme of the display and the title screen with
// its any-key prompt, shown before graphics is opened.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvalinde {

class Console;
class Machine;

// How the text scheme treats a video mode: 1 to 4 and 9 are colour, 5, 7, 8 and 10
// monochrome, every other mode (0 among them) neither.
enum class DisplayClass { kColour, kMonochrome, kNeither };
DisplayClass DisplayClassOf(std::uint8_t videoMode);

// Clears the screen; on a colour display then white on blue, on a monochrome one
// white on black, each cleared again. Any other display keeps its attribute.
void SetTextScheme(Console& console);

// Yellow on blue on a colour display, white on black on a monochrome one; no clearing.
void SetTitleColours(Console& console);

// The green title screen with the banner, the credits and " Beliebige Taste ... ";
// returns after one key code and leaves the screen black with white text (0x0F).
void ShowTitleScreen(Machine& machine);

// The banner's five rows of 57 characters and the five credit lines of 56, in code
// page 437.
const std::array<std::string, 5>& TitleBanner();
const std::array<std::string_view, 5>& TitleCredits();

}  // namespace korvalinde
