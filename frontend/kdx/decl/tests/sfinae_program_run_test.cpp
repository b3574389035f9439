// Function templates chosen by substitution in their parameter types: detectors of member
// types and member functions through sizeof and an ellipsis overload, conversions ranked
// against the ellipsis, overload sets that differ only by a parameter type that does not
// substitute; overloads on an integer or a reference non-type parameter given a const
// object. Run as g++'s build through both routes; the error rows as g++ rejects them.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Yes has size 1 and No has size 2, so sizeof shows which overload won without calling it. The
// first line prints 1 2 2: Plain::tag is a data member and int has no members, so both fall to the
// ellipsis. HasReset holds only for Timer, as Counter::reset is not a function and Gauge::reset
// takes an int. For describe<Holder<int> >(0, 0) both typed overloads substitute, and the one
// taking int wins because the second 0 needs no conversion to long. main returns 2 + 2 = 4.
const char *const sfinae_detector_program = R"(extern "C" int printf(const char *, ...);
typedef char Yes;
struct No { char c[2]; };
// Member types.
template <class T> Yes has_tag(typename T::tag *);
template <class T> No has_tag(...);
template <class T> struct HasValueType {
  template <class U> static Yes test(typename U::value_type *);
  template <class U> static No test(...);
  enum { value = sizeof(test<T>(0)) == sizeof(Yes) };
};
struct Tagged { typedef int tag; };
struct Plain { int tag; };
struct Box { typedef long value_type; };
template <class T> struct Holder { typedef T value_type; typedef Holder tag; };
// Member functions through the address of a member.
template <class T, void (T::*)()> struct ResetCheck {};
template <class T> struct HasReset {
  template <class U> static Yes test(ResetCheck<U, &U::reset> *);
  template <class U> static No test(...);
  enum { value = sizeof(test<T>(0)) == sizeof(Yes) };
};
struct Timer { void reset() {} };
struct Counter { int reset; };
struct Gauge { void reset(int) {} };
// Conversions: the ellipsis is the worst match.
template <class To> Yes accepts(To);
template <class To> No accepts(...);
struct Base {};
struct Derived : Base {};
struct Other {};
// Overload sets that differ only by a parameter type that does not substitute.
template <class T> const char *describe(typename T::tag *, int) { return "tagged"; }
template <class T> const char *describe(typename T::value_type *, long) { return "valued"; }
template <class T> const char *describe(...) { return "neither"; }
template <class T> int width(typename T::value_type::tag *) { return 2; }
template <class T> int width(...) { return 0; }
template <class T> int count_args(int first, ...) { return first + (int)sizeof(T); }
int main() {
  printf("%d %d %d\n", (int)sizeof(has_tag<Tagged>(0)), (int)sizeof(has_tag<Plain>(0)), (int)sizeof(has_tag<int>(0)));
  printf("%d %d %d\n", (int)HasValueType<Box>::value, (int)HasValueType<Tagged>::value, (int)HasValueType<Holder<char> >::value);
  printf("%d %d %d %d\n", (int)HasReset<Timer>::value, (int)HasReset<Counter>::value, (int)HasReset<Gauge>::value, (int)HasReset<double>::value);
  Derived d; Other o;
  printf("%d %d %d %d\n", (int)sizeof(accepts<Base *>(&d)), (int)sizeof(accepts<Base *>(&o)), (int)sizeof(accepts<long>(3)), (int)sizeof(accepts<Base *>(0)));
  printf("%s %s %s %s\n", describe<Tagged>(0, 0), describe<Box>(0, 0), describe<Other>(0, 0), describe<Holder<int> >(0, 0));
  printf("%d %d %d\n", width<Holder<Tagged> >(0), width<Holder<int> >(0), width<Box>(0));
  printf("%d %d\n", count_args<short>(1), count_args<double>(2, 3, 4.5));
  return width<Holder<Tagged> >(0) + (int)sizeof(has_tag<Plain>(0));
}
)";

// "g<ci>" with a const int: its value for "int N"; "int &R" cannot take a const object, and
// "const int &R" only one with external linkage. A plain int names an object.
const char *const constant_or_reference_program = R"(extern "C" int printf(const char *, ...);
template <int N> int g() { return 1; }
template <int &R> int g() { return 2; }
template <int N> int k() { return 10 + N; }
template <const int &R> int k() { return 20 + R; }
template <const int &R> int only_ref() { return R; }
int gi = 5;
const int ci = 7;
extern const int eci = 9;
int h(int) { return 1; }
int h(int &) { return 2; }
int main() {
  printf("%d %d %d %d\n", g<3>(), g<gi>(), g<ci>(), g<eci>());
  printf("%d %d %d %d\n", k<3>(), k<gi>(), k<ci>(), only_ref<eci>());
  printf("%d %d %d\n", h(ci), h(3), h(eci));
  return g<ci>() + g<gi>();
}
)";

// An ellipsis after other parameters, in member templates (one defined outside its class);
// f(1) would be ambiguous (an error row below).
const char *const ellipsis_member_program = R"(extern "C" int printf(const char *, ...);
struct Log {
  template <class T> int put(T first, ...) { return (int)sizeof(T) + first; }
  template <class T> static int count(...);
};
template <class T> int Log::count(...) { return (int)sizeof(T); }
template <class T> int f(T) { return 1; }
template <class T> int f(T, ...) { return 2; }
int main() {
  Log l;
  printf("%d %d %d\n", l.put(3, 4, 5), Log::count<double>(1, 2), f(1, 2));
  return 0;
}
)";

// C++98 traits that choose overloads through class template specializations: enable_if and
// disable_if on result types and on defaulted parameters, with conditions in parentheses, "!",
// comparisons and sizeof that select an explicit or partial specialization; is_same,
// is_pointer by partial specialization, is_class by "int U::*", has_member_type by
// "typename U::type *", and a detector's size as a template argument.
const char *const specialization_traits_program = R"(extern "C" int printf(const char *, ...);
// enable_if / disable_if, is_same, is_pointer, is_class, has_member_type.
template <bool B, class T = void> struct enable_if { typedef T type; };
template <class T> struct enable_if<false, T> {};
template <bool B, class T = void> struct disable_if { typedef T type; };
template <class T> struct disable_if<true, T> {};
template <class T, class U> struct is_same { enum { value = 0 }; };
template <class T> struct is_same<T, T> { enum { value = 1 }; };
template <class T> struct is_pointer { static const bool value = false; };
template <class T> struct is_pointer<T *> { static const bool value = true; };
template <class T> struct is_int { static const bool value = false; };
template <> struct is_int<int> { static const bool value = true; };
template <class T> struct is_class {
  template <class U> static char test(int U::*);
  template <class U> static char (&test(...))[2];
  enum { value = sizeof(test<T>(0)) == 1 };
};
template <class T> struct is_class_long {
  template <class U> static char test(int U::*);
  template <class U> static long test(...);
  enum { value = sizeof(test<T>(0)) == 1 };
};
template <class T> struct has_member_type {
  template <class U> static char test(typename U::type *);
  template <class U> static long test(...);
  enum { value = sizeof(test<T>(0)) == 1 };
};
template <class T> struct Id { enum { value = 0 }; };
template <> struct Id<int> { enum { value = 1 }; };
template <bool B, class T> struct EI { typedef T type; };
template <class T> struct EI<false, T> {};

// Return types.
template <class T> typename enable_if<(!is_int<T>::value), unsigned>::type kind(const T &) { return 1; }
template <class T> typename enable_if<is_int<T>::value, unsigned>::type kind(const T &) { return 2; }
template <class T> typename disable_if<is_pointer<T>::value, const char *>::type ptr(T) { return "value"; }
template <class T> typename enable_if<is_pointer<T>::value, const char *>::type ptr(T) { return "pointer"; }
template <class T> typename enable_if<is_class<T>::value, const char *>::type cls(const T &) { return "class"; }
template <class T> typename disable_if<is_class<T>::value, const char *>::type cls(const T &) { return "scalar"; }
template <class T> typename enable_if<has_member_type<T>::value, int>::type typed(const T &) { return 1; }
template <class T> typename disable_if<has_member_type<T>::value, int>::type typed(const T &) { return 0; }
// Defaulted parameters.
template <class T> int id(T, typename EI<Id<T>::value, T>::type = 0) { return 1; }
int id(...) { return 2; }
template <class T> const char *same(T, typename enable_if<is_same<T, long>::value>::type * = 0) { return "long"; }
template <class T> const char *same(T, typename disable_if<is_same<T, long>::value>::type * = 0) { return "other"; }
template <class T> int size_pick(T, typename enable_if<(sizeof(T) > 4)>::type * = 0) { return 8; }
template <class T> int size_pick(T, typename enable_if<(sizeof(T) <= 4)>::type * = 0) { return 4; }
// Overloads chosen on a detector's size.
template <class T> char probe(typename T::type *);
template <class T> long probe(...);
template <bool B> struct Tag {};
const char *which(Tag<true>) { return "has"; }
const char *which(Tag<false>) { return "lacks"; }
template <class T> const char *dispatch(const T &) { return which(Tag<sizeof(probe<T>(0)) == 1>()); }
template <class T> typename enable_if<sizeof(probe<T>(0)) == 1, int>::type sel(const T &) { return 1; }
template <class T> typename enable_if<sizeof(probe<T>(0)) != 1, int>::type sel(const T &) { return 2; }
struct Point { int x, y; };
struct Typed { typedef int type; };
union U { int i; float f; };
int main() {
  int i = 0; double d = 0; Point p;
  printf("%u %u %u\n", kind(1), kind(1.0), kind('c'));
  printf("%s %s %s\n", ptr(1), ptr(&i), ptr("s"));
  printf("%s %s %s %s\n", cls(p), cls(i), cls(d), cls(U()));
  printf("%d %d %d\n", (int)is_class_long<Point>::value, (int)is_class_long<int>::value, (int)is_class_long<int *>::value);
  printf("%d %d %d\n", typed(Typed()), typed(p), typed(3));
  printf("%d %d %d\n", id(1), id(1.0), id('c'));
  printf("%s %s %s\n", same(1L), same(1), same(1.0));
  printf("%d %d %d\n", size_pick(1), size_pick(1.0), size_pick('c'));
  printf("%d %d %d\n", (int)is_same<int, int>::value, (int)is_same<int, long>::value, (int)is_pointer<const char *>::value);
  printf("%s %s %d %d\n", dispatch(Typed()), dispatch(p), sel(Typed()), sel(1));
  return 0;
}
)";

// No expected output is written here; the g++ build of the same program sets it. A program added
// to the list therefore has to be valid for g++ and should print something that differs for each
// overload that could be chosen.
TEST(SfinaePrograms, DetectorsAndOverloadsChosenBySubstitutionRunAsGppBuildThroughBothRoutes) {
  // GTEST_SKIP returns from the function it stands in, so this check has to be in the test body
  // itself and come before the first program is run.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // Some results worth knowing when a program here differs. In the second, g<ci>() gives 1 and
  // g<gi>() gives 2, so main returns 3, and k<ci>() gives 10 + 7 = 17. The third prints 7 8 2: put
  // adds sizeof(int) to its first argument 3, and f(1, 2) can only be the overload with the
  // ellipsis. In the last, id(1) gives 1 because Id<int>::value is 1, while id(1.0) loses the
  // template through its defaulted parameter and falls to id(...), which gives 2.
  for (const char *program : {sfinae_detector_program, constant_or_reference_program, ellipsis_member_program,
                              specialization_traits_program}) {
    // The last argument is a label that tells the three runs of one program apart.
    expect_cpp_program_runs_as_gpp(program, "", "bitcode");
    // Here the option text starts with a space, unlike the options in the tables of messages
    // elsewhere, where it ends with one. With this option template bodies are read where they are
    // defined, and the overloads chosen must stay the same.
    expect_cpp_program_runs_as_gpp(program, " --parse_templates", "bitcode, --parse_templates");
    // The second route, through C text, has to make the same choices as the bitcode route, so a
    // difference in only one of them points away from overload resolution.
    expect_cpp_c_text_runs_as_gpp(program, "", "C text");
  }
}

// A call that substitution leaves without a candidate, or with two, is an error as for g++.
TEST(SfinaePrograms, CallsLeftWithoutOneCandidateAreErrorsAsGppFinds) {
  // This test has no skip at the top: the front end's own messages are checked even where the g++
  // tools are not installed, and only the last check of each row depends on them.
  struct a_row {
    // A complete program with main, because g++ is given the same text. Line numbers in the
    // messages count its "\n".
    const char *source;
    // The whole error output in order, with the indented lines that follow a message. A literal 0
    // is listed as an argument of type int, even where the parameter is a pointer, and a call
    // without arguments is listed as "()".
    const char *messages;
  };
  const a_row rows[] = {
      {"struct Plain { };\n"
       "template <class T> int f(typename T::width *) { return 1; }\n"
       "int main() { return f<Plain>(0); }\n",
       "t.cpp(3):E0520304:No instance of function template \"f\" matches the argument list\n"
       "            Argument types are: (int)\n"},
      {"template <class T> char test(typename T::tag *);\n"
       "int main() { return sizeof(test<int>(0)); }\n",
       "t.cpp(2):E0520304:No instance of function template \"test\" matches the argument list\n"
       "            Argument types are: (int)\n"},
      // T appears only in a non-deduced type: nothing deduces it.
      {"struct Tagged { typedef int tag; };\n"
       "template <class T> int f(typename T::tag *) { return 1; }\n"
       "int main() { return f(0); }\n",
       "t.cpp(3):E0520304:No instance of function template \"f\" matches the argument list\n"
       "            Argument types are: (int)\n"},
      {"template <class T> int f(...) { return 1; }\n"
       "int main() { return f(1); }\n",
       "t.cpp(2):E0520304:No instance of function template \"f\" matches the argument list\n"
       "            Argument types are: (int)\n"},
      {"template <class T> int g(T, ...) { return 1; }\n"
       "int main() { return g(); }\n",
       "t.cpp(2):E0520304:No instance of function template \"g\" matches the argument list\n"
       "            Argument types are: ()\n"},
      {"template <int &R> int only() { return R; }\n"
       "const int ci = 7;\n"
       "int main() { return only<ci>(); }\n",
       "t.cpp(3):E0520304:No instance of function template \"only\" matches the argument list\n"
       "            Argument types are: ()\n"},
      // An external const object fits both an integer and a "const int &" parameter.
      {"template <int N> int k() { return 1; }\n"
       "template <const int &R> int k() { return 2; }\n"
       "extern const int eci = 9;\n"
       "int main() { return k<eci>(); }\n",
       "t.cpp(4):E0520308:More than one instance of function template \"k\" matches the argument list:\n"
       "            Function \"k<eci>()\"\n"
       "            Function \"k<9>()\"\n"
       "            Argument types are: ()\n"},
      // The conditions select enable_if's partial specialization, which has no "type".
      {"template <bool B, class T = void> struct enable_if { typedef T type; };\n"
       "template <class T> struct enable_if<false, T> {};\n"
       "template <class T> struct Id { enum { value = 0 }; };\n"
       "template <> struct Id<int> { enum { value = 1 }; };\n"
       "template <class T> typename enable_if<(Id<T>::value != 0), int>::type f(T) { return 1; }\n"
       "template <class T> int g(T, typename enable_if<!Id<T>::value>::type * = 0) { return 2; }\n"
       "int main() { return f(1.0) + g(1); }\n",
       "t.cpp(7):E0520304:No instance of function template \"f\" matches the argument list\n"
       "            Argument types are: (double)\n"
       "t.cpp(7):E0520304:No instance of function template \"g\" matches the argument list\n"
       "            Argument types are: (int)\n"},
      // Neither of f(T) and f(T, ...) is more specialized.
      {"template <class T> int f(T) { return 1; }\n"
       "template <class T> int f(T, ...) { return 2; }\n"
       "int main() { return f(1); }\n",
       "t.cpp(3):E0520308:More than one instance of function template \"f\" matches the argument list:\n"
       "            Function \"f<int>(int, ...)\"\n"
       "            Function \"f<int>(int)\"\n"
       "            Argument types are: (int)\n"},
  };
  for (const a_row &row : rows) {
    // Made inside the loop, so no row finds files left by the one before.
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), row.source);
    // Run without --parse_templates: the errors are in calls from main, which is not a template,
    // so they appear without template bodies being read early.
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -n t.cpp");
    // The status is 2 for one error and for two alike, so the count of errors is held only by the
    // text compared next.
    EXPECT_EQ(run.exit_code, 2) << row.source;
    // Exact equality also fails on an extra message, such as a second complaint that follows from
    // the failed call.
    EXPECT_EQ(run.err, row.messages) << row.source;
    // Keeps the table honest: each row must be an error for g++ too, not just for this front end.
    // Only the rejection is compared, since the wording of g++ differs. A new row that g++ accepts
    // fails here, but only on a machine with the tools, so run it on one before relying on it.
    if (cpp_run_tools_installed())
      EXPECT_FALSE(gpp_accepts(row.source)) << row.source;
  }
}

} // namespace
