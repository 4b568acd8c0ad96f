// Finding what the terminal can show: the replies in the bytes read, the
// choice from the environment and the replies, and the queries on a
// pseudo-terminal answered by a fake terminal (kitty, sixel, neither,
// silence, a hang-up), with typed keys kept and the mode restored.

#include "hosts/terminal/detect.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace korv::testing {
namespace {

// The reply names image 31, the same number as in the query that QueryTerminal is expected to
// send; an OK for another image does not count as support.
constexpr std::string_view kKittyOk = "\x1b_Gi=31;OK\x1b\\";
// Device attributes, where a 4 after the leading 62 announces sixel. The plain reply below differs
// only in lacking it.
constexpr std::string_view kSixelAttributes = "\x1b[?62;4;22c";
constexpr std::string_view kPlainAttributes = "\x1b[?62;22c";

// One input and what the scan must make of it. The last field holds the bytes left over once
// complete replies are taken out, in their order of arrival.
struct ScanCase {
  const char* name;
  std::string received;
  bool answered;
  bool kitty;
  bool sixel;
  std::string typed;
};

TEST(ScanTerminalReplies, FindsRepliesAndKeepsTypedBytes) {
  const std::string kitty(kKittyOk), sixel(kSixelAttributes), plain(kPlainAttributes);
  // Device attributes alone decide whether the terminal has answered; a graphics reply by itself
  // does not. Graphics errors and replies for another image are still removed from the typed
  // bytes. In the unfinished case the kitty reply is complete and is taken out, but the attributes
  // lack their final c, so they stay behind the q as typed bytes and answered remains false.
  const ScanCase cases[] = {
      {"kitty and sixel", kitty + sixel, true, true, true, ""},
      {"device attributes only", plain, true, false, false, ""},
      {"typed around the replies", "ab" + kitty + "c" + plain + "d", true, true, false, "abcd"},
      {"a graphics error", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\" + plain, true, false, false, ""},
      {"another image's reply", "\x1b_Gi=5;OK\x1b\\" + plain, true, false, false, ""},
      {"an old terminal's option 4", "\x1b[?1;4c", true, false, false, ""},
      {"typed arrow key and escape", "\x1b[A\x1bx" + plain, true, false, false, "\x1b[A\x1bx"},
      {"an unfinished reply", "q" + kitty + "\x1b[?62;4", false, true, false, "q\x1b[?62;4"},
      {"nothing", "", false, false, false, ""},
  };
  for (const ScanCase& c : cases) {
    const TerminalReplies replies = ScanTerminalReplies(c.received);
    EXPECT_EQ(replies.answered, c.answered) << c.name;
    EXPECT_EQ(replies.kitty_graphics, c.kitty) << c.name;
    EXPECT_EQ(replies.sixel, c.sixel) << c.name;
    EXPECT_EQ(replies.typed, c.typed) << c.name;
  }
}

TEST(ParsePictureMethod, TakesTheFourNames) {
  EXPECT_EQ(ParsePictureMethod("kitty"), PictureMethod::kKitty);
  EXPECT_EQ(ParsePictureMethod("sixel"), PictureMethod::kSixel);
  EXPECT_EQ(ParsePictureMethod("blocks"), PictureMethod::kBlocks);
  EXPECT_EQ(ParsePictureMethod("none"), PictureMethod::kNone);
  // Names are matched in their exact case, and an unknown or empty one gives no value instead of a
  // default.
  EXPECT_EQ(ParsePictureMethod("Sixel"), std::nullopt);
  EXPECT_EQ(ParsePictureMethod(""), std::nullopt);
}

TEST(ChooseCapabilities, FromTheEnvironmentAndTheReplies) {
  TerminalReplies kitty;
  kitty.queried = kitty.answered = kitty.kitty_graphics = true;
  TerminalReplies sixel;
  sixel.queried = sixel.answered = sixel.sixel = true;
  TerminalReplies plain;
  plain.queried = plain.answered = true;
  // Asked but without an answer, which the choice must treat differently from a terminal that was
  // never asked (a null pointer in the table).
  TerminalReplies silent;
  silent.queried = true;

  struct Case {
    const char* name;
    TerminalEnvironment environment;
    const TerminalReplies* replies;
    // Empty leaves the choice to detection. A value overrides only the picture method: sixel
    // chosen in tmux is obeyed, while the colours still come out as the 256 palette.
    std::optional<PictureMethod> chosen;
    PictureMethod pictures;
    ColourDepth colours;
  };
  // The name xterm-kitty is enough for kitty pictures when no query was made, but a silent
  // terminal of that name falls back to blocks. Inside tmux, signs of a kitty outside bring
  // neither kitty pictures nor true colour. Colour depth is settled apart from pictures: plain
  // xterm gets 16 colours, or true colour once the third field says truecolor or 24bit.
  const Case cases[] = {
      {"kitty answers",
       {"xterm-kitty", "", "", true, false, false},
       &kitty,
       {},
       PictureMethod::kKitty,
       ColourDepth::kTrueColour},
      {"sixel answers",
       {"xterm-256color", "", "", false, false, false},
       &sixel,
       {},
       PictureMethod::kSixel,
       ColourDepth::kPalette256},
      {"both: kitty first",
       {"xterm", "", "truecolor", false, false, false},
       &kitty,
       {},
       PictureMethod::kKitty,
       ColourDepth::kTrueColour},
      {"neither",
       {"xterm", "", "24bit", false, false, false},
       &plain,
       {},
       PictureMethod::kBlocks,
       ColourDepth::kTrueColour},
      {"silent terminal",
       {"xterm-kitty", "", "", false, false, false},
       &silent,
       {},
       PictureMethod::kBlocks,
       ColourDepth::kTrueColour},
      {"not queried, names kitty",
       {"xterm-kitty", "", "", false, false, false},
       nullptr,
       {},
       PictureMethod::kKitty,
       ColourDepth::kTrueColour},
      {"not queried, plain xterm",
       {"xterm", "", "", false, false, false},
       nullptr,
       {},
       PictureMethod::kBlocks,
       ColourDepth::kPalette16},
      {"tmux, kitty outside",
       {"tmux-256color", "", "", true, true, false},
       nullptr,
       {},
       PictureMethod::kBlocks,
       ColourDepth::kPalette256},
      {"screen",
       {"screen", "", "", false, false, true},
       nullptr,
       {},
       PictureMethod::kBlocks,
       ColourDepth::kPalette16},
      {"tmux with truecolor",
       {"tmux-256color", "", "truecolor", false, true, false},
       nullptr,
       {},
       PictureMethod::kBlocks,
       ColourDepth::kTrueColour},
      {"known by program",
       {"xterm-256color", "WezTerm", "", false, false, false},
       &plain,
       {},
       PictureMethod::kBlocks,
       ColourDepth::kTrueColour},
      {"dumb terminal",
       {"dumb", "", "", false, false, false},
       nullptr,
       {},
       PictureMethod::kNone,
       ColourDepth::kPalette16},
      {"chosen sixel in tmux",
       {"tmux-256color", "", "", false, true, false},
       nullptr,
       PictureMethod::kSixel,
       PictureMethod::kSixel,
       ColourDepth::kPalette256},
      {"chosen none",
       {"xterm-kitty", "", "", true, false, false},
       &kitty,
       PictureMethod::kNone,
       PictureMethod::kNone,
       ColourDepth::kTrueColour},
  };
  for (const Case& c : cases) {
    const TerminalCapabilities capabilities =
        ChooseCapabilities(c.environment, c.replies, c.chosen);
    EXPECT_EQ(capabilities.pictures, c.pictures) << c.name;
    EXPECT_EQ(capabilities.colours, c.colours) << c.name;
  }
  // No query goes out under tmux or screen, to a dumb terminal, or when the terminal has no name.
  EXPECT_FALSE(ShouldQueryTerminal({"xterm", "", "", false, true, false}));
  EXPECT_FALSE(ShouldQueryTerminal({"xterm", "", "", false, false, true}));
  EXPECT_FALSE(ShouldQueryTerminal({"dumb", "", "", false, false, false}));
  EXPECT_FALSE(ShouldQueryTerminal({"", "", "", false, false, false}));
  EXPECT_TRUE(ShouldQueryTerminal({"xterm-256color", "", "", false, false, false}));
}

using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose far end is a fake terminal: it reads the queries
// and then writes its answer in the pieces given, a few milliseconds apart.
class FakeTerminal {
 public:
  explicit FakeTerminal(std::vector<std::string> answer) : answer_(std::move(answer)) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) ADD_FAILURE() << "no pty";
    // Started last, since Run uses the descriptor that openpty fills in. The thread keeps a
    // pointer to this object, so the destructor must join it.
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeTerminal() {
    // Stop and join come before the closes, so that the thread never polls or reads a closed
    // descriptor. It wakes from poll at least every 10 ms, which keeps the join short.
    stop_ = true;
    thread_.join();
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  int Slave() const { return slave_; }
  // Hangs up: the terminal side is gone.
  void HangUp() {
    stop_ = true;
    thread_.join();
    // The destructor joins without asking, and joining a thread twice throws, so an empty thread
    // takes the place of the finished one.
    thread_ = std::thread([] {});
    close(master_);
    // Tells the destructor that this end is already closed.
    master_ = -1;
  }
  // The queries as the fake terminal received them (complete once the
  // answer was sent).
  std::string Received() const { return received_; }

 private:
  void Run() {
    char buffer[256];
    // The device attributes request is the last part of the query. Bytes are gathered until it has
    // arrived whole, as one query may take several reads.
    while (!stop_ && !received_.ends_with("\x1b[c")) {
      pollfd ready{master_, POLLIN, 0};
      // The short timeout lets the loop look at stop_ again even if no query ever comes.
      if (poll(&ready, 1, 10) > 0) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) return;
        received_.append(buffer, static_cast<std::size_t>(got));
      }
    }
    for (const std::string& piece : answer_) {
      if (stop_) return;
      if (write(master_, piece.data(), piece.size()) < 0) return;
      // The pause gives the reader a chance to take each piece in a read of its own, so a reply
      // cut in two has to be put together again.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::vector<std::string> answer_;
  int master_ = -1;
  int slave_ = -1;
  // Atomic because the test's thread sets it while Run reads it.
  std::atomic<bool> stop_ = false;
  std::string received_;
  std::thread thread_;
};

struct QueryCase {
  const char* name;
  std::vector<std::string> answer;
  bool answered;
  bool kitty;
  bool sixel;
  std::string typed;
};

TEST(QueryTerminal, ReadsTheFakeTerminalsAnswers) {
  const std::string kitty(kKittyOk), sixel(kSixelAttributes), plain(kPlainAttributes);
  // In the last case the pieces join to l, o, the kitty reply, o, k, the sixel attributes and a
  // carriage return. With both replies taken out, look and the carriage return remain; that last
  // byte follows the attributes in the same write and must not be lost.
  const QueryCase cases[] = {
      {"kitty", {kitty + plain}, true, true, false, ""},
      {"sixel", {sixel}, true, false, true, ""},
      {"device attributes only", {plain}, true, false, false, ""},
      // Keys typed before, between and just after the replies, with the
      // replies split across reads.
      {"typed keys",
       {"l", "o" + kitty.substr(0, 5), kitty.substr(5) + "o", "k" + sixel + "\r"},
       true,
       true,
       true,
       "look\r"},
  };
  for (const QueryCase& c : cases) {
    FakeTerminal terminal(c.answer);
    // The mode before the query, to compare with the mode after it.
    termios before{};
    ASSERT_EQ(tcgetattr(terminal.Slave(), &before), 0);
    const auto start = Clock::now();
    const TerminalReplies replies = QueryTerminal(terminal.Slave(), terminal.Slave());
    const auto took = Clock::now() - start;
    EXPECT_TRUE(replies.queried) << c.name;
    EXPECT_EQ(replies.answered, c.answered) << c.name;
    EXPECT_EQ(replies.kitty_graphics, c.kitty) << c.name;
    EXPECT_EQ(replies.sixel, c.sixel) << c.name;
    EXPECT_EQ(replies.typed, c.typed) << c.name;
    // Answered well within the timeout: it stopped at the device attributes.
    EXPECT_LT(took, std::chrono::milliseconds(kTerminalQueryTimeoutMs)) << c.name;
    // The graphics query goes first and the attributes request last. A terminal that knows nothing
    // of kitty graphics still answers the second, so its reply marks the end without waiting for
    // the timeout.
    EXPECT_EQ(terminal.Received(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c") << c.name;

    termios after{};
    ASSERT_EQ(tcgetattr(terminal.Slave(), &after), 0);
    // Line editing and echo are bits of c_lflag, and VMIN governs reads without line editing; a
    // query that left them altered would change how the game's later input behaves.
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.name;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << c.name;
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]) << c.name;
  }
}

TEST(QueryTerminal, GivesUpOnASilentTerminalAndKeepsWhatWasTyped) {
  FakeTerminal terminal({"y"});  // types one key, never answers
  termios before{};
  ASSERT_EQ(tcgetattr(terminal.Slave(), &before), 0);
  const auto start = Clock::now();
  const TerminalReplies replies = QueryTerminal(terminal.Slave(), terminal.Slave());
  const auto took = Clock::now() - start;
  EXPECT_TRUE(replies.queried);
  EXPECT_FALSE(replies.answered);
  EXPECT_EQ(replies.typed, "y");
  // The lower bound shows that a typed key does not pass for an answer and end the wait early.
  EXPECT_GE(took, std::chrono::milliseconds(kTerminalQueryTimeoutMs));
  // About the timeout; the margin is for a loaded machine.
  EXPECT_LT(took, std::chrono::milliseconds(kTerminalQueryTimeoutMs + 250));
  termios after{};
  ASSERT_EQ(tcgetattr(terminal.Slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST(QueryTerminal, ReturnsAtOnceWhenTheTerminalHangsUp) {
  FakeTerminal terminal({});
  // The far end is closed before the query starts, so no answer can come.
  terminal.HangUp();
  const auto start = Clock::now();
  const TerminalReplies replies = QueryTerminal(terminal.Slave(), terminal.Slave());
  EXPECT_FALSE(replies.answered);
  // Staying under the timeout shows that the hang-up itself ended the query.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kTerminalQueryTimeoutMs));
}

TEST(QueryTerminal, DoesNotQueryWhatIsNoTerminal) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // A pipe has no terminal mode to change, and the result must say that nothing was asked, not
  // that the terminal kept silent.
  const TerminalReplies replies = QueryTerminal(pipe_fds[0], pipe_fds[1]);
  EXPECT_FALSE(replies.queried);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

}  // namespace
}  // namespace korv::testing
