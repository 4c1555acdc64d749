/*
 * Registers URI schemes on a web context and remembers which words each context has. WebKit later
 * calls dispatch(), which runs the callback stored for that scheme.
 */
#include "http/scheme_registry.h"

#include <map>
#include <set>
#include <string>

namespace velmora {

namespace {

// Contexts and the words registered on them. Only the main thread registers.
std::map<WebKitWebContext*, std::set<std::string, std::less<>>>& registered_words() {
  static std::map<WebKitWebContext*, std::set<std::string, std::less<>>> words;
  return words;
}

void dispatch(WebKitURISchemeRequest* request, gpointer data) { (*static_cast<SchemeCallback*>(data))(request); }

void destroy_callback(gpointer data) { delete static_cast<SchemeCallback*>(data); }

}  // namespace

bool register_scheme_once(WebKitWebContext* context, std::string_view word, SchemeCallback callback) {
  auto& words = registered_words()[context];
  // This test must precede the registration, since the word is recorded only afterwards.
  if (words.contains(word)) return false;
  const std::string scheme(word);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context),
                                                        scheme.c_str());
  // WebKit holds the heap copy of the callback and frees it through destroy_callback().
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), dispatch, new SchemeCallback(std::move(callback)),
                                         destroy_callback);
  words.insert(scheme);
  return true;
}

}  // namespace velmora
