#pragma once
// What the tables of larger C++98 programs in the style of embedded code share: a program's
// name, source and qkfront words, the C library declarations every program starts with, and
// the check that it prints what its g++-12 -m32 -std=c++98 build prints on the bitcode route
// and on the C-text route and exits alike.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

struct an_embedded_program {
  const char *name;
  const char *source;
  const char *words = " --exceptions --rtti"; // qkfront options
};

// The C library declarations every program starts with.
const char program_prelude[] = R"SRC(extern "C" {
int printf(const char *, ...);
int sprintf(char *, const char *, ...);
int putchar(int);
int puts(const char *);
void *memset(void *, int, unsigned);
void *memcpy(void *, const void *, unsigned);
unsigned strlen(const char *);
int strcmp(const char *, const char *);
double sqrt(double);
double sin(double);
double cos(double);
double fabs(double);
}
)SRC";

inline std::string program_name(const ::testing::TestParamInfo<an_embedded_program> &info) {
  return info.param.name;
}

inline void expect_embedded_program_runs_as_gpp(const an_embedded_program &p) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  std::string source = std::string(program_prelude) + p.source;
  expect_cpp_program_runs_as_gpp(source.c_str(), p.words, std::string(p.name) + " (bitcode)");
  expect_cpp_c_text_runs_as_gpp(source.c_str(), p.words, std::string(p.name) + " (C text)");
}

} // namespace
