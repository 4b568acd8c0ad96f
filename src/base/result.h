#pragma once
// A value or an error that says what is wrong and where, for the file
// readers and writers (database, pictures, saves): the part of C++23's
// std::expected that they need. KORV_TRY passes an error on in one line.

#include <string>
#include <utility>
#include <variant>

namespace korv {

struct Error {
  std::string message;
};

template <typename T>
class Result {
 public:
  Result(T value) : data_(std::move(value)) {}
  Result(Error error) : data_(std::move(error)) {}
  bool ok() const { return data_.index() == 0; }
  bool has_value() const { return ok(); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(data_); }
  const T& value() const { return std::get<0>(data_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const Error& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, Error> data_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}
  bool ok() const { return ok_; }
  bool has_value() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool ok_ = true;
};

}  // namespace korv

// Evaluates a Result and, when it holds an error, returns that error from
// the enclosing function (whose own Result may be of another type).
#define KORV_TRY(expression)                                                                      \
  do {                                                                                            \
    if (auto korv_try_result_ = (expression); !korv_try_result_) return korv_try_result_.error(); \
  } while (false)
