/*
 * Passes each drawn text, cleared area and new graphics mode straight on to the page's script and
 * keeps no state here.
 */
#include "hosts/web/web_screen_text.h"

#include <emscripten.h>

#include <string>

#include "pc/cp437.h"

namespace korvalinde {
namespace {

// The page's side: Module.korvalindeHost.screenText.
EM_JS(void, TextDrawn, (int x, int y, int color, const char* text), {
  Module.korvalindeHost.screenText.text(x, y, color, UTF8ToString(text));
});

EM_JS(void, AreaCleared, (int x1, int y1, int x2, int y2), {
  Module.korvalindeHost.screenText.clear(x1, y1, x2, y2);
});

EM_JS(void, GraphicsModeSet, (), { Module.korvalindeHost.screenText.graphicsMode(); });

}  // namespace

// `s` is in code page 437. The converted string is a temporary that lives until the call ends, by
// when UTF8ToString has copied it.
void WebScreenText::OnText(int x, int y, int color, std::string_view s) {
  TextDrawn(x, y, color, Cp437ToUtf8(s).c_str());
}

void WebScreenText::OnClear(int x1, int y1, int x2, int y2) { AreaCleared(x1, y1, x2, y2); }

void WebScreenText::OnGraphMode(int /*driver*/, int /*mode*/, int /*width*/, int /*height*/) { GraphicsModeSet(); }

}  // namespace korvalinde
