// The entry of the browser build: the page calls korv_web_run once the
// game's files are in place, and hands keys over with korv_web_key and
// korv_web_text while the game waits.
#include <emscripten.h>

#include <cstdio>
#include <memory>

#include "game/game.h"
#include "game/program_exit.h"
#include "game/save.h"
#include "game/startup.h"
#include "hosts/web/autosave.h"
#include "hosts/web/web_files.h"
#include "hosts/web/web_host.h"
#include "platform/file_printer.h"
#include "platform/splitmix_random.h"

extern "C" void korv_web_stored();

namespace korv::web {

namespace {

// The one host of the page. The page's key events reach it through the
// exported functions below, which have nowhere else to find it.
WebHost* g_host = nullptr;

std::optional<Autosave> ReadAutosave(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, got);
  std::fclose(file);
  Result<Autosave> parsed = ParseAutosave(bytes);
  if (!parsed) return std::nullopt;
  return std::move(parsed.value());
}

// Sets the screen up as the start-up dialogue would for the autosave's
// answer, starts the game and puts the saved values back; the screen
// follows at the prompt, which the turn loop shows again. False when the
// save part does not fit the game's database: the game then starts again
// from its beginning, on the same screen.
bool Resume(Game& game, WebHost& host, const Autosave& autosave) {
  RunSettings& settings = game.settings;
  settings.ScreenWidth = static_cast<Int16>(autosave.screen_width);
  settings.ColourMode = autosave.colour_mode;
  settings.DebugLevel = static_cast<Int16>(autosave.debug_level);
  WebScreen& screen = host.Screen();
  screen.SetWidth(autosave.screen_width);
  if (autosave.graphics) screen.SwitchToGraphics();
  StartGame(game);
  Result<SavedGame> saved = ParseSaveFile(autosave.save_file, game.state);
  if (!saved) return false;
  ApplySavedGame(saved.value(), game.state);
  screen.RestoreAtNextPrompt(autosave);
  return true;
}

}  // namespace

}  // namespace korv::web

// The run as the program's own runs it, with one difference: a resumed
// game goes straight to its prompt. The only function that catches (the
// build names it), hence its plain name.
extern "C" __attribute__((noinline)) int korv_web_run_game(
    korv::Game& game, korv::web::WebHost& host,
    const std::optional<korv::web::Autosave>& autosave) {
  using namespace korv;
  using namespace korv::web;
  try {
    const bool resumed = autosave && Resume(game, host, *autosave);
    if (!autosave) StartupDialogue(game);
    host.Autosave(&game);
    PlayGames(game, resumed);
  } catch (const ProgramExit& exit) {
    if (!exit.report.empty()) game.platform.system.ReportLine(exit.report);
    return exit.status;
  }
}

extern "C" {

// Plays the game in game_directory, writing its saves and the autosave to
// save_directory; resumes from the autosave there when resume is set and
// one is usable. Returns the exit status when the game ends.
EMSCRIPTEN_KEEPALIVE int korv_web_run(const char* game_directory, const char* save_directory,
                                      double seed, int resume) {
  using namespace korv;
  using namespace korv::web;
  const std::string saves = save_directory;
  const std::string autosave_path = saves + "/AUTOSAVE.KRV";
  auto host = std::make_unique<WebHost>(autosave_path);
  g_host = host.get();
  WebFiles files(game_directory, saves, [] { korv_web_stored(); });
  FilePrinter printer(saves + "/PRINTER.TXT");
  SplitMixRandom random(static_cast<std::uint64_t>(seed));
  WebScreen& screen = host->Screen();
  Platform platform{screen, screen, printer, files, random, *host, nullptr};
  auto game = std::make_unique<Game>(platform);
  const std::optional<Autosave> autosave =
      resume ? ReadAutosave(autosave_path) : std::optional<Autosave>();
  const int status = korv_web_run_game(*game, *host, autosave);
  screen.Flush();
  host->Present();
  host->Autosave(nullptr);
  g_host = nullptr;
  return status;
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
