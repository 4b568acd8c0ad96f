#include "comforts/resume_writer.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>

#include "comforts/play_map.h"
#include "hosts/posix/host_file_system.h"

namespace korv {

// The quickest level: the record is mostly blank rows and zeros, which it
// packs to about a twentieth.
ZlibCompressor::ZlibCompressor() {
  const Result<const ZlibFunctions*> zlib = LateFunctions<ZlibFunctions>();
  if (!zlib) return;
  zlib_ = *zlib;
  ready_ = zlib_->DeflateInit(stream_, 1) == Z_OK;
}

ZlibCompressor::~ZlibCompressor() {
  if (ready_) zlib_->deflateEnd(&stream_);
}

bool ZlibCompressor::Compress(const ResumeParts& parts, std::string& out) {
  if (!ready_ || zlib_->deflateReset(&stream_) != Z_OK) return false;
  // Enough for the whole stream when only its end is flushed.
  const std::size_t at = out.size();
  out.resize(at + zlib_->deflateBound(&stream_, static_cast<uLong>(parts.Size())));
  stream_.next_out = reinterpret_cast<Bytef*>(out.data() + at);
  stream_.avail_out = static_cast<uInt>(out.size() - at);
  bool fed = Feed(parts.head);
  for (const ResumeBlock& block : parts.blocks) fed = fed && Feed(block.bytes);
  if (!fed || !Feed(parts.snapshots) || zlib_->deflate(&stream_, Z_FINISH) != Z_STREAM_END)
    return false;
  out.resize(out.size() - stream_.avail_out);
  return true;
}

bool ZlibCompressor::Feed(std::string_view bytes) {
  // Nothing to take counts as no progress for deflate.
  if (bytes.empty()) return true;
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream_.avail_in = static_cast<uInt>(bytes.size());
  return zlib_->deflate(&stream_, Z_NO_FLUSH) == Z_OK && stream_.avail_in == 0;
}

bool ZlibCompressor::Uncompress(std::string_view stream, std::string& out) {
  if (!zlib_) return false;
  uLongf got = out.size();
  return zlib_->uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                           reinterpret_cast<const Bytef*>(stream.data()), stream.size()) == Z_OK &&
         got == out.size();
}

ResumeWriter::ResumeWriter(const std::string& directory, const PlayMap* map)
    : files_(std::make_unique<HostFileSystem>(directory)),
      directory_(directory),
      map_(map),
      file_writer_(*files_, directory) {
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
  if (map_) map_->Save(game.undo, map_bytes_);
  {
    // Lines typed far ahead of the disk (a script, a paste) wait a little
    // for the writer, which takes an entry in less time than a command
    // takes. A disk that does not answer holds no turn for longer: an entry
    // must follow every one before it on the disk, so when the waiting ones
    // are to be dropped, or one failed, a whole record takes their place.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kWaitForWriter, [this] { return waiting_count_ < kWaitingRecords; });
    if (restart_ || waiting_count_ == kWaitingRecords || files_to_start_ > 0) journal_.Restart();
    restart_ = false;
  }
  taking_.whole = journal_.Take(game, taking_.parts, map_bytes_);
  if (taking_.whole && files_to_start_ > 0) --files_to_start_;
  std::string failure;
  {
    const std::lock_guard lock(mutex_);
    // A full queue (the prompt took a whole record for it): the entries
    // waiting give way, the new files waiting stay, so that the backups are
    // made; a queue of nothing but new files loses its newest.
    if (waiting_count_ == kWaitingRecords) {
      std::size_t kept = 0;
      for (std::size_t i = 0; i < waiting_count_; ++i) {
        if (waiting_[i].whole)
          std::swap(waiting_[kept++], waiting_[i]);
        else
          waiting_[i].parts.blocks.clear();
      }
      waiting_count_ = std::min(kept, kWaitingRecords - 1);
    }
    std::swap(taking_, waiting_[waiting_count_++]);
    if (!failure_.empty() && !failure_reported_) {
      failure = failure_;
      failure_reported_ = true;
    }
  }
  changed_.notify_all();
  // A record passed over, or written, lets go of its pictures.
  taking_.parts.blocks.clear();
  if (!failure.empty()) game.platform.system.ReportLine("korv: " + failure);
}

std::string ResumeWriter::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_count_ == 0 && !writing_now_; });
  if (failure_.empty() || failure_reported_) return {};
  failure_reported_ = true;
  return failure_;
}

std::uint64_t ResumeWriter::BytesWritten() {
  const std::lock_guard lock(mutex_);
  return bytes_written_;
}

void ResumeWriter::WriteRecords() {
  // Every signal goes to the game's thread, whose handlers and input wait
  // deal with it; a write here is never cut short by one.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  ZlibCompressor compressor;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return waiting_count_ > 0 || stopping_; });
    if (waiting_count_ == 0) return;
    std::swap(waiting_[0], writing_);
    for (std::size_t i = 1; i < waiting_count_; ++i) std::swap(waiting_[i - 1], waiting_[i]);
    --waiting_count_;
    writing_now_ = true;
    lock.unlock();
    const bool written = file_writer_.Write(compressor, writing_.whole, writing_.parts);
    writing_.parts.blocks.clear();
    // A whole record's memory is let go: kept in every slot it passes
    // through, the queue would hold that of many.
    if (writing_.whole) {
      for (std::string* bytes : {&writing_.parts.head, &writing_.parts.snapshots}) {
        bytes->clear();
        bytes->shrink_to_fit();
      }
    }
    lock.lock();
    writing_now_ = false;
    bytes_written_ = file_writer_.BytesWritten();
    if (!written) {
      restart_ = true;
      if (failure_.empty()) failure_ = "cannot write " + directory_ + "/" + kResumeFileName;
    }
    changed_.notify_all();
  }
}

Result<ResumeRecord> ReadResumeFile(const std::string& directory, std::string& used) {
  ZlibCompressor compressor;
  return ReadResumeFile(directory, compressor, used);
}

}  // namespace korv
