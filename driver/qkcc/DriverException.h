#pragma once
#include <exception>

// An exception that ends a qkcc run with a given exit code. The entry point turns
// it into the process exit code; subclasses carry further detail.
class DriverException : public std::exception {
public:
  explicit DriverException(unsigned code) : code_(code) {}
  unsigned code() const { return code_; }
  const char *what() const noexcept override { return "qkcc driver exception"; }

private:
  unsigned code_;
};

// Exit codes with a fixed meaning.
namespace ExitCode {
constexpr unsigned RangeList = 222;
constexpr unsigned PlanningError = 223;
constexpr unsigned Interrupted = 224;
constexpr unsigned InternalError = 226;
constexpr unsigned GracePeriodOver = 240;
constexpr unsigned UnknownThrow = 248;
constexpr unsigned UnknownException = 249;
constexpr unsigned OutOfMemory = 250;
} // namespace ExitCode
