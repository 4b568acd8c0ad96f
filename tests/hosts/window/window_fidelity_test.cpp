// A whole game of the sample adventure in colour mode, played in the window
// by SDL's key events: at every input wait the window's first frame is the
// composed screen of the cells, cursor and picture plane that the screen
// log records there, and the snapshots, numbered like the log's blocks,
// are those same screens, rendered back from the log's blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "base/splitmix_random.h"
#include "comforts/screen_log.h"
#include "comforts/snapshot_writer.h"
#include "comforts/watcher_fan_out.h"
#include "game/standard_flow.h"
#include "game/startup.h"
#include "hosts/memory/memory_host.h"
#include "hosts/posix/host_file_system.h"
#include "hosts/window/headless_sdl.h"
#include "hosts/window/sdl_events.h"
#include "hosts/window/window_front_end.h"
#include "images/png_file.h"
#include "state/game.h"
#include "support/run_program.h"

namespace korv::window {
namespace {

using testing::Push;

// The lines the player types, from the start-up dialogue to the end.
const char* const kTyped[] = {
    "40",
    "n",
    "look",
    "take key",
    "take lamp",
    "unlock door with key",
    "n",
    "d",
    "drop key",
    "take can",
    "save",
    "b",
    "drop lamp",
    "u",
    "u",
    "y",
    "b",
    "u",
    "u",
    "pour oil into lamp",
    "light beacon",
    "no",
};

void PushReturn() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  Push(event);
}

// At every wait: notes the screen the window must show and the picture
// plane under its hash, then presses the keys for it, as SDL events. A
// player who asks for help opens it first at every wait (F1, and `?` at a
// command line) and leaves it with a key.
class Player : public InputWatcher, public FrameListener {
 public:
  explicit Player(WindowFrontEnd& window, bool asks_for_help = false)
      : window_(window), asks_for_help_(asks_for_help) {}

  void BeforeInput(InputKind kind, bool colour_mode, bool pictures_shown) override {
    (void)colour_mode, (void)pictures_shown;
    CellConsole& screen = window_.Screen();
    ComposeScreen(screen, screen, kind != InputKind::kKey, *expected_);
    awaiting_frame_ = true;
    ++waits_;
    planes_[HashVideoMemory(screen.Video())] = screen.Video();
    if (asks_for_help_) AskForHelp(kind);
    if (kind == InputKind::kKey) {
      PushReturn();
    } else if (next_ < std::size(kTyped)) {
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      std::strncpy(text.text.text, kTyped[next_++], sizeof text.text.text - 1);
      Push(text);
      PushReturn();
    } else {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      Push(quit);
    }
  }

  void Presented(const RgbImage& image) override {
    if (!awaiting_frame_) return;
    awaiting_frame_ = false;
    ++framed_waits_;
    if (image.width_px != expected_->width_px ||
        std::memcmp(image.pixels.data(), expected_->pixels.data(),
                    static_cast<std::size_t>(image.width_px) * 200 * 4) != 0)
      ++differing_frames_;
  }

  long waits_ = 0;
  long framed_waits_ = 0;
  long differing_frames_ = 0;
  std::size_t next_ = 0;
  std::map<std::uint64_t, VideoMemory> planes_;

 private:
  void AskForHelp(InputKind kind) {
    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.sym = SDLK_F1;
    Push(f1);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strncpy(text.text.text, "y", sizeof text.text.text - 1);
    Push(text);  // returns, typing nothing
    if (kind != InputKind::kLine) return;
    std::strncpy(text.text.text, "?", sizeof text.text.text - 1);
    Push(text);
    PushReturn();  // returns, ending no line
  }

  WindowFrontEnd& window_;
  bool asks_for_help_ = false;
  std::unique_ptr<RgbImage> expected_ = std::make_unique<RgbImage>();
  bool awaiting_frame_ = false;
};

struct Block {
  std::string kind;
  int row = 1, column = 1;
  ScreenText text;
  std::uint64_t hash = 0;
  int palette = 0, background = 0;
  bool colour = false;
};

std::vector<Block> ReadBlocks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Block> blocks;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@@ video ", 0) == 0) {
      Block& block = blocks.back();
      char hash[17] = {};
      std::sscanf(line.c_str(), "@@ video %16s palette %d background %d", hash, &block.palette,
                  &block.background);
      block.hash = std::stoull(hash, nullptr, 16);
      block.colour = true;
      continue;
    }
    Block block;
    std::istringstream header(line.substr(3));
    long number = 0;
    char comma = 0;
    header >> number >> block.kind >> block.row >> comma >> block.column;
    block.text.columns = 40;
    for (auto& row : block.text.cells) row.fill(' ');
    for (int row = 0; row < 24 && std::getline(in, line); ++row)
      std::memcpy(block.text.cells[static_cast<std::size_t>(row)].data(), line.data(),
                  std::min<std::size_t>(line.size(), kMaxColumns));
    blocks.push_back(block);
  }
  return blocks;
}

// A scratch copy of the sample adventure (the game saves into it).
std::string AdventureCopy(const std::string& name) {
  const std::string dir = korv::testing::ScratchDirectory(name);
  for (const auto& file :
       std::filesystem::directory_iterator(std::string(KORV_SOURCE_DIR) + "/examples/lighthouse"))
    if (file.is_regular_file())
      std::filesystem::copy_file(file.path(), dir + "/" + file.path().filename().string());
  return dir;
}

std::unique_ptr<WindowFrontEnd> HeadlessWindow() {
  testing::UseHeadlessSdl();
  WindowOptions options;
  options.adventure = "lighthouse";
  options.width = 640;
  options.height = 480;
  std::string why;
  std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::Open(options, why);
  if (!window) {
    ADD_FAILURE() << "no window: " << why;
    std::abort();  // the rest of the play has nothing to show on
  }
  return window;
}

// The whole game played in a window on the copy in dir, its screen logged
// to dir/screen.log, with the watchers given to Watch besides.
struct WindowPlay {
  WindowPlay(const std::string& dir, bool asks_for_help)
      : files(dir), player(*window, asks_for_help) {
    logged = log.Open(dir + "/screen.log");
    window->SetFrameListener(&player);
    watchers.Add(log);
  }
  CellConsole& Screen() { return window->Screen(); }
  void Watch(InputWatcher& watcher) { watchers.Add(watcher); }
  // The program's exit status.
  int Run() {
    watchers.Add(player);
    Platform platform{Screen(), Screen(), printer, files, random, window->Host(), &watchers};
    auto game = std::make_unique<Game>(platform, StandardFlow());
    game->settings.NoPause = true;
    return window->Finish(RunProgram(*game));
  }

  const std::unique_ptr<WindowFrontEnd> window = HeadlessWindow();
  HostFileSystem files;
  MemoryPrinter printer;
  SplitMixRandom random{1};
  ScreenLog log{window->Screen(), window->Screen()};
  WatcherFanOut watchers;
  Player player;
  bool logged = false;
};

// The screen log of the whole game played in the window.
std::string PlayedLog(bool asks_for_help) {
  const std::string dir = AdventureCopy(asks_for_help ? "window-help" : "window-no-help");
  {
    WindowPlay play(dir, asks_for_help);
    EXPECT_TRUE(play.logged);
    EXPECT_EQ(play.Run(), 0);
    EXPECT_EQ(play.player.next_, std::size(kTyped));
    EXPECT_EQ(play.player.differing_frames_, 0);
  }
  std::ifstream in(dir + "/screen.log", std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove_all(dir);
  return text;
}

TEST(WindowFidelity, TheHelpLeavesTheScreenLogAsItWas) {
  const std::string without = PlayedLog(false);
  ASSERT_FALSE(without.empty());
  EXPECT_EQ(PlayedLog(true), without);
}

TEST(WindowFidelity, EveryWaitOfAColourGameShowsTheLoggedScreen) {
  const std::string dir = AdventureCopy("window-fidelity");
  WindowPlay play(dir, false);
  ASSERT_TRUE(play.logged);
  CellConsole& screen = play.Screen();
  SnapshotWriter snapshots(screen, screen);
  ASSERT_TRUE(snapshots.Open(dir + "/snapshots"));
  play.Watch(snapshots);
  EXPECT_EQ(play.Run(), 0);
  const Player& player = play.player;
  EXPECT_EQ(player.next_, std::size(kTyped));  // the game ended at its last answer

  // The window showed every wait's screen before reading its keys.
  EXPECT_GT(player.waits_, 30);
  EXPECT_EQ(player.framed_waits_, player.waits_);
  EXPECT_EQ(player.differing_frames_, 0);

  // One snapshot a block, each the block's screen rendered back.
  const std::vector<Block> blocks = ReadBlocks(dir + "/screen.log");
  ASSERT_EQ(static_cast<long>(blocks.size()), player.waits_);
  EXPECT_EQ(snapshots.Waits(), player.waits_);
  auto expected = std::make_unique<RgbImage>();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const Block& block = blocks[i];
    ScreenPicture picture;
    if (block.colour) {
      const auto plane = player.planes_.find(block.hash);
      ASSERT_NE(plane, player.planes_.end()) << "block " << i + 1;
      picture = {&plane->second, block.background, block.palette};
    }
    ComposeScreen(block.text, picture, {block.row, block.column, block.kind != "key"}, *expected);
    char name[48];
    std::snprintf(name, sizeof name, "/snapshots/%04zu.png", i + 1);
    const auto png = ReadPngRgb(dir + name);
    ASSERT_TRUE(png) << png.error().message;
    ASSERT_EQ(png.value().width_px, expected->width_px);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < expected->width_px; ++x)
        ASSERT_EQ(png.value().Pixel(x, y), expected->Pixel(x, y))
            << "snapshot " << i + 1 << " at " << x << "," << y;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korv::window
