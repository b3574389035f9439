/*
 * Feeds stored exceptions to exitCodeOf and compares both the exit code and the exact text
 * printed. Thrown numbers 101 and 231 are kept as codes, while 100 and 240 fall outside the
 * accepted range and become 248.
 */
#include "qkcc/ExitCodes.h"
#include "COMMON/RangeList.h"
#include "qkcc/DriverException.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

TEST(ExitCodes, ExceptionsEndTheRunWithTheirCodes) {
  struct Case {
    std::exception_ptr thrown;
    unsigned code;
    const char *text;
  } cases[] = {
      {std::make_exception_ptr(DriverException(224)), 224, ""},
      {std::make_exception_ptr(RangeListException{222, 7}), 222, ""},
      {std::make_exception_ptr(std::bad_alloc()), 250, "C0519996:Out of memory."},
      {std::make_exception_ptr(231u), 231, "C0519997:Internal Error."},
      {std::make_exception_ptr(101u), 101, "C0519997:Internal Error."},
      {std::make_exception_ptr(240u), 248, "C0519997:Internal Error."},
      {std::make_exception_ptr(100u), 248, "C0519997:Internal Error."},
      {std::make_exception_ptr(std::out_of_range("x")), 249, "C0519997:Internal Error."},
  };
  for (const Case &c : cases) {
    char *buf = nullptr;
    size_t size = 0;
    std::FILE *err = open_memstream(&buf, &size);
    EXPECT_EQ(exitCodeOf(c.thrown, err), c.code);
    // Closing the stream flushes it and makes buf and size valid; the buffer must then be freed by
    // the caller.
    std::fclose(err);
    EXPECT_EQ(std::string(buf, size), c.text);
    std::free(buf);
  }
}
