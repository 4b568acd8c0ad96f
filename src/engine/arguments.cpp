/*
 * Steps the scan position through the action table one Number at a time, with a fixed landing
 * place past its end.
 */
#include "engine/arguments.h"

#include <algorithm>

#include "engine/access.h"
#include "engine/action_format.h"
#include "state/game.h"

namespace korv {

Int16 ReadPastTableEnd(Game& game) {
  ScanState& scan = game.scan;
  ReportAdventureError(game, AdventureError::kTableEnd, scan.position + 1);
  // However often reads overrun, the position stays here, so PastTableEnd holds.
  scan.position = LastActionIndex(game) + 1;
  return 0;
}

Int16 ReadNumber(Game& game) {
  const int first = ReadElement(game);
  if (!action_format::IsTwoElementNumber(first)) return static_cast<Int16>(first);
  // Bytes 131 and 2 give 3 * 256 + 2 = 770.
  return action_format::TwoElementValue(first, ReadElement(game));
}

void SkipArguments(Game& game, Opcode op) {
  // Counts Numbers, not elements: each moves the position by one or two.
  for (int i = 0; i < ArgumentCountOf(op); ++i) ReadNumber(game);
}

}  // namespace korv
