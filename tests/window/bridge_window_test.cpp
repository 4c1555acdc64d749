// The page bridge in the real window: the injected scripts, both channels of the
// transport, the native checks and the link opener, seen from the page.

#include <gtest/gtest.h>

#include <glib/gstdio.h>

#include <filesystem>
#include <fstream>

#include "base/gobject_ref.h"
#include "context/app_bridge.h"
#include "context/app_context.h"
#include "fake_file_manager.h"
#include "harness.h"
#include "http/page_origin.h"
#include "recording_launchers.h"

namespace velmora::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Runs `body` in the page and returns what it rejected with, or "<resolved>".
std::string rejection(WindowHarness& harness, const std::string& call) {
  // `call` is spliced in as an expression. String(e) leaves a string as it is but turns an Error
  // into "Error: ...", so the bare texts expected below also show that the bridge rejects with
  // plain strings.
  return harness.eval("try { await " + call + "; return '<resolved>'; } catch (e) { return String(e); }")
      .get<std::string>();
}

TEST(BridgeWindow, TheInjectedObjectsAreThere) {
  WindowHarness harness;
  EXPECT_EQ(harness.eval("return window.__VELMORA_SHELL__;"), true);
  EXPECT_EQ(harness.eval("return window.__VELMORA_BRIDGE__.metadata.currentWindow.label;"), "main");
  EXPECT_EQ(harness.eval("return window.__VELMORA_BRIDGE__.metadata.currentWebview.label;"), "main");
  // A frozen object can be neither extended nor changed by a script of the page.
  EXPECT_EQ(harness.eval("return Object.isFrozen(window.__VELMORA_BRIDGE__.pattern);"), true);
  EXPECT_EQ(harness.eval("return Object.keys(window.__VELMORA_BRIDGE__.plugins).length;"), 0);
  // The slashes are escaped along with the space, so "/a b/c.png" becomes one single path segment
  // after the host.
  EXPECT_EQ(harness.eval("return window.__VELMORA_BRIDGE__.convertFileSrc('/a b/c.png');"),
            "asset://localhost/%2Fa%20b%2Fc.png");
  EXPECT_EQ(harness.eval("return typeof window.velmora.opener.revealItemInDir;"), "function");
  // Read-only: a page cannot swap the bridge or its invoke.
  EXPECT_EQ(harness.eval("window.__VELMORA_BRIDGE__ = null; window.__VELMORA_BRIDGE__.invoke = null;"
                         "return typeof window.__VELMORA_BRIDGE__.invoke;"),
            "function");
  // The key is held by the transport alone.
  EXPECT_EQ(harness.eval("return Object.keys(window.__VELMORA_BRIDGE__).filter(k => /key/i.test(k));"), json::array());
}

TEST(BridgeWindow, GreetAnswersThroughInvoke) {
  WindowHarness harness;
  EXPECT_EQ(harness.eval("return await window.__VELMORA_BRIDGE__.invoke('greet', {name: 'abc'});"),
            "Hello, abc! You've been greeted from C++!");
  // Three different faults, each with its own text: a key missing from the arguments, arguments
  // sent as raw bytes where named ones are needed, and a command that does not exist.
  EXPECT_EQ(rejection(harness, "window.__VELMORA_BRIDGE__.invoke('greet', {})"),
            "invalid args `name` for command `greet`: command greet missing required key name");
  EXPECT_EQ(rejection(harness, "window.__VELMORA_BRIDGE__.invoke('greet', new Uint8Array([97, 98]))"),
            "invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call "
            "used a bytes payload");
  EXPECT_EQ(rejection(harness, "window.__VELMORA_BRIDGE__.invoke('nope')"), "Command nope not found");
  // Overlapping calls each find their own promise.
  EXPECT_EQ(harness.eval("const names = ['a', 'b', 'c', 'd'];"
                         "return await Promise.all(names.map(name => window.velmora.core.invoke('greet', {name})));"),
            json::array({"Hello, a! You've been greeted from C++!", "Hello, b! You've been greeted from C++!",
                         "Hello, c! You've been greeted from C++!", "Hello, d! You've been greeted from C++!"}));
  // Every callback was one-shot and the other of each pair is gone too.
  EXPECT_EQ(harness.eval("const b = window.__VELMORA_BRIDGE__; const id = b.callbacks.register(() => 1, true);"
                         "b.callbacks.run(id); return b.callbacks.has(id);"),
            false);
}

TEST(BridgeWindow, TheSchemeAnswersLikeTheTransportExpects) {
  WindowHarness harness;
  const json answers = harness.eval(R"(
    const options = await fetch('ipc://localhost/greet', {method: 'OPTIONS'});
    const get = await fetch('ipc://localhost/greet');
    const bad = await fetch('ipc://localhost/greet', {method: 'POST', body: '{}',
        headers: {'Content-Type': 'application/json'}});
    return [options.status, get.status, await get.text(), bad.status, await bad.text()];)");
  // One answer for each request in turn: OPTIONS succeeds, the plain fetch is a GET and gets 405,
  // and the POST without the callback headers gets 500 with the name of the first one missing.
  EXPECT_EQ(answers,
            json::array({200, 405, "only POST and OPTIONS are allowed", 500, "missing header velmora-callback"}));
}

TEST(BridgeWindow, AWrongKeyNeverSettlesAndLogsOneLine) {
  WindowHarness harness;
  ::testing::internal::CaptureStderr();
  // The request is not awaited, because its promise is expected never to settle and the evaluation
  // would hang with it. The outcome goes into a variable of the page, which tells an answer, a
  // failure and silence apart.
  harness.eval(R"(
    window.forged = 'pending';
    fetch('ipc://localhost/greet', {method: 'POST', body: '{"name":"abc"}', headers: {
        'Content-Type': 'application/json', 'velmora-callback': '1', 'velmora-error': '2',
        'velmora-key': 'AAAAAAAAAAAAAAAAAAAA'}})
      .then(() => { window.forged = 'settled'; }, () => { window.forged = 'failed'; });
    return true;)");
  // Silence can only be shown over a span of time, so an answer is given a second and a half to
  // arrive before the variable is read.
  harness.pump(1500ms);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(harness.eval("return window.forged;"), "pending");
  std::size_t lines = 0;
  std::istringstream in(logged);
  for (std::string line; std::getline(in, line);)
    if (line.find("wrong key") != std::string::npos) ++lines;
  // Exactly one line: none would mean the refusal went unlogged, and more would mean that a single
  // request was reported repeatedly.
  EXPECT_EQ(lines, 1u) << logged;
  // The page's own calls still take the scheme channel, and so do those of the
  // next page, once the engine has let go of the dropped request.
  const std::string greet = "return await window.__VELMORA_BRIDGE__.invoke('greet', {name: 'x'});";
  EXPECT_EQ(harness.eval(greet), "Hello, x! You've been greeted from C++!");
  // The page's variables go with the reload, so the second greeting goes through scripts injected
  // afresh.
  harness.reload();
  EXPECT_EQ(harness.eval(greet), "Hello, x! You've been greeted from C++!");
}

TEST(BridgeWindow, OpenPathIsRefusedByTheAccessCheck) {
  RecordingLaunchers launchers({"xdg-open"});
  WindowHarness harness;
  EXPECT_EQ(rejection(harness, "window.velmora.opener.openPath('/etc/passwd')"),
            "Command plugin:opener|open_path not allowed by ACL");
  // A launcher would be a process of its own and could record its call late, so an empty log is
  // trusted only after a pause.
  harness.pump(300ms);
  EXPECT_EQ(launchers.calls(), "");
}

TEST(BridgeWindow, OpenUrlStartsTheDefaultHandlerWithinTheScope) {
  RecordingLaunchers launchers({"xdg-open"});
  WindowHarness harness;
  EXPECT_EQ(harness.eval("return await window.velmora.opener.openUrl('https://example.com/a?b=c d');"), nullptr);
  // The page's promise may resolve before the launched program has written its line, so the log is
  // waited for separately.
  ASSERT_TRUE(launchers.wait_for_call(harness));
  // The address reaches the launcher unchanged, with its space not escaped.
  EXPECT_EQ(launchers.calls(), "xdg-open https://example.com/a?b=c d\n");

  // Refusals of two kinds: schemes outside the scope, and a web address that is within it but asks
  // for a named program.
  EXPECT_EQ(rejection(harness, "window.velmora.opener.openUrl('file:///etc/passwd')"),
            "Not allowed to open url file:///etc/passwd");
  EXPECT_EQ(rejection(harness, "window.velmora.opener.openUrl('ftp://example.com/')"),
            "Not allowed to open url ftp://example.com/");
  EXPECT_EQ(rejection(harness, "window.velmora.opener.openUrl('https://example.com/', 'firefox')"),
            "Not allowed to open url https://example.com/ with firefox");
  harness.pump(300ms);
  // The log is compared whole, so it shows that none of the three refused calls started anything.
  EXPECT_EQ(launchers.calls(), "xdg-open https://example.com/a?b=c d\n");
}

TEST(BridgeWindow, LaunchersAreTriedInOrder) {
  // The system's path is left out, so a real xdg-open on the machine cannot be found and answer
  // first.
  RecordingLaunchers launchers({"gio", "kde-open"}, /*keep_system_path=*/false);
  WindowHarness harness;
  EXPECT_EQ(harness.eval("return await window.velmora.opener.openUrl('mailto:a@b.c');"), nullptr);
  ASSERT_TRUE(launchers.wait_for_call(harness));
  harness.pump(200ms);
  // gio takes the address after its own "open" word. The missing line for kde-open shows that the
  // search stops at the first launcher that works.
  EXPECT_EQ(launchers.calls(), "gio open mailto:a@b.c\n");
}

TEST(BridgeWindow, ExternalLinkClicksGoToTheOpener) {
  RecordingLaunchers launchers({"xdg-open"});
  WindowHarness harness;
  // A listener of the test after the shell's: it notes what the shell did and
  // keeps the web view where it is.
  harness.eval(R"(
    window.clicked = [];
    window.addEventListener('click', (e) => { window.clicked.push(e.defaultPrevented); e.preventDefault(); });
    window.clickLink = (href, target, init) => {
      const a = document.createElement('a');
      a.href = href;
      if (target) a.target = target;
      a.textContent = 'link';
      const span = document.createElement('span');
      a.appendChild(span);
      document.body.appendChild(a);
      span.dispatchEvent(new MouseEvent('click', Object.assign({bubbles: true, cancelable: true, composed: true, button: 0}, init)));
      a.remove();
      return window.clicked[window.clicked.length - 1];
    };
    return true;)");
  // One click and whether the shell must take it. `target` and `init` are pasted into the script
  // as JavaScript, which is why '_blank' carries its own quotes. `init` is laid over the defaults,
  // so {button: 1} replaces button 0.
  struct Click {
    const char* name;
    std::string href;
    std::string target;  // "null" for none
    std::string init;    // extra MouseEvent settings
    bool opened;
  };
  // A click is taken when it leads to another origin by an allowed scheme and asks for a new
  // window, through its target, Ctrl or Shift. Each of the first six rows breaks one of these
  // conditions or adds Alt, Meta or the middle button. The last three meet them all.
  const std::vector<Click> clicks = {
      {"same origin, new window", "/index.html", "'_blank'", "{}", false},
      {"other origin, Alt held", "https://example.org/alt", "'_blank'", "{altKey: true}", false},
      {"other origin, Meta held", "https://example.org/meta", "'_blank'", "{metaKey: true}", false},
      {"other origin, middle button", "https://example.org/mid", "'_blank'", "{button: 1}", false},
      {"other origin, same window", "https://example.org/self", "null", "{}", false},
      {"other scheme", "ftp://example.org/f", "'_blank'", "{}", false},
      {"other origin, new window", "https://example.org/x", "'_blank'", "{}", true},
      {"other origin, Ctrl held", "http://example.org/ctrl", "null", "{ctrlKey: true}", true},
      {"mail link, Shift held", "mailto:a@example.org", "null", "{shiftKey: true}", true},
  };
  std::string expected;
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.name);
    EXPECT_EQ(
        harness.eval("return clickLink(" + json(click.href).dump() + ", " + click.target + ", " + click.init + ");"),
        click.opened);
    if (click.opened) {
      expected += "xdg-open " + click.href + "\n";
      // The whole log is compared, not just its last line. The first opened click therefore also
      // shows that the six refused before it started nothing.
      ASSERT_TRUE(harness.wait_until([&] { return launchers.calls() == expected; }, 5s)) << launchers.calls();
    }
  }
  harness.pump(300ms);
  EXPECT_EQ(launchers.calls(), expected);
}

TEST(BridgeWindow, AppAndEventGroups) {
  WindowHarness harness;
  EXPECT_EQ(harness.eval("return await window.velmora.app.getName();"), "velmora_voyage_history_offline");
  EXPECT_EQ(harness.eval("return await window.velmora.app.getVersion();"), "0.1.0");
  // The promise of listen() is not awaited, so the script pauses 50 ms for the listener to be
  // registered. An event sent earlier could find nobody listening.
  EXPECT_EQ(harness.eval(R"(
    const got = new Promise((resolve) => window.velmora.event.listen('ping', (m) => resolve([m.event, m.payload])));
    await new Promise((r) => setTimeout(r, 50));
    await window.velmora.event.emit('ping', {n: 1});
    return await got;)"),
            json::array({"ping", {{"n", 1}}}));
  // The call gets through to the lookup of the command and fails there, with a different text from
  // the one that the access check gives.
  EXPECT_EQ(rejection(harness, "window.velmora.window.title()"), "Command title not found");
}

TEST(BridgeWindow, AnotherOriginIsGrantedNothing) {
  WindowHarness harness;
  harness.load("about:blank");
  // about:blank is no page of ours; the injected scripts still run there.
  EXPECT_EQ(rejection(harness, "window.velmora.app.getName()"), "Command plugin:app|name not allowed by ACL");
  // The two results together draw the line: the plugin's command depends on the page's origin,
  // while the program's own greet is answered on this page too.
  EXPECT_EQ(harness.eval("return await window.__VELMORA_BRIDGE__.invoke('greet', {name: 'abc'});"),
            "Hello, abc! You've been greeted from C++!");
}

TEST(BridgeWindow, RevealItemInDirAsksTheFileManager) {
  WindowHarness harness;
  FakeFileManager manager;
  ASSERT_TRUE(manager.ready(harness)) << "no session bus: run the window tests under scripts/with-display";
  g_autofree char* dir = g_dir_make_tmp("velmora-reveal-XXXXXX", nullptr);
  const fs::path real = fs::path(dir) / "real file.txt";
  std::ofstream(real) << "x";
  // The link is what the page asks for and the real file is what the file manager must be given,
  // so the test shows that links are resolved first.
  fs::create_symlink(real, fs::path(dir) / "link.txt");

  EXPECT_EQ(harness.eval("return await window.velmora.opener.revealItemInDir(" +
                         json((fs::path(dir) / "link.txt").string()).dump() + ");"),
            nullptr);
  // The file's name has a space, which the address carries as %20. GLib builds the expected form,
  // so the test does not escape by hand.
  g_autofree char* url = g_filename_to_uri(real.c_str(), nullptr, nullptr);
  ASSERT_EQ(manager.calls.size(), 1u);
  // The method's name, the list of addresses and the startup id, which is empty here.
  EXPECT_EQ(manager.calls[0], json::array({"ShowItems", json::array({url}), ""}));

  // An empty list is a success that asks nothing of the file manager, so the count of calls stays
  // at one.
  EXPECT_EQ(harness.eval("return await window.velmora.opener.revealItemInDir([]);"), nullptr);
  EXPECT_EQ(manager.calls.size(), 1u);
  const std::string missing = (fs::path(dir) / "missing").string();
  EXPECT_EQ(rejection(harness, "window.velmora.opener.revealItemInDir(" + json(missing).dump() + ")"),
            missing + ": No such file or directory");
  EXPECT_EQ(rejection(harness, "window.velmora.opener.revealItemInDir('/')"), "Path doesn't have a parent: /");
  EXPECT_EQ(rejection(harness, "window.velmora.opener.revealItemInDir([1])"),
            "invalid args `paths` for command `reveal_item_in_dir`: [json.exception.type_error.302] type must be "
            "string, but is number");
  // The missing path, the root and the argument of the wrong type were all refused before the file
  // manager was asked.
  EXPECT_EQ(manager.calls.size(), 1u);
  fs::remove_all(dir);
}

TEST(BridgeWindow, RevealItemInDirFallsBackToThePortal) {
  WindowHarness harness;
  // No file manager and no portal on the test bus: the portal's failure is the answer.
  const std::string text = rejection(harness, "window.velmora.opener.revealItemInDir('/tmp')");
  // Only the portal's bus name is looked for, as the rest of the sentence is the wording of the
  // bus error.
  EXPECT_NE(text.find("org.freedesktop.portal.Desktop"), std::string::npos) << text;
}

// The fallback channel: in a second web view whose fetch refuses the bridge
// scheme, calls travel through the script message handler and replies come
// back as scripts evaluated in the page.
struct EvalDone {
  bool done = false;
  // JSON text in both outcomes: the script's value, or a string that begins with "script error: ".
  // The reader can parse it without asking which one it was.
  std::string json;
};

// `data` is the EvalDone on the stack of the call that started the script. `done` is set last,
// after the text is in place, because the waiting loop looks at that flag alone.
void on_function_done(GObject* view, GAsyncResult* result, gpointer data) {
  auto* out = static_cast<EvalDone*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value != nullptr) {
    g_autofree char* text = jsc_value_to_string(value);
    out->json = text;
  } else {
    out->json = json(std::string("script error: ") + error->message).dump();
  }
  out->done = true;
}

TEST(BridgeWindow, BlockedSchemeFallsBackToTheMessageHandler) {
  WindowHarness harness;
  // A second bridge with its own key serves this view alone, while the context that answers the
  // commands is shared with the harness.
  AppBridge bridge("fallback-road-key-20");
  bridge.set_context(&WindowHarness::context());
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  g_autoptr(WebKitUserScript) block = webkit_user_script_new(
      "window.fetch = () => Promise.reject(new TypeError('blocked'));", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  // Added before the bridge is attached, and run at document start, so fetch is already replaced
  // when scripts added later come to use it. It rejects with a TypeError, as a fetch that fails on
  // the network does.
  webkit_user_content_manager_add_script(content, block);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  bridge.attach(view, content, "main", "fallback");
  bool loaded = false;
  // WebKit reports this event after a failed load too, so the flag only says that loading is over.
  // The first greeting below shows that the page is really there.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                     if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                   }),
                   &loaded);
  webkit_web_view_load_uri(view, std::string(kPageOrigin).c_str());
  gtk_widget_show_all(window);
  ASSERT_TRUE(harness.wait_until([&] { return loaded; }, 20s));

  const auto run = [&](const std::string& body) {
    EvalDone done;
    // JSON.stringify(undefined) gives no JSON text at all, so a body that returns nothing is
    // turned into null first.
    const std::string wrapped = "const v = await (async () => {" + body + "})(); return JSON.stringify(v ?? null);";
    webkit_web_view_call_async_javascript_function(view, wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   on_function_done, &done);
    EXPECT_TRUE(harness.wait_until([&] { return done.done; }, 10s)) << body;
    // After a time-out the answer is a string that none of the expectations below equals, so the
    // check fails instead of parsing empty text.
    return done.done ? json::parse(done.json) : json("<timed out>");
  };
  EXPECT_EQ(run("return await window.__VELMORA_BRIDGE__.invoke('greet', {name: 'abc'});"),
            "Hello, abc! You've been greeted from C++!");
  // An array is taken as a bytes payload on this channel, so the text is the same as for the
  // Uint8Array sent over the scheme. The rejection is returned as it is, without String().
  EXPECT_EQ(run("try { await window.__VELMORA_BRIDGE__.invoke('greet', [1, 2]); } catch (e) { return e; }"),
            "invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call "
            "used a bytes payload");
  EXPECT_EQ(run("return await window.velmora.app.getName();"), "velmora_voyage_history_offline");
  // The label given to attach() comes back, so this view was told its own name and not the main
  // window's.
  EXPECT_EQ(run("return window.__VELMORA_BRIDGE__.metadata.currentWebview.label;"), "fallback");
  // The window goes while the bridge and the content manager still exist, and the pump lets the
  // main loop finish what the closing left to do.
  gtk_widget_destroy(window);
  harness.pump(50ms);
}

}  // namespace
}  // namespace velmora::testing
