#pragma once
// A run-time error that ends the program: the console shows the message, a note of where it
// happened and the "Press any key" prompt, then the program exits with status 255. Thrown by any
// layer (the grid, the clock, the content tables); caught only by the program's outer loop.

#include <exception>
#include <string>

namespace runtime {

class FatalError : public std::exception {
 public:
  FatalError(std::string message, std::string where)
      : message_(std::move(message)), where_(std::move(where)), what_(message_ + " in " + where_) {}

  // The message as the program shows it, for instance "Illegal function call".
  const std::string& message() const { return message_; }
  // Which operation failed, for instance "setCursor".
  const std::string& where() const { return where_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::string message_;
  std::string where_;
  std::string what_;
};

inline constexpr const char* illegalFunctionCall = "Illegal function call";

}  // namespace runtime
