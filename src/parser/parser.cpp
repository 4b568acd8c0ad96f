// FIXME: placeholder until the command parser is built. It takes every
// line as one unrecognised command so that the turn loop can run.
#include "parser/parser.h"

#include "game/game.h"

namespace korv {

void ScanCommandLine(Game& game) {
  game.parser.LastWordIndex = -1;
}

void NormaliseLine(Game&) {}

WordClassification ClassifyWord(Game&, std::string_view, bool) { return {}; }

Int16 LookUpNoun(Game&, std::string_view) { return 0; }

std::string_view EntryFirstWord(std::string_view entry) {
  if (entry.size() < 2) return {};
  entry.remove_prefix(1);
  return entry.substr(0, entry.find(','));
}

void AnalyseCommand(Game& game) {
  game.parser.command.Verb = 0;
}

}  // namespace korv
