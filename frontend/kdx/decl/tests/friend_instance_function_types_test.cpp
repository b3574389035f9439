// A friend declaration that names a function template instance writes the whole function
// type: the instance is the one whose parameter and return types are those written; what
// follows the parameter list (qualifiers, a throw list, "= 0", default
// arguments) is checked as on an ordinary friend; a function type that comes from a template
// parameter without a parameter list names no instance.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "cpp_snippet_cases.h"
#include "error.h"

namespace {

// A message as the catalogue words it, on the line given; `declaration` stands for its "%nd".
std::string friend_type_message(int line, int number, const std::string &declaration = "") {
  // The wording is taken from the catalogue, so a change of wording there needs no edit in the
  // tests that use this helper.
  std::string text = english_error_text(static_cast<an_error_code>(number));
  // The expected line starts with a capital. The cast to unsigned char is needed because toupper
  // is undefined for negative values other than EOF.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // Only the first "%nd" is replaced; for a message without one, the declaration argument has no
  // effect.
  std::string::size_type at = text.find("%nd");
  if (at != std::string::npos)
    text.replace(at, 3, declaration);
  char code[16];
  // The number is padded to four digits, so 319 becomes E0520319 and 1034 becomes E0521034.
  // Sixteen bytes are enough for the prefix, any 32-bit int and the terminator.
  std::snprintf(code, sizeof code, "E052%04d", number);
  return "t.cpp(" + std::to_string(line) + "):" + code + ":" + text + "\n";
}

// The template's name must be given as the message prints it, with its qualification, such as
// "N::f" or "B<int>::m".
std::string no_instance_at(int line, const char *templ) {
  return "t.cpp(" + std::to_string(line) + "):E0520493:No instance of function template \"" + templ +
         "\" matches the specified type\n";
}

// This is the continuation line that follows a message raised while a class template is
// instantiated, so it is appended directly after that message. The line passed is that of the use,
// such as "C<int> c;", not that of the friend. The class is spelled as printed: "C<void (int)>"
// has a space even where the snippet writes C<void(int)>.
std::string in_instance_of(const char *cls, int line) {
  return std::string("          Instantiation of class \"") + cls + "\" at line " + std::to_string(line) + "\n";
}

TEST(FriendInstanceFunctionTypes, WhatFollowsTheParameterListIsChecked) {
  const std::string pure = friend_type_message(3, 319);
  // A pure specifier other than zero gives two messages in this order: first the one that "= 0"
  // also gets, then the one about the value.
  const std::string badly_pure = pure + friend_type_message(3, 320);
  const std::string qualifier = friend_type_message(3, 313);
  const std::string defaults = friend_type_message(3, 1034);
  // Columns are the case name, the class and the expected messages. The row with an ordinary
  // friend expects the same message as the rows with instances, which ties the two checks
  // together.
  const std::string rows[][3] = {
      {"a pure specifier", "struct A { friend int f<>(int) = 0; };\n", pure},
      {"a pure specifier that is no zero", "struct A { friend int f<>(int) = 1; };\n", badly_pure},
      {"a pure specifier on written arguments", "struct A { friend int f<int>(int) = 0; };\n", pure},
      {"a pure specifier on an ordinary friend", "struct A { friend int f(int) = 0; };\n", pure},
      {"const", "struct A { friend int f<>(int) const; };\n", qualifier},
      {"volatile", "struct A { friend int f<>(int) volatile; };\n", qualifier},
      {"a default argument", "struct A { friend int f<>(int = 1); };\n", defaults},
      {"a default argument on the second parameter", "struct A { friend int f<>(char, int = 1); };\n",
       defaults},
  };
  for (const auto &row : rows) {
    // The overload with a second int parameter is there for the row that writes f<>(char, int =
    // 1). Without it that friend would name no instance, and a different error would be expected.
    const std::string source = "template <class T> int f(T);\ntemplate <class T> int f(T, int);\n" + row[1];
    const std::string expected = row[2];
    const a_cpp_snippet_case c = {row[0].c_str(), "--cpu=qk500", source.c_str(), expected.c_str(), 2, 0};
    run_cpp_snippet_cases(&c, 1);
  }
}

// The qualifier is dropped: the instance is still the friend, and so is the next declarator's.
TEST(FriendInstanceFunctionTypes, AQualifiedFriendIsReportedAndStillBefriended) {
  const std::string qualifier = friend_type_message(2, 313);
  // The qualifier message is the only one expected, although g calls both f<int> and f<char> and
  // each reads p. Had either friendship been lost, an access error would follow.
  const a_cpp_snippet_case cases[] = {
      {"const on the first of two declarators", "--cpu=qk500 --instantiate=used",
       "template <class T> int f(T);\nclass A { int p; friend int f<>(int) const, f<>(char); };\n"
       "template <class T> int f(T) { A a; return a.p; }\nint g() { return f(1) + f('c'); }\n",
       qualifier.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(FriendInstanceFunctionTypes, ThrowListsAreTheTemplates) {
  // The message names the instance f<int>, but the line is that of the template's declaration,
  // since the throw list compared with the friend's is the template's.
  const std::string previous = "function \"f<int>\" (declared at line 1)";
  const std::string none_before = friend_type_message(2, 541, previous);
  // When both declarations have a list, the differing types are shown for each side: here
  // throw(char) on the friend against throw(int) on the template.
  const std::string other_types = friend_type_message(2, 536, previous) +
                                  "            Types only this declaration allows: \"char\"\n"
                                  "            Types only the previous declaration allows: \"int\"\n";
  const std::string in_instance = none_before + in_instance_of("C<int>", 3);
  // The option --exceptions decides whether lists are compared: the same missing list is an error
  // in the third case and silent in the last. The row where g++ does not check the friend carries
  // -1 as its last value instead of 0.
  const a_cpp_snippet_case cases[] = {
      {"the same throw list", "--cpu=qk500 --exceptions",
       "template <class T> int f(T) throw();\nstruct A { friend int f<>(int) throw(); };\n", "", 0, 1},
      {"the same list", "--cpu=qk500 --exceptions",
       "template <class T> int f(T) throw(int);\nstruct A { friend int f<>(int) throw(int); };\n", "", 0,
       1},
      {"a throw list the template lacks", "--cpu=qk500 --exceptions",
       "template <class T> int f(T);\nstruct A { friend int f<>(int) throw(); };\n", none_before.c_str(), 2,
       0},
      {"another list", "--cpu=qk500 --exceptions",
       "template <class T> int f(T) throw(int);\nstruct A { friend int f<>(int) throw(char); };\n",
       other_types.c_str(), 2, 0},
      // g++ leaves this friend of a class template's instance unchecked.
      {"a throw list the template lacks, in a class template's instance", "--cpu=qk500 --exceptions",
       "template <class T> int f(T);\ntemplate <class T> struct C { friend int f<>(T) throw(); };\n"
       "C<int> c;\n",
       in_instance.c_str(), 2, -1},
      // Without exceptions no declaration's throw list is compared with another's.
      {"a throw list the template lacks, without exceptions", "--cpu=qk500",
       "template <class T> int f(T);\nstruct A { friend int f<>(int) throw(); };\n", "", 0, -1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(FriendInstanceFunctionTypes, TheReturnTypeWrittenMustBeTheInstances) {
  const std::string two = no_instance_at(2, "f");
  const std::string operator_two = no_instance_at(3, "operator-");
  const std::string namespace_two = no_instance_at(2, "N::f");
  const std::string in_instance = no_instance_at(2, "f") + in_instance_of("C<int>", 3);
  const std::string in_long = no_instance_at(2, "f") + in_instance_of("C<long>", 4);
  // Deduction from the parameters alone is not enough: f<>(char) finds f<char>, but "int *" is not
  // its return type, and even "const int" counts as different from int. The return type can also
  // supply the argument: make has no parameters, so "int make<>()" gets T = int from the int
  // written in front. For r, "char *" in both places agrees on T = char.
  const a_cpp_snippet_case cases[] = {
      {"a pointer the template does not return", "--cpu=qk500",
       "template <class T> int f(T);\nstruct A { friend int *f<>(char); };\n", two.c_str(), 2, 0},
      {"another type", "--cpu=qk500", "template <class T> int f(T);\nstruct A { friend long f<>(int); };\n",
       two.c_str(), 2, 0},
      {"a const-qualified type", "--cpu=qk500",
       "template <class T> int f(T);\nstruct A { friend const int f<>(int); };\n", two.c_str(), 2, 0},
      {"written arguments", "--cpu=qk500", "template <class T> int f(T);\nstruct A { friend int *f<int>(int); };\n",
       two.c_str(), 2, 0},
      {"an operator's instance", "--cpu=qk500",
       "struct E {};\ntemplate <class T> int operator-(T, E);\nstruct A { friend bool operator-<>(char, E); };\n",
       operator_two.c_str(), 2, 0},
      {"a namespace's template", "--cpu=qk500",
       "namespace N { template <class T> int f(T); }\nstruct A { friend int *N::f<>(int); };\n",
       namespace_two.c_str(), 2, 0},
      {"in a class template's instance", "--cpu=qk500",
       "template <class T> int f(T);\ntemplate <class T> struct C { friend int *f<>(T); };\nC<int> c;\n",
       in_instance.c_str(), 2, 0},
      {"a return type that is a parameter, in the instance whose argument differs", "--cpu=qk500",
       "template <class T> int f(T);\ntemplate <class T> struct C { friend T f<>(int); };\nC<int> c;\n"
       "C<long> d;\n",
       in_long.c_str(), 2, 0},
      {"the return type the template gives", "--cpu=qk500",
       "template <class T> T &g(T &);\ntemplate <class T> T *r(T *);\n"
       "struct A { friend int &g<>(int &); friend char *r<>(char *); };\n",
       "", 0, 1},
      {"the return type that gives the argument", "--cpu=qk500",
       "template <class T> T make();\nstruct A { friend int make<>(); friend long make<long>(); };\n", "", 0,
       1},
      {"a return type that is a parameter, in the instance whose argument it is", "--cpu=qk500",
       "template <class T> int f(T);\ntemplate <class T> struct C { friend T f<>(int); };\nC<int> c;\n", "", 0,
       1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// The instance of another class's member function template: its class may be an instance
// ("B<int>::m<>"), and its const is part of the type written.
TEST(FriendInstanceFunctionTypes, MemberFunctionTemplateInstancesAreBefriended) {
  // The message names the owner as the friend wrote it, so a member of a class instance is printed
  // with B's arguments and a member of a plain class without any.
  const std::string instance_two = no_instance_at(2, "B<int>::m");
  const std::string class_two = no_instance_at(2, "B::m");
  const char *const instance_head = "template <class T> struct B { template <class U> int m(U); };\n";
  // Two levels of arguments are at work: B<int> is written out, while U = char is deduced from the
  // parameter. The call b.m('c') on a B<int> uses exactly that instance, B<int>::m<char>.
  const std::string befriended_instance =
      std::string(instance_head) + "class A { int p; friend int B<int>::m<>(char); };\n"
      "template <class T> template <class U> int B<T>::m(U) { A a; return a.p; }\n"
      "int g() { B<int> b; return b.m('c'); }\n";
  const std::string befriended_in_namespace =
      "namespace N { template <class T> struct B { template <class U> int m(U); }; }\n"
      "class A { int p; friend int N::B<int>::m<>(char); };\n"
      "template <class T> template <class U> int N::B<T>::m(U) { A a; return a.p; }\n"
      "int g() { N::B<int> b; return b.m('c'); }\n";
  const std::string befriended_const =
      "struct B { template <class U> int m(U) const; };\n"
      "class A { int p; friend int B::m<>(char) const; };\n"
      "template <class U> int B::m(U) const { A a; return a.p; }\n"
      "int g() { B b; return b.m('c'); }\n";
  const std::string mismatch_instance = std::string(instance_head) + "class A { friend int *B<int>::m<>(char); };\n";
  // Here const must agree in both directions: writing it where the member lacks it, or leaving it
  // out where the member has it, names no instance. This differs from const on a non-member
  // friend, which gets its own message and is then dropped.
  const a_cpp_snippet_case cases[] = {
      {"of a class instance", "--cpu=qk500 --instantiate=used", befriended_instance.c_str(), "", 0, 1},
      {"of a namespace's class instance", "--cpu=qk500 --instantiate=used", befriended_in_namespace.c_str(), "",
       0, 1},
      {"a const member", "--cpu=qk500 --instantiate=used", befriended_const.c_str(), "", 0, 1},
      {"another return type, of a class instance", "--cpu=qk500", mismatch_instance.c_str(), instance_two.c_str(),
       2, 0},
      {"const that the member lacks", "--cpu=qk500",
       "struct B { template <class U> int m(U); };\nclass A { friend int B::m<>(char) const; };\n",
       class_two.c_str(), 2, 0},
      {"const that the friend lacks", "--cpu=qk500",
       "struct B { template <class U> int m(U) const; };\nclass A { friend int B::m<>(char); };\n",
       class_two.c_str(), 2, 0},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// A class template's friend whose parameter types are the arguments' must name an instance
// its template gives.
TEST(FriendInstanceFunctionTypes, AClassTemplatesFriendNamesAnInstanceItsTemplateGives) {
  const std::string pointer = no_instance_at(3, "f") + in_instance_of("C<int>", 5);
  // With T = int the first friend is f<int>(int *), but f<int> takes an int, so nothing matches.
  // Leaving the argument to deduction gives f<int *>, and writing T * gives the same instance, so
  // both of those are accepted.
  const a_cpp_snippet_case cases[] = {
      {"a pointer parameter beside written arguments", "--cpu=qk500",
       "template <class T> void f(T);\ntemplate <class T> struct C {\n  friend void f<T>(T *);\n};\nC<int> c;\n",
       pointer.c_str(), 2, 0},
      {"a pointer parameter, deduced", "--cpu=qk500",
       "template <class T> void f(T);\ntemplate <class T> struct C {\n  friend void f<>(T *);\n};\nC<int> c;\n", "",
       0, 1},
      {"a pointer argument written", "--cpu=qk500",
       "template <class T> void f(T);\ntemplate <class T> struct C {\n  friend void f<T *>(T *);\n};\nC<int> c;\n",
       "", 0, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

// "friend T f<>;" takes a function type from a template parameter without writing a function
// declarator: the instance's declaration names no function.
TEST(FriendInstanceFunctionTypes, ATemplateParametersFunctionTypeNamesNoInstance) {
  const std::string function_argument =
      friend_type_message(3, 891) + in_instance_of("C<void (int)>", 5);
  const std::string written_arguments = friend_type_message(3, 891) + in_instance_of("C<int (int)>", 5);
  const std::string int_argument = friend_type_message(3, 891) + in_instance_of("C<int>", 5);
  // The second case shows that the form of the declaration decides, not the resulting type: with T
  // = int(int) the type would fit f<int> exactly, yet it is rejected. In the last case T is only
  // the return type in front of a written parameter list, so with T = int the friend is
  // f<int>(int) and is accepted.
  const a_cpp_snippet_case cases[] = {
      {"a function type argument", "--cpu=qk500",
       "template <class T> int f(T);\ntemplate <class T> struct C {\n  friend T f<>;\n};\nC<void(int)> c;\n",
       function_argument.c_str(), 2, 0},
      {"a function type argument and written arguments", "--cpu=qk500",
       "template <class T> int f(T);\ntemplate <class T> struct C {\n  friend T f<int>;\n};\nC<int(int)> c;\n",
       written_arguments.c_str(), 2, 0},
      {"an argument that is no function type", "--cpu=qk500",
       "template <class T> int f(T);\ntemplate <class T> struct C {\n  friend T f<>;\n};\nC<int> c;\n",
       int_argument.c_str(), 2, 0},
      {"the parameter as the return type of a parameter list", "--cpu=qk500",
       "template <class T> int f(T);\ntemplate <class T> struct C {\n  friend T f<>(int);\n};\nC<int> c;\n", "",
       0, 1},
  };
  run_cpp_snippet_cases(cases, sizeof cases / sizeof *cases);
}

TEST(FriendInstanceFunctionTypes, ProgramRunsAsGpp) {
  // The check comes first so that a machine without these tools skips the test and does not fail
  // it.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // Both make instances read 42, and at<char> stores 42 in c and returns its address. The call
  // peek(1) instantiates Holder<int>, whose friend is then peek<int>, and adds 5 and 1. The
  // program prints "42 42 42 6".
  expect_cpp_program_runs_as_gpp(
      "extern \"C\" int printf(const char *, ...);\n"
      "template <class T> T make();\n"
      "template <class T> T *at(T *);\n"
      "template <class T> int peek(T);\n"
      "class Box { friend int make<>(); friend long make<long>(); friend char *at<>(char *);\n"
      "  int secret; public: Box() : secret(42) {} };\n"
      "template <class T> T make() { Box b; return (T)b.secret; }\n"
      "template <class T> T *at(T *p) { Box b; *p = (T)b.secret; return p; }\n"
      "template <class T> class Holder { friend int peek<>(T);\n"
      "  T v; public: Holder() : v(5) {} };\n"
      "template <class T> int peek(T v) { Holder<T> h; return (int)(h.v + v); }\n"
      "int main() { char c = 0; printf(\"%d %ld %d %d\\n\", make<int>(), make<long>(), *at(&c), peek(1));\n"
      "  return 0; }\n");
}

} // namespace
