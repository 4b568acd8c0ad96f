#pragma once
// What the terminal can show of the pictures, found once at start-up before
// any screen library takes the terminal: first from the environment, then
// from one burst of queries answered by the terminal itself. The queries
// never wait longer than their timeout, and keys typed meanwhile are kept.

#include <optional>
#include <string>
#include <string_view>

#include "hosts/terminal/half_block_encoder.h"

namespace korv {

enum class PictureMethod { kNone, kBlocks, kSixel, kKitty };

// The value of "--pictures": kitty, sixel, blocks or none; nothing for any
// other text.
std::optional<PictureMethod> ParsePictureMethod(std::string_view text);

// The variables that tell which terminal this is; empty or false when unset.
struct TerminalEnvironment {
  std::string term;          // TERM
  std::string term_program;  // TERM_PROGRAM
  std::string colour_term;   // COLORTERM
  bool kitty_pid = false;    // KITTY_PID set
  bool tmux = false;         // TMUX set
  bool screen = false;       // STY set
};

TerminalEnvironment ReadTerminalEnvironment();

// Inside tmux or screen the outer terminal's picture support is not
// reachable in a dependable way, and without a terminal type ("dumb" or
// none) nothing is drawn: then no query is sent.
bool ShouldQueryTerminal(const TerminalEnvironment& environment);

// What the terminal answered.
struct TerminalReplies {
  bool queried = false;         // the queries were sent
  bool answered = false;        // the device attributes arrived
  bool kitty_graphics = false;  // the graphics query was answered "OK"
  bool sixel = false;           // attribute 4 among the device attributes
  std::string typed;            // every byte that was no part of a reply
};

constexpr int kTerminalQueryTimeoutMs = 250;

// Sends the kitty graphics query and a primary device attributes query to
// the terminal, with its input switched to raw mode without echo (restored
// on return), and reads until the device attributes arrive, the timeout
// passes, or the input ends or fails. An input that is no terminal, or a
// terminal of which this process is in the background (changing its mode
// would stop the process), is not queried.
TerminalReplies QueryTerminal(int input_fd, int output_fd,
                              int timeout_ms = kTerminalQueryTimeoutMs);

// Finds the replies in the bytes read so far; every byte that is no part of
// a complete reply goes to `typed`. Used by QueryTerminal on each read.
TerminalReplies ScanTerminalReplies(std::string_view received);

struct TerminalCapabilities {
  PictureMethod pictures = PictureMethod::kNone;
  ColourDepth colours = ColourDepth::kPalette16;
};

// The choice from the environment and, when the terminal was queried, its
// replies: kitty graphics, then sixel, then half blocks; blocks inside tmux
// or screen; nothing without a terminal type. Without replies (not queried)
// a terminal that names itself kitty gets kitty graphics. A method chosen
// by hand wins.
TerminalCapabilities ChooseCapabilities(const TerminalEnvironment& environment,
                                        const TerminalReplies* replies,
                                        std::optional<PictureMethod> chosen = std::nullopt);

struct TerminalDetection {
  TerminalCapabilities capabilities;
  std::string typed;  // keys typed during the queries, for the key input
};

// The whole detection: the environment, the queries unless a method was
// chosen by hand or ShouldQueryTerminal says no, and the choice.
TerminalDetection DetectTerminal(int input_fd, int output_fd,
                                 std::optional<PictureMethod> chosen = std::nullopt);

}  // namespace korv
