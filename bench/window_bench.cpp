// Measurements of the window front-end on the display it is given (run by
// scripts/bench on a virtual X display): the start of the whole program to
// its first frame, composing and presenting a frame in a 1600 by 1200
// window, a key to its glyph on the screen, and the processor time of the
// program while it waits at a line. Each figure is printed with its budget
// and how the window draws; the exit status is 1 when a budget does not
// hold, 2 when a measurement could not be made.
//
// usage: korv_window_bench KORV SAMPLE_DIR SCRATCH
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hosts/window/window_front_end.h"

extern char** environ;

namespace korv::window {
namespace {

constexpr double kFirstFrameBudgetMs = 150;
constexpr double kFrameBudgetMs = 1;
constexpr double kKeyToGlyphBudgetMs = 1000.0 / 60;  // one frame of a 60 Hz display
constexpr double kIdleBudgetPercent = 0.5;
constexpr int kSeconds = 10;  // of waiting at a line

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool status_ok = true;
std::string chosen_path;  // how the window draws when it chooses

// A budget below 0: a figure for comparison only.
void Report(const char* what, double figure, const char* unit, double budget) {
  if (budget < 0) {
    std::printf("%-62s %9.3f %s  (for comparison)\n", what, figure, unit);
    return;
  }
  const bool holds = figure <= budget;
  status_ok = status_ok && holds;
  std::printf("%-62s %9.3f %s  (budget %g %s)%s\n", what, figure, unit, budget, unit,
              holds ? "" : "  OVER BUDGET");
}

[[noreturn]] void Unmeasurable(const std::string& why) {
  std::fprintf(stderr, "korv_window_bench: %s\n", why.c_str());
  std::exit(2);
}

// The whole program: from its start to the first block of its screen log,
// which is written as the first wait begins, the moment it draws that
// wait's screen.
double StartToFirstWait(const std::string& korv, const std::string& sample,
                        const std::string& scratch) {
  std::vector<double> runs;
  for (int run = 0; run < 15; ++run) {
    const std::string log = scratch + "/first-frame.log";
    std::filesystem::remove(log);
    std::vector<std::string> arguments = {korv, "--ui", "window", "--screen-log", log, sample};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, korv.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      Unmeasurable("cannot start " + korv);
    double first_ms = -1;
    while (MsSince(start) < 5000) {
      struct stat info {};
      if (::stat(log.c_str(), &info) == 0 && info.st_size > 0) {
        first_ms = MsSince(start);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    if (first_ms < 0) Unmeasurable("the window never reached its first wait");
    runs.push_back(first_ms);
  }
  return Median(runs);
}

std::unique_ptr<WindowFrontEnd> OpenWindow(DrawPath path, int width, int height) {
  WindowOptions options;
  options.adventure = "bench";
  options.width = width;
  options.height = height;
  options.path = path;
  std::string why;
  std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::Open(options, why);
  if (!window) Unmeasurable(why);
  return window;
}

void FillScreen(CellConsole& screen) {
  screen.SwitchToGraphics();
  screen.SetPalette(1);
  for (std::size_t i = 0; i < kVideoMemoryBytes; ++i)
    screen.Video()[i] = static_cast<std::uint8_t>(i * 37 + i / 80);
  screen.SetCursor(21, 1);
  for (const char c : std::string("You stand on a windswept rock at the foot of the lighthouse."))
    screen.Write(static_cast<std::uint8_t>(c));
}

// The way the window chooses is held to the budget; textures forced where
// it would not choose them are measured for comparison.
void Frames(DrawPath path) {
  const std::unique_ptr<WindowFrontEnd> window = OpenWindow(path, 1600, 1200);
  int width = 0, height = 0;
  window->Display().OutputSize(width, height);
  CellConsole& screen = window->Screen();
  FillScreen(screen);
  std::vector<double> whole, glyph;
  for (int i = 0; i < 60; ++i) {
    // A whole frame is a new picture: every pixel of it changes.
    for (std::size_t at = 0; at < kVideoMemoryBytes; ++at) screen.Video()[at] ^= 0xFF;
    Clock::time_point start = Clock::now();
    window->ShowNow();
    whole.push_back(MsSince(start));
    screen.Write(static_cast<std::uint8_t>('A' + i % 26));
    start = Clock::now();
    screen.KeyPressed();  // a wait: composes, and presents what changed
    glyph.push_back(MsSince(start));
  }
  const std::string name = window->Display().PathName();
  const bool chosen = path == DrawPath::kChosen || name == chosen_path;
  if (path == DrawPath::kChosen) chosen_path = name;
  const double budget_ms = chosen ? kFrameBudgetMs : -1;
  char what[120];
  std::snprintf(what, sizeof what, "whole frame, compose + present, %dx%d (%s)", width, height,
                name.c_str());
  Report(what, Median(whole), "ms", budget_ms);
  std::snprintf(what, sizeof what, "one new glyph, compose + present, %dx%d (%s)", width, height,
                name.c_str());
  Report(what, Median(glyph), "ms", budget_ms);
}

// The first frame presented with the typed glyph in its cell.
class GlyphWatch : public FrameListener {
 public:
  void Presented(const RgbImage& image) override {
    (void)image;
    if (armed && presented_ms < 0 && screen->Cell(row, column) == 'x')
      presented_ms = MsSince(pressed);
  }
  const CellConsole* screen = nullptr;
  int row = 1;
  int column = 1;
  bool armed = false;
  Clock::time_point pressed;
  double presented_ms = -1;
};

void KeyToGlyph() {
  const std::unique_ptr<WindowFrontEnd> window = OpenWindow(DrawPath::kChosen, 1280, 960);
  FillScreen(window->Screen());
  GlyphWatch watch;
  window->SetFrameListener(&watch);
  std::vector<double> runs;
  for (int i = 0; i < 30; ++i) {
    // The cell the glyph goes to is blanked first (it holds the last one).
    window->Screen().SetCursor(22, 1);
    window->Screen().Write(' ');
    window->Screen().SetCursor(22, 1);
    window->ShowNow();
    watch.screen = &window->Screen();
    watch.row = 22;
    watch.column = 1;
    watch.presented_ms = -1;
    watch.armed = true;
    watch.pressed = Clock::now();
    // The key is pressed while the program sleeps in its line wait.
    std::thread typist([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      std::strcpy(text.text.text, "x");
      SDL_PushEvent(&text);
      SDL_Event enter{};
      enter.type = SDL_KEYDOWN;
      enter.key.keysym.sym = SDLK_RETURN;
      SDL_PushEvent(&enter);
    });
    std::string line;
    window->Screen().ReadLine(InputKind::kLine, line);
    typist.join();
    watch.armed = false;
    if (watch.presented_ms < 0) Unmeasurable("the typed glyph was never shown");
    runs.push_back(watch.presented_ms - 5);
  }
  Report("key press to its glyph presented (1280x960)", Median(runs), "ms", kKeyToGlyphBudgetMs);
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void IdleAtALine() {
  const std::unique_ptr<WindowFrontEnd> window = OpenWindow(DrawPath::kChosen, 1280, 960);
  FillScreen(window->Screen());
  std::thread typist([] {
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&enter);
  });
  const Clock::time_point start = Clock::now();
  const double cpu_before = CpuMs();
  std::string line;
  window->Screen().ReadLine(InputKind::kLine, line);
  const double cpu = CpuMs() - cpu_before;
  const double wall = MsSince(start);
  typist.join();
  char what[120];
  std::snprintf(what, sizeof what, "processor time at a line wait, blinking cursor, %.0f s (%s)",
                wall / 1000, window->Display().PathName().c_str());
  Report(what, 100 * cpu / wall, "%", kIdleBudgetPercent);
}

}  // namespace
}  // namespace korv::window

int main(int argc, char** argv) {
  using namespace korv::window;
  if (argc != 4) {
    std::fprintf(stderr, "usage: korv_window_bench KORV SAMPLE_DIR SCRATCH\n");
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::filesystem::create_directories(argv[3]);
  Report("start to the first wait's frame (whole program, median of 15)",
         StartToFirstWait(argv[1], argv[2], argv[3]), "ms", kFirstFrameBudgetMs);
  Frames(DrawPath::kChosen);
  Frames(DrawPath::kTextures);
  KeyToGlyph();
  IdleAtALine();
  return status_ok ? 0 : 1;
}
