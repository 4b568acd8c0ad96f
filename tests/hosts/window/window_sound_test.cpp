// The window's beep where there is no sound device: SDL's own choice of
// sound system (none named), every one of them pointed nowhere. The beeps
// are silent, standard error stays empty (the sound library writes its
// complaints there unless kept from it), and --verbose says it once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/window/window_front_end.h"
#include "support/run_program.h"

namespace korv::window {
namespace {

using korv::testing::ScopedVariable;
using korv::testing::ScratchDirectory;

// Standard error (the descriptor, which libraries write to directly) into a
// file while the object lives.
class StandardErrorToFile {
 public:
  explicit StandardErrorToFile(const std::string& path)
      : kept_(::dup(STDERR_FILENO)),
        file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) {
    ::dup2(file_, STDERR_FILENO);
  }
  ~StandardErrorToFile() {
    ::dup2(kept_, STDERR_FILENO);
    ::close(kept_);
    ::close(file_);
  }
  StandardErrorToFile(const StandardErrorToFile&) = delete;
  StandardErrorToFile& operator=(const StandardErrorToFile&) = delete;

 private:
  int kept_ = -1;
  int file_ = -1;
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(WindowSound, WithoutASoundDeviceTheBeepIsSilentAndSaidOnlyWhenVerbose) {
  const std::string scratch = ScratchDirectory("window-sound");
  const ScopedVariable video("SDL_VIDEODRIVER", "offscreen");
  // Empty: SDL tries its sound systems in its own order.
  const ScopedVariable audio("SDL_AUDIODRIVER", "");
  const ScopedVariable alsa("ALSA_CONFIG_PATH", scratch + "/no-such-alsa.conf");
  const ScopedVariable pulse("PULSE_SERVER", "unix:" + scratch + "/no-such-socket");
  const ScopedVariable pipewire("PIPEWIRE_REMOTE", scratch + "/no-such-socket");
  const ScopedVariable device("AUDIODEV", scratch + "/no-such-device");
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    const std::string errors = scratch + "/errors.txt";
    {
      const StandardErrorToFile redirected(errors);
      WindowOptions options;
      options.adventure = "sound";
      options.width = 320;
      options.height = 240;
      options.verbose = verbose;
      std::string why;
      const std::unique_ptr<WindowFrontEnd> window = WindowFrontEnd::Open(options, why);
      ASSERT_TRUE(window) << why;
      // A game's key wait beeps through the console; so does a bell in a text.
      window->Screen().Beep();
      window->Screen().Write(7);
      window->Screen().Beep();
    }
    const std::vector<std::string> lines = Lines(errors);
    if (!verbose) {
      EXPECT_TRUE(lines.empty()) << lines.front();
    } else {
      ASSERT_EQ(lines.size(), 1u) << lines.back();
      EXPECT_EQ(lines[0].rfind("korv: no sound device, the beep is silent", 0), 0u) << lines[0];
    }
  }
}

}  // namespace
}  // namespace korv::window
