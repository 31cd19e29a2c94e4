#pragma once

#include <filesystem>
#include <string>

#include "platform/video.h"

namespace korvalinde {

// Writes `image` as an 8-bit RGB PNG. Returns false and says why in `error` when the
// file cannot be written.
bool WritePng(const ScreenImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace korvalinde
