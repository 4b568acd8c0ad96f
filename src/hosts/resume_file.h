#pragma once
// The automatic snapshot on the disk: korv-resume.dat beside the game,
// compressed, replaced atomically after every command line, the two before
// it kept as korv-resume.1.dat and korv-resume.2.dat. A resume reads the
// newest one that is whole and sound.
//
// At the prompt only the record is taken (no picture is copied: the blocks
// are the undo history's own); a writer thread of its own compresses it and
// writes it while the player reads and types, so no turn waits for the
// disk. Records are written in the order taken, so the backups are the
// prompts before; when input runs ahead of the disk by more than
// kWaitingRecords, the newest takes the place of the newest that waits
// (memory stays bounded). The end of the run waits for the last.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "database/result.h"
#include "game/game.h"
#include "game/resume.h"
#include "hosts/posix/host_file_system.h"

namespace korv {

inline constexpr const char* kResumeFileName = "korv-resume.dat";

class ResumeWriter : public TurnWatcher {
 public:
  explicit ResumeWriter(const std::string& directory);
  // Writes what still waits, then ends the writer.
  ~ResumeWriter() override;
  ResumeWriter(const ResumeWriter&) = delete;
  ResumeWriter& operator=(const ResumeWriter&) = delete;

  void AtCommandPrompt(const Game& game) override;
  // Waits until every record taken is written (or has failed). Returns the
  // first failure not yet reported at a prompt, for one report.
  std::string Finish();

 private:
  void WriteRecords();
  bool Write(const std::string& compressed);

  HostFileSystem files_;
  std::string directory_;
  static constexpr std::size_t kWaitingRecords = 4;

  ResumeParts taking_;                                // the prompt's own
  std::array<ResumeParts, kWaitingRecords> waiting_;  // under mutex_, oldest first
  std::size_t waiting_count_ = 0;                     // under mutex_
  ResumeParts writing_;                               // the writer's own
  bool writing_now_ = false;
  bool stopping_ = false;
  std::string failure_;  // under mutex_
  bool failure_reported_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread writer_;
};

// The newest sound snapshot in the directory; the error says why each was
// refused. `used` is the name of the file taken.
Result<ResumeRecord> ReadResumeFile(const std::string& directory, std::string& used);

}  // namespace korv
