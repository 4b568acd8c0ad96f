#include "hosts/resume_file.h"

#include <unistd.h>
#include <zlib.h>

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

std::string Compressed(const std::string& bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(kSizeBytes + size, '\0');
  for (std::size_t i = 0; i < kSizeBytes; ++i)
    out[i] = static_cast<char>((static_cast<std::uint64_t>(bytes.size()) >> (8 * i)) & 0xFF);
  if (compress2(reinterpret_cast<Bytef*>(out.data() + kSizeBytes), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 1) != Z_OK)
    return {};
  out.resize(kSizeBytes + size);
  return out;
}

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

void ResumeWriter::AtCommandPrompt(const Game& game) {
  const std::string bytes = Compressed(ResumeBytes(game));
  if (bytes.empty()) return;
  // The older ones move back first; the newest stays in place until the
  // new one replaces it whole.
  const std::string base = directory_ + "/";
  ::unlink((base + kBackups[2]).c_str());
  ::rename((base + kBackups[1]).c_str(), (base + kBackups[2]).c_str());
  if (::link((base + kBackups[0]).c_str(), (base + kBackups[1]).c_str()) != 0) {
    std::ifstream in(base + kBackups[0], std::ios::binary);
    if (in) {
      const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      files_.WriteWhole(kBackups[1],
                        {reinterpret_cast<const std::uint8_t*>(old.data()), old.size()});
    }
  }
  const WriteOutcome outcome = files_.WriteWhole(
      kResumeFileName, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (outcome != WriteOutcome::kWritten && failure_.empty()) {
    failure_ = "cannot write " + base + kResumeFileName;
    game.platform.system.ReportLine("korv: " + failure_);
  }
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
