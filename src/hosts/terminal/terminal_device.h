#pragma once
// The terminal as a device: its raw mode and its screen modes, the
// signals that concern it (Ctrl+C, a hang-up, a termination request, a
// resize, a continue after a stop), writing all of a frame's bytes, its
// size, and a wait for input or a signal that uses no processor time.
//
// Every way out puts the terminal back as it was: Restore on a normal end,
// the destructor when an exception passes, and a handler of the fatal
// signals (a crash, an abort) that writes the same bytes before the
// default action.

#include <termios.h>

#include <string>
#include <string_view>

namespace korv {

// A terminal that does not tell its size is taken to have room for the
// whole screen.
struct TerminalSize {
  int rows = 25;
  int columns = 80;
  // The size of a cell in pixels, 0 when the terminal does not say.
  int cell_width_px = 0;
  int cell_height_px = 0;
};

// What the signal handlers have seen. Handlers only set these flags and
// wake the wait, as a handler may do nothing more.
struct TerminalSignals {
  bool interrupt = false;  // SIGINT (Ctrl+C)
  bool hangup = false;     // SIGHUP, or the terminal is gone
  bool terminate = false;  // SIGTERM
};

class TerminalDevice {
 public:
  TerminalDevice(int input_fd, int output_fd);
  ~TerminalDevice();
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  // Installs the signal handlers, switches the input to raw mode (Ctrl+C
  // still interrupts; suspend and quit keys are off) and the output to the
  // cursor hidden and no automatic wrap. False, with the reason, when the
  // terminal's mode cannot be read or set.
  bool Enter(std::string& why);
  // Shows the cursor and resets the attributes and modes, after `farewell`
  // (what the screen must undo first, and where the cursor goes), and
  // restores the saved mode. Only the first call does anything.
  void Restore(std::string_view farewell = {});

  // Writes all the bytes, waiting while the terminal is busy. After the
  // terminal has gone, nothing is written.
  void Write(std::string_view bytes);
  TerminalSize Size() const;

  enum class Wake { kInput, kSignal, kTimedOut };
  // Waits for input (when with_input) or a signal, at most timeout_ms
  // (negative: no limit). Returns at once when a signal is pending.
  Wake Wait(int timeout_ms, bool with_input = true);
  // Reads what has arrived, at most `most` bytes, without waiting. False
  // when the terminal has gone (end of input, an error): hangup is set.
  bool Read(std::string& into, std::size_t most);

  TerminalSignals Signals() const;
  // Whether the terminal has been resized, or the program continued after
  // a stop (the mode is set again then), since the last call.
  bool TakeResize();

 private:
  int input_fd_;
  int output_fd_;
  termios saved_{};
  termios raw_{};
  bool entered_ = false;
  bool lost_ = false;
};

}  // namespace korv
