// A hostile page in the real window: another origin, forged calls, oversized
// and malformed requests, floods, and a close in the middle of the chat log.
// Every test opens a page of its own; a call with a wrong key, after which the
// engine holds back that page's later bridge requests for a while, always
// comes last in its page.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge_request.h"
#include "bridge/permission_tables.h"
#include "desktop_tools.h"
#include "harness.h"

namespace velmora::testing {
namespace {

using nlohmann::json;

// A fetch on the bridge scheme as a page can forge it. `headers` and `body`
// are script expressions; the result is [status, text] or "pending" when it
// has not settled after `wait_ms`.
std::string forged_post(const std::string& command, const std::string& headers, const std::string& body,
                        int wait_ms = 10000) {
  return "const answer = fetch('ipc://localhost/" + command + "', {method: 'POST', headers: " + headers +
         ", body: " + body +
         "}).then(async (r) => [r.status, await r.text()], (e) => ['failed', String(e)]);"
         "return await Promise.race([answer, new Promise((r) => setTimeout(() => r('pending'), " +
         std::to_string(wait_ms) + "))]);";
}

std::string rejection(WindowHarness& harness, const std::string& call) {
  return harness.eval("try { await " + call + "; return '<resolved>'; } catch (e) { return String(e); }", 60s)
      .get<std::string>();
}

constexpr const char* kGreet = "return await window.__VELMORA_BRIDGE__.invoke('greet', {name: 'still here'});";
constexpr const char* kGreeting = "Hello, still here! You've been greeted from C++!";

// Every group command that the window's capability grants, and one it does not.
std::vector<std::string> group_commands() {
  std::vector<std::string> commands;
  for (const auto& entry : WindowHarness::context().permissions.allowed()) commands.push_back(entry.command);
  commands.emplace_back("plugin:opener|open_path");
  return commands;
}

TEST(HostilePage, AnotherOriginGetsEveryGroupCommandRefused) {
  WindowHarness harness;
  const std::vector<std::string> commands = group_commands();
  ASSERT_GT(commands.size(), 10u);
  json expected = json::array();
  for (const auto& command : commands) expected.push_back("Command " + command + " not allowed by ACL");

  for (const std::string page : {"about:blank", "data:text/html,<p>another origin</p>"}) {
    SCOPED_TRACE(page);
    harness.load(page);
    // The injected scripts run in any top-level page; the origin decides.
    const json refused =
        harness.eval("const commands = " + json(commands).dump() +
                         ";"
                         "return await Promise.all(commands.map((c) => window.__VELMORA_BRIDGE__.invoke(c, {})"
                         "  .then(() => 'granted: ' + c, (e) => String(e))));",
                     60s);
    EXPECT_EQ(refused, expected);
    // The application's own command has no access check, as in our own page.
    EXPECT_EQ(harness.eval(kGreet), kGreeting);
  }
}

TEST(HostilePage, AFrameOfAnotherOriginHasNoBridgeAndCannotForgeOne) {
  WindowHarness harness;
  // A data: frame inside our own page: an opaque origin. It reports back by
  // posting messages to the page; the forged call with a guessed key goes
  // last, since nothing can answer it.
  const std::string frame_script = R"(
    const report = (step, value) => parent.postMessage({step, value}, '*');
    report('bridge', typeof window.__VELMORA_BRIDGE__);
    let reach = 'reached';
    try { void parent.__VELMORA_BRIDGE__.invoke; } catch (e) { reach = e.name; }
    report('parent', reach);
    const call = (headers) => fetch('ipc://localhost/greet', {method: 'POST', body: '{"name":"frame"}',
        headers: Object.assign({'Content-Type': 'application/json', 'velmora-callback': '1', 'velmora-error': '2'}, headers)})
      .then(async (r) => [r.status, await r.text()], (e) => ['failed', String(e)]);
    call({}).then((answer) => {
      report('no key', answer);
      call({'velmora-key': 'AAAAAAAAAAAAAAAAAAAA'}).then((answer) => report('guessed key', answer));
    });)";
  harness.eval("window.frameSaid = {};"
               "window.addEventListener('message', (e) => { window.frameSaid[e.data.step] = e.data.value; });"
               "const frame = document.createElement('iframe');"
               "frame.src = 'data:text/html,' + encodeURIComponent('<script>' + " +
               json(frame_script).dump() +
               " + '</script>');"
               "document.body.appendChild(frame); return true;");
  ASSERT_TRUE(harness.wait_for_page("window.frameSaid['no key']"));
  EXPECT_EQ(harness.eval("return window.frameSaid.bridge;"), "undefined");
  EXPECT_EQ(harness.eval("return window.frameSaid.parent;"), "SecurityError");
  EXPECT_EQ(harness.eval("return window.frameSaid['no key'];"), json::array({500, "missing header velmora-key"}));
  harness.pump(3s);
  EXPECT_EQ(harness.eval("return window.frameSaid['guessed key'] ?? 'pending';"), "pending");
}

TEST(HostilePage, ForgedOrMissingKeysNeverReachACommand) {
  WindowHarness harness;
  // An event listener of the page, set up through the real bridge: a forged
  // emit that reached the command would call it.
  harness.eval("window.heard = []; await window.velmora.event.listen('forged', (m) => window.heard.push(m.payload));"
               "await window.velmora.event.emit('forged', 'genuine'); return true;");
  ASSERT_TRUE(harness.wait_for_page("window.heard.length === 1"));

  ::testing::internal::CaptureStderr();
  // The fallback channel first (a forged message costs the page no delay):
  // a wrong key, an empty key and no key at all.
  const std::string message_head =
      R"({"cmd":"plugin:event|emit","callback":1,"error":2,"payload":{"event":"forged","payload":"forged"},"bytes":false,"headers":{})";
  harness.eval("const post = (m) => window.webkit.messageHandlers.ipc.postMessage(m);"
               "post(" +
               json(message_head + R"(,"key":"AAAAAAAAAAAAAAAAAAAA"})").dump() +
               ");"
               "post(" +
               json(message_head + R"(,"key":""})").dump() +
               ");"
               "post(" +
               json(message_head + "}").dump() +
               ");"
               "return true;");
  harness.pump(500ms);
  // Then the scheme channel: an empty key and a guessed one, neither settling.
  const std::string headers_with =
      R"({'Content-Type': 'application/json', 'velmora-callback': '1', 'velmora-error': '2', 'velmora-key': )";
  const std::string body = R"('{"event":"forged","payload":"forged"}')";
  harness.eval("window.forged = {};"
               "for (const [name, key] of [['empty', ''], ['guessed', 'AAAAAAAAAAAAAAAAAAAA']]) {"
               "  fetch('ipc://localhost/plugin%3Aevent%7Cemit', {method: 'POST', body: " +
               body + ", headers: " + headers_with +
               "key}}).then(() => { window.forged[name] = 'settled'; }, () => { window.forged[name] = 'failed'; });"
               "} return true;");
  harness.pump(3s);
  const std::string logged = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(harness.eval("return window.heard;"), json::array({"genuine"}));
  EXPECT_EQ(harness.eval("return window.forged;"), json::object());
  // One line for each of the four wrong keys; the message without a key is
  // not a call at all. The log never shows a key.
  std::size_t wrong = 0;
  std::istringstream lines(logged);
  for (std::string line; std::getline(lines, line);)
    if (line.find("wrong key") != std::string::npos) ++wrong;
  EXPECT_EQ(wrong, 4u) << logged;
  EXPECT_NE(logged.find("the message carries no key"), std::string::npos) << logged;
}

TEST(HostilePage, OversizedBodiesAndMalformedHeadersGet500AndTheShellGoesOn) {
  WindowHarness harness;
  const std::string too_large =
      "body too large: the bridge accepts at most " + std::to_string(kMaxBridgeBody) + " bytes";
  // {"name":"…"} is the name and 11 bytes more: bodies one byte over the
  // limit and tens of megabytes over it are refused; raw bytes and JSON
  // exactly at the limit are calls.
  const std::size_t at_limit = kMaxBridgeBody - 11;
  struct Oversized {
    const char* name;
    std::string call;
    std::string expected;
  };
  const std::vector<Oversized> bodies = {
      {"JSON one byte over",
       "window.__VELMORA_BRIDGE__.invoke('greet', {name: 'x'.repeat(" + std::to_string(at_limit + 1) + ")})",
       too_large},
      {"JSON of 40 MB", "window.__VELMORA_BRIDGE__.invoke('greet', {name: 'x'.repeat(40e6)})", too_large},
      {"raw bytes of 64 MiB", "window.__VELMORA_BRIDGE__.invoke('greet', new Uint8Array(64 << 20))", too_large},
      {"raw bytes at the limit",
       "window.__VELMORA_BRIDGE__.invoke('greet', new Uint8Array(" + std::to_string(kMaxBridgeBody) + "))",
       "invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call used a "
       "bytes payload"},
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.name);
    EXPECT_EQ(rejection(harness, body.call), body.expected);
  }
  EXPECT_EQ(harness.eval("const name = 'x'.repeat(" + std::to_string(at_limit) +
                             ");"
                             "const reply = await window.__VELMORA_BRIDGE__.invoke('greet', {name});"
                             "return reply === 'Hello, ' + name + \"! You've been greeted from C++!\";",
                         60s),
            true);

  // Forged requests: a head that cannot be read is answered at once, before
  // any key is looked at. (A body that is not JSON text is refused the same
  // way, but only a caller with the key gets its body read at all.)
  struct Malformed {
    const char* name;
    std::string headers;
    std::string body;
    json expected;
  };
  const std::string key = R"('velmora-key': 'AAAAAAAAAAAAAAAAAAAA')";
  const std::vector<Malformed> requests = {
      {"callback not a number",
       "{'Content-Type': 'application/json', 'velmora-callback': 'x1', 'velmora-error': '2', " + key + "}",
       "'{}'",
       {500, "malformed header velmora-callback: not an unsigned 32-bit number"}},
      {"error beyond 32 bits",
       "{'Content-Type': 'application/json', 'velmora-callback': '1', 'velmora-error': '99999999999', " + key + "}",
       "'{}'",
       {500, "malformed header velmora-error: not an unsigned 32-bit number"}},
      {"no callback headers",
       "{'Content-Type': 'application/json', " + key + "}",
       "'{}'",
       {500, "missing header velmora-callback"}},
      {"unknown content type",
       "{'Content-Type': 'text/xml', 'velmora-callback': '1', 'velmora-error': '2', " + key + "}",
       "'<a/>'",
       {500, "unknown content type text/xml"}},
      {"a Blob, no content type",
       "{'velmora-callback': '1', 'velmora-error': '2', " + key + "}",
       "new Blob(['{}'])",
       {500, "missing header content-type"}},
      {"a form holding a Blob",
       "{'velmora-callback': '1', 'velmora-error': '2', " + key + "}",
       "(() => { const f = new FormData(); f.append('a', new Blob(['x'])); return f; })()",
       {500, "unknown content type multipart/form-data"}},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.name);
    EXPECT_EQ(harness.eval(forged_post("greet", request.headers, request.body), 60s), request.expected);
  }
  EXPECT_EQ(harness.eval(kGreet), kGreeting);

  // Last, as they never settle: readable heads with a guessed key, carrying
  // tens of megabytes or a Blob of JSON. Neither body is read (a Blob body
  // would crash the engine's reader); the shell goes on answering.
  const std::string head =
      "{'Content-Type': 'application/json', 'velmora-callback': '1', 'velmora-error': '2', " + key + "}";
  EXPECT_EQ(harness.eval(forged_post("greet", head, "'x'.repeat(40e6)", 2000), 60s), "pending");
  EXPECT_EQ(
      harness.eval(forged_post("greet", head, "new Blob(['{\"name\": \"blob\"}'], {type: 'application/json'})", 2000)),
      "pending");
  EXPECT_EQ(harness.eval(kGreet, 30s), kGreeting);
}

TEST(HostilePage, APageThatReplacesByteArraysCannotMakeTheTransportSendABlob) {
  WindowHarness harness;
  // Every maker and test of byte arrays that the page can reach now yields a
  // Blob; the transport took the genuine ones before the page ran.
  const json answers = harness.eval(R"(
    const Genuine = Uint8Array;
    const blob = () => new Blob(['{"name": "blob"}'], {type: 'application/octet-stream'});
    window.Uint8Array = function () { return blob(); };
    window.Uint8Array.from = blob;
    ArrayBuffer.isView = () => true;
    Array.isArray = () => true;
    const reject = (p) => p.then(() => '<resolved>', (e) => String(e));
    const bridge = window.__VELMORA_BRIDGE__;
    return [await reject(bridge.invoke('greet', new Genuine([1, 2]))),
            await reject(bridge.invoke('greet', [1, 2, 3])),
            await bridge.invoke('greet', {name: 'json'})];)",
                                    30s);
  const std::string bytes_payload = "invalid args `name` for command `greet`: command greet expected a value for key "
                                    "name but the IPC call used a bytes payload";
  EXPECT_EQ(answers, json::array({bytes_payload, bytes_payload, "Hello, json! You've been greeted from C++!"}));
}

TEST(HostilePage, MalformedMessagesAreIgnoredAndTheShellGoesOn) {
  WindowHarness harness;
  // Messages on the fallback channel that cannot be read: each is ignored with
  // one line naming its fault, none ends the program.
  struct Message {
    const char* name;
    std::string expression;  // what the page posts
    std::string fault;
  };
  const std::vector<Message> messages = {
      {"bytes flag not true or false",
       json(R"({"cmd":"greet","callback":1,"error":2,"payload":{"name":"x"},"bytes":{},"key":"k"})").dump(),
       "the message's bytes flag is not true or false"},
      {"not JSON", json(R"({"cmd":)").dump(), "the message is not a JSON object"},
      {"no command", json(R"({"callback":1,"error":2,"key":"k"})").dump(), "the message names no command"},
      {"negative identifier", json(R"({"cmd":"greet","callback":-1,"error":2,"key":"k"})").dump(),
       "the message carries no callback identifiers"},
      {"bytes beyond 255",
       json(R"({"cmd":"greet","callback":1,"error":2,"payload":[256],"bytes":true,"key":"k"})").dump(),
       "the message's bytes payload is not a list of bytes"},
      {"over the limit", "'x'.repeat(" + std::to_string(kMaxBridgeBody + 1) + ")",
       "message too large: the bridge accepts at most " + std::to_string(kMaxBridgeBody) + " bytes"},
      {"not text", "42", "the message is not text"},
  };
  ::testing::internal::CaptureStderr();
  for (const auto& message : messages)
    harness.eval("window.webkit.messageHandlers.ipc.postMessage(" + message.expression + "); return true;", 30s);
  harness.pump(1s);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  for (const auto& message : messages) {
    SCOPED_TRACE(message.name);
    EXPECT_NE(logged.find("velmora: ignored a bridge message: " + message.fault + "\n"), std::string::npos) << logged;
  }
  EXPECT_EQ(harness.eval(kGreet), kGreeting);
}

TEST(HostilePage, AFloodOfCallsLosesNoReply) {
  WindowHarness harness;
  // 3000 calls at once, of four kinds mixed: each reply must reach its own promise.
  const json result = harness.eval(R"(
    const bridge = window.__VELMORA_BRIDGE__;
    const calls = [];
    for (let i = 0; i < 3000; ++i) {
      switch (i % 4) {
        case 0: calls.push(bridge.invoke('greet', {name: 'n' + i}).then((r) => r === `Hello, n${i}! You've been greeted from C++!`)); break;
        case 1: calls.push(bridge.invoke('greet', {}).then(() => false, (e) => e.endsWith('missing required key name'))); break;
        case 2: calls.push(bridge.invoke('nothing' + i).then(() => false, (e) => e === `Command nothing${i} not found`)); break;
        case 3: calls.push(bridge.invoke('greet', new Uint8Array([i & 255])).then(() => false, (e) => e.includes('bytes payload'))); break;
      }
    }
    const answers = await Promise.all(calls);
    return [answers.length, answers.filter((ok) => !ok).length];)",
                                   120s);
  EXPECT_EQ(result, json::array({3000, 0}));
  EXPECT_EQ(harness.eval(kGreet), kGreeting);
}

// --- The real executable, closed while it answers the chat log ---------------

using namespace std::chrono_literals;

TEST(HostilePage, ClosingTheRealWindowWhileTheChatLogIsAnsweredEndsWithZero) {
  if (g_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (scripts/with-display)";
  // The page asks for the chat log within a second or so of the window's
  // appearance, and decoding it takes a good part of a second: closes spread
  // over that span land before, while and after it is answered.
  for (const auto delay : {0ms, 200ms, 400ms, 600ms, 800ms, 1000ms, 1300ms, 1700ms, 2500ms}) {
    SCOPED_TRACE("closed " + std::to_string(delay.count()) + " ms after the window appeared");
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_SILENCE);
    const char* argv[] = {VELMORA_EXECUTABLE, nullptr};
    g_autoptr(GSubprocess) app = g_subprocess_launcher_spawnv(launcher, argv, nullptr);
    ASSERT_NE(app, nullptr);
    const std::string pid = g_subprocess_get_identifier(app);
    const std::string window = window_of_process(pid, 30s);
    ASSERT_FALSE(window.empty()) << "no window appeared";
    std::this_thread::sleep_for(delay);
    output_of({"wmctrl", "-i", "-c", window.c_str()});
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (g_subprocess_get_identifier(app) != nullptr && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    if (g_subprocess_get_identifier(app) != nullptr) {
      g_subprocess_force_exit(app);
      FAIL() << "the process did not end when its window closed";
    }
    ASSERT_TRUE(g_subprocess_get_if_exited(app)) << "ended by a signal";
    EXPECT_EQ(g_subprocess_get_exit_status(app), 0);
  }
}

}  // namespace
}  // namespace velmora::testing
