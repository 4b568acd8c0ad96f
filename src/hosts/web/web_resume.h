#pragma once
// The automatic snapshot in the browser: the same record and file as the
// desktop's (see comforts/resume_file.h), in the page's save directory.
// The module has no threads, so what the prompt adds is written when the
// game next waits for a key, once the page shows the prompt: the player
// reads while it is compressed (by the browser's own zlib streams) and
// stored, and keys typed meanwhile wait for the game in its queue. A prompt
// whose entry was never written (keys typed ahead) takes a whole record.

#include <cstdint>
#include <string>
#include <vector>

#include "comforts/play_map.h"
#include "comforts/resume_file.h"
#include "hosts/posix/host_file_system.h"
#include "state/game.h"

namespace korv::web {

// The browser's CompressionStream and DecompressionStream (of the zlib
// format), through the page; the game is suspended while they run.
class BrowserCompressor : public ResumeCompressor {
 public:
  bool Compress(const ResumeParts& parts, std::string& out) override;
  bool Uncompress(std::string_view stream, std::string& out) override;

 private:
  std::vector<std::uintptr_t> pieces_;  // address and size of each part
};

class WebResume : public TurnWatcher {
 public:
  // map: kept in the record (and in an entry when it changed), as the
  // desktop keeps it; it must have seen the prompt before the writer does.
  WebResume(const std::string& save_directory, const PlayMap& map)
      : files_(save_directory),
        directory_(save_directory),
        map_(map),
        writer_(files_, save_directory) {}

  void AtCommandPrompt(const Game& game) override;
  // Writes the record taken at the last prompt, if not yet written. A
  // failure is reported once.
  void WritePending(System& system);

 private:
  HostFileSystem files_;
  std::string directory_;
  const PlayMap& map_;
  std::string map_bytes_;  // the prompt's, its memory kept
  BrowserCompressor compressor_;
  ResumeJournal journal_;
  ResumeFileWriter writer_;
  ResumeParts taken_;
  bool pending_ = false;
  bool whole_ = false;
  int files_to_start_ = kResumeFilesAtStart;
  bool failure_reported_ = false;
};

// Reads the newest sound snapshot in the save directory. Empty, with
// nothing said, when there is none; one that cannot be read is reported
// and the game starts from its beginning.
std::optional<ResumeRecord> ReadWebResume(const std::string& save_directory, System& system);

}  // namespace korv::web
