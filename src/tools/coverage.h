#pragma once
// What a game's walkthroughs reached (korv test --coverage): the action
// entries that ran and those whose words fitted at least once, each
// condition found true and found false, the messages the entries said, the
// rooms the player was in, the items that moved and the verbs and nouns
// typed. One Coverage follows every run of one game; it watches each run's
// scan and is told when a run ends.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scan_observer.h"
#include "language/source_map_file.h"

namespace korv::authoring {

struct CoverageSummary {
  int entries = 0, entries_run = 0, entries_matched = 0;
  int conditions = 0, conditions_true = 0, conditions_false = 0;
  int messages = 0, messages_shown = 0;
  int rooms = 0, rooms_entered = 0;
  int items = 0, items_moved = 0;
  int words = 0, words_typed = 0;
};

class Coverage : public ScanObserver {
 public:
  explicit Coverage(std::optional<SourceMapFile> map);

  void ScanBegins(const Game& game) override;
  void EntryLookedAt(const Game& game, Int16 noun) override;
  void EntryPassed(const Game& game, PassReason reason, int value) override;
  void EntryMatched(const Game& game) override;
  void ConditionTested(const Game& game, const ConditionTest& test) override;
  void ConditionsEnd(const Game& game, bool hold) override;
  void CommandRuns(const Game& game, int code) override;
  // The run has ended: what it left moved and where the player stands.
  void RunEnds(const Game& game);

  CoverageSummary Summary() const;
  // "entries 40/45, matched 43/45, conditions true 60/88, ..."
  std::string SummaryLine() const;
  // One line for each part never reached, in the order of the source (or
  // of the numbers without a map): "hollin.kvs:411: entry 41 never ran".
  std::vector<std::string> Unreached() const;
  // The same in lcov's tracefile form: the entries' lines with the times
  // each ran, the messages', rooms', items' and words' lines with the times
  // each was reached, and every condition as two branches of its entry's
  // line (true, then false).
  std::string Lcov() const;
  // Whether the game's source map is known (without it Lcov has nothing).
  bool HasMap() const { return map_.has_value(); }

 private:
  // The game's parts, learned from the first run's tables.
  struct EntryPart {
    int number = 0;
    int start = 0;
    int conditions = 0;  // tests, without the control words
    long matched = 0;
    long run = 0;
    std::vector<long> found_true, found_false;
  };
  struct Part {
    int number = 0;
    std::string name;  // "room 3 vault"
    long reached = 0;
  };
  static int Reached(const std::map<int, Part>& parts);
  void Learn(const Game& game);
  void Observe(const Game& game);
  EntryPart* Current(const Game& game);
  std::optional<SourceLocation> Place(const std::map<int, SourceLocation>& places,
                                      int number) const;
  std::string PlaceText(const std::optional<SourceLocation>& where) const;

  std::optional<SourceMapFile> map_;
  bool learned_ = false;
  std::vector<EntryPart> entries_;
  std::map<int, std::size_t> entry_at_;  // by header element
  std::map<int, Part> messages_, rooms_, items_, verbs_, nouns_;
  std::vector<Int16> last_locations_;  // of the current run, to see items move
  EntryPart* current_ = nullptr;
  int condition_ = 0;  // the conditions of the current entry tested so far
};

}  // namespace korv::authoring
