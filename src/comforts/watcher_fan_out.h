#pragma once
// Several input watchers on one run (the screen log and the snapshots),
// told in the order they were added; the same for the watchers of turns
// (the map, then the automatic snapshot that keeps it).

#include <vector>

#include "platform/input_watcher.h"
#include "state/game.h"

namespace korv {

class WatcherFanOut : public InputWatcher {
 public:
  void Add(InputWatcher& watcher) { watchers_.push_back(&watcher); }
  bool Empty() const { return watchers_.empty(); }

  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override {
    for (InputWatcher* watcher : watchers_) watcher->BeforeInput(kind, colour_mode, pictures_shown);
  }
  std::string Failure() const override {
    for (const InputWatcher* watcher : watchers_)
      if (std::string why = watcher->Failure(); !why.empty()) return why;
    return {};
  }

 private:
  std::vector<InputWatcher*> watchers_;
};

class TurnWatcherFanOut : public TurnWatcher {
 public:
  void Add(TurnWatcher& watcher) { watchers_.push_back(&watcher); }
  // What the game is to tell: nothing without watchers, the one watcher
  // itself, or this fan-out; a game without watchers pays no call a turn.
  TurnWatcher* Watcher() {
    if (watchers_.empty()) return nullptr;
    return watchers_.size() == 1 ? watchers_.front() : this;
  }

  void AtCommandPrompt(const Game& game) override {
    for (TurnWatcher* watcher : watchers_) watcher->AtCommandPrompt(game);
  }
  void RoomDescribed(const Game& game) override {
    for (TurnWatcher* watcher : watchers_) watcher->RoomDescribed(game);
  }

 private:
  std::vector<TurnWatcher*> watchers_;
};

}  // namespace korv
