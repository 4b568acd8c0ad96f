#pragma once
// The one owner of everything a running game keeps: the run settings, the
// game state, the parser variables, the scan state, the text output's and the
// pictures' working state, the undo levels, the platform it runs on and the
// game flow its commands call on. Passed by reference; two games can run
// side by side.

#include "database/game_state.h"
#include "engine/scan_state.h"
#include "output/output_state.h"
#include "parser/parser_state.h"
#include "pictures/picture_state.h"
#include "platform/platform.h"
#include "state/adventure_errors.h"
#include "state/game_flow.h"
#include "state/settings.h"
#include "state/undo_history.h"

namespace korv {

struct Game;
class ScanObserver;

// Told at every command prompt, once the prompt's undo snapshot is taken
// (game.undo.Pending()): the automatic resume snapshot is written there.
// Also told when a lit room's description has been shown, however many
// moves one line makes (the map of the rooms visited follows them so).
class TurnWatcher {
 public:
  virtual ~TurnWatcher() = default;
  virtual void AtCommandPrompt(const Game& game) = 0;
  virtual void RoomDescribed(const Game& game) { (void)game; }
};

struct Game {
  Game(Platform& host, const GameFlow& game_flow) : platform(host), flow(game_flow) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Platform& platform;
  const GameFlow& flow;
  RunSettings settings;
  GameState state;
  ParserState parser;
  ScanState scan;
  OutputState output;
  PictureState pictures;
  AdventureErrors errors;
  FileReports file_reports;
  UndoHistory undo;
  TurnWatcher* turn_watcher = nullptr;
  // The author's trace or the walkthroughs' coverage (engine/scan_observer.h).
  ScanObserver* scan_observer = nullptr;
};

// Reports an adventure error at the current entry (see AdventureErrors).
// Throws a fatal ProgramExit in strict mode.
void ReportAdventureError(Game& game, AdventureError kind, int value);
// Reports, once per file, why a file of the game directory could not be
// used; the report goes to the author's channel and never stops the game.
void ReportFileProblem(Game& game, std::string_view file, std::string_view problem);

}  // namespace korv
