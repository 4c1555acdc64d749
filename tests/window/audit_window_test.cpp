// The page audited for accessibility in the real window: axe-core, run in
// the page by evaluation, over every view state in every style (the
// desktop's colour scheme and contrast answered by a stand-in portal), and
// over the saved web page of a view; zero violations of any rule, WCAG or
// best practice (and the 7:1 of enhanced contrast in high contrast). What
// axe cannot judge, text over the parchment, is measured here: each
// message's and each mark's computed colour against its ground, the
// parchment's ground taken as the commonest pixel of the panel in a
// snapshot. A new view adds a row to kStates.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "screen_input.h"
#include "stand_in_portal.h"
#include "view_snapshot.h"

namespace velmora::testing {
namespace {

using json = nlohmann::json;

struct Style {
  const char* name;
  guint32 color_scheme;  // the portal's: 1 dark, 2 light
  guint32 contrast;      // 1 more
  double text_ratio;     // what the style promises its text
};

void PrintTo(const Style& style, std::ostream* out) { *out << style.name; }

const Style kStyles[] = {
    {"light", 2, 0, 4.5},
    {"dark", 1, 0, 4.5},
    {"contrast_light", 2, 1, 7},
    {"contrast_dark", 1, 1, 7},
};

// A view state: a script that brings it about in the page and resolves once
// it is drawn, and whether the messages' colours are promised there (the
// light style's own colours are not, without "Readable colours").
struct State {
  const char* name;
  const char* show;
  bool readable_colours;
};

constexpr const char* kSettled = R"(
  const settled = async () => {
    for (let i = 0; i < 400 && (velmora_page.searching() || velmora_page.busy()); i++)
      await new Promise((done) => setTimeout(done, 25));
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  };
)";

const State kStates[] = {
    {"a day", "document.querySelector('.deck_button[data-day=\"21\"]').click();", false},
    {"a search",
     "const field = document.getElementById('search'); field.value = 'lifeboat';"
     "field.dispatchEvent(new Event('input', { bubbles: true }));",
     false},
    {"All days", "document.getElementById('all_days').click();", false},
    {"the plan", "document.querySelector('.deck_button[data-day=\"21\"]').click(); velmora_page.setPlan(true);", false},
    {"the cast", "velmora_page.openKind('cast', 0);", false},
    {"a character's page", "velmora_page.openKind('cast', 0); document.querySelector('#cast_rows .cast_name').click();",
     false},
    {"a day in Readable colours",
     "document.querySelector('.deck_button[data-day=\"12\"]').click(); velmora_page.setReadableColours(true);", true},
};

std::string axe_source() {
  std::ifstream file(VELMORA_AXE_SCRIPT);
  std::stringstream text;
  text << file.rdbuf();
  if (text.str().empty()) throw std::runtime_error("no axe-core at " VELMORA_AXE_SCRIPT);
  return text.str();
}

// Runs axe over the document; its violations as { rule, impact, nodes }.
json violations(WindowHarness& harness, bool enhanced_contrast, int* rules_passed = nullptr) {
  static const std::string source = axe_source();
  harness.eval(source + "\nreturn typeof axe;", 30s);
  const json result = harness.eval(std::string(R"(
    const result = await axe.run(document, {
      resultTypes: ['violations'],
      rules: { 'color-contrast-enhanced': { enabled: )") +
                                       (enhanced_contrast ? "true" : "false") + R"( } },
    });
    return {
      passed: result.passes.length,
      violations: result.violations.map((v) => ({
        rule: v.id, impact: v.impact,
        nodes: v.nodes.slice(0, 5).map((n) => n.target.join(' ') + ': ' + n.failureSummary),
      })),
    };)",
                                   120s);
  if (rules_passed != nullptr) *rules_passed = result["passed"].get<int>();
  return result["violations"];
}

// The WCAG 2 ratio between two CSS colours, in the page.
constexpr const char* kRatio = R"(
  const channels = (css) => {
    if (css.startsWith('#')) return [1, 3, 5].map((at) => parseInt(css.slice(at, at + 2), 16));
    return css.match(/[\d.]+/g).slice(0, 3).map(Number);
  };
  const luminance = (css) => {
    const [r, g, b] = channels(css).map((c) => c / 255)
      .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ratio = (a, b) => {
    const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (high + 0.05) / (low + 0.05);
  };
)";

// Every message of the view (all its groups filled) and every mark against
// their grounds: { messages, messages_under, marks, marks_under, worst }.
json measure_text(WindowHarness& harness, const std::string& ground, double least) {
  return harness.eval(std::string(kRatio) + R"(
    velmora_page.fillGroups();
    const ground = )" + json(ground).dump() +
                          R"(;
    const least = )" + std::to_string(least) +
                          R"(;
    const panel = velmora_page.panel();
    const out = { messages: 0, messages_under: 0, marks: 0, marks_under: 0, worst: [] };
    for (const block of panel.querySelectorAll('.chat_message > .chat_message')) {
      const got = ratio(getComputedStyle(block).color, ground);
      out.messages++;
      if (got < least) {
        out.messages_under++;
        if (out.worst.length < 5) out.worst.push(getComputedStyle(block).color + ' ' + got.toFixed(2));
      }
    }
    for (const mark of panel.querySelectorAll('mark')) {
      const style = getComputedStyle(mark);
      const got = ratio(style.color, style.backgroundColor);
      out.marks++;
      if (got < least) {
        out.marks_under++;
        if (out.worst.length < 10) out.worst.push('mark ' + style.color + ' on ' + style.backgroundColor + ' ' + got.toFixed(2));
      }
    }
    return out;)",
                      120s);
}

class PageAudit : public ::testing::TestWithParam<Style> {
 protected:
  void SetUp() override {
    bus_.emplace();
    portal_.emplace(std::map<Setting, GVariant*>{{kColorScheme, g_variant_new_uint32(GetParam().color_scheme)},
                                                 {kContrast, g_variant_new_uint32(GetParam().contrast)}});
    harness_.emplace();
    ASSERT_TRUE(harness_->wait_for_page("velmora_page.ready() && !velmora_page.busy()", 60s));
    ASSERT_EQ(harness_->eval("return document.documentElement.getAttribute('data-contrast') === 'more';").get<bool>(),
              GetParam().contrast == 1);
    ASSERT_EQ(harness_->eval("return matchMedia('(prefers-color-scheme: dark)').matches;").get<bool>(),
              GetParam().color_scheme == 1);
  }
  void TearDown() override {
    harness_.reset();
    portal_.reset();
    bus_.reset();
  }

  // The colour behind the panel's text: the ground's own colour where it
  // has one, else (the parchment, an image) the commonest pixel of the
  // panel as drawn.
  std::string ground() {
    const json panel = harness_->eval(R"(
      const ground = getComputedStyle(document.querySelector('.players_list'));
      const box = velmora_page.scroller().getBoundingClientRect();
      return { colour: ground.backgroundColor, image: ground.backgroundImage !== 'none',
               box: [Math.round(box.left), Math.round(box.top), Math.round(box.width), Math.round(box.height)] };)");
    if (!panel["image"].get<bool>()) return panel["colour"];
    const Surface drawn = snapshot(*harness_);
    return commonest_pixel(drawn.get(), panel["box"]);
  }

  // Each state from a page loaded afresh, as a reader starts.
  void show(const State& state) {
    harness_->load();
    ASSERT_TRUE(harness_->wait_for_page("velmora_page.ready() && !velmora_page.busy()", 60s));
    harness_->eval(std::string(kSettled) + state.show + "\nawait settled();", 60s);
  }

  std::optional<PrivateSessionBus> bus_;
  std::optional<StandInPortal> portal_;
  std::optional<WindowHarness> harness_;
};

TEST_P(PageAudit, EveryViewHasNoViolationAndItsTextReadsAtTheStylesRatio) {
  const Style& style = GetParam();
  const bool high_contrast = style.contrast == 1;
  for (const State& state : kStates) {
    SCOPED_TRACE(std::string(style.name) + ", " + state.name);
    show(state);
    int passed = 0;
    const json found = violations(*harness_, high_contrast, &passed);
    EXPECT_EQ(found, json::array()) << found.dump(2);

    const std::string name = state.name;
    if (name == "the plan" || name == "the cast" || name == "a character's page") {  // no message shown
      std::cout << "audit: " << style.name << ", " << state.name << ": " << passed << " rules passed, " << found.size()
                << " violations" << std::endl;
      continue;
    }
    const std::string behind = ground();
    const json measured = measure_text(*harness_, behind, style.text_ratio);
    ASSERT_GT(measured["messages"].get<int>(), 0);
    if (std::string(state.name) == "a search") {
      EXPECT_GT(measured["marks"].get<int>(), 0);
    }
    EXPECT_EQ(measured["marks_under"], 0) << measured.dump(2);
    // The light style's own colours are the speakers' (read on the
    // parchment as they were chosen); "Readable colours" and every other
    // style promise the ratio.
    const bool promised = style.contrast == 1 || style.color_scheme == 1 || state.readable_colours;
    if (promised) {
      EXPECT_EQ(measured["messages_under"], 0) << measured.dump(2);
    }
    std::cout << "audit: " << style.name << ", " << state.name << ": " << passed << " rules passed, " << found.size()
              << " violations; " << measured["messages"] << " messages on " << behind << ", "
              << measured["messages_under"] << " under " << style.text_ratio << ":1"
              << (promised ? "" : " (not promised)") << "; " << measured["marks"] << " marks, "
              << measured["marks_under"] << " under" << std::endl;
  }
}

// The plan's labels, fills and lines against the ground in the styles that
// have one of their own: labels at the style's text ratio, fills and lines
// at 3:1 (4.5:1 in high contrast).
TEST_P(PageAudit, ThePlansLabelsFillsAndLinesFollowTheStyle) {
  const Style& style = GetParam();
  if (style.color_scheme != 1 && style.contrast != 1) GTEST_SKIP() << "the light style keeps the plan's own palette";
  show(kStates[3]);
  const double fills = style.contrast == 1 ? 4.5 : 3;
  const json plan = harness_->eval(std::string(kRatio) + R"(
    const ground = getComputedStyle(document.querySelector('.players_list')).backgroundColor;
    const view = document.getElementById('plan_view');
    const root = getComputedStyle(document.documentElement);
    return {
      labels: [...view.querySelectorAll('.plan_deck_name')].map((t) => ratio(getComputedStyle(t).fill, ground)),
      text: [...view.querySelectorAll('.plan_area, .plan_listed, #plan_controls label, #plan_legend span:not(.plan_key)')]
        .map((t) => ratio(getComputedStyle(t).color, ground)),
      fills: [1, 2, 3, 4].map((k) => ratio(root.getPropertyValue('--plan-level-' + k).trim(), ground))
        .concat(['--plan-flooding', '--plan-flooded', '--plan-line'].map((p) => ratio(root.getPropertyValue(p).trim(), ground))),
      // the busiest places as drawn: a shape's fill, a listed place's edge
      busiest: [...view.querySelectorAll('.plan_place.plan_level_4')].map((p) => channels(
        p instanceof SVGElement ? getComputedStyle(p).fill : getComputedStyle(p).borderLeftColor).join()),
      level_4: channels(root.getPropertyValue('--plan-level-4').trim()).join(),
    };)");
  ASSERT_FALSE(plan["labels"].empty());
  for (const auto& ratio : plan["labels"]) EXPECT_GE(ratio.get<double>(), style.text_ratio) << plan.dump();
  for (const auto& ratio : plan["text"]) EXPECT_GE(ratio.get<double>(), style.text_ratio) << plan.dump();
  for (const auto& ratio : plan["fills"]) EXPECT_GE(ratio.get<double>(), fills) << plan.dump();
  ASSERT_FALSE(plan["busiest"].empty());
  for (const auto& drawn : plan["busiest"]) EXPECT_EQ(drawn, plan["level_4"]) << "drawn in the style's fill";
}

// The page's own focus ring on what takes the focus from the keyboard, in
// each style, readable against the ground at 3:1.
TEST_P(PageAudit, TheFocusRingIsThePagesOwnOnWhatTakesTheFocus) {
  show(kStates[0]);
  activate(*harness_);
  const std::string behind = ground();
  struct Step {
    const char* from;
    const char* to;
  };
  const Step steps[] = {
      {"document.querySelector('.deck_button[data-day=\"12\"]')",
       "document.querySelector('.deck_button[data-day=\"13\"]')"},
      {"document.querySelector('.deck_button[data-day=\"21\"]')", "document.getElementById('location')"},
      {"document.getElementById('reading_mode')", "velmora_page.scroller()"},
      {"(velmora_page.setPlan(true), document.getElementById('plan_sinking'))",
       "document.querySelector('.plan_place[tabindex=\"0\"]')"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.to);
    harness_->eval(std::string(step.from) + ".focus();");
    xdotool(*harness_, {"key", "Tab"});
    const json ring = harness_->eval(std::string(kRatio) + "const element = " + step.to + R"(;
      const style = getComputedStyle(element);
      return { focused: document.activeElement === element, visible: element.matches(':focus-visible'),
               style: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: style.outlineColor,
               ring: getComputedStyle(document.documentElement).getPropertyValue('--focus-ring').trim(),
               ratio: ratio(style.outlineColor, )" +
                                     json(behind).dump() + ") };");
    EXPECT_TRUE(ring["focused"].get<bool>()) << ring.dump();
    EXPECT_TRUE(ring["visible"].get<bool>()) << ring.dump();
    EXPECT_EQ(ring["style"], "solid") << ring.dump();
    EXPECT_GE(ring["width"].get<double>(), 2) << ring.dump();
    EXPECT_GE(ring["ratio"].get<double>(), 3) << ring.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, PageAudit, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<Style>& info) { return std::string(info.param.name); });

// A saved web page of a view, shown in the web view as a browser shows the
// file: no violation, each message and each mark of a search readable on
// white at 4.5:1, with the speaker's own colour kept beside it.
TEST(SavedPageAudit, ASavedViewHasNoViolationAndReadsOnWhite) {
  WindowHarness harness;
  ASSERT_TRUE(harness.wait_for_page("velmora_page.ready() && !velmora_page.busy()", 60s));
  for (const char* address : {"view=15", "view=all&q=lifeboat"}) {
    SCOPED_TRACE(address);
    harness.load();
    ASSERT_TRUE(harness.wait_for_page("velmora_page.ready() && !velmora_page.busy()", 60s));
    harness.eval(std::string(R"(
      const kept = await velmora_shell.buildView('html', )") +
                     json(address).dump() + R"();
      document.open();
      document.write(kept.content);
      document.close();)",
                 60s);
    int passed = 0;
    const json found = violations(harness, false, &passed);
    EXPECT_EQ(found, json::array()) << found.dump(2);
    const json measured = harness.eval(std::string(kRatio) + R"(
      const messages = [...document.querySelectorAll('p.message')];
      const paper = getComputedStyle(document.body).backgroundColor;
      return {
        messages: messages.length,
        coloured: messages.filter((p) => p.hasAttribute('data-colour')).length,
        under: messages.filter((p) => ratio(getComputedStyle(p).color, paper) < 4.5).length,
        lifted: messages.filter((p) => p.hasAttribute('data-colour') &&
          ratio(p.getAttribute('data-colour'), paper) < 4.5).length,
        days: document.querySelectorAll('h2.day').length,
        marks: document.querySelectorAll('mark').length,
        marks_under: [...document.querySelectorAll('mark')].filter((m) =>
          ratio(getComputedStyle(m).color, getComputedStyle(m).backgroundColor) < 4.5).length,
      };)");
    ASSERT_GT(measured["messages"].get<int>(), 20);
    EXPECT_EQ(measured["under"], 0) << measured.dump();
    EXPECT_GT(measured["coloured"].get<int>(), 0);
    if (std::string(address).starts_with("view=all")) {
      EXPECT_GT(measured["days"].get<int>(), 0);
      EXPECT_GT(measured["marks"].get<int>(), 0);
    }
    EXPECT_EQ(measured["marks_under"], 0) << measured.dump();
    std::cout << "audit: saved " << address << ": " << passed << " rules passed, " << found.size() << " violations; "
              << measured["messages"] << " messages, " << measured["lifted"] << " lifted to read on white, "
              << measured["under"] << " under 4.5:1; " << measured["marks"] << " marks, " << measured["marks_under"]
              << " under" << std::endl;
  }
}

}  // namespace
}  // namespace velmora::testing
