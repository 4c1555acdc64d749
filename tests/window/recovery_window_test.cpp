// The page's process ended as a crash would end it (SIGKILL): the window
// loads the page again with the reader's view, stops doing so when the page
// keeps ending, and lives on when the network process ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "engine_processes.h"
#include "harness.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;

constexpr const char* kBlocks = "document.querySelectorAll('#history_chat .chat_group > .chat_message').length";

// The view as the reader sees it: day, player list and the block at the top of the panel.
constexpr const char* kView = R"(
  const scroller = velmora_page.scroller();
  const view = scroller.getBoundingClientRect();
  const block = document.elementFromPoint(view.left + 30, view.top + 2).closest('.chat_group > .chat_message');
  return { day: String(day), player: document.getElementById('player').value, top: block.textContent };)";

class PageProcessEnds : public ::testing::Test {
 protected:
  void SetUp() override {
    loads_handler_ = g_signal_connect(harness().view(), "load-changed",
                                      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loads) {
                                        if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(loads);
                                      }),
                                      &loads_);
    ASSERT_TRUE(harness().wait_for_page("velmora_page.ready()", 30s));
  }
  void TearDown() override { g_signal_handler_disconnect(harness().view(), loads_handler_); }

  void kill_engine_process(std::string_view name) {
    const auto found = descendants_named(getpid(), name);
    ASSERT_EQ(found.size(), 1u) << name;
    ASSERT_EQ(kill(found.front(), SIGKILL), 0);
  }

  // Day 15 narrowed to a player who speaks on it, the panel scrolled into the middle.
  json read_somewhere() {
    harness().eval(R"(
      document.querySelector('.deck_button[data-day="15"]').click();
      const list = document.getElementById('player');
      list.value = String(velmora_page.messages()[Math.floor(velmora_page.view().count / 2)].speaker);
      list.dispatchEvent(new Event('change'));
      const scroller = velmora_page.scroller();
      scroller.scrollTop = scroller.scrollHeight / 2;)");
    harness().pump(800ms);  // the page writes its view into its address soon after a scroll
    return harness().eval(kView);
  }

  // Waits for the next finished load and the log drawn again.
  bool page_back(int loads_before) {
    return harness().wait_until([&] { return loads_ > loads_before; }, 20s) &&
           harness().wait_for_page(std::string(kBlocks) + " > 0", 20s);
  }

  GtkInfoBar* bar() {
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(harness().window()));
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(box));
    return GTK_INFO_BAR(children->data);
  }
  std::string bar_text() {
    GtkWidget* area = gtk_info_bar_get_content_area(bar());
    g_autoptr(GList) children = gtk_container_get_children(GTK_CONTAINER(area));
    return gtk_label_get_text(GTK_LABEL(children->data));
  }

  WindowHarness& harness() {
    if (!harness_) harness_.emplace();
    return *harness_;
  }
  std::optional<WindowHarness> harness_;
  int loads_ = 0;
  gulong loads_handler_ = 0;
};

TEST_F(PageProcessEnds, ThePageComesBackWithTheReadersViewAndAPageThatKeepsEndingWaitsForReload) {
  const json before = read_somewhere();
  ASSERT_EQ(before["day"], "15");

  const int loads = loads_;
  const auto killed = std::chrono::steady_clock::now();
  kill_engine_process(kPageProcess);
  ASSERT_TRUE(page_back(loads));
  harness().pump(300ms);
  EXPECT_EQ(harness().eval(kView), before);
  RecordProperty(
      "page_back_ms",
      static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed).count()));
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(bar())));

  // Again within 30 s of that recovery: no reload, the bar says why.
  const int loads_after_recovery = loads_;
  kill_engine_process(kPageProcess);
  ASSERT_TRUE(harness().wait_until([&] { return gtk_widget_get_visible(GTK_WIDGET(bar())); }, 10s));
  EXPECT_EQ(bar_text(), "The page stopped unexpectedly (it crashed).");
  harness().pump(1500ms);
  EXPECT_EQ(loads_, loads_after_recovery) << "the page was loaded again by itself";

  gtk_info_bar_response(bar(), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(page_back(loads_after_recovery));
  harness().pump(300ms);
  EXPECT_EQ(harness().eval(kView), before);
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(bar())));
}

TEST_F(PageProcessEnds, AnEndedNetworkProcessLeavesDaysSearchAndReloadWorking) {
  kill_engine_process(kNetworkProcess);
  harness().pump(500ms);
  harness().eval("document.querySelector('.deck_button[data-day=\"18\"]').click();");
  EXPECT_TRUE(
      harness().wait_for_page("document.getElementById('history_status').textContent.startsWith('18 of Nov.')"));
  harness().eval("const field = document.getElementById('search'); field.value = 'stretcher';"
                 "field.dispatchEvent(new Event('input'));");
  EXPECT_TRUE(harness().wait_for_page("!velmora_page.searching() && " + std::string(kBlocks) + " > 0", 20s));
  // The page writes its view into its address soon after a change.
  EXPECT_TRUE(harness().wait_for_page("location.hash.includes('q=stretcher')", 5s));
  const int loads = loads_;
  webkit_web_view_reload(harness().view());
  ASSERT_TRUE(page_back(loads));
  EXPECT_EQ(harness().eval("return document.getElementById('search').value;"), "stretcher");
}

}  // namespace
}  // namespace velmora::testing
