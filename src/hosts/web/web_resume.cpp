#include "hosts/web/web_resume.h"

#include <unistd.h>

// The page's zlib streams (web_library.js). Each returns the bytes written
// to `out`, or -1.
extern "C" {
int korv_web_deflate(const std::uintptr_t* pieces, int piece_count, char* out, int out_limit);
int korv_web_inflate(const char* stream, int stream_bytes, char* out, int out_bytes);
// Stores the save directory in the browser's storage for good (the page
// runs one store at a time and another after it when asked meanwhile).
void korv_web_stored();
}

namespace korv::web {

namespace {

// More than a zlib stream of `size` bytes can take, whatever its level.
std::size_t CompressedBound(std::size_t size) {
  // For 1048576 bytes this allows 256 + 64 + 0 + 64 = 384 more; the constant covers short input.
  return size + (size >> 12) + (size >> 14) + (size >> 25) + 64;
}

}  // namespace

bool BrowserCompressor::Compress(const ResumeParts& parts, std::string& out) {
  // Holds bare addresses into parts, two entries a piece, so parts must stay unchanged until
  // korv_web_deflate returns.
  pieces_.clear();
  const auto add = [this](std::string_view bytes) {
    pieces_.push_back(reinterpret_cast<std::uintptr_t>(bytes.data()));
    pieces_.push_back(bytes.size());
  };
  add(parts.head);
  for (const ResumeBlock& block : parts.blocks) add(block.bytes);
  add(parts.snapshots);
  // What out already holds is kept: the stream goes after it, into room for the worst case that is
  // then cut to the bytes written.
  const std::size_t at = out.size();
  out.resize(at + CompressedBound(parts.Size()));
  const int written = korv_web_deflate(pieces_.data(), static_cast<int>(pieces_.size() / 2),
                                       out.data() + at, static_cast<int>(out.size() - at));
  if (written < 0) return false;
  out.resize(at + static_cast<std::size_t>(written));
  return true;
}

// The caller must size out to the exact uncompressed length beforehand; another count from the
// page is a failure.
bool BrowserCompressor::Uncompress(std::string_view stream, std::string& out) {
  return korv_web_inflate(stream.data(), static_cast<int>(stream.size()), out.data(),
                          static_cast<int>(out.size())) == static_cast<int>(out.size());
}

void WebResume::AtCommandPrompt(const Game& game) {
  map_.Save(game.undo, map_bytes_);
  // The entry not written stays out of the file, so this one cannot follow.
  if (pending_ || files_to_start_ > 0) journal_.Restart();
  whole_ = journal_.Take(game, taken_, map_bytes_);
  if (whole_ && files_to_start_ > 0) --files_to_start_;
  pending_ = true;
}

void WebResume::WritePending(System& system) {
  if (!pending_) return;
  pending_ = false;
  const bool written = writer_.Write(compressor_, whole_, taken_);
  // A record written lets go of its pictures.
  taken_.blocks.clear();
  if (!written) journal_.Restart();
  // Kept in memory only until stored: a reload would go back to whatever
  // the last save happened to store.
  if (written) korv_web_stored();
  if (!written && !failure_reported_) {
    failure_reported_ = true;
    system.ReportLine("cannot write " + directory_ + "/" + kResumeFileName);
  }
}

std::optional<ResumeRecord> ReadWebResume(const std::string& save_directory, System& system) {
  bool any = false;
  for (const char* name : kResumeFileNames)
    any = any || ::access((save_directory + "/" + name).c_str(), F_OK) == 0;
  if (!any) return std::nullopt;
  BrowserCompressor compressor;
  std::string used;
  Result<ResumeRecord> record = ReadResumeFile(save_directory, compressor, used);
  if (!record) {
    system.ReportLine("cannot resume: " + record.error().message +
                      "; the game starts from its beginning");
    return std::nullopt;
  }
  return std::move(record.value());
}

}  // namespace korv::web
