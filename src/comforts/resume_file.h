#pragma once
// The automatic snapshot on the disk: korv-resume.dat beside the game (in
// the browser, in the page's save directory). A prompt appends to it only
// what changed since the prompt before (a ResumeJournal's entry); once the
// entries outweigh the whole record it began with, a new file with a whole
// record replaces it atomically, the two before it kept as
// korv-resume.1.dat and korv-resume.2.dat (the first three prompts of a run
// each start a new file). A resume reads the newest file
// that is whole and sound, up to its last sound entry: a write cut short
// by a kill loses only that prompt.
//
// The file: the line "KORV RESUME 3", then pieces, each four bytes of its
// packed size, four of the record's, then the record as one zlib stream:
// first the whole record, then the entries in order. Files of the form
// before (eight bytes of the record's size, then the whole record as one
// zlib stream) are read as well; a form this korv does not know is refused
// with its number and the file's name.
//
// Packing is left to a ResumeCompressor: zlib itself on the desktop, the
// browser's own streams in a page, so both write and read the same files.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "game/resume.h"
#include "platform/file_system.h"

namespace korv {

inline constexpr const char* kResumeFileName = "korv-resume.dat";
// The newest first.
inline constexpr std::array<const char*, 3> kResumeFileNames = {
    kResumeFileName, "korv-resume.1.dat", "korv-resume.2.dat"};

class ResumeCompressor {
 public:
  virtual ~ResumeCompressor() = default;
  // Appends the parts, in order, compressed as one zlib stream.
  virtual bool Compress(const ResumeParts& parts, std::string& out) = 0;
  // Inflates one zlib stream that must fill `out` (sized to the record)
  // exactly.
  virtual bool Uncompress(std::string_view stream, std::string& out) = 0;
};

// The file's first line, which names its form.
inline constexpr std::string_view kResumeFormLine = "KORV RESUME 3\n";

// The parts packed as one piece of the file, appended to `file`.
bool PackResumePiece(ResumeCompressor& compressor, const ResumeParts& parts, std::string& file);
// A file of the form before: the record's size, then its zlib stream.
bool PackResume(ResumeCompressor& compressor, const ResumeParts& parts, std::string& file);
Result<std::string> UnpackResume(ResumeCompressor& compressor, std::string_view file);
// The record a file holds, its entries applied.
Result<ResumeRecord> ReadResumeBytes(ResumeCompressor& compressor, std::string_view file);

// The first prompts of a run each start a new file, so that from the third
// on two backups of this run stand behind the newest.
inline constexpr int kResumeFilesAtStart = 3;

// Replaces the newest snapshot in `files`' directory with `file`, the two
// before it moving back to be the backups.
bool WriteResumeFile(FileSystem& files, const std::string& directory, std::string_view file);

// Writes what a ResumeJournal takes: a whole record as a new file, an entry
// appended to the file this writer made last (and to no other: a file
// replaced meanwhile is left alone). After a failed write no entry is
// appended until a whole record has been written.
class ResumeFileWriter {
 public:
  ResumeFileWriter(FileSystem& files, std::string directory)
      : files_(files), directory_(std::move(directory)) {}
  bool Write(ResumeCompressor& compressor, bool whole, const ResumeParts& parts);

  // Every byte written so far, whole files and entries.
  std::uint64_t BytesWritten() const { return bytes_written_; }

 private:
  bool Append();

  FileSystem& files_;
  std::string directory_;
  std::string file_;  // its memory kept
  bool appendable_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::uint64_t bytes_written_ = 0;
};

// The newest sound snapshot in the directory; the error says why each was
// refused. `used` is the name of the file taken.
Result<ResumeRecord> ReadResumeFile(const std::string& directory, ResumeCompressor& compressor,
                                    std::string& used);

}  // namespace korv
