#pragma once
// A desktop dialog for what the user of a desktop menu would otherwise never see:
// SDL's own message box, shown without a window of the program's and before or
// after SDL runs. No SDL type shows here.

#include <optional>
#include <string>
#include <vector>

namespace korvalinde {

struct Dialog {
  std::string title;
  std::string text;                  // lines ended by '\n'; long ones are wrapped
  std::vector<std::string> buttons;  // the first is Enter's, the last Escape's
};

// Shows `dialog` and waits for a button. The chosen button's index (closing the
// dialog counts as the last button), or nothing when no dialog could be shown,
// as without a display.
std::optional<int> ShowDialog(const Dialog& dialog);

// `text` with every line longer than `width` broken at blanks, the continuation
// lines indented as the line they continue.
std::string WrapLines(const std::string& text, std::size_t width);

}  // namespace korvalinde
