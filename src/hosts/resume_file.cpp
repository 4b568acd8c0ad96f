#include "hosts/resume_file.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace korv {

namespace {

constexpr const char* kBackups[] = {"korv-resume.dat", "korv-resume.1.dat", "korv-resume.2.dat"};
// Eight bytes of uncompressed size lead the compressed bytes.
constexpr std::size_t kSizeBytes = 8;
// No snapshot of ours comes near this; a larger claim is refused unread.
constexpr std::uint64_t kMaxResumeBytes = 64u << 20;

// One deflate stream for every write, reset each time, so that its memory
// is made once. The quickest level: the record is mostly blank rows and
// zeros, which it packs to about a twentieth.
class Deflater {
 public:
  Deflater() { ready_ = deflateInit(&stream_, 1) == Z_OK; }
  ~Deflater() {
    if (ready_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The parts compressed behind eight bytes of their whole size.
  bool Compress(const ResumeParts& parts, std::string& out) {
    if (!ready_ || deflateReset(&stream_) != Z_OK) return false;
    const std::size_t size = parts.Size();
    // Enough for the whole stream when only its end is flushed.
    out.resize(kSizeBytes + deflateBound(&stream_, static_cast<uLong>(size)));
    for (std::size_t i = 0; i < kSizeBytes; ++i)
      out[i] = static_cast<char>((static_cast<std::uint64_t>(size) >> (8 * i)) & 0xFF);
    stream_.next_out = reinterpret_cast<Bytef*>(out.data() + kSizeBytes);
    stream_.avail_out = static_cast<uInt>(out.size() - kSizeBytes);
    bool fed = Feed(parts.head);
    for (const ResumeBlock& block : parts.blocks) fed = fed && Feed(block.bytes);
    if (!fed || !Feed(parts.snapshots) || deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
    out.resize(out.size() - stream_.avail_out);
    return true;
  }

 private:
  bool Feed(std::string_view bytes) {
    // Nothing to take counts as no progress for deflate.
    if (bytes.empty()) return true;
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    return deflate(&stream_, Z_NO_FLUSH) == Z_OK && stream_.avail_in == 0;
  }

  z_stream stream_{};
  bool ready_ = false;
};

Result<std::string> Uncompressed(const std::string& file) {
  if (file.size() < kSizeBytes) return Error{"the file is cut short"};
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < kSizeBytes; ++i)
    size |= std::uint64_t{static_cast<unsigned char>(file[i])} << (8 * i);
  if (size > kMaxResumeBytes) return Error{"the file is not a snapshot"};
  std::string out(size, '\0');
  uLongf got = size;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                 reinterpret_cast<const Bytef*>(file.data() + kSizeBytes),
                 file.size() - kSizeBytes) != Z_OK ||
      got != size)
    return Error{"the file is damaged"};
  return out;
}

}  // namespace

ResumeWriter::ResumeWriter(const std::string& directory)
    : files_(directory), directory_(directory) {
  writer_ = std::thread([this] { WriteRecords(); });
}

ResumeWriter::~ResumeWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void ResumeWriter::AtCommandPrompt(const Game& game) {
  TakeResumeParts(game, taking_);
  std::string failure;
  {
    const std::lock_guard lock(mutex_);
    if (waiting_count_ < kWaitingRecords) ++waiting_count_;
    std::swap(taking_, waiting_[waiting_count_ - 1]);
    if (!failure_.empty() && !failure_reported_) {
      failure = failure_;
      failure_reported_ = true;
    }
  }
  changed_.notify_all();
  // A record passed over, or written, lets go of its pictures.
  taking_.blocks.clear();
  if (!failure.empty()) game.platform.system.ReportLine("korv: " + failure);
}

std::string ResumeWriter::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_count_ == 0 && !writing_now_; });
  if (failure_.empty() || failure_reported_) return {};
  failure_reported_ = true;
  return failure_;
}

void ResumeWriter::WriteRecords() {
  // Every signal goes to the game's thread, whose handlers and input wait
  // deal with it; a write here is never cut short by one.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  Deflater deflater;
  std::string compressed;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return waiting_count_ > 0 || stopping_; });
    if (waiting_count_ == 0) return;
    std::swap(waiting_[0], writing_);
    for (std::size_t i = 1; i < waiting_count_; ++i) std::swap(waiting_[i - 1], waiting_[i]);
    --waiting_count_;
    writing_now_ = true;
    lock.unlock();
    const bool written = deflater.Compress(writing_, compressed) && Write(compressed);
    writing_.blocks.clear();
    lock.lock();
    writing_now_ = false;
    if (!written && failure_.empty())
      failure_ = "cannot write " + directory_ + "/" + kResumeFileName;
    changed_.notify_all();
  }
}

bool ResumeWriter::Write(const std::string& compressed) {
  // The older ones move back by renaming; the newest stays in place (a
  // second name for it becomes the first backup) until the new one
  // replaces it whole. Where the file system has no second names, the
  // newest itself moves back, and a resume meanwhile takes that backup.
  // A directory of that name stays where it is (and the write refuses
  // it).
  const std::string base = directory_ + "/";
  struct stat newest {};
  if (::lstat((base + kBackups[0]).c_str(), &newest) != 0 || !S_ISDIR(newest.st_mode)) {
    ::rename((base + kBackups[1]).c_str(), (base + kBackups[2]).c_str());
    if (::link((base + kBackups[0]).c_str(), (base + kBackups[1]).c_str()) != 0 && errno != ENOENT)
      ::rename((base + kBackups[0]).c_str(), (base + kBackups[1]).c_str());
  }
  return files_.WriteWhole(kResumeFileName,
                           {reinterpret_cast<const std::uint8_t*>(compressed.data()),
                            compressed.size()}) == WriteOutcome::kWritten;
}

Result<ResumeRecord> ReadResumeFile(const std::string& directory, std::string& used) {
  std::string why;
  for (const char* name : kBackups) {
    std::ifstream in(directory + "/" + name, std::ios::binary);
    if (!in) continue;
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Result<std::string> bytes = Uncompressed(file);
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
