#pragma once
// The player's comforts around one run, as the command line and the
// configuration ask for them: the transcript, the recording, the automatic
// snapshot and the resume, and speech. None of them changes what the game
// shows or the screen log.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "comforts/comfort_options.h"
#include "comforts/watcher_fan_out.h"
#include "screen/cell_console.h"
#include "screen/map_overlay.h"

namespace korv {

struct Game;
struct ResumeRecord;
class Transcript;
class WalkthroughRecorder;
class ResumeWriter;
class Speech;
class PlayMap;

class Comforts {
 public:
  Comforts();
  ~Comforts();
  Comforts(const Comforts&) = delete;
  Comforts& operator=(const Comforts&) = delete;

  // Opens the files asked for; false, with a line on standard error, when
  // one cannot be written. game_directory is absolute; seed is the run's.
  bool Open(const ComfortOptions& options, bool autosave_by_default, CellConsole& console,
            const std::string& game_directory, std::uint64_t seed, bool developer);
  // Adds the comforts' input watchers (after the screen log's).
  void Watch(WatcherFanOut& watchers);
  // The game is made: its turns go to the map and the automatic snapshot's
  // writer.
  void Begin(Game& game);
  // With --resume, the snapshot to go on from (and the map it keeps);
  // false, reported, when there is none that can be read.
  bool Resume(std::optional<ResumeRecord>& record);
  // Writes what is left; before the front-end finishes. False, with a line
  // for each on standard error, when the transcript, the recording or the
  // map could not be written whole.
  bool Finish();
  // The map of the rooms visited so far, for a front-end to show.
  const MapOverlay& Map() const;

 private:
  ComfortOptions options_;
  CellConsole* console_ = nullptr;
  std::string game_directory_;
  std::FILE* transcript_file_ = nullptr;
  std::FILE* record_file_ = nullptr;
  std::FILE* map_file_ = nullptr;
  std::unique_ptr<Transcript> transcript_;
  std::unique_ptr<WalkthroughRecorder> recorder_;
  std::unique_ptr<ResumeWriter> resume_;
  std::unique_ptr<Speech> speech_;
  std::unique_ptr<PlayMap> map_;
  bool mapping_ = false;  // the map follows the game
  TurnWatcherFanOut turn_watchers_;
};

}  // namespace korv
