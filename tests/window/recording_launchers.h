#pragma once
// A directory on PATH whose launchers only write down how they were called,
// for tests of what the link opener starts.

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"

namespace velmora::testing {

class RecordingLaunchers {
 public:
  explicit RecordingLaunchers(const std::vector<std::string>& names, bool keep_system_path = true);
  ~RecordingLaunchers();
  RecordingLaunchers(const RecordingLaunchers&) = delete;
  RecordingLaunchers& operator=(const RecordingLaunchers&) = delete;

  // One line per call: the launcher's name and its arguments.
  std::string calls() const;
  bool wait_for_call(WindowHarness& harness) const;
  // Forgets the calls so far.
  void clear() const;

 private:
  std::filesystem::path dir_;
  std::filesystem::path log_;
  std::string saved_path_;
};

}  // namespace velmora::testing
