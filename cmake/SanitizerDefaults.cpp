// Linked into every program and test of the sanitizer build (QK_SANITIZE). A sanitizer
// report ends the process with exit code 86, which no program of the toolchain uses: with
// the runtimes' default of 1, a report in qkfront would read as "warnings only" and its
// caller would go on as if the run had succeeded. Options from the environment
// (ASAN_OPTIONS, UBSAN_OPTIONS) still override these.
extern "C" const char *__asan_default_options() {
  return "exitcode=86";
}

extern "C" const char *__ubsan_default_options() {
  return "exitcode=86:halt_on_error=1:print_stacktrace=1";
}
