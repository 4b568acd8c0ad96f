// The entry of the browser build: the page calls korv_web_run once the
// game's files are in place, and hands keys over with korv_web_key and
// korv_web_text while the game waits.
#include <emscripten.h>

#include <memory>
#include <optional>

#include "base/splitmix_random.h"
#include "game/resume.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "hosts/posix/file_printer.h"
#include "hosts/web/web_files.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_resume.h"
#include "state/game.h"
#include "state/program_exit.h"

extern "C" void korv_web_stored();

namespace korv::web {

namespace {

// The one host of the page. The page's key events reach it through the
// exported functions below, which have nowhere else to find it.
WebHost* g_host = nullptr;

}  // namespace

}  // namespace korv::web

// The run as the program's own runs it, going on from the snapshot when
// there is one. Returns false, with the refusal, for a snapshot of another
// game. The only function that catches (the
// build names it), hence its plain name.
extern "C" __attribute__((noinline)) bool korv_web_run_game(korv::Game& game,
                                                            const korv::ResumeRecord* record,
                                                            std::string& refusal, int& status) {
  using namespace korv;
  try {
    if (record) {
      refusal = ResumeGame(game, *record);
      return false;
    }
    StartupDialogue(game);
    PlayGames(game, false);
  } catch (const ProgramExit& exit) {
    if (!exit.report.empty()) game.platform.system.ReportLine(exit.report);
    status = exit.status;
  }
  return true;
}

extern "C" {

// Plays the game in game_directory, writing its saves and the automatic
// snapshot to save_directory; goes on from the snapshot there when resume
// is set and one is usable. Returns the exit status when the game ends.
EMSCRIPTEN_KEEPALIVE int korv_web_run(const char* game_directory, const char* save_directory,
                                      double seed, int resume) {
  using namespace korv;
  using namespace korv::web;
  const std::string saves = save_directory;
  WebResume writer(saves);
  // A snapshot of another game: the game starts from its beginning, on a
  // screen of its own.
  for (bool go_on = resume != 0;;) {
    auto host = std::make_unique<WebHost>(writer);
    g_host = host.get();
    WebFiles files(game_directory, saves, [] { korv_web_stored(); });
    FilePrinter printer(saves + "/PRINTER.TXT");
    SplitMixRandom random(static_cast<std::uint64_t>(seed));
    WebScreen& screen = host->Screen();
    Platform platform{screen, screen, printer, files, random, *host, nullptr};
    auto game = std::make_unique<Game>(platform, StandardFlow());
    game->turn_watcher = &writer;
    host->ShowRoomOf(game.get());
    const std::optional<ResumeRecord> record =
        go_on ? ReadWebResume(saves, *host) : std::optional<ResumeRecord>();
    std::string refusal;
    int status = 0;
    if (!korv_web_run_game(*game, record ? &*record : nullptr, refusal, status)) {
      host->ReportLine(refusal + "; the game starts from its beginning");
      go_on = false;
      continue;
    }
    screen.Flush();
    host->ShowRoomOf(nullptr);
    host->Present();
    g_host = nullptr;
    return status;
  }
}

// A key press from the page: its DOM key name and modifiers (1 Shift,
// 2 Ctrl, 4 Alt). Returns 1 when the game takes it.
EMSCRIPTEN_KEEPALIVE int korv_web_key(const char* dom_key, int modifiers) {
  return korv::web::g_host &&
         korv::web::g_host->KeyPressed(dom_key, static_cast<std::uint8_t>(modifiers));
}

// A typed character from the page. Returns 1 when the game takes it.
EMSCRIPTEN_KEEPALIVE int korv_web_text(int code_point) {
  return korv::web::g_host && korv::web::g_host->TextTyped(static_cast<char32_t>(code_point));
}
}
