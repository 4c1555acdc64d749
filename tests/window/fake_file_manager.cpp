/*
 * Exports one object on the session bus and claims a well-known name for it, then records the
 * calls that arrive. Both the name's arrival and the calls are delivered by the main loop, so a
 * test has to keep the loop turning to see either. Without a session bus the constructor stops
 * early and the object stays inert.
 */
#include "fake_file_manager.h"

#include <chrono>

namespace velmora::testing {

using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr const char* kInterface =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
    "</interface></node>";

}  // namespace

FakeFileManager::FakeFileManager() {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus_ == nullptr) return;
  node_ = g_dbus_node_info_new_for_xml(kInterface, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
  // The object is registered before the name is requested, so a caller that finds the name also
  // finds the object behind it.
  object_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/FileManager1", node_->interfaces[0], &vtable,
                                              this, nullptr, nullptr);
  name_ = g_bus_own_name_on_connection(bus_, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE, on_acquired,
                                       nullptr, this, nullptr);
}

FakeFileManager::~FakeFileManager() {
  // Undone in reverse order; both registrations hold a plain pointer to this object and must not
  // outlive it.
  if (name_ != 0) g_bus_unown_name(name_);
  if (object_ != 0) g_dbus_connection_unregister_object(bus_, object_);
  if (node_ != nullptr) g_dbus_node_info_unref(node_);
  if (bus_ != nullptr) g_object_unref(bus_);
}

bool FakeFileManager::ready(WindowHarness& harness) {
  return bus_ != nullptr && harness.wait_until([this] { return owned_; }, 5s);
}

void FakeFileManager::on_acquired(GDBusConnection*, const char*, gpointer self) {
  static_cast<FakeFileManager*>(self)->owned_ = true;
}

void FakeFileManager::on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  // The format borrows the strings from the parameters and allocates just the array, so only the
  // array is freed. The JSON list copies the strings before the reply is sent.
  g_autofree const char** urls = nullptr;
  const char* startup = nullptr;
  g_variant_get(parameters, "(^a&s&s)", &urls, &startup);
  json list = json::array();
  for (auto** url = urls; url && *url; ++url) list.push_back(*url);
  static_cast<FakeFileManager*>(self)->calls.push_back(json::array({method, list, startup}));
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace velmora::testing
