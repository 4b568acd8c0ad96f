// The POSIX system reports an interrupted sleep instead of leaving, and its
// clock moves forward.
#include "hosts/posix/posix_system.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace korv {
namespace {

TEST(PosixSystem, CtrlCEndsASleepAndIsReported) {
  PosixSystem system;
  const std::int64_t start_ms = system.NowMs();
  EXPECT_EQ(system.Sleep(30), SleepOutcome::kSlept);
  EXPECT_GE(system.NowMs() - start_ms, 30);
  EXPECT_FALSE(system.InterruptRequested());

  // Ctrl+C again and again until the sleep has ended: one that a loaded
  // machine delivers before the sleep begins is not the one tested.
  const pthread_t sleeper = ::pthread_self();
  std::mutex mutex;
  std::condition_variable ended;
  bool slept = false;
  std::thread ctrl_c([&] {
    std::unique_lock<std::mutex> lock(mutex);
    while (!ended.wait_for(lock, std::chrono::milliseconds(50), [&slept] { return slept; }))
      ::pthread_kill(sleeper, SIGINT);
  });
  const std::int64_t before_ms = system.NowMs();
  EXPECT_EQ(system.Sleep(20000), SleepOutcome::kInterrupted);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    slept = true;
  }
  ended.notify_one();
  ctrl_c.join();
  EXPECT_LT(system.NowMs() - before_ms, 10000);
  EXPECT_TRUE(system.InterruptRequested());
  EXPECT_TRUE(InterruptSeen());
}

}  // namespace
}  // namespace korv
