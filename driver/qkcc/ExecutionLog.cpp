/*
 * Appends the driver's timing lines to one log file whose path, locale and on/off flag live in
 * file-level state shared by the functions below. setLogFile must come first, since without a path
 * and the flag write returns at once. After that logStart begins the file afresh, and the later
 * calls add to it.
 */
#include "qkcc/ExecutionLog.h"

#include "COMMON/TextConversion.h"
#include "qkcc/FileSystem.h"
#include "qkcc/PathUtil.h"

#include <cstdio>
#include <cwchar>

namespace ExecutionLog {
namespace {

std::wstring g_path;
std::wstring g_locale;
bool g_enabled = false;

void write(const std::wstring &lines, bool truncate) {
  if (g_path.empty() || !g_enabled)
    return;
  // Mode "w" drops the log of an earlier run; only logStart asks for it.
  std::FILE *f = std::fopen(toFsPath(g_path).c_str(), truncate ? "w" : "a");
  if (!f) {
    g_enabled = false;
    return;
  }
  std::string bytes = toMultiByte(lines, g_locale);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts as much as that of
  // fwrite.
  if (std::fclose(f) != 0 || !ok)
    g_enabled = false;
}

} // namespace

std::wstring formatTime(const LocalTime &t) {
  wchar_t buf[64];
  std::swprintf(buf, 64, L"%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d %3.3d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return buf;
}

// The differences may be negative per field and still add up: 10:00:59.900 to 10:01:00.150 gives
// (60 - 59) * 1000 + (150 - 900) = 250.
long elapsedMilliseconds(const LocalTime &s, const LocalTime &e) {
  if (s.year != e.year || s.month != e.month || s.day != e.day)
    return 0;
  return ((static_cast<long>(e.hour - s.hour) * 60 + (e.minute - s.minute)) * 60 +
          (e.second - s.second)) *
             1000 +
         (e.millisecond - s.millisecond);
}

void setLogFile(const std::wstring &path, const std::wstring &localeName) {
  g_path = path;
  g_locale = localeName;
  g_enabled = true;
}

void logStart() {
  write(L"[drv] start:" + formatTime(currentLocalTime()) + L"\n", true);
}

void logEnd() {
  write(L"[drv] end:" + formatTime(currentLocalTime()) + L"\n", false);
}

void logExecuteStart(int phase, const std::wstring &program, const std::wstring &firstInput,
                     const LocalTime &start) {
  std::wstring n = std::to_wstring(phase);
  write(L"[drv] Execute(" + n + L") prog:" + program + L" " + firstInput + L"\n" +
            L"[drv] Execute(" + n + L") start:" + formatTime(start) + L"\n",
        false);
}

void logExecuteEnd(int phase, const std::wstring &program, const LocalTime &start) {
  // Taken once, so that the end line and the proctime line agree.
  LocalTime now = currentLocalTime();
  std::wstring n = std::to_wstring(phase);
  write(L"[drv] Execute(" + n + L") end:" + formatTime(now) + L"\n" + L"[drv] Execute(" + n +
            L") proctime:" + fileNamePart(program) + L" (" +
            std::to_wstring(elapsedMilliseconds(start, now)) + L"ms)\n",
        false);
}

} // namespace ExecutionLog
