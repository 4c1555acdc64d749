#pragma once
// A stand-in for the desktop portal's settings
// (org.freedesktop.portal.Settings) on the session bus, answering the
// appearance settings that a test chooses and announcing their changes as
// GNOME's and KDE's portals do. A test that uses it runs on a session bus of
// its own (GTestDBus), set up before the toolkit connects to one.

#include <gio/gio.h>

#include <map>
#include <string>
#include <utility>

namespace velmora::testing {

using Setting = std::pair<std::string, std::string>;  // namespace, key

// A session bus of the test's own, up from construction: made before
// anything of the toolkit connects to one.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  // The application's connection lives as long as the process: the bus
  // stops without waiting for it to end, and is kept (its last reference
  // would wait for that again).
  ~PrivateSessionBus() { g_test_dbus_stop(bus_); }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

 private:
  GTestDBus* bus_ = nullptr;
};

// org.freedesktop.portal.Settings on a session bus that only this test
// process sees; its values are GVariants that it owns.
class StandInPortal {
 public:
  explicit StandInPortal(std::map<Setting, GVariant*> values);
  ~StandInPortal();
  StandInPortal(const StandInPortal&) = delete;
  StandInPortal& operator=(const StandInPortal&) = delete;

  void change(const Setting& setting, GVariant* value);

 private:
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                      GDBusMethodInvocation* invocation, gpointer data);

  std::map<Setting, GVariant*> values_;
  GDBusConnection* bus_ = nullptr;
  guint owner_ = 0;
};

inline const Setting kColorScheme{"org.freedesktop.appearance", "color-scheme"};
inline const Setting kContrast{"org.freedesktop.appearance", "contrast"};
inline const Setting kAnimations{"org.gnome.desktop.interface", "enable-animations"};

}  // namespace velmora::testing
