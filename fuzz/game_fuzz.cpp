// Fuzzes a whole game: the start-up dialogue, the loader, the parser, the
// action engine, the writer and, in 40 columns, the pictures. The input is
//
//   database text
//   %%
//   option lines (--developer, --strict, --no-pause), then typed lines
//   %%
//   picture file (optional; served under every picture name)
//   %%
//   save file (optional; the file of every save area)
//
// The run must end through the program's own exit; every exit status is
// fine, any other way out (a crash, a sanitizer report, an exception that
// escapes) is a finding.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_host.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "state/game.h"

namespace {

constexpr std::string_view kSectionSeparator = "\n%%\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view database = korv::fuzz::TakeSection(input, kSectionSeparator);
  std::string_view script = korv::fuzz::TakeSection(input, kSectionSeparator);
  const std::string_view picture = korv::fuzz::TakeSection(input, kSectionSeparator);
  const std::string_view save = input;

  korv::fuzz::FuzzHost host;
  host.files.AddFile("KRV99A.DAT", std::string(database));
  host.files.picture = picture;
  if (!save.empty())
    for (const char* area : {"SAVEGA.DAT", "SAVEGB.DAT", "SAVEGC.DAT", "SAVEGD.DAT"})
      host.files.AddFile(area, std::string(save));
  korv::Game game(host.platform, korv::StandardFlow());
  bool options = true;
  while (!script.empty()) {
    const std::string_view line = korv::fuzz::TakeSection(script, "\n");
    if (options && line.starts_with("--")) {
      if (line == "--developer") game.settings.DeveloperMode = true;
      if (line == "--strict") game.settings.Strict = true;
      if (line == "--no-pause") game.settings.NoPause = true;
      continue;
    }
    options = false;
    host.console.lines.emplace_back(line);
  }
  korv::RunProgram(game);
  return 0;
}
