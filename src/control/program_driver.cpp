/*
 * Runs a whole session: a text-mode start, then map cycles, then the return to text mode. Each
 * cycle opens graphics afresh and holds a loop of contacts, in which a locator is entered, its
 * path computed and shown, and a question decides whether another follows. The steps share one
 * ProgramState, filled in order: home station, screen, then target and path. A ProgramExit thrown
 * in a step unwinds to RunProgram, which turns it into the exit status.
 */
#include "control/program_driver.h"

#include <string_view>

#include "control/display_profile.h"
#include "control/title_screen.h"
#include "geometry/path.h"
#include "locator/locator_entry.h"
#include "map/map_drawing.h"
#include "panel/info_panel.h"
#include "panel/path_display.h"
#include "pc/machine.h"
#include "pc/program_exit.h"
#include "station/station_file.h"

namespace korvalinde {
namespace {

constexpr std::string_view kMoreLocatorsQuestion = "AVEZ VOUS D AUTRES LOC. ?";
constexpr std::string_view kRedrawQuestion = "REDESSINNER 1CARTE ?";

// The questions stand at design point (405, 156), x rounded.
void AskQuestion(Graphics& graphics, const DisplayProfile& profile, std::string_view question) {
  graphics.OutTextXY(PanelXRounded(405, profile), PanelY(156, profile), question);
}

}  // namespace

void BlankPanelArea(Graphics& graphics, const MapScreen& screen) {
  graphics.SetViewPort(PanelXRounded(403, screen.profile), PanelY(60, screen.profile), screen.largestColumn,
                       screen.largestRow, false);
  graphics.ClearViewPort();
  // The next question and panel are placed in whole-screen coordinates, so the panel's own
  // viewport must not outlast the clearing.
  graphics.SetViewPort(0, 0, screen.largestColumn, screen.largestRow, false);
}

namespace {

void StartUp(Machine& machine, ProgramState& state) {
  Console& console = machine.console();
  console.InitConsole();
  console.ClearScreen();
  SetTextScheme(console);
  ShowTitleScreen(machine);
  console.ClearScreen();
  state.home = ReadStationFile(machine.disk(), console);
  // A window closed while the file was read ends the program before the map.
  machine.keyboard().Poll();
}

}  // namespace

MapScreen OpenMap(Machine& machine) {
  Graphics& graphics = machine.graphics();
  MapScreen screen;
  // Autodetect on every map cycle; the result is deliberately not checked: a failed
  // opening shows up at the first drawing operation.
  screen.driverCode = DETECT;
  graphics.InitGraph(screen.driverCode, screen.graphicsMode, "");
  ApplyDisplayProfile(graphics, screen.driverCode, screen.profile);
  // Read after the profile is applied, which may have switched the graphics mode and with it the
  // screen size.
  screen.largestColumn = graphics.GetMaxX();
  screen.largestRow = graphics.GetMaxY();
  DrawMap(graphics);
  return screen;
}

namespace {

// One pass of the contact loop; returns the answer to "more locators?".
char RunContact(Machine& machine, ProgramState& state, const PathObserver& observer) {
  Graphics& graphics = machine.graphics();
  const DisplayProfile& profile = state.screen.profile;
  DrawInfoPanel(graphics, state.home, profile);
  state.target = LocatorEntry(machine, profile);
  state.path = ComputePath(state.home.position, state.target.position);
  ShowPath(graphics, state.path, state.home, state.target, profile);
  if (observer) observer(state.target, state.path);
  AskQuestion(graphics, profile, kMoreLocatorsQuestion);
  const char answer = ReadAnswerKey(machine);
  // Blanked whatever the answer: after J for the next contact's panel, after N for the redraw
  // question, which stands at the same point as this one.
  BlankPanelArea(graphics, state.screen);
  return answer;
}

void RunMapCycles(Machine& machine, ProgramState& state, const PathObserver& observer) {
  do {
    state.screen = OpenMap(machine);
    // J stays on the same map, so earlier paths remain on it; N leads to the redraw question,
    // where J opens a new map and N ends the run.
    do {
      state.answerKey = RunContact(machine, state, observer);
    } while (state.answerKey == 'J');
    AskQuestion(machine.graphics(), state.screen.profile, kRedrawQuestion);
    state.answerKey = ReadAnswerKey(machine);
  } while (state.answerKey == 'J');
}

void ShutDown(Machine& machine) {
  machine.graphics().CloseGraph();
  machine.console().RestoreTextMode();
}

}  // namespace

// Other keys are dropped without a message, and a lower-case j counts as J.
char ReadAnswerKey(Machine& machine) {
  for (;;) {
    const int code = UpperCase(machine.keyboard().ReadKeyCode());
    if (code == 'J' || code == 'N') return static_cast<char>(code);
  }
}

int RunProgram(Machine& machine, const PathObserver& observer) {
  ProgramState state;
  try {
    StartUp(machine, state);
    RunMapCycles(machine, state, observer);
    ShutDown(machine);
  } catch (const ProgramExit& exit) {
    // ShutDown is skipped on this way out; other exceptions pass on to the caller.
    return exit.status;
  }
  return 0;
}

}  // namespace korvalinde
