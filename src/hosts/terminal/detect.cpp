#include "hosts/terminal/detect.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace korv {

namespace {

using Clock = std::chrono::steady_clock;

// The graphics query (a one-pixel image of id 31 that is only checked,
// never stored) and then the primary device attributes request, which
// every terminal answers: its reply marks the end of the replies.
constexpr std::string_view kQueryImageKey = "i=31";
constexpr std::string_view kQueries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

// Enough for every reply and a burst of typing; a longer paste stops the
// reading, and what follows stays unread for the key input.
constexpr std::size_t kMostReceivedBytes = 16384;

// The time left until the deadline in whole milliseconds, rounded up so a
// wait never ends just before it; 0 when it has passed.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool WriteAll(int fd, std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    pollfd ready{fd, POLLOUT, 0};
    const int left_ms = MillisecondsLeft(deadline);
    if (left_ms == 0) return false;
    const int polled = poll(&ready, 1, left_ms);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || !(ready.revents & POLLOUT)) return false;
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Puts the terminal's saved mode back however the queries end.
class TerminalModeRestore {
 public:
  TerminalModeRestore(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  ~TerminalModeRestore() {
    while (tcsetattr(fd_, TCSANOW, &saved_) != 0 && errno == EINTR) {
    }
  }
  TerminalModeRestore(const TerminalModeRestore&) = delete;
  TerminalModeRestore& operator=(const TerminalModeRestore&) = delete;

 private:
  int fd_;
  termios saved_;
};

// True when this process may change the terminal's mode: it is not the
// process's controlling terminal, or the process is in its foreground.
bool InForeground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

// The device attributes' parameters: "62;4;22". Attribute 4 (sixel
// graphics) is only read from terminals of the 200 series and later
// (first parameter 62 or more); for older ones the later parameters are
// option bits of another meaning.
bool HasSixelAttribute(std::string_view parameters) {
  int first = -1;
  int value = 0;
  bool sixel = false;
  for (std::size_t at = 0; at <= parameters.size(); ++at) {
    if (at == parameters.size() || parameters[at] == ';') {
      if (first < 0) {
        first = value;
      } else if (value == 4) {
        sixel = true;
      }
      value = 0;
    } else if (value < 10000) {
      value = value * 10 + (parameters[at] - '0');
    }
  }
  return first >= 62 && sixel;
}

bool IsEnvironmentSet(const char* name) {
  return std::getenv(name) != nullptr;
}

std::string EnvironmentText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool KnownTrueColourTerminal(const TerminalEnvironment& environment) {
  const std::string_view term = environment.term;
  const std::string_view program = environment.term_program;
  return environment.kitty_pid || term == "xterm-kitty" || term == "alacritty" || term == "foot" ||
         term == "wezterm" || term.ends_with("-direct") || program == "iTerm.app" ||
         program == "WezTerm" || program == "vscode";
}

}  // namespace

std::optional<PictureMethod> ParsePictureMethod(std::string_view text) {
  if (text == "kitty") return PictureMethod::kKitty;
  if (text == "sixel") return PictureMethod::kSixel;
  if (text == "blocks") return PictureMethod::kBlocks;
  if (text == "none") return PictureMethod::kNone;
  return std::nullopt;
}

TerminalEnvironment ReadTerminalEnvironment() {
  TerminalEnvironment environment;
  environment.term = EnvironmentText("TERM");
  environment.term_program = EnvironmentText("TERM_PROGRAM");
  environment.colour_term = EnvironmentText("COLORTERM");
  environment.kitty_pid = IsEnvironmentSet("KITTY_PID");
  environment.tmux = IsEnvironmentSet("TMUX");
  environment.screen = IsEnvironmentSet("STY");
  return environment;
}

bool ShouldQueryTerminal(const TerminalEnvironment& environment) {
  return !environment.tmux && !environment.screen && !environment.term.empty() &&
         environment.term != "dumb";
}

TerminalReplies ScanTerminalReplies(std::string_view received) {
  TerminalReplies replies;
  replies.queried = true;
  std::size_t at = 0;
  while (at < received.size()) {
    const std::string_view rest = received.substr(at);
    if (rest.starts_with("\x1b_G")) {
      // A graphics reply: keys, ";", a message, then the string terminator.
      const std::size_t end = rest.find("\x1b\\");
      if (end != std::string_view::npos) {
        const std::string_view body = rest.substr(3, end - 3);
        const std::size_t split = body.find(';');
        if (split != std::string_view::npos && body.substr(0, split) == kQueryImageKey &&
            body.substr(split + 1) == "OK")
          replies.kitty_graphics = true;
        at += end + 2;
        continue;
      }
    } else if (rest.starts_with("\x1b[?")) {
      std::size_t end = 3;
      while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == ';'))
        ++end;
      if (end < rest.size() && rest[end] == 'c') {
        replies.answered = true;
        replies.sixel = HasSixelAttribute(rest.substr(3, end - 3));
        at += end + 1;
        continue;
      }
    }
    // No complete reply starts here: the byte was typed.
    replies.typed += received[at];
    ++at;
  }
  return replies;
}

TerminalReplies QueryTerminal(int input_fd, int output_fd, int timeout_ms) {
  termios saved{};
  if (tcgetattr(input_fd, &saved) != 0 || !InForeground(input_fd)) return {};
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(input_fd, TCSANOW, &raw) != 0) return {};
  const TerminalModeRestore restore(input_fd, saved);

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string received;
  TerminalReplies replies = ScanTerminalReplies(received);
  if (!WriteAll(output_fd, kQueries, deadline)) return replies;
  char chunk[256];
  for (;;) {
    const int left_ms = MillisecondsLeft(deadline);
    if (left_ms == 0) break;
    pollfd ready{input_fd, POLLIN, 0};
    const int polled = poll(&ready, 1, left_ms);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0 || !(ready.revents & POLLIN)) break;
    const ssize_t got = read(input_fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // the end of the input, or an error
    received.append(chunk, static_cast<std::size_t>(got));
    replies = ScanTerminalReplies(received);
    if (replies.answered || received.size() >= kMostReceivedBytes) break;
  }
  return replies;
}

TerminalCapabilities ChooseCapabilities(const TerminalEnvironment& environment,
                                        const TerminalReplies* replies,
                                        std::optional<PictureMethod> chosen) {
  TerminalCapabilities capabilities;
  const bool multiplexer = environment.tmux || environment.screen;
  if (environment.colour_term == "truecolor" || environment.colour_term == "24bit" ||
      (!multiplexer && KnownTrueColourTerminal(environment)))
    capabilities.colours = ColourDepth::kTrueColour;
  else if (environment.term.find("256color") != std::string::npos)
    capabilities.colours = ColourDepth::kPalette256;

  if (chosen) {
    capabilities.pictures = *chosen;
  } else if (environment.term.empty() || environment.term == "dumb") {
    capabilities.pictures = PictureMethod::kNone;
  } else if (multiplexer) {
    capabilities.pictures = PictureMethod::kBlocks;
  } else if (replies && replies->queried) {
    capabilities.pictures = replies->kitty_graphics ? PictureMethod::kKitty
                            : replies->sixel        ? PictureMethod::kSixel
                                                    : PictureMethod::kBlocks;
  } else {
    capabilities.pictures = environment.term == "xterm-kitty" || environment.kitty_pid
                                ? PictureMethod::kKitty
                                : PictureMethod::kBlocks;
  }
  return capabilities;
}

TerminalDetection DetectTerminal(int input_fd, int output_fd, std::optional<PictureMethod> chosen) {
  const TerminalEnvironment environment = ReadTerminalEnvironment();
  TerminalDetection detection;
  if (chosen || !ShouldQueryTerminal(environment)) {
    detection.capabilities = ChooseCapabilities(environment, nullptr, chosen);
    return detection;
  }
  TerminalReplies replies = QueryTerminal(input_fd, output_fd);
  detection.capabilities = ChooseCapabilities(environment, &replies);
  detection.typed = std::move(replies.typed);
  return detection;
}

}  // namespace korv
