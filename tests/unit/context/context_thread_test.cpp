/*
 * Checks that run_on_thread runs its work on a separate thread with the given name and stack size,
 * and that a FatalError thrown there reaches the caller as ThreadFailed after a report on stderr.
 * The tests rely on the call returning only when the work is done, since they read the captured
 * locals straight afterwards.
 */
#include "context/context_thread.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include "context/fatal_error.h"

namespace velmora {
namespace {

TEST(ContextThread, RunsOnANamedThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  // Linux limits a thread name to 15 characters and a terminating null.
  char name[16] = {};
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  run_on_thread(kContextThreadName, kContextThreadStack, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  EXPECT_STREQ(name, kContextThreadName);
}

TEST(ContextThread, ReportsAFailureWithThreadNameAndPlace) {
  testing::internal::CaptureStderr();
  EXPECT_THROW(run_on_thread("failing-builder", kContextThreadStack, [] { throw FatalError("no icon"); }),
               ThreadFailed);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("thread 'failing-builder' failed at"), std::string::npos) << report;
  EXPECT_NE(report.find("context_thread_test.cpp:"), std::string::npos) << report;
  EXPECT_NE(report.find("no icon"), std::string::npos) << report;
}

}  // namespace
}  // namespace velmora
