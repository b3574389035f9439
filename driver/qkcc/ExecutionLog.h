#pragma once
#include "qkcc/PhaseTable.h"

#include <string>

// The timing log of -Xexec_time: "[drv] ..." lines around the run and each phase.
// The file is opened for every line, so it is complete up to the last one; the
// first failure disables it for the rest of the run without a message.
namespace ExecutionLog {

void setLogFile(const std::wstring &path, const std::wstring &localeName);
void logStart();
void logEnd();
void logExecuteStart(int phase, const std::wstring &program, const std::wstring &firstInput,
                     const LocalTime &start);
void logExecuteEnd(int phase, const std::wstring &program, const LocalTime &start);

// Milliseconds between two times of the same day; 0 across days.
long elapsedMilliseconds(const LocalTime &start, const LocalTime &end);
std::wstring formatTime(const LocalTime &t);

} // namespace ExecutionLog
