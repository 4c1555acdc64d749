/*
 * Carries desktop settings from the session bus into GTK's settings and the web views. One
 * long-lived object gets the bus asynchronously, subscribes to changes, then reads three settings;
 * replies and change signals meet in take(), which checks their types and applies them. Dark and
 * animations go through GtkSettings, while contrast is kept here and pushed to the views. Views
 * are held weakly, and dead ones are dropped whenever the list is walked.
 */
#include "window/desktop_appearance.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "base/gobject_ref.h"
#include "page_seam/page_calls.h"
#include "window/appearance_rules.h"

namespace velmora {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";

// The contrast script that a view's pages get at their start.
struct ViewContrast {
  UserScriptPtr script;
};
constexpr RecordKey<ViewContrast> kViewContrast{"velmora-view-contrast"};

// The portal's value, unwrapped: Read (the first version of the interface)
// wraps it in one variant more than ReadOne.
GVariant* unwrap(GVariant* value) {
  // Takes its own reference, so the caller's stays intact and the result is the caller's to
  // release. Extracting "(v)" has already removed one variant: a ReadOne value needs no pass of
  // the loop, a Read value needs one.
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  return inner;
}

class DesktopAppearance {
 public:
  DesktopAppearance() : settings_(gtk_settings_get_default()) {
    // Must be read before the portal's answer overwrites this same property. It is what take()
    // falls back to: after a scheme of 1 and then 0, the setting returns to this value, not to
    // dark.
    g_object_get(settings_, "gtk-application-prefer-dark-theme", &toolkit_dark_, nullptr);
    g_signal_connect(settings_, "notify::gtk-enable-animations", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                       static_cast<DesktopAppearance*>(self)->apply_smooth_scrolling();
                     }),
                     this);
    // Completes later on the main loop, so views may be added before any portal value is known;
    // set_contrast() catches them up.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, this);
  }

  void add(WebKitWebView* view) {
    views_.push_back(std::make_unique<WeakObject<WebKitWebView>>(view));
    // The record has to exist before apply_contrast(), which dereferences it without a check.
    attach_record(view, kViewContrast, ViewContrast{});
    apply_contrast(view);
    apply_smooth_scrolling();
  }

 private:
  static void on_bus(GObject*, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<DesktopAppearance*>(data);
    self->bus_.reset(g_bus_get_finish(result, nullptr));
    if (!self->bus_) return;  // no session bus: the toolkit's settings stand
    // Subscribing before the first reads leaves no gap in which a change could go unnoticed.
    g_dbus_connection_signal_subscribe(self->bus_.get(), kPortalName, kSettingsInterface, "SettingChanged", kPortalPath,
                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_changed, self, nullptr);
    for (const auto& [space, key] :
         {std::pair{kAppearanceNamespace, kColorSchemeKey}, std::pair{kAppearanceNamespace, kContrastKey},
          std::pair{kGnomeInterfaceNamespace, kEnableAnimationsKey}}) {
      self->read(std::string(space), std::string(key), "ReadOne");
    }
  }

  // Travels through the asynchronous call as its user data; on_read() takes ownership and frees
  // it. The strings are copies because they must outlive the caller's.
  struct Reading {
    DesktopAppearance* self;
    std::string space;
    std::string key;
    bool read_one;
  };

  void read(const std::string& space, const std::string& key, const char* method) {
    auto* reading = new Reading{this, space, key, std::string(method) == "ReadOne"};
    g_dbus_connection_call(bus_.get(), kPortalName, kPortalPath, kSettingsInterface, method,
                           g_variant_new("(ss)", space.c_str(), key.c_str()), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_read, reading);
  }

  static void on_read(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    // The retry carries read_one as false, so a failing Read ends here and does not start another
    // call.
    if (reply == nullptr) {
      // A portal of the interface's first version knows Read only.
      if (reading->read_one && g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD))
        reading->self->read(reading->space, reading->key, "Read");
      return;  // no portal, or no such setting: the toolkit's settings stand
    }
    g_autoptr(GVariant) value = nullptr;
    g_variant_get(reply, "(v)", &value);
    reading->self->take(reading->space, reading->key, value);
  }

  static void on_changed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                         gpointer self) {
    // The two strings point into `parameters` and are not freed; `value` is a reference of its
    // own.
    const char* space = nullptr;
    const char* key = nullptr;
    g_autoptr(GVariant) value = nullptr;
    // g_variant_get() requires a matching type, so a signal of another shape is dropped first.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    static_cast<DesktopAppearance*>(self)->take(space, key, value);
  }

  // Values of an unexpected type or key change nothing.
  void take(std::string_view space, std::string_view key, GVariant* wrapped) {
    g_autoptr(GVariant) value = unwrap(wrapped);
    if (space == kAppearanceNamespace && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
      const std::uint32_t number = g_variant_get_uint32(value);
      if (key == kColorSchemeKey) set_dark(prefers_dark(number).value_or(toolkit_dark_));
      if (key == kContrastKey) set_contrast(wants_more_contrast(number));
    }
    if (space == kGnomeInterfaceNamespace && key == kEnableAnimationsKey &&
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
      // The notify handler connected in the constructor carries this on to the views' smooth
      // scrolling.
      g_object_set(settings_, "gtk-enable-animations", g_variant_get_boolean(value), nullptr);
    }
  }

  void set_dark(gboolean dark) { g_object_set(settings_, "gtk-application-prefer-dark-theme", dark, nullptr); }

  void set_contrast(bool more) {
    // A first reply of 0 matches the initial false and stops here, leaving the scripts alone.
    if (more == more_contrast_) return;
    more_contrast_ = more;
    for_each_view([this](WebKitWebView* view) {
      // The script serves pages that start later; the page already loaded has to be told
      // separately.
      apply_contrast(view);
      tell_contrast(view, more_contrast_);
    });
  }

  // The script goes to the view's pages at their start, before their first frame.
  void apply_contrast(WebKitWebView* view) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    ViewContrast* record = attached_record(view, kViewContrast);
    // Without the removal, each change would leave another contrast script in the view's content
    // manager.
    if (record->script) webkit_user_content_manager_remove_script(content, record->script.get());
    record->script = contrast_at_start(more_contrast_);
    webkit_user_content_manager_add_script(content, record->script.get());
  }

  void apply_smooth_scrolling() {
    gboolean animations = TRUE;
    g_object_get(settings_, "gtk-enable-animations", &animations, nullptr);
    for_each_view([animations](WebKitWebView* view) {
      webkit_settings_set_enable_smooth_scrolling(webkit_web_view_get_settings(view), animations);
    });
  }

  template <typename Action>
  void for_each_view(Action action) {
    // Sweeps and visits in one pass. The strong reference from lock() keeps a view alive during
    // its action, which must not add to views_ while the erase is running.
    std::erase_if(views_, [&](const auto& weak) {
      ObjectPtr<WebKitWebView> view = weak->lock();
      if (!view) return true;
      action(view.get());
      return false;
    });
  }

  GtkSettings* settings_;  // the toolkit's, for the whole run
  gboolean toolkit_dark_ = FALSE;
  bool more_contrast_ = false;
  ObjectPtr<GDBusConnection> bus_;
  // Held by pointer so that each WeakObject keeps its address when the vector grows.
  std::vector<std::unique_ptr<WeakObject<WebKitWebView>>> views_;
};

}  // namespace

void follow_desktop_appearance(WebKitWebView* view) {
  static auto* appearance = new DesktopAppearance();  // follows the desktop until the process ends
  appearance->add(view);
}

}  // namespace velmora
