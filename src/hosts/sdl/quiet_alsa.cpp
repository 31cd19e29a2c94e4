#include "hosts/sdl/quiet_alsa.h"

#include <alsa/asoundlib.h>

namespace korvalinde {
namespace {

void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                     const char* /*fmt*/, ...) {}

}  // namespace

// SDL loads the same libasound, so the handler reaches its probing too.
QuietAlsa::QuietAlsa() { snd_lib_error_set_handler(IgnoreAlsaError); }

// Null brings back ALSA's own handler.
QuietAlsa::~QuietAlsa() { snd_lib_error_set_handler(nullptr); }

}  // namespace korvalinde
