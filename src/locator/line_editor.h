#pragma once

#include <string>
#include <string_view>

namespace korvalinde {

class Graphics;
class Keyboard;

// A one-line text field at (fieldX, fieldY) of the current viewport, edited in
// insert mode until Enter; returns the first six characters of the field.
std::string EditLine(Graphics& graphics, Keyboard& keyboard, int fieldX, int fieldY,
                       int fieldLength, std::string_view initialText);

}  // namespace korvalinde
