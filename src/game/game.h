#pragma once
// The one owner of everything a running game keeps: the run settings, the
// game state, the parser variables, the scan state, the text output's and the
// pictures' working state, and the platform it runs on. Passed by reference;
// two games can run side by side.

#include "database/game_state.h"
#include "engine/scan_state.h"
#include "game/adventure_errors.h"
#include "game/settings.h"
#include "output/output_state.h"
#include "parser/parser_state.h"
#include "pictures/picture_state.h"
#include "platform/platform.h"

namespace korv {

struct Game {
  explicit Game(Platform& host) : platform(host) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Platform& platform;
  RunSettings settings;
  GameState state;
  ParserState parser;
  ScanState scan;
  OutputState output;
  PictureState pictures;
  AdventureErrors errors;
  FileReports file_reports;
};

// Reports an adventure error at the current entry (see AdventureErrors).
// Throws a fatal ProgramExit in strict mode.
void ReportAdventureError(Game& game, AdventureError kind, int value);
// Reports, once per file, why a file of the game directory could not be
// used; the report goes to the author's channel and never stops the game.
void ReportFileProblem(Game& game, std::string_view file, std::string_view problem);

}  // namespace korv
