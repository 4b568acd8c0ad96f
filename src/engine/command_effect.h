#pragma once
// How a command (or a whole command list) leaves the scan: go on, end the
// entry early, restart the scan, jump back to a loop start, or the game has
// been restarted (the scan unwinds to the game loop).

namespace korv {

enum class CommandEffect { kContinue, kEndEntry, kRestart, kJumpToLoop, kGameRestarted };

}  // namespace korv
