// KORVALINDE in a web page: the emulated PC in colour text mode 3 with the adapter
// the page chose. The page's script starts a run and is told its exit status.

#include <emscripten.h>

#include <string>

#include "control/program_driver.h"
#include "pc/adapter_names.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_screen_text.h"

extern "C" {

// Runs the program once on a fresh machine whose disk is `directory` of the page's
// file system; an unknown adapter name is VGA. The last screen stays on the canvas.
EMSCRIPTEN_KEEPALIVE int korvalinde_run(const char* adapterName, const char* directory) {
  using namespace korvalinde;
  const int adapter = AdapterByName(adapterName).value_or(VGA);
  WebHost host;
  WebScreenText screenText;
  Machine machine(host,
                  MachineConfig{.adapter = adapter, .videoMode = 3, .textRows = 25, .currentDirectory = directory},
                  &screenText);
  const int status = RunProgram(machine);
  host.StopTone();
  host.Present(machine.video());
  return status;
}

// The adapter names, blank-separated, in the order they are offered.
EMSCRIPTEN_KEEPALIVE const char* korvalinde_adapter_names() {
  static const std::string names = [] {
    std::string text;
    for (const korvalinde::AdapterName& entry : korvalinde::AdapterNames()) {
      if (!text.empty()) text += ' ';
      text += entry.name;
    }
    return text;
  }();
  return names.c_str();
}

}  // extern "C"
