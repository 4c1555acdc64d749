#pragma once
// The fault that ends start-up.

#include <source_location>
#include <stdexcept>
#include <string>

namespace velmora {

// A failure that ends the process; it remembers where it was raised so that
// the report can name the place.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message, std::source_location where = std::source_location::current())
      : std::runtime_error(message), where_(where) {}
  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

}  // namespace velmora
