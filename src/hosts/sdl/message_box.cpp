/*
 * Breaks a dialog's text to a fixed width in bytes, hands it to SDL's message box with each
 * button's index as its id, and turns the answer back into an index.
 */
#include "hosts/sdl/message_box.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace korvalinde {
namespace {

// SDL's X11 dialog does not wrap its text: a line is as wide as it is long.
constexpr std::size_t kDialogColumns = 76;

std::string WrapLine(const std::string& line, std::size_t width) {
  // A line of blanks only gives npos here, so all of it counts as indent and comes back unchanged.
  const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
  std::string wrapped;
  std::string current = line.substr(0, indent);
  std::istringstream words(line.substr(indent));
  for (std::string word; words >> word;) {
    // At width 10, "  aaaa bbbb" would need 6 + 1 + 4 = 11, so "    bbbb" starts a new line; an
    // overlong word stays whole.
    if (current.size() > indent && current.size() + 1 + word.size() > width) {
      wrapped += current + "\n";
      current = std::string(indent + 2, ' ');
    }
    if (current.size() > indent && current.back() != ' ') current += ' ';
    current += word;
  }
  return wrapped + current;
}

}  // namespace

std::string WrapLines(const std::string& text, std::size_t width) {
  std::string wrapped;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) wrapped += WrapLine(line, width) + "\n";
  return wrapped;
}

std::optional<int> ShowDialog(const Dialog& dialog) {
  const int count = static_cast<int>(dialog.buttons.size());
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (int i = 0; i < count; ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // A single button gets both flags, so Enter and Escape both choose it.
    if (i == count - 1) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, i, dialog.buttons[static_cast<std::size_t>(i)].c_str()});
  }
  // Must outlive the call below, which reads it through a bare pointer.
  const std::string text = WrapLines(dialog.text, kDialogColumns);
  const SDL_MessageBoxData data{SDL_MESSAGEBOX_WARNING, nullptr, dialog.title.c_str(), text.c_str(), count,
                                buttons.data(), nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return std::nullopt;
  return chosen >= 0 && chosen < count ? chosen : count - 1;
}

}  // namespace korvalinde
