#include "window/window_policy.h"

#include <cstdio>
#include <string>

#include "base/gobject_ref.h"
#include "commands/opener_commands.h"
#include "http/page_origin.h"
#include "window/navigation_policy.h"

namespace velmora {

namespace {

struct ViewPolicy {
  const AppContext* context;
  std::string window_label;
  std::string webview_label;
  // A load of the shell's own choice is under way, until it commits. A flag
  // rather than its URL: the engine writes some URLs back differently.
  bool chosen_load = false;
};

constexpr RecordKey<ViewPolicy> kPolicyKey{"velmora-window-policy"};

void refuse(WebKitPolicyDecision* decision, std::string_view url) {
  std::fprintf(stderr, "%s\n", refusal_line(url).c_str());
  webkit_policy_decision_ignore(decision);
}

// The scopes that the access check grants the page's open_url, as for a call
// from the page itself.
std::vector<const CommandScope*> opener_scopes(const ViewPolicy& policy, WebKitWebView* view) {
  const char* page = webkit_web_view_get_uri(view);
  const CallerIdentity caller{policy.window_label, policy.webview_label, origin_of(page != nullptr ? page : "")};
  std::vector<const CommandScope*> scopes;
  for (const auto& match : policy.context->permissions.check("plugin:opener|open_url", caller))
    if (match.scope != nullptr) scopes.push_back(match.scope);
  return scopes;
}

void open_outside(const ViewPolicy& policy, WebKitWebView* view, const std::string& url) {
  open_url_outside(url, opener_scopes(policy, view), [scheme = url_scheme(url)](const BridgeReply& reply) {
    if (reply.ok) return;
    const auto& body = std::get<nlohmann::json>(reply.body);
    std::fprintf(stderr, "velmora: the link opener did not open a %s: link: %s\n", scheme.c_str(),
                 body.is_string() ? body.get<std::string>().c_str() : body.dump().c_str());
  });
}

// A link that the user activated. A script, even one run by a user's click,
// does not count, nor does a synthetic click (no gesture) or a drop.
bool user_started(WebKitNavigationAction* action) {
  return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
         webkit_navigation_action_is_user_gesture(action) != 0;
}

void decide_navigation(ViewPolicy& policy, WebKitWebView* view, WebKitPolicyDecision* decision, bool new_window) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!new_window && policy.chosen_load) {
    webkit_policy_decision_use(decision);
    return;
  }
  switch (judge_navigation(url, user_started(action))) {
    case NavigationVerdict::load:
    case NavigationVerdict::inline_frame:
      // A frame's content is judged again by its response, where the main
      // frame is told apart; a new window is never created.
      if (new_window) refuse(decision, url);
      else webkit_policy_decision_use(decision);
      return;
    case NavigationVerdict::open_outside:
      open_outside(policy, view, url);
      webkit_policy_decision_ignore(decision);
      return;
    case NavigationVerdict::refuse:
      refuse(decision, url);
      return;
  }
}

// Lets the engine decide (show or not) everything but a main document from
// outside the page origin.
bool decide_response(const ViewPolicy& policy, WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_main_frame_main_resource(response) == 0) return false;
  const std::string url = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
  if (stays_on_page_origin(url) || policy.chosen_load) return false;
  refuse(decision, url);
  return true;
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto& policy = *static_cast<ViewPolicy*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      decide_navigation(policy, view, decision, false);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      decide_navigation(policy, view, decision, true);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return decide_response(policy, decision) ? TRUE : FALSE;
  }
  return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<ViewPolicy*>(data)->chosen_load = false;
}

}  // namespace

void keep_page_in_view(WebKitWebView* view, const AppContext& context, const WindowSettings& settings) {
  auto* policy = attach_record(view, kPolicyKey, ViewPolicy{&context, settings.label, settings.label});
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), policy);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), policy);
}

void load_chosen_page(WebKitWebView* view, const std::string& url) {
  if (auto* policy = attached_record(view, kPolicyKey)) policy->chosen_load = true;
  webkit_web_view_load_uri(view, url.c_str());
}

}  // namespace velmora
