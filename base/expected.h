// The result of an operation that can fail: its value, or the message that says
// why it failed, in words fit for the user. Every fallible operation below the
// command families answers this way.
//
//   Expected<Image> image = ReadPicture(path);
//   if (!image) return Fail("Cannot read " + path + " : " + image.error());
//   Use(*image);
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace ixo {

// Why an operation failed.
struct Failure {
  std::string message;
};

inline Failure Fail(std::string message) { return Failure{std::move(message)}; }

template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The message of a failed result; empty for a value.
  const std::string& error() const {
    static const std::string kNone;
    return ok() ? kNone : std::get<1>(state_).message;
  }
  // The failure itself, to hand on: `if (!x) return x.failure();`.
  Failure failure() const { return Failure{error()}; }

 private:
  std::variant<T, Failure> state_;
};

// An operation that gives nothing back but can fail.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : failed_(true), message_(std::move(failure.message)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return message_; }
  Failure failure() const { return Failure{message_}; }

 private:
  bool failed_ = false;
  std::string message_;
};

}  // namespace ixo
