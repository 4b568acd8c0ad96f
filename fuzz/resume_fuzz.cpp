// Fuzzes the resume reader: the input is a resume file (a journal of zlib
// pieces, or the form before it: eight bytes of the record's size, then the
// record as one zlib stream) or, so that mutations reach the record's own
// fields, the record itself. A record that is read
// is resumed on the lighthouse, which then plays a few lines; at the first
// prompt after the resume the game's record is taken again and must read
// back. The run must end through the program's own exit (every status is
// fine) or refuse the record as one of another game.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "comforts/resume_file.h"
#include "comforts/resume_writer.h"
#include "fuzz_host.h"
#include "game/resume.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "state/game.h"

namespace {

// The lighthouse's files, read once: the database and its pictures.
const std::map<std::string, std::string>& LighthouseFiles() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> read;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KORV_SOURCE_DIR) +
                                                                 "/examples/lighthouse")) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(".DAT") && !name.ends_with(".PAK")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      read[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!read.contains("KRV01.DAT")) std::abort();
    return read;
  }();
  return files;
}

// At the first prompt after the resume, the record the game would write
// next must be one the reader takes.
class RecordReadsBack : public korv::TurnWatcher {
 public:
  void AtCommandPrompt(const korv::Game& game) override {
    if (checked_) return;
    checked_ = true;
    korv::TakeResumeParts(game, parts_);
    if (!korv::ParseResume(parts_.Joined())) std::abort();
  }

 private:
  bool checked_ = false;
  korv::ResumeParts parts_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static korv::ZlibCompressor compressor;
  // A file of either form, its entries applied; else the record itself.
  korv::Result<korv::ResumeRecord> record = korv::ReadResumeBytes(compressor, input);
  if (!record) record = korv::ParseResume(input);
  if (!record) return 0;

  korv::fuzz::FuzzHost host;
  for (const auto& [name, contents] : LighthouseFiles()) host.files.AddFile(name, contents);
  for (const char* line : {"look", "n", "take lamp", "u", "d", "inventory"})
    host.console.lines.emplace_back(line);
  korv::Game game(host.platform, korv::StandardFlow());
  RecordReadsBack check;
  game.turn_watcher = &check;
  std::string refusal;
  const std::optional<int> status = korv::PlayRun(game, &record.value(), "korv: ", refusal);
  // A run that did not play refused the record, and says why.
  if (!status && refusal.empty()) std::abort();
  return 0;
}
