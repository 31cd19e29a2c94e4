#include "locator/line_editor.h"

#include <algorithm>
#include <string>

#include "pc/graphics.h"
#include "pc/keyboard.h"

namespace korvalinde {
namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kExtendedPrefix = 0;
constexpr int kTextColor = 15;
constexpr int kEraseColor = 0;
constexpr std::size_t kResultLength = 6;

// One edit of a fixed-length field. Positions count from 1. The last position is
// never drawn after the start: every erase and redraw stops one short of it, so
// it keeps its blank and a character pushed onto it stays hidden.
class Field {
 public:
  Field(Graphics& graphics, int x, int y, int length, std::string_view initialText)
      : graphics_(graphics), x_(x), y_(y), length_(length), text_(initialText) {
    text_.resize(static_cast<std::size_t>(length_), ' ');
    underlineY_ = y_ + graphics_.TextHeight("A") + 2;
  }

  void DrawWhole() {
    graphics_.SetColor(kTextColor);
    graphics_.OutTextXY(x_, y_, text_);
  }

  void ShowCursor() { DrawCursor(kTextColor); }
  void HideCursor() { DrawCursor(kEraseColor); }

  // Also takes control codes such as Escape and Tab; only the visible positions
  // are redrawn.
  void Insert(char key) {
    Erase(cursor_, length_ - 1);
    text_.insert(text_.begin() + (cursor_ - 1), key);
    text_.resize(static_cast<std::size_t>(length_));
    Redraw(cursor_, length_ - 1);
    cursor_ = std::min(cursor_ + 1, length_);
  }

  // Enter goes through the same erase and redraw as an insertion, without
  // changing the text, and so leaves the text colour in force.
  void Confirm() {
    Erase(cursor_, length_ - 1);
    Redraw(cursor_, length_ - 1);
  }

  void Backspace() {
    if (cursor_ <= 1) return;
    Erase(cursor_ - 1, length_ - 1);
    RemoveAt(cursor_ - 1);
    --cursor_;
    Redraw(cursor_, length_ - 1);
  }

  void Delete() {
    Erase(cursor_, length_ - 1);
    RemoveAt(cursor_);
    Redraw(cursor_, length_ - 1);
  }

  void Left() {
    if (cursor_ > 1) --cursor_;
  }
  void Right() {
    if (cursor_ < length_) ++cursor_;
  }
  void Home() { cursor_ = 1; }
  void End() { cursor_ = length_; }

  std::string Result() const { return text_.substr(0, kResultLength); }

 private:
  // Left pixel of position p, measured with the font rather than assumed.
  int CellX(int p) const {
    const std::string_view text(text_);
    return x_ + graphics_.TextWidth(text.substr(0, static_cast<std::size_t>(p))) -
           graphics_.TextWidth(text.substr(static_cast<std::size_t>(p - 1), 1));
  }

  void DrawCursor(int color) {
    graphics_.SetColor(color);
    const int left = CellX(cursor_);
    const int width =
        graphics_.TextWidth(std::string_view(text_).substr(static_cast<std::size_t>(cursor_ - 1), 1));
    graphics_.Line(left, underlineY_, left + width, underlineY_);
  }

  // Overdrawing the same glyphs in the background colour removes them; no
  // rectangle is cleared, so nothing else in the viewport is touched.
  void Erase(int first, int last) { DrawPositions(first, last, kEraseColor); }
  void Redraw(int first, int last) { DrawPositions(first, last, kTextColor); }

  void DrawPositions(int first, int last, int color) {
    graphics_.SetColor(color);
    if (last < first) return;
    const std::string_view text(text_);
    graphics_.OutTextXY(
        CellX(first), y_,
        text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
  }

  void RemoveAt(int p) {
    text_.erase(static_cast<std::size_t>(p - 1), 1);
    text_.push_back(' ');
  }

  Graphics& graphics_;
  int x_;
  int y_;
  int length_;
  std::string text_;
  int underlineY_ = 0;
  int cursor_ = 1;
};

void HandleExtendedKey(Field& field, int scanCode) {
  switch (scanCode) {
    case scan::kLeft: field.Left(); break;
    case scan::kRight: field.Right(); break;
    case scan::kHome: field.Home(); break;
    case scan::kEnd: field.End(); break;
    case scan::kDelete: field.Delete(); break;
    default: break;  // function keys and the rest do nothing
  }
}

}  // namespace

std::string EditLine(Graphics& graphics, Keyboard& keyboard, int fieldX, int fieldY, int fieldLength,
                       std::string_view initialText) {
  // A field needs one position for the cursor to stand on.
  Field field(graphics, fieldX, fieldY, std::max(fieldLength, 1), initialText);
  field.DrawWhole();
  for (;;) {
    field.ShowCursor();
    const int key = keyboard.ReadKeyCode();
    field.HideCursor();
    if (key == kEnter) {
      field.Confirm();
      return field.Result();
    }
    if (key == kBackspace) {
      field.Backspace();
    } else if (key == kExtendedPrefix) {
      HandleExtendedKey(field, keyboard.ReadKeyCode());
    } else {
      field.Insert(static_cast<char>(key));
    }
  }
}

}  // namespace korvalinde
