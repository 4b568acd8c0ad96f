#include "engine/run_commands.h"

#include <string>

#include "base/invariant.h"
#include "engine/access.h"
#include "engine/action_format.h"
#include "engine/arguments.h"
#include "engine/commands.h"
#include "engine/opcodes.h"
#include "engine/scan_observer.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {

// A code without a message is reported as an adventure error, after which the list goes on.
void PrintMessage(Game& game, int code) {
  const std::string* text = game.state.MessageForCode(code);
  if (text == nullptr) {
    ReportAdventureError(game, AdventureError::kMessage, code);
    return;
  }
  PrintWrapped(game, *text);
}

[[noreturn]] void MalformedList(Game& game, int end_position) {
  // Named after the database file that holds the entry (when one was loaded).
  const std::string& file = game.settings.DatabaseFile;
  std::string report = (file.empty() ? "" : file + ": ") +
                       "malformed command list in action entry " +
                       std::to_string(game.scan.EntryNumber) + ": its commands run to element " +
                       std::to_string(game.scan.position) + ", past the list's last element " +
                       std::to_string(end_position);
  Fatal(std::move(report));
}

// Carries out one command whose code has just been read. Inline in the list.
[[gnu::always_inline]] inline CommandEffect DispatchCommand(Game& game, Opcode op) {
  if (game.settings.DebugLevel >= 2) {
    std::string trace = "ACT:";
    AppendNumberText(trace, CodeOf(op));
    PrintWrapped(game, trace);
  }
  switch (FamilyOf(op)) {
    case CommandFamily::kItem:
      return RunItemCommand(game, op);
    case CommandFamily::kCounter:
      return RunCounterCommand(game, op);
    case CommandFamily::kOutput:
      return RunOutputCommand(game, op);
    case CommandFamily::kFlow:
      return RunFlowCommand(game, op);
  }
  return CommandEffect::kContinue;
}

// Tells the observer, when there is one, of each code carried out; the
// unobserved list's instantiation has no test for it.
template <bool kObserved>
CommandEffect RunList(Game& game) {
  ScanState& scan = game.scan;
  const int end_position = scan.position + action_format::CommandListElements(scan.header);
  for (;;) {
    const int code = ReadNumber(game);
    if constexpr (kObserved)
      if (code != 0) game.scan_observer->CommandRuns(game, code);
    if (IsOpcode(code)) {
      const CommandEffect effect = DispatchCommand(game, OpcodeOf(code));
      if (effect != CommandEffect::kContinue) return effect;
    } else if (code != 0) {
      PrintMessage(game, code);
    }
    if (scan.mode == ScanMode::kRestart) return CommandEffect::kRestart;
    if (scan.position > end_position) MalformedList(game, end_position);
    // A list cut off by the table's end ends there, as the table does.
    if (scan.position == end_position || PastTableEnd(game)) return CommandEffect::kContinue;
  }
}

}  // namespace

CommandEffect RunCommands(Game& game) {
  return game.scan_observer ? RunList<true>(game) : RunList<false>(game);
}

}  // namespace korv
