#pragma once
// Stands in for the desktop's file manager on the session bus and writes down
// what it was asked to show.

#include <gio/gio.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"

namespace velmora::testing {

class FakeFileManager {
 public:
  FakeFileManager();
  ~FakeFileManager();
  FakeFileManager(const FakeFileManager&) = delete;
  FakeFileManager& operator=(const FakeFileManager&) = delete;

  // Whether it owns its name on the bus (false without a session bus).
  bool ready(WindowHarness& harness);
  std::vector<nlohmann::json> calls;  // [method, urls, startup id] per ShowItems

 private:
  static void on_acquired(GDBusConnection*, const char*, gpointer self);
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
                      GDBusMethodInvocation* invocation, gpointer self);

  GDBusConnection* bus_ = nullptr;
  GDBusNodeInfo* node_ = nullptr;
  guint object_ = 0;
  guint name_ = 0;
  bool owned_ = false;
};

}  // namespace velmora::testing
