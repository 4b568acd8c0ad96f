#pragma once
// Values the adventure's tables give no meaning (a flag, counter, item,
// room, column, message or word number outside its table; loop and group
// stacks past their bounds; a full picture store) are the adventure's
// errors, not the player's. Each is reported once per kind and place on the
// author's report line, play goes on with a defined result (read as 0, write
// ignored), and strict mode makes them fatal.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace korv {

enum class AdventureError {
  kFlag,
  kCounter,
  kItem,
  kRoom,
  kColumn,
  kMessage,
  kWord,
  kOverlay,
  kLoopStackOverflow,
  kLoopStackUnderflow,
  kGroupStackOverflow,
  kGroupStackUnderflow,
  kPictureStore,
  kTableEnd,
};

std::string_view AdventureErrorName(AdventureError kind);

class AdventureErrors {
 public:
  // True the first time this kind is met at this entry.
  bool FirstTime(AdventureError kind, int entry) {
    return reported_.insert({static_cast<int>(kind), entry}).second;
  }
  void Forget() { reported_.clear(); }

 private:
  std::set<std::pair<int, int>> reported_;
};

// Files of the game directory that could not be used (a picture file that
// fails to read, a save file that a restore refuses). The game goes on as
// it always has, silently; the author's report line says once per file what
// was wrong with it.
class FileReports {
 public:
  // True the first time a problem with this file is met.
  bool FirstTime(std::string_view file) { return reported_.emplace(file).second; }
  // A file that has been written anew may have new problems.
  void Forget(std::string_view file) {
    if (const auto found = reported_.find(file); found != reported_.end()) reported_.erase(found);
  }

 private:
  std::set<std::string, std::less<>> reported_;
};

}  // namespace korv
