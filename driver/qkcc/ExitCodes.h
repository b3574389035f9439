#pragma once
#include <cstdio>
#include <exception>

// The exit code of a run that ended with an exception, as the entry point gives it:
// DriverException and range-list errors their code; std::bad_alloc 250 after
// "C0519996:Out of memory."; a thrown number n 101..239 gives n, another 248, and
// anything else 249, each after "C0519997:Internal Error." on `err`.
unsigned exitCodeOf(std::exception_ptr thrown, std::FILE *err);
