// Whole-file writes on the host: the temporaries of writers that were killed
// in the middle of a write are removed by the next write of the same file,
// and only those.
#include "hosts/posix/host_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/run_program.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

WriteOutcome WriteText(HostFileSystem& files, const std::string& name, const std::string& text) {
  return files.WriteWhole(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A child process that writes the file and is killed by the kernel at its
// first byte (a file size limit of 0; no core file), leaving its temporary
// behind. Returns the pid of the child, which no longer exists.
pid_t KilledWriter(const std::string& directory, const std::string& name) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit no_bytes{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_bytes);
    ::setrlimit(RLIMIT_FSIZE, &no_bytes);
    HostFileSystem files(directory);
    WriteText(files, name, "a save that is never finished");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  return pid;
}

TEST(HostFileSystem, AWriteRemovesTheTemporariesOfKilledWritersOfThatFile) {
  const std::string dir = testing::ScratchDirectory("leftovers");
  const pid_t killed = KilledWriter(dir, "SAVEGA.DAT");
  const std::string leftover = *NamesIn(dir).begin();
  ASSERT_EQ(NamesIn(dir).size(), 1u);
  ASSERT_EQ(leftover.rfind("SAVEGA.DAT.tmp-" + std::to_string(killed) + "-", 0), 0u) << leftover;

  // Beside it: a killed writer of another area, a writer that still runs
  // (this test), and names that only look like temporaries.
  const std::string other_area = "SAVEGB.DAT.tmp-" + std::to_string(killed) + "-Qx81zA";
  const std::string running = "SAVEGA.DAT.tmp-" + std::to_string(::getppid()) + "-Hk2pQm";
  const std::string kept[] = {other_area, running, "SAVEGA.DAT.tmp-abc", "SAVEGA.DAT.tmp-7",
                              "SAVEGA.DAT.tmpX1b2c3"};
  for (const std::string& name : kept) std::ofstream(dir + "/" + name) << "partial";

  HostFileSystem files(dir);
  ASSERT_EQ(WriteText(files, "SAVEGA.DAT", "complete"), WriteOutcome::kWritten);
  std::set<std::string> expected(std::begin(kept), std::end(kept));
  expected.insert("SAVEGA.DAT");
  EXPECT_EQ(NamesIn(dir), expected);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korv
