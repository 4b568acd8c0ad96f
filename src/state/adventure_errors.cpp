/*
 * Words the errors met while running an adventure's entries and the trouble with its files, and
 * sends them to the platform as single lines. Both report functions use a FirstTime check held in
 * the game to keep a repeated problem from flooding the output; strict mode goes past that check
 * and ends in Fatal.
 */
#include "state/adventure_errors.h"

#include <string>

#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

std::string_view AdventureErrorName(AdventureError kind) {
  switch (kind) {
    case AdventureError::kFlag:
      return "flag number outside 0 to 63";
    case AdventureError::kCounter:
      return "counter number outside 0 to 63";
    case AdventureError::kItem:
      return "item number outside the item table";
    case AdventureError::kRoom:
      return "room number outside the room table";
    case AdventureError::kColumn:
      return "room column outside 0 to 7";
    case AdventureError::kMessage:
      return "message number outside the message table";
    case AdventureError::kWord:
      return "word number outside its word table";
    case AdventureError::kOverlay:
      return "overlay entry outside the overlay table";
    case AdventureError::kLoopStackOverflow:
      return "too many open loops";
    case AdventureError::kLoopStackUnderflow:
      return "loop end with no open loop";
    case AdventureError::kGroupStackOverflow:
      return "too many open condition groups";
    case AdventureError::kGroupStackUnderflow:
      return "condition group closed but none open";
    case AdventureError::kPictureStore:
      return "picture store full or picture not stored";
    case AdventureError::kTableEnd:
      return "entry runs past the end of the action table";
  }
  // Reached only by a value that is none of the enumerators above.
  return "adventure error";
}

void ReportAdventureError(Game& game, AdventureError kind, int value) {
  const int entry = game.scan.EntryNumber;
  if (!game.settings.Strict && !game.errors.FirstTime(kind, entry)) return;
  // Flag 70 in entry 12 reads "adventure error in entry 12: flag number outside 0 to 63 (70)".
  std::string line = "adventure error in entry " + std::to_string(entry) + ": " +
                     std::string(AdventureErrorName(kind)) + " (" + std::to_string(value) + ")";
  // The text is moved away here, so the report below relies on Fatal not returning.
  if (game.settings.Strict) Fatal(std::move(line));
  game.platform.system.ReportLine("korv: " + line);
}

// The file name serves only as the key for the check; it is not printed, so problem has to name
// the file itself if the reader is to see it.
void ReportFileProblem(Game& game, std::string_view file, std::string_view problem) {
  if (!game.file_reports.FirstTime(file)) return;
  std::string line = "korv: ";
  line += problem;
  game.platform.system.ReportLine(line);
}

}  // namespace korv
