#include "comforts/resume_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "hosts/posix/regular_file.h"

namespace korv {

namespace {

// Eight bytes of uncompressed size lead the compressed bytes.
constexpr std::size_t kSizeBytes = 8;
// No snapshot of ours comes near this; a larger claim is refused unread.
constexpr std::uint64_t kMaxResumeBytes = 64u << 20;

// The largest file a record of that size packs to: zlib's own bound for
// one stream, with room to spare, after the size.
constexpr std::uint64_t kMaxResumeFileBytes =
    kSizeBytes + kMaxResumeBytes + (kMaxResumeBytes >> 12) + (kMaxResumeBytes >> 14) + 4096;

}  // namespace

bool PackResume(ResumeCompressor& compressor, const ResumeParts& parts, std::string& file) {
  const auto size = static_cast<std::uint64_t>(parts.Size());
  file.resize(kSizeBytes);
  for (std::size_t i = 0; i < kSizeBytes; ++i)
    file[i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return compressor.Compress(parts, file);
}

Result<std::string> UnpackResume(ResumeCompressor& compressor, std::string_view file) {
  if (file.size() < kSizeBytes) return Error{"the file is cut short"};
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < kSizeBytes; ++i)
    size |= std::uint64_t{static_cast<unsigned char>(file[i])} << (8 * i);
  if (size > kMaxResumeBytes) return Error{"the file is not a snapshot"};
  std::string out(size, '\0');
  if (!compressor.Uncompress(file.substr(kSizeBytes), out)) return Error{"the file is damaged"};
  return out;
}

bool WriteResumeFile(FileSystem& files, const std::string& directory, std::string_view file) {
  // The older ones move back by renaming; the newest stays in place (a
  // second name for it becomes the first backup) until the new one
  // replaces it whole. Where the file system has no second names, the
  // newest itself moves back, and a resume meanwhile takes that backup.
  // A directory of that name stays where it is (and the write refuses
  // it).
  const std::string base = directory + "/";
  const std::string newest_path = base + kResumeFileNames[0];
  const std::string first_backup = base + kResumeFileNames[1];
  struct stat newest {};
  if (::lstat(newest_path.c_str(), &newest) != 0 || !S_ISDIR(newest.st_mode)) {
    ::rename(first_backup.c_str(), (base + kResumeFileNames[2]).c_str());
    if (::link(newest_path.c_str(), first_backup.c_str()) != 0 && errno != ENOENT)
      ::rename(newest_path.c_str(), first_backup.c_str());
  }
  return files.WriteWhole(kResumeFileName, {reinterpret_cast<const std::uint8_t*>(file.data()),
                                            file.size()}) == WriteOutcome::kWritten;
}

Result<ResumeRecord> ReadResumeFile(const std::string& directory, ResumeCompressor& compressor,
                                    std::string& used) {
  std::string why;
  for (const char* name : kResumeFileNames) {
    // Read as the game's files are: no FIFO, device or file larger than a
    // snapshot can be is read.
    const RegularFile file = ReadRegularFile(directory + "/" + name, kMaxResumeFileBytes);
    if (file.outcome == RegularFile::Outcome::kMissing) continue;
    Result<std::string> bytes = file.outcome == RegularFile::Outcome::kRead
                                    ? UnpackResume(compressor, file.bytes)
                                    : Result<std::string>(Error{"the file " + file.why});
    Result<ResumeRecord> record =
        bytes ? ParseResume(bytes.value()) : Result<ResumeRecord>(bytes.error());
    if (record) {
      used = name;
      return record;
    }
    why += std::string(why.empty() ? "" : "; ") + name + ": " + record.error().message;
  }
  if (why.empty()) return Error{"no " + std::string(kResumeFileName) + " in " + directory};
  return Error{"no snapshot to resume from in " + directory + " (" + why + ")"};
}

}  // namespace korv
