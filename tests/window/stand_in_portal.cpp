/*
 * Answers ReadOne calls and sends SettingChanged signals from a map of settings held in memory.
 * The constructor registers the object before it asks for the portal's name, so whoever reaches
 * the name finds the object there. change() stores a value before announcing it, so a client that
 * reads again on the signal gets the new one. Calls are answered only while the main loop runs.
 */
#include "stand_in_portal.h"

namespace velmora::testing {
namespace {

constexpr const char* kSettingsXml = R"(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>)";

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  // The test bus unsets DISPLAY, against X11's autolaunch of a bus; the
  // window needs it.
  const std::string display = g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "";
  bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(bus_);
  g_setenv("DISPLAY", display.c_str(), TRUE);
}

StandInPortal::StandInPortal(std::map<Setting, GVariant*> values) : values_(std::move(values)) {
  // New GVariants are floating; sinking them makes this object the owner, to match the unref in
  // the destructor.
  for (auto& [setting, value] : values_) g_variant_ref_sink(value);
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  g_autoptr(GDBusNodeInfo) node = g_dbus_node_info_new_for_xml(kSettingsXml, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable, this,
                                    nullptr, nullptr);
  owner_ = g_bus_own_name_on_connection(bus_, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
                                        nullptr, nullptr, nullptr);
}

StandInPortal::~StandInPortal() {
  g_bus_unown_name(owner_);
  for (auto& [setting, value] : values_) g_variant_unref(value);
  g_object_unref(bus_);
}

void StandInPortal::change(const Setting& setting, GVariant* value) {
  // Taken before the old value is released, so it survives even if both are the same object.
  g_variant_ref_sink(value);
  if (auto it = values_.find(setting); it != values_.end()) g_variant_unref(it->second);
  values_[setting] = value;
  g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                "SettingChanged",
                                g_variant_new("(ssv)", setting.first.c_str(), setting.second.c_str(), value), nullptr);
}

void StandInPortal::on_call(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                            GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<StandInPortal*>(data);
  const char* space = nullptr;
  const char* key = nullptr;
  // "&s" borrows the strings from `parameters`, so there is nothing to free.
  g_variant_get(parameters, "(&s&s)", &space, &key);
  const auto it = self->values_.find({space, key});
  if (it == self->values_.end()) {
    // A setting that the test did not choose gets an error reply, so the caller is not left
    // waiting.
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "no such setting");
    return;
  }
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", it->second));
}

}  // namespace velmora::testing
