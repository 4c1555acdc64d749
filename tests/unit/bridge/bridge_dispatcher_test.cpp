// The native side of every call: key, origin, access check, routing, and the
// application's and the core groups' commands behind it.

#include "bridge/bridge_dispatcher.h"

#include <gtest/gtest.h>

#include <optional>

#include "commands/clipboard_commands.h"
#include "commands/event_commands.h"
#include "commands/greet_command.h"
#include "context/app_identity.h"
#include "context/app_manifest.h"
#include "http/page_origin.h"

namespace velmora {
namespace {

using nlohmann::json;

// Twenty characters, so the wrong keys below can be cut from it: its first 19 plus "J" differ from
// it in nothing but the case of the last letter, and one more "k" makes a longer key that still
// contains it.
constexpr std::string_view kKey = "0123456789abcdefghij";

// Built on first use and kept until the program ends. A dispatcher is handed the address, so the
// tables have to outlive each Bridge that a test makes.
const PermissionTables& tables() {
  static const PermissionTables t = PermissionTables::compiled_in();
  return t;
}

const AppManifest& manifest() {
  static const AppManifest m = AppManifest::compiled_in();
  return m;
}

const PackageInfo& package() {
  static const PackageInfo p = compiled_in_package_info();
  return p;
}

// The defaults describe a call that is let through: right key, the page's own origin, the main
// window. A test then states just what it varies. One window name serves as both the window's and
// the web view's label.
BridgeCall call(std::string command, Payload payload = json::object(), std::string page_url = "velmora://localhost/",
                std::string window = "main") {
  BridgeCall c;
  c.command = std::move(command);
  c.callback = 1;
  c.error = 2;
  c.payload = std::move(payload);
  c.key = std::string(kKey);
  c.page_url = std::move(page_url);
  // This copy has to come before the move below; in the other order the window label would be read
  // from a string that has already been moved from.
  c.window_label = window;
  c.webview_label = std::move(window);
  return c;
}

// A dispatcher wired like the shell's, with a recording stand-in for the
// link opener's group (which needs a desktop).
struct Bridge {
  std::vector<std::string> log;
  std::vector<Invocation> opener_calls;
  std::vector<EventDelivery> deliveries;
  std::vector<std::string> clipboard;
  // Each text put on the clipboard becomes one element, so comparing with a list of one shows both
  // that the text is whole and that it was put a single time.
  ClipboardCommands clipboard_commands{[this](std::string_view text) { clipboard.emplace_back(text); }};
  EventRegistry events;
  // Declared last and so destroyed first: the log callback and the group handlers hold `this` and
  // write to the members above. For the same reason a Bridge must not be copied or moved, as its
  // lambdas would still point at the old one.
  BridgeDispatcher dispatcher{std::string(kKey), [this](std::string_view line) { log.emplace_back(line); }};

  // A group is registered under the word between "plugin:" and "|" in a command, so
  // "plugin:opener|open_url" reaches the "opener" handler with the name "open_url". The
  // application's commands carry no group and have a handler of their own.
  Bridge() {
    dispatcher.set_permissions(&tables());
    dispatcher.set_application_handler(application_commands());
    dispatcher.add_group("app", app_commands(app_identity(package(), manifest())));
    // Deliveries are appended rather than replaced, so a test that counts those of one emit has to
    // empty the list first.
    dispatcher.add_group("event", event_commands(events, [this](std::vector<EventDelivery> d) {
                           deliveries.insert(deliveries.end(), d.begin(), d.end());
                         }));
    dispatcher.add_group("opener", [this](Invocation& invocation, Responder& respond) {
      if (invocation.name != "open_url" && invocation.name != "reveal_item_in_dir") return false;
      // Kept as a copy, because the tests look at the invocation after dispatch has returned.
      opener_calls.push_back(invocation);
      respond(BridgeReply::success(json()));
      return true;
    });
    dispatcher.add_group("clipboard", clipboard_commands.handler());
  }

  // The reply, or nothing when none came.
  std::optional<BridgeReply> send(BridgeCall c) {
    // The lambda below refers to these locals, so a handler has to reply before dispatch returns.
    // A responder stored and called later would write to variables that no longer exist.
    std::optional<BridgeReply> reply;
    int replies = 0;
    dispatcher.dispatch(std::move(c), [&](BridgeReply r) {
      ++replies;
      reply = std::move(r);
    });
    // None is allowed, since a wrong key gets no reply; a second one would silently replace the
    // first in `reply`.
    EXPECT_LE(replies, 1);
    return reply;
  }
};

// Turns the three outcomes into one string, so a test can compare directly and a mismatch shows
// what came instead. A failed reply must hold a JSON string; a bytes body or another JSON type
// makes this throw.
std::string failure_text(const std::optional<BridgeReply>& reply) {
  if (!reply) return "<no reply>";
  if (reply->ok) return "<success>";
  return std::get<json>(reply->body).get<std::string>();
}

TEST(BridgeKey, AWrongKeyGetsNoReplyAndOneLineWithoutTheKey) {
  // The keys go wrong at the start, at the end, in length both ways and in letter case, so a
  // comparison that stops early or folds case lets at least one of them through.
  const std::vector<std::pair<const char*, std::string>> keys = {
      {"last character differs", std::string(kKey.substr(0, 19)) + "J"},
      {"first character differs", "X" + std::string(kKey.substr(1))},
      {"empty", ""},
      {"a prefix", std::string(kKey.substr(0, 10))},
      {"one character more", std::string(kKey) + "k"},
      {"other case", "0123456789ABCDEFGHIJ"},
  };
  for (const auto& [name, key] : keys) {
    SCOPED_TRACE(name);
    // A new bridge for each key, so the log count of one below belongs to this key alone.
    Bridge bridge;
    BridgeCall c = call("greet", json{{"name", "abc"}});
    c.key = key;
    bool responded = false;
    EXPECT_FALSE(bridge.dispatcher.dispatch(std::move(c), [&](const BridgeReply&) { responded = true; }));
    EXPECT_FALSE(responded);
    ASSERT_EQ(bridge.log.size(), 1u);
    EXPECT_EQ(bridge.log[0].find('\n'), std::string::npos);
    // The line may hold neither the right key nor the one offered. For the key with one character
    // more these meet: logging it would also log the right key, which it contains.
    EXPECT_EQ(bridge.log[0].find(kKey), std::string::npos);
    // An empty string is found at position 0 of whatever text is searched, so the check would fail
    // for the empty key even with nothing logged.
    if (!key.empty()) {
      EXPECT_EQ(bridge.log[0].find(key), std::string::npos);
    }
  }
}

// The counterpart to the wrong keys: without it, a dispatcher that refused everything would pass
// the test above.
TEST(BridgeKey, TheRightKeyIsAnsweredAndNotLogged) {
  Bridge bridge;
  EXPECT_TRUE(bridge.send(call("greet", json{{"name", "abc"}})).has_value());
  EXPECT_TRUE(bridge.log.empty());
}

struct OriginCase {
  const char* page_url;
  bool local;
};

TEST(BridgeOrigin, OnlyThePageOriginIsGrantedGroupCommands) {
  // Path, query and fragment play no part and the scheme may be in capitals, but a port, a longer
  // host name or another scheme makes a different origin. An empty or opaque address is refused as
  // well.
  const std::vector<OriginCase> cases = {
      {"velmora://localhost", true},
      {"velmora://localhost/", true},
      {"velmora://localhost/index.html?day=12#top", true},
      {"VELMORA://localhost/", true},
      {"velmora://localhost:8080/", false},
      {"velmora://localhost.evil/", false},
      {"velmora://evil/", false},
      {"https://localhost/", false},
      {"https://example.com/", false},
      {"ipc://localhost/", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page_url);
    Bridge bridge;
    // The tables grant open_url to the main window, so the page address is the one thing here that
    // can change the outcome.
    const auto reply = bridge.send(call("plugin:opener|open_url", json{{"url", "https://example.com"}}, c.page_url));
    if (c.local) {
      ASSERT_EQ(bridge.opener_calls.size(), 1u);
      EXPECT_TRUE(bridge.opener_calls[0].local_origin);
      EXPECT_EQ(bridge.opener_calls[0].name, "open_url");
      // The opener's handler gets the scopes along with the call, which is what it needs to judge
      // the address it is asked to open.
      EXPECT_FALSE(bridge.opener_calls[0].scopes.empty());
      EXPECT_TRUE(reply && reply->ok);
    } else {
      EXPECT_TRUE(bridge.opener_calls.empty());
      // Unlike a wrong key, a wrong origin is answered: the page gets a refusal naming the
      // command, and the group's handler is not reached.
      EXPECT_EQ(failure_text(reply), "Command plugin:opener|open_url not allowed by ACL");
    }
    // The application's own command is not subject to the check.
    EXPECT_TRUE(bridge.send(call("greet", json{{"name", "abc"}}, c.page_url))->ok);
  }
}

struct RejectionCase {
  const char* name;
  BridgeCall call;
  std::string text;
};

TEST(BridgeRejections, EachTextNamesTheCommand) {
  // Two stages show in the texts. A refusal by the access check names the full command, while a
  // granted command that nobody handles is named without its group: "plugin:window|labels" becomes
  // "labels". "plugin:greet" has no bar, so it is reported as not found under its whole text, and
  // the empty command leaves two blanks.
  const std::vector<RejectionCase> cases = {
      {"group command not granted", call("plugin:opener|open_path", json{{"path", "/etc/passwd"}}),
       "Command plugin:opener|open_path not allowed by ACL"},
      {"unknown group", call("plugin:shell|execute"), "Command plugin:shell|execute not allowed by ACL"},
      {"another window", call("plugin:opener|open_url", json{{"url", "https://a.b"}}, "velmora://localhost/", "second"),
       "Command plugin:opener|open_url not allowed by ACL"},
      {"unknown application command", call("greet2"), "Command greet2 not found"},
      {"empty command", call(""), "Command  not found"},
      {"plugin prefix without a group", call("plugin:greet"), "Command plugin:greet not found"},
      {"granted but unhandled window query", call("plugin:window|labels"), "Command labels not found"},
      {"granted but unhandled path command", call("plugin:path|resolve"), "Command resolve not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bridge bridge;
    EXPECT_EQ(failure_text(bridge.send(c.call)), c.text);
    EXPECT_TRUE(bridge.opener_calls.empty());
  }
}

// No group is added here either, yet the answer is the refusal and not "not found", so the access
// check comes before the search for a handler. With tables set, this same command is answered.
TEST(BridgeRejections, WithoutPermissionTablesEveryGroupCommandIsRefused) {
  BridgeDispatcher dispatcher{std::string(kKey), [](std::string_view) {}};
  dispatcher.set_application_handler(application_commands());
  std::optional<BridgeReply> reply;
  dispatcher.dispatch(call("plugin:app|name"), [&](BridgeReply r) { reply = std::move(r); });
  EXPECT_EQ(failure_text(reply), "Command plugin:app|name not allowed by ACL");
}

// Provokes the JSON library's own exception to get its wording, so the expected texts below don't
// have to repeat it by hand.
std::string type_error_of(const json& value) {
  try {
    (void)value.get<std::string>();
  } catch (const json::type_error& error) {
    return error.what();
  }
  return "<no type error>";
}

struct GreetCase {
  const char* name;
  Payload payload;
  // Exactly one of these two is set in a row. Whether success is expected is read from this one,
  // and when it is empty `failure` is dereferenced unchecked, so a row with neither would be
  // undefined behaviour.
  std::optional<std::string> reply;    // success text
  std::optional<std::string> failure;  // rejection text
};

TEST(Greet, RepliesOrRejectsWithTheArgumentText) {
  const std::string prefix = "invalid args `name` for command `greet`: ";
  // JSON that is not an object counts as an object without the key. For bytes the kind of payload
  // decides and not its length, so an empty one gets the same text as "abc" sent raw.
  const std::vector<GreetCase> cases = {
      {"abc", json{{"name", "abc"}}, "Hello, abc! You've been greeted from C++!", std::nullopt},
      {"empty name", json{{"name", ""}}, "Hello, ! You've been greeted from C++!", std::nullopt},
      {"extra keys ignored", json{{"name", "abc"}, {"x", 1}}, "Hello, abc! You've been greeted from C++!",
       std::nullopt},
      {"empty object", json::object(), std::nullopt, prefix + "command greet missing required key name"},
      {"not an object", json("abc"), std::nullopt, prefix + "command greet missing required key name"},
      {"number", json{{"name", 5}}, std::nullopt, prefix + type_error_of(json(5))},
      {"null", json{{"name", nullptr}}, std::nullopt, prefix + type_error_of(json(nullptr))},
      {"list", json{{"name", json::array({"abc"})}}, std::nullopt, prefix + type_error_of(json::array({"abc"}))},
      {"bytes", Bytes{'a', 'b', 'c'}, std::nullopt,
       prefix + "command greet expected a value for key name but the IPC call used a bytes payload"},
      {"empty bytes", Bytes{}, std::nullopt,
       prefix + "command greet expected a value for key name but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bridge bridge;
    const auto reply = bridge.send(call("greet", c.payload));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->ok, c.reply.has_value());
    EXPECT_EQ(std::get<json>(reply->body), json(c.reply ? *c.reply : *c.failure));
  }
  // Pins the library's wording once. The rows above compare against whatever type_error_of
  // returns, so this shows that it is a real type error and not the fallback text.
  EXPECT_NE(type_error_of(json(5)).find("type must be string, but is number"), std::string::npos);
}

TEST(AppGroup, AnswersTheIdentityQueries) {
  // A null value is still a successful answer, as for package_kind, and differs from a command
  // that is not found.
  const std::vector<std::pair<std::string, json>> cases = {
      {"name", json("velmora_voyage_history_offline")}, {"version", json("0.1.0")},
      {"identifier", json(manifest().identifier)},      {"package_kind", json()},
      {"shell_version", json(kShellVersion)},
  };
  for (const auto& [command, value] : cases) {
    SCOPED_TRACE(command);
    Bridge bridge;
    const auto reply = bridge.send(call("plugin:app|" + command));
    ASSERT_TRUE(reply && reply->ok) << failure_text(reply);
    EXPECT_EQ(std::get<json>(reply->body), value);
  }
  // The identifier expected above is read from the same manifest as the answer, so two empty
  // strings would agree; this rules that out.
  EXPECT_FALSE(manifest().identifier.empty());
}

// Copies byte for byte without looking at letters, so a piece that ends in the middle of a UTF-8
// sequence can be sent as it is.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(ClipboardGroup, PutsRawUtf8TextOnTheClipboardWholeOrInPartsAndRefusesAnythingElse) {
  const std::string text = "(Ward, 10:00:43) Matthew Lowe: Письмо <b>\n\nnext";
  const std::string_view page = "velmora://localhost/";
  // The first part ends with the first byte of "П". The next three bytes are its second byte and
  // the whole of "и", and the rest starts at "с". Judged alone, neither of the first two parts is
  // valid UTF-8, so the text has to be checked once it is joined.
  const auto cut = text.find("Письмо") + 1;  // inside the first letter's two bytes
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Payload>> calls;  // command, payload; the last one's reply is judged
    std::string_view page_url;
    const char* refusal;  // null: the text is put
  };
  // In the row that is not UTF-8 the last call sends a plain "b", so its refusal must come from
  // the bytes kept before it. In the row that is too long the first part fills the limit exactly
  // and one byte more is refused at append_text, before a write_text is sent.
  const std::vector<Case> cases = {
      {"whole", {{"write_text", bytes_of(text)}}, page, nullptr},
      {"in parts, one cutting a letter",
       {{"append_text", bytes_of(text.substr(0, cut))},
        {"append_text", bytes_of(text.substr(cut, 3))},
        {"write_text", bytes_of(text.substr(cut + 3))}},
       page,
       nullptr},
      {"JSON", {{"write_text", json{{"text", text}}}}, page, "write_text takes the text as raw bytes"},
      {"not UTF-8", {{"append_text", Bytes{'a', 0xff}}, {"write_text", Bytes{'b'}}}, page, "the text is not UTF-8"},
      {"another origin", {{"write_text", bytes_of(text)}}, "https://example.com/", "not allowed"},
      {"too long",
       {{"append_text", Bytes(kMostClipboardText, 'a')}, {"append_text", Bytes{'a'}}},
       page,
       "the text is too long for the clipboard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bridge bridge;
    std::optional<BridgeReply> reply;
    // The calls of a case share one bridge, because the parts are kept there between calls. Each
    // reply replaces the one before, which leaves the last to be judged.
    for (const auto& [command, payload] : c.calls)
      reply = bridge.send(call("plugin:clipboard|" + command, payload, std::string(c.page_url)));
    ASSERT_TRUE(reply);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(reply->ok) << failure_text(reply);
      // One element also shows that append_text puts nothing on the clipboard itself; the parts
      // arrive joined with the write_text that ends them.
      EXPECT_EQ(bridge.clipboard, std::vector<std::string>{text});
    } else {
      EXPECT_NE(failure_text(reply).find(c.refusal), std::string::npos) << failure_text(reply);
      EXPECT_TRUE(bridge.clipboard.empty());
    }
  }
}

TEST(ClipboardGroup, APageThatGoesTakesItsKeptPartsWithIt) {
  Bridge bridge;
  ASSERT_TRUE(bridge.send(call("plugin:clipboard|append_text", bytes_of("stale "))));
  // Parts are kept by web view label, and "main" is the label that call() gives by default.
  // Without this step the next write would put "stale fresh".
  bridge.clipboard_commands.forget_webview("main");
  const auto reply = bridge.send(call("plugin:clipboard|write_text", bytes_of("fresh")));
  ASSERT_TRUE(reply && reply->ok) << failure_text(reply);
  EXPECT_EQ(bridge.clipboard, std::vector<std::string>{"fresh"});
}

TEST(EventGroup, DeliversToListeningPagesOnly) {
  Bridge bridge;
  // Registers a page's callback number and returns the id the registry gave it. The two are
  // different things: the script runs the callback number, while unlisten asks for the id.
  const auto listen = [&](const std::string& window, const std::string& event, std::uint32_t handler) {
    const auto reply = bridge.send(
        call("plugin:event|listen", json{{"event", event}, {"handler", handler}}, "velmora://localhost/", window));
    EXPECT_TRUE(reply && reply->ok) << failure_text(reply);
    return std::get<json>(reply->body).get<std::uint32_t>();
  };
  const auto first = listen("main", "day-changed", 101);
  listen("main", "other", 102);

  ASSERT_TRUE(bridge.send(call("plugin:event|emit", json{{"event", "day-changed"}, {"payload", {{"day", 13}}}}))->ok);
  // The main page listens twice, but callback 102 is registered for another event and must not
  // run.
  ASSERT_EQ(bridge.deliveries.size(), 1u);
  EXPECT_EQ(bridge.deliveries[0].webview_label, "main");
  // The script is compared as exact text. Its keys come in the order event, id, payload because
  // nlohmann::json keeps the keys of an object sorted.
  EXPECT_EQ(bridge.deliveries[0].script,
            "window.__VELMORA_BRIDGE__.callbacks.run(101, {\"event\":\"day-changed\",\"id\":" + std::to_string(first) +
                ",\"payload\":{\"day\":13}});");

  bridge.deliveries.clear();
  // Sending to a label that has no listener is a success without deliveries, not an error.
  ASSERT_TRUE(bridge.send(call("plugin:event|emit_to", json{{"target", "elsewhere"}, {"event", "day-changed"}}))->ok);
  EXPECT_TRUE(bridge.deliveries.empty());
  ASSERT_TRUE(bridge.send(call("plugin:event|emit_to", json{{"target", "main"}, {"event", "day-changed"}}))->ok);
  EXPECT_EQ(bridge.deliveries.size(), 1u);

  bridge.deliveries.clear();
  ASSERT_TRUE(bridge.send(call("plugin:event|unlisten", json{{"event", "day-changed"}, {"eventId", first}}))->ok);
  // Emitting an event that has no listener left succeeds too, so a page need not know whether
  // anyone listens.
  ASSERT_TRUE(bridge.send(call("plugin:event|emit", json{{"event", "day-changed"}}))->ok);
  EXPECT_TRUE(bridge.deliveries.empty());
}

TEST(EventGroup, RejectsBadArguments) {
  // A handler of -4 is a number and still refused, since callback numbers are unsigned 32-bit. An
  // argument that is missing, of the wrong kind or sent as bytes is named together with the
  // command, without the group's prefix.
  const std::vector<std::pair<BridgeCall, std::string>> cases = {
      {call("plugin:event|listen", json{{"event", "a b"}, {"handler", 1}}), "invalid event name a b"},
      {call("plugin:event|listen", json{{"event", "ok"}}),
       "invalid args `handler` for command `listen`: command listen missing required key handler"},
      {call("plugin:event|listen", json{{"event", "ok"}, {"handler", -4}}),
       "invalid args `handler` for command `listen`: expected an unsigned 32-bit number"},
      {call("plugin:event|emit", json{{"event", ""}}), "invalid event name "},
      {call("plugin:event|emit_to", json{{"event", "ok"}}),
       "invalid args `target` for command `emit_to`: command emit_to missing required key target"},
      {call("plugin:event|emit", Bytes{1}),
       "invalid args `event` for command `emit`: command emit expected a value for key event but the IPC call used a "
       "bytes payload"},
  };
  for (const auto& [c, text] : cases) {
    SCOPED_TRACE(c.command);
    Bridge bridge;
    EXPECT_TRUE(failure_text(bridge.send(c)).starts_with(text)) << failure_text(bridge.send(c));
  }
}

TEST(EventRegistry, ValidNamesAndForgottenPages) {
  // Letters, digits, "-", "/", ":" and "_" are accepted, as "day-12/loaded:ok_1" shows. A blank, a
  // dot, a letter outside ASCII and the empty name are not.
  const std::vector<std::pair<std::string, bool>> names = {
      {"a", true}, {"day-12/loaded:ok_1", true}, {"", false}, {"a b", false}, {"a.b", false}, {"\u00e9", false}};
  for (const auto& [name, valid] : names) EXPECT_EQ(valid_event_name(name), valid) << name;

  EventRegistry registry;
  registry.listen("e", "main", "main", 1);
  // The same window but another web view, so forgetting "main" has to go by the web view's label;
  // going by the window's would drop this listener as well.
  registry.listen("e", "main", "side", 2);
  registry.forget_webview("main");
  const auto deliveries = registry.emit("e", json());
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].webview_label, "side");
  EXPECT_FALSE(registry.unlisten("e", 1));
}

}  // namespace
}  // namespace velmora
