#pragma once
// The outcome of work that can fail in a way the caller handles: a value, or
// the fault that stopped it. Faults that end the program stay exceptions
// (app/fatal_error.h), and so do those thrown by the libraries we call.

#include <string>
#include <utility>
#include <variant>

namespace velmora {

// What went wrong, in words that can be shown or logged as they stand.
struct Fault {
  std::string message;
};

template <typename T, typename E = Fault>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E fault) : state_(std::in_place_index<1>, std::move(fault)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const E& fault() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// Success carries nothing: `return {};` succeeds, `return Fault{...};` fails.
template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E fault) : fault_(std::move(fault)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& fault() const { return fault_; }

 private:
  E fault_{};
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace velmora
