// Internal errors of the bitcode writer and its value enumeration. A failed check throws
// BitcodeInternalError with the fixed text, the source file and the line of the check; the
// converter's bitcode-file operation catches it and hands the three to its internal-error
// report, which ends the compilation. Nothing of the buffer has reached the file by then.
#pragma once

#include <stdexcept>
#include <string>

namespace bitcode {

class BitcodeInternalError : public std::runtime_error {
public:
  BitcodeInternalError(std::string message, const char *file, int line)
      : std::runtime_error(message), file_(file), line_(line) {}
  const char *file() const { return file_; }
  int line() const { return line_; }

private:
  const char *file_;
  int line_;
};

[[noreturn]] inline void throwInternalError(const std::string &message, const char *file,
                                            int line) {
  throw BitcodeInternalError(message, file, line);
}

} // namespace bitcode

// Reports `message` as an internal error of the writer when `condition` does not hold.
#define QK_BC_CHECK(condition, message)                                                            \
  do {                                                                                             \
    if (!(condition))                                                                              \
      ::bitcode::throwInternalError((message), __FILE__, __LINE__);                                \
  } while (false)
#define QK_BC_FAIL(message) ::bitcode::throwInternalError((message), __FILE__, __LINE__)
