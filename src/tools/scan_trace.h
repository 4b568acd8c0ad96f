#pragma once
// The author's trace of the action scan (--trace): for each command, the
// entries the scan looked at, why each was passed over, the conditions
// found false with what they looked at, the entry that ran and each of its
// commands. Each line names its entry by the source line that made it when
// the game's source map is known, and by its number always. The trace goes
// to a file of its own (standard error by default) and never to the screen.
//
//   command TAKE LAMP (verb 12, noun 5)
//   hollin.kvs:42: entry 17: passed over: noun 6 is not the command's
//   hollin.kvs:48: entry 18: condition 1 false: carried lamp (lamp is in room 3)
//   hollin.kvs:48: entry 18: conditions fail
//   hollin.kvs:52: entry 19: runs
//   hollin.kvs:52: entry 19:   say message 7 taken "Taken."
//   hollin.kvs:52: entry 19:   goto cellar
//   automatic entries
//   hollin.kvs:10: entry 2: passed over: chance 30%, drew 71
//   command WEST (verb 4)
//   hollin.kvs:337: entry 23: condition 1 false: at gate (the player is in shed)

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "engine/scan_observer.h"
#include "language/source_map_file.h"
#include "language/vocabulary.h"

namespace korv::authoring {

// The source map beside the game's database, or nothing when there is none
// or it cannot be read (the trace then names entries by number only).
std::optional<SourceMapFile> SourceMapBeside(const std::string& game_directory);
// A map's text as it would stand in the directory, its paths made relative
// to the current directory; nothing when it cannot be read.
std::optional<SourceMapFile> SourceMapIn(std::string_view text, const std::string& directory);

class ScanTrace : public ScanObserver {
 public:
  // Writes to out, which the caller keeps open while the game runs.
  ScanTrace(std::FILE* out, std::optional<SourceMapFile> map);
  // Appends to the text instead, which the caller keeps (and may clear).
  ScanTrace(std::string& text, std::optional<SourceMapFile> map);

  void ScanBegins(const Game& game) override;
  void EntryLookedAt(const Game& game, Int16 noun) override;
  void EntryPassed(const Game& game, PassReason reason, int value) override;
  void EntryMatched(const Game& game) override;
  void ConditionTested(const Game& game, const ConditionTest& test) override;
  void ConditionsEnd(const Game& game, bool hold) override;
  void CommandRuns(const Game& game, int code) override;

  // The first error of a write, or 0.
  int WriteError() const { return write_error_; }

 private:
  void Line(const Game& game, const std::string& text);
  std::string EntryPlace(const Game& game) const;
  std::string Named(const std::map<int, std::string>& names, int number) const;
  // A command's argument, by the source's name for it when the map has one.
  std::string ArgumentText(ArgKind kind, int value) const;

  std::FILE* out_ = nullptr;
  std::string* text_ = nullptr;
  std::optional<SourceMapFile> map_;
  Int16 noun_ = 0;      // the noun field of the entry looked at
  int condition_ = 0;   // the conditions of the entry tested so far
  std::string header_;  // written before the next line
  int write_error_ = 0;
};

}  // namespace korv::authoring
