/*
 * Writes small shell scripts that log their own calls, puts their directory first on PATH, and
 * reads the log back. The constructor changes PATH for the whole process and the destructor
 * restores it, so objects that overlap must end in reverse order of creation.
 */
#include "recording_launchers.h"

#include <glib.h>

#include <fstream>
#include <sstream>

namespace velmora::testing {

namespace fs = std::filesystem;

RecordingLaunchers::RecordingLaunchers(const std::vector<std::string>& names, bool keep_system_path) {
  g_autofree char* dir = g_dir_make_tmp("velmora-launchers-XXXXXX", nullptr);
  dir_ = dir;
  log_ = dir_ / "calls.log";
  for (const auto& name : names) {
    const fs::path script = dir_ / name;
    // `$*` expands when the script runs: `foo` called with `a b` appends the line `foo a b`.
    // printf is built into the shell, so this works even when PATH holds nothing but this
    // directory.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"" << name << " $*\" >> '" << log_.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  const char* path = g_getenv("PATH");
  saved_path_ = path ? path : "";
  const std::string new_path = keep_system_path ? dir_.string() + ":" + saved_path_ : dir_.string();
  g_setenv("PATH", new_path.c_str(), TRUE);
}

RecordingLaunchers::~RecordingLaunchers() {
  g_setenv("PATH", saved_path_.c_str(), TRUE);
  fs::remove_all(dir_);
}

std::string RecordingLaunchers::calls() const {
  // The first call creates the log, so no file means no calls.
  if (!fs::exists(log_)) return "";
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void RecordingLaunchers::clear() const { fs::remove(log_); }

bool RecordingLaunchers::wait_for_call(WindowHarness& harness) const {
  return harness.wait_until([this] { return !calls().empty(); }, 5s);
}

}  // namespace velmora::testing
