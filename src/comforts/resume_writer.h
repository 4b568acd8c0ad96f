#pragma once
// The desktop's writer of the automatic snapshot (see resume_file.h).
//
// At the prompt only what changed is taken (a ResumeJournal's entry; no
// picture is copied: the blocks are the undo history's own); a writer
// thread of its own compresses it and appends it while the player reads
// and types, so no turn waits for the disk. Entries are written in the
// order taken; when input runs ahead of the disk by kWaitingRecords, the
// prompt waits for the writer up to kWaitForWriter, and then the waiting
// entries are dropped for a whole record of the newest prompt (memory stays
// bounded, and no turn waits long for a disk that does not answer); after a
// write that failed, the next prompt takes a whole record too.
// The end of the run waits for the last.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "comforts/resume_file.h"
#include "hosts/posix/zlib_functions.h"
#include "state/game.h"

namespace korv {

// zlib itself, opened by the first compressor. One deflate stream for every
// write, reset each time, so that its memory is made once. Without the
// library nothing is compressed or uncompressed.
class ZlibCompressor : public ResumeCompressor {
 public:
  ZlibCompressor();
  ~ZlibCompressor() override;
  ZlibCompressor(const ZlibCompressor&) = delete;
  ZlibCompressor& operator=(const ZlibCompressor&) = delete;

  bool Compress(const ResumeParts& parts, std::string& out) override;
  bool Uncompress(std::string_view stream, std::string& out) override;

 private:
  bool Feed(std::string_view bytes);

  const ZlibFunctions* zlib_ = nullptr;
  z_stream stream_{};
  bool ready_ = false;
};

class PlayMap;

class ResumeWriter : public TurnWatcher {
 public:
  // map: kept in every record when given; it must have seen the prompt
  // before the writer does.
  explicit ResumeWriter(const std::string& directory, const PlayMap* map = nullptr);
  // Writes what still waits, then ends the writer.
  ~ResumeWriter() override;
  ResumeWriter(const ResumeWriter&) = delete;
  ResumeWriter& operator=(const ResumeWriter&) = delete;

  void AtCommandPrompt(const Game& game) override;
  // Waits until every record taken is written (or has failed). Returns the
  // first failure not yet reported at a prompt, for one report.
  std::string Finish();
  // The bytes written so far (after Finish, all of them).
  std::uint64_t BytesWritten();

 private:
  struct Taken {
    bool whole = false;
    ResumeParts parts;
  };
  void WriteRecords();

  std::unique_ptr<FileSystem> files_;  // the directory's, on the host
  std::string directory_;
  const PlayMap* map_ = nullptr;
  std::string map_bytes_;  // the prompt's, its memory kept
  static constexpr std::size_t kWaitingRecords = 32;
  static constexpr std::chrono::milliseconds kWaitForWriter{50};

  int files_to_start_ = kResumeFilesAtStart;    // the prompt's own
  ResumeJournal journal_;                       // the prompt's own
  Taken taking_;                                // the prompt's own
  std::array<Taken, kWaitingRecords> waiting_;  // under mutex_, oldest first
  std::size_t waiting_count_ = 0;               // under mutex_
  Taken writing_;                               // the writer's own
  ResumeFileWriter file_writer_;                // the writer's own
  std::uint64_t bytes_written_ = 0;             // under mutex_
  bool writing_now_ = false;
  bool stopping_ = false;
  bool restart_ = false;  // under mutex_: the next record is whole
  std::string failure_;   // under mutex_
  bool failure_reported_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread writer_;
};

// ReadResumeFile with zlib.
Result<ResumeRecord> ReadResumeFile(const std::string& directory, std::string& used);

}  // namespace korv
