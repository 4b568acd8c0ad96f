#pragma once
// The automatic snapshot on the disk: korv-resume.dat beside the game (in
// the browser, in the page's save directory), replaced atomically after
// every command line, the two before it kept as korv-resume.1.dat and
// korv-resume.2.dat. The file holds eight bytes of the record's size, then
// the record as one zlib stream. A resume reads the newest one that is
// whole and sound.
//
// Packing is left to a ResumeCompressor: zlib itself on the desktop, the
// browser's own streams in a page, so both write and read the same files.

#include <array>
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

// The file's bytes for the parts, in `file` (its memory kept).
bool PackResume(ResumeCompressor& compressor, const ResumeParts& parts, std::string& file);
Result<std::string> UnpackResume(ResumeCompressor& compressor, std::string_view file);

// Replaces the newest snapshot in `files`' directory with `file`, the two
// before it moving back to be the backups.
bool WriteResumeFile(FileSystem& files, const std::string& directory, std::string_view file);

// The newest sound snapshot in the directory; the error says why each was
// refused. `used` is the name of the file taken.
Result<ResumeRecord> ReadResumeFile(const std::string& directory, ResumeCompressor& compressor,
                                    std::string& used);

}  // namespace korv
