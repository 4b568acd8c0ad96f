// Measurements of the window front-end on the display it is given (run by
// scripts/bench on a virtual X display): the start of the whole program to
// its first frame, composing and presenting a frame in a 1600 by 1200
// window, a key to its glyph on the screen, and the processor time of the
// program while it waits at a line. Times are held as ratios to references
// measured beside them: the start of a program that opens a window and
// presents one frame with SDL alone, and a copy in memory of a whole
// frame's pixels. Their absolute goals are reported with whether this
// machine shows them. The exit status is 1 when a budget does not hold, 2
// when a measurement could not be made.
//
// usage: korv_window_bench [--short] KORV SAMPLE_DIR SCRATCH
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

#include "budget_report.h"
#include "hosts/window/window_front_end.h"

extern char** environ;

namespace korv::window {
namespace {

using bench::BudgetReport;

// The program's start to its first frame, as a multiple of the reference
// program's: what korv adds to SDL's start, the window and one frame.
constexpr double kFirstFrameBudgetRatio = 1.5;
constexpr double kFirstFrameGoalMs = 100;
// What korv adds to SDL's part of the start: the median of each start's
// difference from the reference started after it.
constexpr double kOwnPartGoalMs = 10;
// A whole frame presented costs at least two copies of its pixels (the
// scaler writing them, the display server reading them out of shared
// memory), each slower than the reference's copy, whose buffers stay in the
// processor's cache: 4 to 5 times the reference on the development machine.
// A new glyph presents only its cell, far less than one copy; a key to its
// glyph is a wake-up and a glyph (1.5 times).
constexpr double kFrameBudgetRatio = 8;
constexpr double kGlyphBudgetRatio = 1;
constexpr double kKeyToGlyphBudgetRatio = 10;
constexpr double kFrameGoalMs = 1;
constexpr double kKeyToGlyphGoalMs = 1000.0 / 60;  // one frame of a 60 Hz display
constexpr double kIdleBudgetPercent = 0.5;
// The size of the window the program opens on a 1920 by 1200 desktop.
constexpr int kFirstWindowWidth = 1280;
constexpr int kFirstWindowHeight = 960;

// How many of each: the whole bench, or its short mode.
struct Runs {
  int starts = 15;
  int frames = 60;
  int keys = 30;
  int idle_seconds = 10;  // of waiting at a line
};

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

[[noreturn]] void Unmeasurable(const std::string& why) {
  std::fprintf(stderr, "korv_window_bench: %s\n", why.c_str());
  std::exit(2);
}

// From the start of a program to the first moment its log file holds
// something; then the program is interrupted.
double StartToLog(std::vector<std::string> arguments, const std::string& log) {
  std::filesystem::remove(log);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    Unmeasurable("cannot start " + arguments[0]);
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
  std::filesystem::remove(log);
  if (first_ms < 0) Unmeasurable(arguments[0] + " never showed its first frame");
  return first_ms;
}

// The whole program: from its start to the first block of its screen log,
// which is written as the first wait begins, the moment it draws that
// wait's screen. After each run the reference starts the same way: this
// program opening a window of the same size with SDL alone and presenting
// one frame, so that a change of the machine's load falls on both.
void StartToFirstWait(BudgetReport& report, const Runs& runs, const std::string& self,
                      const std::string& korv, const std::string& sample,
                      const std::string& scratch) {
  const std::string log = scratch + "/first-frame.log";
  std::vector<double> program, reference, beyond;
  for (int run = 0; run < runs.starts; ++run) {
    program.push_back(StartToLog({korv, "--ui", "window", "--screen-log", log, sample}, log));
    reference.push_back(StartToLog({self, "--first-frame-reference", log}, log));
    beyond.push_back(program.back() - reference.back());
  }
  char what[120];
  std::snprintf(what, sizeof what, "start to the first wait's frame (whole program, median of %d)",
                runs.starts);
  report.Figure("reference: SDL alone, start to a first frame", Median(reference), "ms");
  report.Ratio(what, Median(program), Median(reference), "ms", kFirstFrameBudgetRatio);
  report.Goal(what, Median(program), "ms", kFirstFrameGoalMs);
  report.Goal("  beyond SDL alone: korv's own part of the start", Median(beyond), "ms",
              kOwnPartGoalMs);
}

// The reference of the start: SDL started for video, a window of the size
// the program opens, one frame presented from its surface; then the log is
// written and the program waits to be interrupted.
int FirstFrameReference(const char* log) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 2;
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kFirstWindowWidth, kFirstWindowHeight,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 2;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
  if (SDL_UpdateWindowSurface(window) != 0) return 2;
  if (FILE* file = std::fopen(log, "w")) {
    std::fputs("presented\n", file);
    std::fclose(file);
  }
  for (SDL_Event event{}; SDL_WaitEvent(&event) && event.type != SDL_QUIT;) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// The reference of a frame: copying a whole frame's pixels in memory, the
// floor of a frame drawn by the processor. The copy's buffers are touched
// before, so that only the copy is timed.
class FrameCopy {
 public:
  explicit FrameCopy(std::size_t bytes) : from_(bytes, 0x55), to_(bytes, 0) {}
  void Time() {
    const Clock::time_point start = Clock::now();
    std::memcpy(to_.data(), from_.data(), from_.size());
    asm volatile("" : : "r"(to_.data()) : "memory");
    times_.push_back(MsSince(start));
  }
  double MedianMs() const { return Median(times_); }

 private:
  std::vector<std::uint8_t> from_;
  std::vector<std::uint8_t> to_;
  std::vector<double> times_;
};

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
// it would not choose them are measured for comparison. Returns the name of
// the way it drew.
std::string Frames(BudgetReport& report, const Runs& runs, DrawPath path,
                   const std::string& chosen_path) {
  const std::unique_ptr<WindowFrontEnd> window = OpenWindow(path, 1600, 1200);
  int width = 0, height = 0;
  window->Display().OutputSize(width, height);
  CellConsole& screen = window->Screen();
  FillScreen(screen);
  FrameCopy copy(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  std::vector<double> whole, glyph;
  for (int i = 0; i < runs.frames; ++i) {
    copy.Time();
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
  char what[120];
  std::snprintf(what, sizeof what, "whole frame, compose + present, %dx%d (%s)", width, height,
                name.c_str());
  const std::string whole_what = what;
  std::snprintf(what, sizeof what, "one new glyph, compose + present, %dx%d (%s)", width, height,
                name.c_str());
  const std::string glyph_what = what;
  if (!chosen) {
    report.Figure(whole_what + ", for comparison", Median(whole), "ms");
    report.Figure(glyph_what + ", for comparison", Median(glyph), "ms");
    return name;
  }
  std::snprintf(what, sizeof what, "reference: copying a %dx%d frame's pixels", width, height);
  report.Figure(what, copy.MedianMs(), "ms");
  report.Ratio(whole_what, Median(whole), copy.MedianMs(), "ms", kFrameBudgetRatio);
  report.Goal(whole_what, Median(whole), "ms", kFrameGoalMs);
  report.Ratio(glyph_what, Median(glyph), copy.MedianMs(), "ms", kGlyphBudgetRatio);
  report.Goal(glyph_what, Median(glyph), "ms", kFrameGoalMs);
  return name;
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

void KeyToGlyph(BudgetReport& report, const Runs& counts) {
  const std::unique_ptr<WindowFrontEnd> window = OpenWindow(DrawPath::kChosen, 1280, 960);
  FillScreen(window->Screen());
  int width = 0, height = 0;
  window->Display().OutputSize(width, height);
  FrameCopy copy(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  GlyphWatch watch;
  window->SetFrameListener(&watch);
  std::vector<double> runs;
  for (int i = 0; i < counts.keys; ++i) {
    copy.Time();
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
  char what[120];
  std::snprintf(what, sizeof what, "reference: copying a %dx%d frame's pixels", width, height);
  report.Figure(what, copy.MedianMs(), "ms");
  report.Ratio("key press to its glyph presented (1280x960)", Median(runs), copy.MedianMs(), "ms",
               kKeyToGlyphBudgetRatio);
  report.Goal("key press to its glyph presented (1280x960)", Median(runs), "ms", kKeyToGlyphGoalMs);
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void IdleAtALine(BudgetReport& report, const Runs& runs) {
  const std::unique_ptr<WindowFrontEnd> window = OpenWindow(DrawPath::kChosen, 1280, 960);
  FillScreen(window->Screen());
  std::thread typist([seconds = runs.idle_seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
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
  report.Exact(what, 100 * cpu / wall, "%", kIdleBudgetPercent);
}

}  // namespace
}  // namespace korv::window

int main(int argc, char** argv) {
  using namespace korv::window;
  if (argc == 3 && std::strcmp(argv[1], "--first-frame-reference") == 0)
    return FirstFrameReference(argv[2]);
  Runs runs;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--short") == 0) {
    runs = {.starts = 7, .frames = 20, .keys = 10, .idle_seconds = 3};
    first = 2;
  }
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: korv_window_bench [--short] KORV SAMPLE_DIR SCRATCH\n");
    return 2;
  }
  const std::string korv = argv[first];
  const std::string sample = argv[first + 1];
  const std::string scratch = argv[first + 2];
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::filesystem::create_directories(scratch);
  BudgetReport report;
  // The reference is this program itself, found wherever it was started from.
  std::error_code no_link;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", no_link);
  StartToFirstWait(report, runs, no_link ? std::string(argv[0]) : self.string(), korv, sample,
                   scratch);
  const std::string chosen = Frames(report, runs, DrawPath::kChosen, "");
  Frames(report, runs, DrawPath::kTextures, chosen);
  KeyToGlyph(report, runs);
  IdleAtALine(report, runs);
  return report.ExitStatus();
}
