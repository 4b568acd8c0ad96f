// The commands that steer the action scan: continuation, keep-going and
// restart, command substitution, the understood and done marks, and loops
// built from continuation entries.
#include <string>

#include "base/invariant.h"
#include "engine/access.h"
#include "engine/action_scan.h"
#include "engine/arguments.h"
#include "engine/commands.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "state/game.h"

namespace korv {

namespace {

// The entry counts as not having answered the command, and the scan goes on
// in the given mode: keep looking, or start again.
void Unanswer(Game& game, ScanMode mode) {
  ScanState& scan = game.scan;
  scan.mode = mode;
  // Marks set earlier in the same entry are cancelled, so order matters: kContinue followed by
  // kKeepLooking loses the continuation, while the other order keeps it.
  scan.ContinuePending = false;
  scan.ActionDone = false;
  game.parser.CommandRejected = true;
}

CommandEffect KeepGoing(Game& game) {
  // Only the mode and marks change here. The result is kContinue, so the entry's remaining
  // commands still run and may set the marks again.
  Unanswer(game, ScanMode::kKeepGoing);
  return CommandEffect::kContinue;
}

CommandEffect ReplaceCommand(Game& game) {
  // Raw readings: 998 as the noun is stored as 998, not replaced by the noun that was typed.
  const Int16 verb = ReadArgument(game).raw;
  const Int16 noun = ReadArgument(game).raw;
  ParsedCommand& c = game.parser.command;
  c.Verb = verb;
  c.Noun = noun;
  // The other parts are zeroed so that nothing of the replaced command is combined with the new
  // verb and noun.
  c.Prep = 0;
  c.Adverb = 0;
  c.Partp = 0;
  c.Noun2 = 0;
  WriteCounter(game, counter::kWithsz, 0);
  // Comes after the fields are filled, so that the new command is the one remembered.
  RememberCommand(game);
  return KeepGoing(game);
}

CommandEffect RestoreRememberedCommand(Game& game) {
  ParsedCommand& c = game.parser.command;
  // Six counters in a row hold the remembered command, in the order of these lines. They are
  // ordinary counters, so a command that writes one of them changes what is restored here.
  c.Verb = ReadCounter(game, counter::kRememberedVerb);
  c.Noun = ReadCounter(game, counter::kRememberedVerb + 1);
  c.Prep = ReadCounter(game, counter::kRememberedVerb + 2);
  c.Adverb = ReadCounter(game, counter::kRememberedVerb + 3);
  c.Partp = ReadCounter(game, counter::kRememberedVerb + 4);
  c.Noun2 = ReadCounter(game, counter::kRememberedVerb + 5);
  return KeepGoing(game);
}

CommandEffect Restart(Game& game) {
  Unanswer(game, ScanMode::kRestart);
  return CommandEffect::kRestart;
}

// Drops the innermost loop start; an empty stack keeps nothing to drop.
void DropLoopStart(Game& game) {
  ScanState& scan = game.scan;
  // The depth stays at 0 after the report, so the stack index cannot become negative.
  if (scan.loop_depth == 0) {
    ReportAdventureError(game, AdventureError::kLoopStackUnderflow, scan.EntryNumber);
    return;
  }
  KORV_ASSERT(scan.loop_depth > 0 && scan.loop_depth <= kLoopStackBound);
  --scan.loop_depth;
}

CommandEffect EndLoopBody(Game& game) {
  ScanState& scan = game.scan;
  // kBreak only sets the mark; the body runs on until this command, which drops the loop start
  // instead of jumping. Clearing the mark first keeps it from ending an enclosing loop too.
  if (scan.LoopBreakPending) {
    scan.LoopBreakPending = false;
    DropLoopStart(game);
    return CommandEffect::kContinue;
  }
  // The same mark that kLoop sets, raised again because the start is popped below. It is also left
  // set when the stack turns out to be empty.
  scan.LoopMarkPending = true;
  if (scan.loop_depth == 0) {
    // A report for the adventure's author, straight on the screen.
    std::string line = "*** ERR *** NO 112 TO MATCH 113. CMD:";
    AppendNumberText(line, scan.EntryNumber);
    line.push_back(' ');
    WriteDirect(game, line);
    EndLineDirect(game);
    return CommandEffect::kContinue;
  }
  KORV_ASSERT(scan.loop_depth > 0 && scan.loop_depth <= kLoopStackBound);
  // Decrementing first both finds the top and pops it: a depth of 2 reads slot 1 and leaves a
  // depth of 1.
  const LoopStart start = scan.LoopStack[static_cast<std::size_t>(--scan.loop_depth)];
  // Reading begins with the element after the scan position, so the position goes one before the
  // entry: a start of 40 sets 39 and the next element read is 40. The entry number is set back by
  // one likewise.
  scan.position = start.entry_start - 1;
  scan.EntryNumber = start.entry_number - 1;
  return CommandEffect::kJumpToLoop;
}

}  // namespace

CommandEffect RunFlowCommand(Game& game, Opcode op) {
  ScanState& scan = game.scan;
  switch (op) {
    case Opcode::kInstead:
      return ReplaceCommand(game);
    case Opcode::kDiscontinue:
      scan.ContinuePending = false;
      break;
    case Opcode::kContinue:
      scan.ContinuePending = true;
      break;
    case Opcode::kStop:
      // Sets the mode only; the remaining commands of this entry are still run.
      scan.mode = ScanMode::kStop;
      break;
    case Opcode::kRestart:
      return Restart(game);
    case Opcode::kLoop:
      scan.ContinuePending = true;
      scan.LoopMarkPending = true;
      break;
    case Opcode::kLoopEnd:
      return EndLoopBody(game);
    case Opcode::kDropLoop:
      DropLoopStart(game);
      break;
    case Opcode::kBreak:
      scan.LoopBreakPending = true;
      break;
    case Opcode::kKeepLooking:
      return KeepGoing(game);
    case Opcode::kUnderstood:
      game.parser.CommandRejected = false;
      break;
    case Opcode::kDone:
      scan.ActionDone = true;
      break;
    case Opcode::kResumeCommand:
      return RestoreRememberedCommand(game);
    case Opcode::kClearLoops:
      // The pending mark goes with the starts, which also cancels the mark of a kLoop earlier in
      // the same entry. ContinuePending is left alone.
      scan.loop_depth = 0;
      scan.LoopMarkPending = false;
      break;
    default:
      SkipArguments(game, op);
      break;
  }
  return CommandEffect::kContinue;
}

}  // namespace korv
