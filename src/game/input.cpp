#include "game/input.h"

#include <utility>

#include "game/undo.h"
#include "output/writer.h"
#include "state/game.h"
#include "state/program_exit.h"

namespace korv {

namespace {

void TellWatcher(Game& game, InputKind kind) {
  InputWatcher* watcher = game.platform.watcher;
  if (!watcher) return;
  watcher->BeforeInput(kind, game.settings.ColourMode, game.state.FlagSet(flag::kPicture));
  // An empty text means the watcher is well; anything else stops the run with status 1 before the
  // player is asked.
  if (std::string why = watcher->Failure(); !why.empty()) throw ProgramExit{1, std::move(why)};
}

// The console reports how a wait ended; leaving the program is decided
// here: the end of the input ends it with status 0, an interrupt with the
// interrupt status.
void LeaveUnlessReady(InputStatus status) {
  if (status == InputStatus::kEnded) throw ProgramExit{0, ""};
  if (status == InputStatus::kInterrupted) throw ProgramExit{kInterruptStatus, ""};
}

void ReadInput(Game& game, InputKind kind, std::string& line) {
  TellWatcher(game, kind);
  LeaveUnlessReady(game.platform.console.ReadLine(kind, line));
  // Lines may come faster than they are answered (a script, a paste): an
  // interrupt is looked for after every one, also after lines that never
  // reach the action scan (empty lines, unknown words).
  LeaveIfInterrupted(game);
}

std::string ReadInput(Game& game, InputKind kind) {
  std::string line;
  ReadInput(game, kind, line);
  return line;
}

void WritePrompt(Game& game, std::string_view prompt) {
  WriteDirect(game, prompt);
  WriteDirect(game, "? ");
}

std::string AskReply(Game& game, std::string_view prompt) {
  WritePrompt(game, prompt);
  return ReadInput(game, InputKind::kAnswer);
}

void Refuse(Game& game) {
  // A line is ended first only if something stands on it, so the refusal starts at the left edge
  // without a blank line above it.
  if (game.platform.console.Column() != 1) EndLineDirect(game);
  WriteDirect(game, "?Redo from start");
  EndLineDirect(game);
}

}  // namespace

void ReadCommandLine(Game& game, std::string& line) {
  // A save area named on the command line answers only the restore question
  // of the game's start; a game that asked none has not restored it.
  if (const char area = std::exchange(game.settings.StartArea, '\0'); area != '\0')
    game.platform.system.ReportLine(std::string("korv: SAVEG") + area +
                                    ".DAT was not restored: the game asked for no saved game "
                                    "before its first command");
  for (;;) {
    TellWatcher(game, InputKind::kLine);
    TakeTurnSnapshot(game);
    if (game.turn_watcher) game.turn_watcher->AtCommandPrompt(game);
    const InputStatus status = game.platform.console.ReadLine(InputKind::kLine, line);
    if (status == InputStatus::kUndoRequested) {
      UndoLastLine(game);
      continue;
    }
    LeaveUnlessReady(status);
    LeaveIfInterrupted(game);
    // An empty line changes nothing worth taking back.
    if (!line.empty()) {
      game.undo.Pending().line.assign(line);
      game.undo.KeepPending();
    }
    return;
  }
}

std::string ReadCommandLine(Game& game) {
  std::string line;
  ReadCommandLine(game, line);
  return line;
}

void WaitForKeyPress(Game& game) {
  TellWatcher(game, InputKind::kKey);
  LeaveUnlessReady(game.platform.console.WaitKey());
}

std::optional<Int16> ParseNumberReply(std::string_view reply) {
  std::size_t at = 0;
  while (at < reply.size() && reply[at] == ' ') ++at;
  std::size_t end = reply.size();
  while (end > at && reply[end - 1] == ' ') --end;
  // A blank reply counts as 0, whereas a sign with no digit after it is refused below.
  if (at == end) return Int16{0};
  bool negative = false;
  if (reply[at] == '-' || reply[at] == '+') {
    negative = reply[at] == '-';
    ++at;
  }
  if (at == end) return std::nullopt;
  long value = 0;
  for (; at < end; ++at) {
    if (reply[at] < '0' || reply[at] > '9') return std::nullopt;
    value = value * 10 + (reply[at] - '0');
    // Testing after every digit keeps a long row of digits from overflowing. 32768 itself must
    // pass here, because "-32768" is valid; without the minus it fails the range test after the
    // loop.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<Int16>(value);
}

std::optional<std::string> ParseTextReply(std::string_view reply) {
  std::size_t at = 0;
  while (at < reply.size() && reply[at] == ' ') ++at;
  reply.remove_prefix(at);
  if (!reply.empty() && reply.front() == '"') {
    const std::size_t close = reply.find('"', 1);
    // With no closing quote the rest of the reply is the text, commas and trailing spaces
    // included.
    if (close == std::string_view::npos) return std::string(reply.substr(1));
    for (std::size_t i = close + 1; i < reply.size(); ++i)
      if (reply[i] != ' ') return std::nullopt;
    // For "a,b" in quotes the closing quote is at 4, so three characters from 1 are taken. Only
    // spaces may follow it.
    return std::string(reply.substr(1, close - 1));
  }
  // Outside quotes a comma would make more than one item. Trailing spaces of an unquoted reply are
  // kept.
  if (reply.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(reply);
}

Int16 AskNumber(Game& game, std::string_view prompt) {
  for (;;) {
    const std::string reply = AskReply(game, prompt);
    if (const auto value = ParseNumberReply(reply)) return *value;
    Refuse(game);
  }
}

std::string AskText(Game& game, std::string_view prompt) {
  for (;;) {
    const std::string reply = AskReply(game, prompt);
    if (auto text = ParseTextReply(reply)) return std::move(*text);
    Refuse(game);
  }
}

void AnswerText(Game& game, std::string_view prompt, std::string_view reply) {
  WritePrompt(game, prompt);
  TellWatcher(game, InputKind::kAnswer);
  game.platform.console.GiveLine(InputKind::kAnswer, reply);
  LeaveIfInterrupted(game);
}

}  // namespace korv
