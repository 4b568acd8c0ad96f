#include "comforts/resume_file.h"

#include <fcntl.h>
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

// A piece's head: its packed size and its record's, four bytes each.
constexpr std::size_t kPieceHeadBytes = 8;
constexpr std::string_view kFormStem = "KORV RESUME ";

void PutLittle32(char* at, std::uint64_t v) {
  for (std::size_t i = 0; i < 4; ++i) at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint64_t Little32(std::string_view at) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
  return v;
}

// The next piece of `rest`, unpacked; false at the end, or for a piece cut
// short or damaged.
bool NextPiece(ResumeCompressor& compressor, std::string_view& rest, std::string& record) {
  if (rest.size() < kPieceHeadBytes) return false;
  const std::uint64_t stored = Little32(rest);
  const std::uint64_t size = Little32(rest.substr(4));
  if (stored > rest.size() - kPieceHeadBytes || size > kMaxResumeBytes) return false;
  record.assign(size, '\0');
  const bool unpacked = compressor.Uncompress(rest.substr(kPieceHeadBytes, stored), record);
  rest.remove_prefix(kPieceHeadBytes + stored);
  return unpacked;
}

// The form a file names in its first line, when it is one this korv does
// not read; empty otherwise.
std::string UnknownForm(std::string_view file) {
  if (!file.starts_with(kFormStem) || file.starts_with(kResumeFormLine)) return {};
  std::string form;
  for (const char c : file.substr(kFormStem.size(), 8)) {
    if (c == '\n') break;
    form += c >= '0' && c <= '9' ? c : '?';
  }
  return form.empty() ? "?" : form;
}

}  // namespace

bool PackResumePiece(ResumeCompressor& compressor, const ResumeParts& parts, std::string& file) {
  const std::size_t size = parts.Size();
  if (size > kMaxResumeBytes) return false;
  const std::size_t at = file.size();
  file.resize(at + kPieceHeadBytes);
  if (!compressor.Compress(parts, file)) return false;
  PutLittle32(file.data() + at, file.size() - at - kPieceHeadBytes);
  PutLittle32(file.data() + at + 4, size);
  return true;
}

Result<ResumeRecord> ReadResumeBytes(ResumeCompressor& compressor, std::string_view file) {
  if (!file.starts_with(kResumeFormLine)) {
    Result<std::string> bytes = UnpackResume(compressor, file);
    if (!bytes) return bytes.error();
    return ParseResume(bytes.value());
  }
  std::string_view rest = file.substr(kResumeFormLine.size());
  std::string record;
  if (!NextPiece(compressor, rest, record)) return Error{"the file is damaged"};
  ResumeReplay replay;
  if (const Result<void> begun = replay.Begin(std::move(record)); !begun) return begun.error();
  // The entries up to the first that is cut short or damaged: the prompt
  // whose write a kill cut short.
  while (NextPiece(compressor, rest, record) && replay.Add(std::move(record))) {
  }
  return replay.Record();
}

bool ResumeFileWriter::Write(ResumeCompressor& compressor, bool whole, const ResumeParts& parts) {
  file_.clear();
  if (whole) {
    appendable_ = false;
    file_.append(kResumeFormLine);
    if (!PackResumePiece(compressor, parts, file_) || !WriteResumeFile(files_, directory_, file_))
      return false;
    bytes_written_ += file_.size();
    // The file just written, through a link as the write went: the one
    // entries are appended to.
    struct stat written {};
    if (::stat((directory_ + "/" + kResumeFileName).c_str(), &written) == 0 &&
        S_ISREG(written.st_mode)) {
      appendable_ = true;
      device_ = written.st_dev;
      inode_ = written.st_ino;
    }
    return true;
  }
  if (!appendable_ || !PackResumePiece(compressor, parts, file_) || !Append()) {
    appendable_ = false;
    return false;
  }
  bytes_written_ += file_.size();
  return true;
}

bool ResumeFileWriter::Append() {
  const int fd =
      ::open((directory_ + "/" + kResumeFileName).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  bool written = ::fstat(fd, &opened) == 0 && opened.st_dev == device_ && opened.st_ino == inode_;
  for (std::size_t at = 0; written && at < file_.size();) {
    const ssize_t n = ::write(fd, file_.data() + at, file_.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      written = false;
    else
      at += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && written;
}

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
    const std::string path = directory + "/" + name;
    const RegularFile file = ReadRegularFile(path, kMaxResumeFileBytes);
    if (file.outcome == RegularFile::Outcome::kMissing) continue;
    // A form of a later korv: the backups behind it would go back in the
    // game unasked, so nothing is taken.
    if (const std::string form = UnknownForm(file.bytes); !form.empty())
      return Error{path + " is a resume point of form " + form +
                   ", written by a later korv; this one reads forms 2 and 3"};
    Result<ResumeRecord> record = file.outcome == RegularFile::Outcome::kRead
                                      ? ReadResumeBytes(compressor, file.bytes)
                                      : Result<ResumeRecord>(Error{"the file " + file.why});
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
