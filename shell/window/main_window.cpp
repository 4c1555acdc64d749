#include "window/main_window.h"

#include <cstdio>

#include "base/worker_task.h"
#include "commands/reveal_items.h"
#include "http/page_origin.h"
#include "saving/save_commands.h"
#include "window/desktop_appearance.h"
#include "window/page_recovery.h"
#include "window/reader_menu.h"
#include "window/window_actions.h"
#include "window/window_policy.h"

namespace velmora {

namespace {

GdkPixbuf* icon_pixbuf(const AppContext& context) {
  // The pixels live in read-only data for the whole run: no copy, nothing to free.
  return gdk_pixbuf_new_from_data(context.window_icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, kWindowIconSize,
                                  kWindowIconSize, kWindowIconSize * 4, nullptr, nullptr);
}

void apply_window_settings(GtkWindow* window, const WindowSettings& settings, const AppContext& context) {
  gtk_window_set_title(window, settings.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(settings.width), static_cast<int>(settings.height));
  gtk_window_set_resizable(window, settings.resizable);
  gtk_window_set_decorated(window, settings.decorations);
  gtk_window_set_deletable(window, settings.closable);
  gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
  gtk_window_set_keep_above(window, settings.always_on_top);
  gtk_window_set_keep_below(window, settings.always_on_bottom);
  gtk_window_set_accept_focus(window, settings.focusable);
  gtk_window_set_focus_on_map(window, settings.focus);
  gtk_window_set_position(window, settings.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  if (settings.x && settings.y) gtk_window_move(window, static_cast<int>(*settings.x), static_cast<int>(*settings.y));
  if (settings.maximized) gtk_window_maximize(window);
  if (settings.fullscreen) gtk_window_fullscreen(window);
  g_autoptr(GdkPixbuf) icon = icon_pixbuf(context);
  gtk_window_set_icon(window, icon);
}

WebKitWebView* create_web_view(const WindowSettings& settings) {
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
  WebKitSettings* web_settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(web_settings, !settings.javascript_disabled);
#ifdef NDEBUG
  webkit_settings_set_enable_developer_extras(web_settings, settings.devtools.value_or(false));
#else
  webkit_settings_set_enable_developer_extras(web_settings, settings.devtools.value_or(true));
#endif
  if (settings.user_agent) webkit_settings_set_user_agent(web_settings, settings.user_agent->c_str());
  // The page is text in a scrolled panel: painting it on the CPU is quick,
  // whereas compositing through OpenGL costs every frame tens of milliseconds
  // and the web process tens of megabytes where only a software rasteriser
  // exists (llvmpipe under Xvfb, remote sessions, virtual machines).
  webkit_settings_set_hardware_acceleration_policy(web_settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return view;
}

// "Open folder" after a save: the file shown in the desktop's file manager,
// on a worker, since the bus call blocks.
void show_in_file_manager(const std::string& file) {
  run_on_worker(
      [file] {
        auto target = reveal_target({file});
        const Status shown = target ? reveal_on_desktop(*target) : Status(target.fault());
        if (!shown)
          std::fprintf(stderr, "cannot show %s in a file manager: %s\n", file.c_str(), shown.fault().message.c_str());
      },
      [] {});
}

}  // namespace

std::string entry_url(const WindowSettings& settings) {
  if (settings.url == "index.html") return std::string(kPageOrigin);
  return std::string(kPageOrigin) + "/" + settings.url;
}

std::string entry_url_with_link(const WindowSettings& settings, std::string_view link) {
  std::string url = entry_url(settings);
  if (link.empty()) return url;
  g_autofree char* escaped = g_uri_escape_string(std::string(link).c_str(), nullptr, FALSE);
  return url + (settings.url == "index.html" ? "/" : "") + "#open=" + escaped;
}

WindowParts create_window(GtkApplication* app, const AppContext& context, const WindowSettings& settings,
                          AssetScheme& assets, AppBridge& bridge, WindowRole role, std::string_view link) {
  // An offscreen window maps its view, so the page draws and prints as in a
  // shown window, but nothing reaches the screen.
  auto* window =
      GTK_WINDOW(role == WindowRole::offscreen ? gtk_offscreen_window_new() : gtk_application_window_new(app));
  apply_window_settings(window, settings, context);

  WebKitWebView* view = create_web_view(settings);
  WebKitWebContext* web_context = webkit_web_view_get_context(view);
  // Every file comes from the executable: nothing is worth caching twice.
  webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The page asks for its biggest file, the chat log, last; its decoding
  // runs meanwhile on a second core instead of after the request.
  if (assets.register_on(web_context)) assets.decode_largest_ahead();
  bridge.attach(view, webkit_web_view_get_user_content_manager(view), settings.label, settings.label);
  add_recovering_view(window, view);
  keep_page_in_view(view, context, settings);
  add_window_actions(window, view);
  add_reader_menu(view);
  set_folder_opener(view, show_in_file_manager);
  follow_desktop_appearance(view);

  webkit_web_view_load_uri(view, entry_url_with_link(settings, link).c_str());
  if (settings.visible || role == WindowRole::offscreen) gtk_widget_show_all(GTK_WIDGET(window));
  return {window, view};
}

}  // namespace velmora
