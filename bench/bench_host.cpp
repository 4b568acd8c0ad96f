/*
 * Stands in for the start-up dialogue and the turn loop: the host's constructor stores the
 * database, StartGame readies the game, and RunTurn then plays typed lines on it.
 */
#include "bench_host.h"

#include "capacity_adventure.h"
#include "database/text.h"
#include "engine/action_scan.h"
#include "game/startup.h"
#include "game/turn_loop.h"
#include "output/writer.h"
#include "parser/parser.h"

namespace korv::bench {

BenchHost::BenchHost(const std::string& database_text) {
  printer.drop = true;
  files.AddFile(kCapacityFileName, database_text);
}

void BenchHost::StartGame() {
  game->settings.ScreenWidth = 80;
  game->settings.ColourMode = false;
  console.SetWidth(80);
  // The qualifier is needed: inside this member, plain StartGame would name the member itself.
  korv::StartGame(*game);
  RunAutomaticActions(*game);
}

void RunTurn(Game& game, std::string_view typed) {
  ParserState& parser = game.parser;
  // Cleared first, since a rejection left from the previous turn would end this one early.
  parser.CommandRejected = false;
  NewLine(game);
  PrintWrapped(game, "KEEPER, I WANT YOU TO ");
  NewLine(game);
  parser.CommandLine.assign(typed);
  UpperCaseText(parser.CommandLine);
  ScanCommandLine(game);
  if (parser.CommandRejected) return;
  parser.NextCommandStart = 0;
  AnalyseCommand(game);
  if (parser.CommandRejected) return;
  RememberCommand(game);
  ActionScan(game);
  RunAutomaticActions(game);
}

}  // namespace korv::bench
