/*
 * Turns typed lines into commands and runs them until a scan reports a restart. One line may hold
 * several commands: NextCommandStart is nonzero while one is pending, and the next pass then takes
 * it without prompting.
 */
#include "game/turn_loop.h"

#include "database/text.h"
#include "engine/action_scan.h"
#include "game/input.h"
#include "output/writer.h"
#include "parser/parser.h"
#include "state/game.h"

namespace korv {

namespace {

// The name text of the prompt: the message PromptNameRef designates, or the
// empty text when it designates none.
std::string_view PromptName(const GameState& state) {
  // Codes below 52 are message numbers themselves; from 52 on, 76 is taken off, so 80 means
  // message 4.
  const int code = state.PromptNameRef;
  const std::string* name = code < 52 ? state.Message(code) : state.Message(code - 76);
  return name ? std::string_view(*name) : std::string_view();
}

}  // namespace

void RestIgnored(Game& game) {
  if (game.parser.NextCommandStart != 0) {
    PrintWrapped(game, "The rest of your input was ignored.");
    NewLine(game);
  }
  game.parser.NextCommandStart = 0;
}

ScanOutcome RunAutomaticActions(Game& game) {
  const Int16 kept = game.parser.command.Verb;
  game.parser.command.Verb = 0;
  const ScanOutcome outcome = ActionScan(game);
  // After a restart the old verb is not put back, since its game is over.
  if (outcome == ScanOutcome::kFinished) game.parser.command.Verb = kept;
  return outcome;
}

void TurnLoop(Game& game, bool at_prompt) {
  ParserState& parser = game.parser;
  std::string& lead_in = game.output.LeadInText;
  std::string line;
  line.reserve(kMaxInputLine + 1);  // the longest line read, so no turn allocates for it
  for (;;) {
    parser.CommandRejected = false;
    if (at_prompt) {
      // The screen put back shows the prompt.
    } else if (parser.NextCommandStart == 0 && game.state.FlagSet(flag::kPicture)) {
      PageWindow(game);
    } else {
      NewLine(game);
    }
    // Rebuilt each turn, because PromptNameRef may have changed during the last one.
    lead_in.assign(PromptName(game.state));
    lead_in.append(", ");
    ClipText(lead_in);
    if (parser.NextCommandStart == 0) {
      if (!at_prompt) {
        line.assign(lead_in);
        line.append("I WANT YOU TO ");
        ClipText(line);
        PrintWrapped(game, line);
      }
      at_prompt = false;
      ReadCommandLine(game, line);
      // Echoed before the upper-casing, so the printer shows the line as typed.
      if (parser.PrinterEcho) {
        for (char c : line) game.platform.printer.Write(static_cast<std::uint8_t>(c));
        game.platform.printer.Write(' ');
      }
      if (line.empty()) continue;
      if (!game.state.FlagSet(flag::kPicture)) NewLine(game);
      UpperCaseText(line);
      parser.CommandLine.assign(line);
      ScanCommandLine(game);
    }
    if (parser.CommandRejected) continue;
    if (parser.NextCommandStart != 0) MovePendingCommand(game);
    // Cleared before the analysis, so a nonzero value afterwards means that this command has
    // another behind it.
    parser.NextCommandStart = 0;
    AnalyseCommand(game);
    if (parser.CommandRejected) {
      PrintWrapped(game, "Try again please.");
      NewLine(game);
      RestIgnored(game);
      continue;
    }
    RememberCommand(game);
    // The player's command is scanned first and the automatic actions after it, so these see its
    // results. A restart in either skips the rest of the turn.
    if (ActionScan(game) == ScanOutcome::kGameRestarted) return;
    if (RunAutomaticActions(game) == ScanOutcome::kGameRestarted) return;
  }
}

}  // namespace korv
