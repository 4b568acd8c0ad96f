// The entry of the browser build: the page calls korv_web_run once the
// game's files are in place, and hands keys over with korv_web_key and
// korv_web_text, and clicked words with korv_web_click, while the game waits.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/name_matching.h"
#include "base/splitmix_random.h"
#include "comforts/play_map.h"
#include "comforts/session.h"
#include "comforts/watcher_fan_out.h"
#include "hosts/posix/file_printer.h"
#include "hosts/web/web_files.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_resume.h"
#include "hosts/web/web_trace.h"
#include "library/cover.h"
#include "state/game.h"
#include "state/program_exit.h"

extern "C" void korv_web_stored();

namespace korv::web {

namespace {

// The one host of the page. The page's key events reach it through the
// exported functions below, which have nowhere else to find it.
WebHost* g_host = nullptr;

// The page's session: the automatic snapshot written to its store as the
// game goes, and gone on from when the page asks for it.
class PageSession : public SessionComforts {
 public:
  PageSession(WebHost& host, WebResume& writer, PlayMap& map, const std::string& saves, bool go_on,
              ScanObserver* trace)
      : host_(host), writer_(writer), map_(map), saves_(saves), go_on_(go_on), trace_(trace) {}

  bool Open(Platform& platform) override {
    (void)platform;
    return true;
  }

  void Begin(Game& game) override {
    // The map first: the snapshot keeps it as it stands at the prompt.
    turn_watchers_.Add(map_);
    turn_watchers_.Add(writer_);
    map_.Follow(&game);
    game.turn_watcher = &turn_watchers_;
    game.scan_observer = trace_;
    host_.ShowRoomOf(&game);
    host_.ShowMapFrom(&map_);
  }

  // A snapshot that cannot be read is reported and the game starts from its
  // beginning.
  bool Resume(std::optional<ResumeRecord>& record) override {
    if (go_on_) record = ReadWebResume(saves_, host_);
    // A map that cannot be read starts afresh; the game resumes all the same.
    if (record && !record->map.empty() && !map_.Restore(record->map, record->levels.size()))
      host_.ReportLine("the map kept in the resume point cannot be read: it starts afresh");
    return true;
  }

  // A snapshot of another game: the game starts from its beginning, on a
  // screen of its own.
  bool StartAgainAfter(std::string_view refusal) override {
    host_.ReportLine(std::string(refusal) + "; the game starts from its beginning");
    return true;
  }

  int Finish(int status) override {
    host_.Screen().Flush();
    host_.ShowRoomOf(nullptr);
    host_.ShowMapFrom(nullptr);
    host_.Present();
    return status;
  }

 private:
  WebHost& host_;
  WebResume& writer_;
  PlayMap& map_;
  TurnWatcherFanOut turn_watchers_;
  const std::string& saves_;
  bool go_on_ = false;
  ScanObserver* trace_ = nullptr;  // the authors' trace, when asked for
};

}  // namespace

}  // namespace korv::web

extern "C" {

// Plays the game in game_directory, writing its saves and the automatic
// snapshot to save_directory; goes on from the snapshot there when resume
// is set and one is usable; writes the action scan's trace to standard
// error when trace is set and the module has one (the authors' does).
// Returns the exit status when the game ends.
EMSCRIPTEN_KEEPALIVE int korv_web_run(const char* game_directory, const char* save_directory,
                                      double seed, int resume, int trace) {
  using namespace korv;
  using namespace korv::web;
  const std::string saves = save_directory;
  // The page shows reports as they are, without the program's name.
  const SessionSettings settings{.report_prefix = ""};
  const std::unique_ptr<ScanObserver> tracer = trace ? MakeWebTrace(game_directory) : nullptr;
  for (bool go_on = resume != 0;; go_on = false) {
    // The map and the snapshot of each game begin with it.
    auto map = std::make_unique<PlayMap>();
    auto writer = std::make_unique<WebResume>(saves, *map);
    auto host = std::make_unique<WebHost>(*writer);
    g_host = host.get();
    WebFiles files(game_directory, saves, [] { korv_web_stored(); });
    FilePrinter printer(saves + "/PRINTER.TXT");
    SplitMixRandom random(static_cast<std::uint64_t>(seed));
    WebScreen& screen = host->Screen();
    Platform platform{screen, screen, printer, files, random, *host, map.get()};
    PageSession session(*host, *writer, *map, saves, go_on, tracer.get());
    if (const std::optional<int> status = RunSession(platform, settings, session)) {
      g_host = nullptr;
      return *status;
    }
  }
}

// A key press from the page: its DOM key name and modifiers (1 Shift,
// 2 Ctrl, 4 Alt). Returns 1 when the game takes it.
EMSCRIPTEN_KEEPALIVE int korv_web_key(const char* dom_key, int modifiers) {
  return korv::web::g_host &&
         korv::web::g_host->KeyPressed(dom_key, static_cast<std::uint8_t>(modifiers));
}

// A click or a tap on the screen's cell at row, column (from 1); clicks 2
// for the second of a double click. Returns 1 when it typed a word.
EMSCRIPTEN_KEEPALIVE int korv_web_click(int row, int column, int clicks) {
  return korv::web::g_host && korv::web::g_host->Clicked(row, column, clicks);
}

// The word at the screen's cell at row, column that a click would type, or
// an empty string: the page shows the pointer of a link over it.
EMSCRIPTEN_KEEPALIVE const char* korv_web_word_at(int row, int column) {
  return korv::web::g_host ? korv::web::g_host->WordAt(row, column).c_str() : "";
}

// The page's Stop button: the game ends as Ctrl+C ends it.
EMSCRIPTEN_KEEPALIVE void korv_web_stop() {
  if (korv::web::g_host) korv::web::g_host->RequestStop();
}

// Which of the chosen files (their names, one a line) the game would be
// played from, by the program's own rule: its line, counted from 0, or -1.
EMSCRIPTEN_KEEPALIVE int korv_web_database_name(const char* names_text) {
  std::vector<std::string> names;
  for (std::string_view rest = names_text; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    names.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  const std::optional<std::string> found = korv::GameDatabaseName(names);
  if (!found) return -1;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == *found) return static_cast<int>(i);
  return -1;
}

// The cover of a game in the page's library, as the desktop's library
// draws it (library/cover.h): its title picture (or the picture of the
// room it starts in) in game_directory, kCoverWidthPx by kCoverHeightPx
// pixels of red, green and blue into rgb. Returns 1 when drawn, 0 for a
// game without one.
EMSCRIPTEN_KEEPALIVE int korv_web_cover(const char* game_directory, std::uint8_t* rgb) {
  korv::HostFileSystem files(game_directory);
  const std::optional<korv::CoverImage> cover = korv::LoadCover(files);
  if (!cover || cover->width_px != korv::kCoverWidthPx || cover->height_px != korv::kCoverHeightPx)
    return 0;
  for (const std::uint32_t pixel : cover->pixels) {
    *rgb++ = static_cast<std::uint8_t>(pixel >> 16);
    *rgb++ = static_cast<std::uint8_t>(pixel >> 8);
    *rgb++ = static_cast<std::uint8_t>(pixel);
  }
  return 1;
}

// The text of the page's Help panel goes to the page.
EMSCRIPTEN_KEEPALIVE void korv_web_help() {
  korv::web::WebHost::SendHelp();
}

// The page's map button: the map of the rooms visited goes to the page.
EMSCRIPTEN_KEEPALIVE void korv_web_map() {
  if (korv::web::g_host) korv::web::g_host->SendMap();
}

// A typed character from the page. Returns 1 when the game takes it.
EMSCRIPTEN_KEEPALIVE int korv_web_text(int code_point) {
  return korv::web::g_host && korv::web::g_host->TextTyped(static_cast<char32_t>(code_point));
}
}
