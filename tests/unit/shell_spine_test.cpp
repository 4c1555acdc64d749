/*
 * Checks the pieces the shell starts with: Z85 encoding, the random bridge key and its comparison,
 * and the helper that runs a function on a named thread with a chosen stack size. The thread tests
 * rely on that helper returning only after its function has ended.
 */
#include <pthread.h>

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "bridge_key.h"
#include "context_thread.h"
#include "z85.h"

namespace velmora {
namespace {

TEST(Z85, EncodesThePublishedTestVector) {
  const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  EXPECT_EQ(z85_encode(std::span<const std::uint8_t>{}), "");
  // Z85 turns four bytes into five characters, so three bytes have no encoding, whereas empty
  // input gives an empty string.
  EXPECT_FALSE(z85_encode(std::span(hello).first(3)));
}

TEST(BridgeKey, IsTwentyZ85CharactersAndFreshEachTime) {
  std::set<std::string> keys;
  for (int i = 0; i < 50; ++i) {
    const std::string key = make_bridge_key();
    EXPECT_EQ(key.size(), kBridgeKeyLength);
    // None of these characters belongs to the Z85 alphabet.
    EXPECT_EQ(key.find_first_of(" \"'\\,;`~|\t"), std::string::npos) << key;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 50u);
}

TEST(BridgeKey, ComparisonNeedsEveryCharacter) {
  // The refusals differ at the last character, at the first, and in length.
  EXPECT_TRUE(keys_equal("abcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(keys_equal("abcdefghij0123456789", "abcdefghij012345678X"));
  EXPECT_FALSE(keys_equal("Xbcdefghij0123456789", "abcdefghij0123456789"));
  EXPECT_FALSE(keys_equal("abcdefghij0123456789", "abcdefghij012345678"));
  EXPECT_FALSE(keys_equal("", "abcdefghij0123456789"));
}

TEST(ContextThread, RunsOnANamedThreadWithTheRequestedStack) {
  std::size_t stack = 0;
  // Linux limits a thread name to 15 characters and the closing NUL.
  char name[16] = {};
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  // The function fills locals of the test by reference, and they are read after the call.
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
  // The FatalError thrown on the new thread reaches the caller as ThreadFailed.
  EXPECT_THROW(run_on_thread("failing-builder", kContextThreadStack, [] { throw FatalError("no icon"); }),
               ThreadFailed);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("thread 'failing-builder' failed at"), std::string::npos) << report;
  // The report names the source file of the throw.
  EXPECT_NE(report.find("shell_spine_test.cpp:"), std::string::npos) << report;
  EXPECT_NE(report.find("no icon"), std::string::npos) << report;
}

}  // namespace
}  // namespace velmora
