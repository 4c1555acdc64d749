// Which navigations keep the window's page, go to the link opener or are
// refused, and what the refusal says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/navigation_policy.h"

namespace velmora {
namespace {

TEST(NavigationPolicy, ThePageStaysOnItsOriginAndOnlyAUsersWebOrMailLinkLeavesIt) {
  using enum NavigationVerdict;
  // The same address is judged twice, since a script and a user's click may get different
  // verdicts.
  struct Case {
    std::string url;
    NavigationVerdict by_script;
    NavigationVerdict by_user;
  };
  // The scheme is matched without regard to case, and the host as a whole: `localhost.example.org`
  // is refused although it begins with `localhost`. Web and mail links turn from `refuse` to
  // `open_outside` only for a user; the other verdicts here are the same for both.
  const std::vector<Case> cases = {
      {"velmora://localhost", load, load},
      {"velmora://localhost/index.html#view=15&at=3", load, load},
      {"VELMORA://localhost/", load, load},
      {"velmora://localhost.example.org/", refuse, refuse},
      {"velmora://other/", refuse, refuse},
      {"https://example.invalid/", refuse, open_outside},
      {"HTTP://example.invalid/a?b", refuse, open_outside},
      {"mailto:a@example.org", refuse, open_outside},
      {"ftp://example.org/", refuse, refuse},
      {"tel:+1555", refuse, refuse},
      {"file:///etc/passwd", refuse, refuse},
      {"about:blank", refuse, refuse},
      {"javascript:alert(1)", refuse, refuse},
      {"ipc://localhost/greet", refuse, refuse},
      {"data:text/html,<p>x</p>", inline_frame, inline_frame},
      {"blob:velmora://localhost/5b0c", inline_frame, inline_frame},
      {"", refuse, refuse},
      {"no scheme at all", refuse, refuse},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(judge_navigation(c.url, false), c.by_script);
    EXPECT_EQ(judge_navigation(c.url, true), c.by_user);
  }
}

TEST(NavigationPolicy, TheRefusalNamesTheSchemeAndNeverThePath) {
  struct Case {
    std::string url;
    std::string scheme;
  };
  // The scheme comes back in lower case. It must start with a letter, so `1abc:def` has none,
  // while the drive letter of a Windows path reads as the scheme `c`.
  const std::vector<Case> cases = {
      {"file:///home/reader/diary.txt", "file"},
      {"HTTPS://example.invalid/secret", "https"},
      {"data:text/html,private", "data"},
      {"view-source:velmora://localhost/", "view-source"},
      {"1abc:def", ""},
      {":nothing", ""},
      {"C:\\Users\\diary.txt", "c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_scheme(c.url), c.scheme);
    const std::string line = refusal_line(c.url);
    // The leading space makes the match cover the whole scheme, not just the end of a longer one.
    EXPECT_NE(line.find(c.scheme.empty() ? "without a scheme" : " " + c.scheme + ": address"), std::string::npos)
        << line;
    // Looks for everything after the first colon, such as `///home/reader/diary.txt`. A new case
    // needs a colon with text after it: without a colon the whole address is searched for, and an
    // empty rest is found in any line.
    EXPECT_EQ(line.find(c.url.substr(c.url.find(':') + 1)), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace velmora
