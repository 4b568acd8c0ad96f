#pragma once
// The program's three input waits: the command line, the answer to a
// question and the key press. Each tells the input watcher (the screen log)
// first; the end of input ends the program with status 0, an interrupt
// with the interrupt status.

#include <optional>
#include <string>
#include <string_view>

#include "database/int16.h"

namespace korv {

struct Game;

// Reads the command line of the turn loop (at most 255 characters, echoed).
std::string ReadCommandLine(Game& game);
// The same into `line`, whose storage is reused from turn to turn.
void ReadCommandLine(Game& game, std::string& line);
// Waits for a key press.
void WaitForKeyPress(Game& game);
// The question form: writes the prompt and "? " straight to the console and
// reads a reply. A reply that is not exactly one item of the right kind is
// refused with "?Redo from start" and the question asked again.
Int16 AskNumber(Game& game, std::string_view prompt);
std::string AskText(Game& game, std::string_view prompt);
// The question form answered for the player: the prompt, the wait told to
// the input watcher and the reply echoed, exactly as if it were typed.
void AnswerText(Game& game, std::string_view prompt, std::string_view reply);

// The reply rules of the question form, on their own: nothing when the
// reply is refused.
std::optional<Int16> ParseNumberReply(std::string_view reply);
std::optional<std::string> ParseTextReply(std::string_view reply);

}  // namespace korv
