/*
 * Calls functions of the page's velmora_shell object and turns what they give back into C++
 * records. Calls that need an answer go through call_page, which starts the script and returns at
 * once; on_answer later hands the value or the error to the caller's callback. Calls that need
 * none go through run_in_page. The contrast setting uses one script text both for pages about to
 * load and for the page already shown.
 */
#include "page_seam/page_calls.h"

#include <utility>

#include "base/gobject_ref.h"

namespace velmora {

namespace {

// What a function body that the page ran gave back: its value, or null and
// the engine's error.
using Answer = std::function<void(JSCValue* value, const GError* error)>;

// Allocated by call_page and handed to WebKit as bare user data; on_answer takes it back and frees
// it.
struct PageCall {
  ObjectPtr<WebKitWebView> view;  // held until the answer
  Answer answer;
};

// `call` is declared first and so destroyed last: the view outlives the answer, the value and the
// error. The value and error are only lent to the answer and are released on return, so a callback
// that wants to keep either must take its own reference or copy.
void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PageCall> call(static_cast<PageCall*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  call->answer(value, error);
}

// Runs `body` in the page as an async function of the names in `arguments`
// (a floating GVariant dictionary, or null).
void call_page(WebKitWebView* view, const char* body, GVariant* arguments, GCancellable* cancellable, Answer answer) {
  webkit_web_view_call_async_javascript_function(
      view, body, -1, arguments, nullptr, nullptr, cancellable, on_answer,
      new PageCall{ObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref(view))), std::move(answer)});
}

// Sends the script without a completion callback, so neither its result nor an error it throws
// comes back to the caller.
void run_in_page(WebKitWebView* view, const char* script) {
  webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A property that is missing or not a string gives an empty string; nothing is converted to text.
std::string text_property(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  if (!jsc_value_is_string(value)) return {};
  g_autofree char* text = jsc_value_to_string(value);
  return text;
}

// A missing or non-numeric property gives 0, and a fraction is cut off toward zero, so 2.9 becomes
// 2.
long number_property(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  return jsc_value_is_number(value) ? static_cast<long>(jsc_value_to_double(value)) : 0;
}

// The page's own words of a fault, without what the engine puts before them.
std::string page_fault(const GError* error) {
  // No error means that the script ended normally but returned something other than an object.
  if (error == nullptr) return "the page gave no view";
  const std::string message = error->message;
  constexpr std::string_view kThrown = "Error: ";
  // Searching for the last "Error: " also covers named kinds: "TypeError: bad address" becomes
  // "bad address". A message without it, such as that of a cancelled call, is passed on whole.
  const auto at = message.rfind(kThrown);
  return at == std::string::npos ? message : message.substr(at + kThrown.size());
}

std::string contrast_script(bool more) {
  return more ? "document.documentElement.setAttribute('data-contrast', 'more');"
              : "document.documentElement.removeAttribute('data-contrast');";
}

}  // namespace

// The form and address travel as named arguments instead of being pasted into the script, so
// quotes or backslashes in them cannot change the code. A rejected promise, a cancelled call and a
// result that is not an object all reach `done` as a Fault.
void build_view(WebKitWebView* view, std::string_view form, const std::string& address, GCancellable* cancellable,
                std::function<void(Result<ViewName>)> done) {
  g_autoptr(GVariantDict) arguments = g_variant_dict_new(nullptr);
  // The "s" format needs null-terminated text, which a string_view does not promise, hence the
  // temporary string; GVariant copies it during the call.
  g_variant_dict_insert(arguments, "form", "s", std::string(form).c_str());
  g_variant_dict_insert(arguments, "address", "s", address.c_str());
  call_page(
      view, "return await velmora_shell.buildView(form, address);", g_variant_dict_end(arguments), cancellable,
      [done = std::move(done)](JSCValue* value, const GError* error) {
        if (value == nullptr || !jsc_value_is_object(value)) return done(Fault{page_fault(error)});
        done(ViewName{text_property(value, "title"), text_property(value, "name"), number_property(value, "count")});
      });
}

void build_print_part(WebKitWebView* view, long from, long count, GCancellable* cancellable,
                      std::function<void(Result<PrintedPart>)> done) {
  g_autoptr(GVariantDict) arguments = g_variant_dict_new(nullptr);
  // Sent as a double, the form of a JavaScript number; whole numbers are exact up to 2^53.
  g_variant_dict_insert(arguments, "from", "d", static_cast<double>(from));
  g_variant_dict_insert(arguments, "count", "d", static_cast<double>(count));
  call_page(view, "return await velmora_shell.printPart(from, count);", g_variant_dict_end(arguments), cancellable,
            [done = std::move(done)](JSCValue* value, const GError* error) {
              if (value == nullptr || !jsc_value_is_object(value)) return done(Fault{page_fault(error)});
              done(PrintedPart{number_property(value, "next"), number_property(value, "count")});
            });
}

// Uses the same argument and fault handling as build_print_part. The script needs no `await`: a
// promise returned from an async function is settled before the answer is delivered.
void take_built_part(WebKitWebView* view, long start, int units, GCancellable* cancellable,
                     std::function<void(Result<BuiltPart>)> done) {
  g_autoptr(GVariantDict) arguments = g_variant_dict_new(nullptr);
  g_variant_dict_insert(arguments, "start", "d", static_cast<double>(start));
  g_variant_dict_insert(arguments, "units", "d", static_cast<double>(units));
  call_page(view, "return velmora_shell.builtPart(start, units);", g_variant_dict_end(arguments), cancellable,
            [done = std::move(done)](JSCValue* value, const GError* error) {
              if (value == nullptr || !jsc_value_is_object(value)) return done(Fault{page_fault(error)});
              g_autoptr(JSCValue) next = jsc_value_object_get_property(value, "next");
              done(BuiltPart{text_property(value, "text"), static_cast<long>(jsc_value_to_double(next))});
            });
}

// A failure gives an empty ViewName rather than a Fault, so the caller cannot tell it from a view
// without title or name. The count is not filled in here, and with no cancellable the caller
// cannot call the question off.
void ask_view_name(WebKitWebView* view, std::function<void(ViewName)> done) {
  call_page(view, "return velmora_shell.viewName();", nullptr, nullptr,
            [done = std::move(done)](JSCValue* value, const GError*) {
              if (value == nullptr || !jsc_value_is_object(value)) return done({});
              done(ViewName{text_property(value, "title"), text_property(value, "name")});
            });
}

// Returns before the page has acted, as do the other one-line calls below.
void end_print(WebKitWebView* view) { run_in_page(view, "velmora_shell.endPrint();"); }

void show_menu_block_in_conversation(WebKitWebView* view) {
  run_in_page(view, "velmora_shell.showMenuBlockInConversation();");
}

void bookmark_menu_block(WebKitWebView* view) { run_in_page(view, "velmora_shell.bookmarkMenuBlock();"); }

void toggle_readable_colours(WebKitWebView* view) { run_in_page(view, "velmora_shell.toggleReadableColours();"); }

void read_menu_block_scene(WebKitWebView* view) { run_in_page(view, "velmora_shell.readMenuBlockScene();"); }

void show_menu_block_character(WebKitWebView* view) { run_in_page(view, "velmora_shell.showMenuBlockCharacter();"); }

// Only creates the script; it takes effect once the caller adds it to a content manager, and then
// for pages loaded afterwards. It runs in the top frame alone, and the two null lists leave it
// unrestricted by address.
UserScriptPtr contrast_at_start(bool more) {
  return UserScriptPtr(webkit_user_script_new(contrast_script(more).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
}

// Changes the page already loaded, which a script made by contrast_at_start does not reach. The
// temporary string lives until the call returns.
void tell_contrast(WebKitWebView* view, bool more) { run_in_page(view, contrast_script(more).c_str()); }

}  // namespace velmora
