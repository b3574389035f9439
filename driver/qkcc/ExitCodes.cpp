/*
 * Turns a captured exception into the process exit code by rethrowing it and letting the type of
 * the matching handler choose the code and the text.
 */
#include "qkcc/ExitCodes.h"

#include "COMMON/RangeList.h"
#include "qkcc/DriverException.h"

#include <new>

namespace {

unsigned internalError(unsigned thrown, std::FILE *err) {
  std::fputs("C0519997:Internal Error.", err);
  // 150 is returned as it is, 240 becomes UnknownThrow.
  return thrown >= 101 && thrown <= 239 ? thrown : ExitCode::UnknownThrow;
}

} // namespace

unsigned exitCodeOf(std::exception_ptr thrown, std::FILE *err) {
  try {
    std::rethrow_exception(thrown);
  } catch (const DriverException &e) {
    return e.code();
  } catch (const RangeListException &e) {
    return e.code;
  } catch (const std::bad_alloc &) {
    std::fputs("C0519996:Out of memory.", err);
    return ExitCode::OutOfMemory;
  } catch (unsigned n) {
    return internalError(n, err);
  } catch (int n) {
    // A negative number turns into a very large unsigned one, so it fails the range test and also
    // ends as UnknownThrow.
    return internalError(static_cast<unsigned>(n), err);
  } catch (...) {
    std::fputs("C0519997:Internal Error.", err);
    return ExitCode::UnknownException;
  }
}
