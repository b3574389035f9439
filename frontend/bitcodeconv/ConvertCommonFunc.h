// The converter's common reports: internal errors (violated expectations), catastrophic
// errors (resource failures with front-end message numbers) and warnings; the set-up of the
// signal and allocation-failure handling around one conversion.
#pragma once

#include <cstdint>

struct a_source_position;

namespace llvm {

class ConvertCommonFunc {
public:
  virtual ~ConvertCommonFunc() = default;

  // Converter status: 0 running, 1 finished, 2 warned, 3 catastrophic, 4 internal error.
  static int status();

  static void setUp();
  static void tearDown();
  [[noreturn]] static void internalError(const char *file, int line, const char *message);
  // text2 null: a message with one fill-in.
  [[noreturn]] static void catastrophicError(int number, uint32_t seq, const char *text1,
                                             const char *text2);
  // At a source position already known, with one fill-in (none when the text is null).
  [[noreturn]] static void catastrophicErrorAt(int number, const a_source_position &position,
                                               const char *text);
  static void warning(int number, uint32_t seq, const char *text);
  static void warning(int number, uint32_t seq, const char *text1, const char *text2);

  // Handlers installed by setUp.
  static void onSignal(int signal_number);
  static void onOutOfMemory();
};

} // namespace llvm

// Internal check of the converter: ends the run with "Internal Error." when it fails.
#define CONV_CHECK(condition, message)                                                             \
  do {                                                                                             \
    if (!(condition))                                                                              \
      ::llvm::ConvertCommonFunc::internalError(__FILE__, __LINE__, (message));                    \
  } while (false)
#define CONV_FAIL(message) ::llvm::ConvertCommonFunc::internalError(__FILE__, __LINE__, (message))
