#include "engine/run_commands.h"

#include <array>
#include <initializer_list>
#include <string>

#include "engine/access.h"
#include "engine/arguments.h"
#include "engine/commands.h"
#include "game/game.h"
#include "game/program_exit.h"
#include "output/number_text.h"
#include "output/writer.h"

namespace korv {

namespace {

constexpr int kFirstCommand = 52;
constexpr int kLastCommand = 127;
constexpr int kCommandCount = kLastCommand - kFirstCommand + 1;

enum class Family : char { kItem, kCounter, kOutput, kFlow };

// The family that carries out each command code from 52 to 127.
constexpr std::array<Family, kCommandCount> kFamilies = [] {
  std::array<Family, kCommandCount> families{};
  auto set = [&families](std::initializer_list<int> codes, Family family) {
    for (int code : codes) families[static_cast<std::size_t>(code - kFirstCommand)] = family;
  };
  set({52, 53, 54, 56, 57, 59, 61, 62, 66, 72, 74, 75, 76, 80, 94, 95}, Family::kItem);
  set({58, 60,  64,  65,  67,  68,  77,  78,  79,  81,  82,  83,  91,  97,  98,
       99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 123, 125, 126, 127},
      Family::kCounter);
  set({63, 70, 71, 84, 85, 86, 87, 88, 89, 90, 93, 96, 110, 119, 120, 122}, Family::kOutput);
  set({55, 69, 73, 92, 111, 112, 113, 114, 115, 116, 117, 118, 121, 124}, Family::kFlow);
  return families;
}();

void PrintMessage(Game& game, int code) {
  const std::string* text = game.state.MessageForCode(code);
  if (text == nullptr) {
    ReportAdventureError(game, AdventureError::kMessage, code);
    return;
  }
  PrintWrapped(game, *text);
}

[[noreturn]] void MalformedList(Game& game, int end_position) {
  std::string report = "malformed command list in action entry " +
                       std::to_string(game.scan.EntryNumber) + ": its commands run to element " +
                       std::to_string(game.scan.position) + ", past the list's last element " +
                       std::to_string(end_position);
  Fatal(std::move(report));
}

// Carries out one command (52 to 127) whose code has just been read.
CommandEffect DispatchCommand(Game& game, int code) {
  if (game.settings.DebugLevel >= 2) {
    std::string trace = "ACT:";
    AppendNumberText(trace, code);
    PrintWrapped(game, trace);
  }
  switch (kFamilies[static_cast<std::size_t>(code - kFirstCommand)]) {
    case Family::kItem:
      return RunItemCommand(game, code);
    case Family::kCounter:
      return RunCounterCommand(game, code);
    case Family::kOutput:
      return RunOutputCommand(game, code);
    case Family::kFlow:
      return RunFlowCommand(game, code);
  }
  return CommandEffect::kContinue;
}

}  // namespace

CommandEffect RunCommands(Game& game) {
  ScanState& scan = game.scan;
  const int end_position = scan.position + (scan.header & 15) + 1;
  for (;;) {
    const int code = ReadNumber(game);
    if (code >= kFirstCommand && code <= kLastCommand) {
      const CommandEffect effect = DispatchCommand(game, code);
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

}  // namespace korv
