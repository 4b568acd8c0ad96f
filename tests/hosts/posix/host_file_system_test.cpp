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

fs::perms PermissionsOf(const std::string& path) {
  return fs::status(path).permissions() & fs::perms::mask;
}

std::string TextOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HostFileSystem, ANewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
  const std::string dir = testing::ScratchDirectory("modes");
  HostFileSystem files(dir);
  const mode_t kept_mask = ::umask(0);
  for (const auto& [mask, mode] :
       {std::pair{mode_t{022}, fs::perms(0644)}, std::pair{mode_t{077}, fs::perms(0600)}}) {
    ::umask(mask);
    fs::remove(dir + "/SAVEGA.DAT");
    ASSERT_EQ(WriteText(files, "SAVEGA.DAT", "new"), WriteOutcome::kWritten);
    EXPECT_EQ(PermissionsOf(dir + "/SAVEGA.DAT"), mode) << mask;
  }
  ::umask(022);
  fs::permissions(dir + "/SAVEGA.DAT", fs::perms(0640));
  ASSERT_EQ(WriteText(files, "SAVEGA.DAT", "replaced"), WriteOutcome::kWritten);
  EXPECT_EQ(PermissionsOf(dir + "/SAVEGA.DAT"), fs::perms(0640));
  ::umask(kept_mask);
}

// Names are looked for in name order among the entries that are no
// directories: a directory, or a link to one, is passed over; a link to a
// file, even a dangling link, counts as a file.
TEST(HostFileSystem, FindsTheFirstNameInOrderThatIsNoDirectory) {
  const std::string dir = testing::ScratchDirectory("listing");
  HostFileSystem files(dir);
  fs::create_directory(dir + "/KRV01.DAT");
  fs::create_directory_symlink(dir + "/KRV01.DAT", dir + "/KRV02.DAT");
  fs::create_symlink(dir + "/nowhere", dir + "/KRV04.DAT");
  std::ofstream(dir + "/krv03.dat") << "tables";
  fs::create_symlink(dir + "/krv03.dat", dir + "/KRV05.DAT");
  const struct {
    const char* pattern;
    std::optional<std::string> found;
  } cases[] = {
      {"KRV??.DAT", "KRV04.DAT"}, {"KRV0?.DAT", "KRV04.DAT"},  {"KRV03.DAT", "krv03.dat"},
      {"KRV05.DAT", "KRV05.DAT"}, {"KRV01.DAT", std::nullopt}, {"KRV02.DAT", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(files.FindByPattern(c.pattern), c.found) << c.pattern;
  EXPECT_EQ(files.FindName("KRV03.DAT"), "krv03.dat");
}

TEST(HostFileSystem, AReadOnlyFileIsNotReplaced) {
  const std::string dir = testing::ScratchDirectory("read-only");
  HostFileSystem files(dir);
  std::ofstream(dir + "/SAVEGA.DAT") << "old";
  fs::permissions(dir + "/SAVEGA.DAT", fs::perms(0444));
  EXPECT_EQ(WriteText(files, "SAVEGA.DAT", "new"), WriteOutcome::kNotCreated);
  EXPECT_EQ(TextOf(dir + "/SAVEGA.DAT"), "old");
  EXPECT_EQ(NamesIn(dir), std::set<std::string>{"SAVEGA.DAT"});
}

TEST(HostFileSystem, ALinkIsWrittenThroughToAFileOfTheSameName) {
  const std::string dir = testing::ScratchDirectory("links");
  const std::string kept = testing::ScratchDirectory("links-kept");
  HostFileSystem files(dir);
  // A link to the saves kept elsewhere (written through, the link stays, the
  // file keeps its mode), also one to a file not there yet; a link to a file
  // of another name (a profile, a key) is not followed, and the file stays
  // as it was.
  std::ofstream(kept + "/SAVEGA.DAT") << "old";
  fs::permissions(kept + "/SAVEGA.DAT", fs::perms(0600));
  fs::create_symlink(kept + "/SAVEGA.DAT", dir + "/SAVEGA.DAT");
  fs::create_symlink("../" + fs::path(kept).filename().string() + "/savegb.dat",
                     dir + "/SAVEGB.DAT");
  std::ofstream(kept + "/profile") << "precious";
  fs::create_symlink(kept + "/profile", dir + "/SAVEGC.DAT");

  EXPECT_EQ(WriteText(files, "SAVEGA.DAT", "new A"), WriteOutcome::kWritten);
  EXPECT_EQ(WriteText(files, "SAVEGB.DAT", "new B"), WriteOutcome::kWritten);
  EXPECT_EQ(WriteText(files, "SAVEGC.DAT", "new C"), WriteOutcome::kNotCreated);
  for (const char* link : {"/SAVEGA.DAT", "/SAVEGB.DAT", "/SAVEGC.DAT"})
    EXPECT_TRUE(fs::is_symlink(dir + link)) << link;
  EXPECT_EQ(TextOf(kept + "/SAVEGA.DAT"), "new A");
  EXPECT_EQ(PermissionsOf(kept + "/SAVEGA.DAT"), fs::perms(0600));
  EXPECT_EQ(TextOf(kept + "/savegb.dat"), "new B");
  EXPECT_EQ(TextOf(kept + "/profile"), "precious");
  EXPECT_EQ(NamesIn(kept), (std::set<std::string>{"SAVEGA.DAT", "profile", "savegb.dat"}));
}

}  // namespace
}  // namespace korv
