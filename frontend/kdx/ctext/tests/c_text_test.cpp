// The C text qkfront writes without "-n": what it looks like for initialisers, bit fields
// and placement pragmas, that two runs give the same bytes, that programs written as C text
// and built by gcc -m32 -std=c99 print what the originals built by gcc print, and that the
// text keeps the target's struct layouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kdx/tests/fe_run.h"

namespace {

const char *const c_text_words = "--cpu=qk500 --c99 t.c";

std::string c_text_of(const char *source, const char *words = c_text_words) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), source);
  a_front_end_run run = run_front_end(dir, words);
  EXPECT_LE(run.exit_code, 1) << run.err;
  return read_file_text(dir.file("t.int.c"));
}

struct a_fragment_case {
  const char *source;
  const char *fragment;
  const char *words = c_text_words;
};

const a_fragment_case fragment_cases[] = {
    // Designated initialisers in member order, the zero-filled tail left to C.
    {"struct S { int a; char b[4]; int c; };\nstruct S s = { .c = 3, .a = 1 };\n",
     "struct S s = {1,{(char)0U},3};"},
    {"int v[5] = {1,2};\n", "int v[5] = {1,2};"},
    // A string with a question mark; an array filled exactly has no room for the zero.
    {"char str[] = \"hi?\";\n", "char str[4] = \"hi\\?\";"},
    {"char ex[3] = \"abc\";\n", "char ex[3] = {'a','b','c'};"},
    // Bit fields as declared; a union initialised through its second member.
    {"struct B { unsigned a : 3; int b : 5; unsigned : 0; unsigned c : 12; };\nstruct B b = {5, -3, 100};\n",
     "struct B { unsigned int a: 3; signed int b: 5; unsigned int: 0; unsigned int c: 12;};"},
    {"struct B { unsigned a : 3; int b : 5; };\nstruct B b = {5, -3};\n", "struct B b = {5U,-3};"},
    {"union U { int i; float f; };\nunion U u = { .f = 1.5f };\n", "union U u = {.f = (1.5F)};"},
    // Placement pragmas written where the placement changes.
    {"#pragma section r0_disp16 \"mydata\"\nint d1 = 1;\n#pragma section default\nint d2 = 2;\n",
     "#pragma section r0_disp16 \"mydata\"\n#line 2\nint d1 = 1;\n#pragma section default\nint d2 = 2;"},
    {"#pragma section text \"mytext\"\nvoid f(void) {}\n", "#pragma section text \"mytext\"\n#line 2\nvoid f(void){"},
    {"#pragma interrupt h(enable=false,priority=EIINT_PRIORITY1)\nvoid h(void) {}\n",
     "#pragma interrupt h(enable=false,priority=EIINT_PRIORITY1)\nvoid h(void){"},
    // STDC pragmas: the states in force at a routine written before its definition when they
    // change, those at the start of a block written in place.
    {"#pragma STDC FP_CONTRACT OFF\ndouble f(double a) { return a; }\ndouble g(double a) { return a; }\n"
     "#pragma STDC FP_CONTRACT DEFAULT\ndouble h(double a) {\n#pragma STDC FENV_ACCESS ON\n  return a;\n}\n",
     "#pragma STDC FP_CONTRACT OFF\n#line 2\ndouble f( double __2_17_a){ return __2_17_a; }\n"
     "double g( double __3_17_a){ return __3_17_a; }\n#pragma STDC FP_CONTRACT DEFAULT\n"
     "double h( double __5_17_a){\n#pragma STDC FENV_ACCESS ON\nreturn __5_17_a;\n}"},
    // A const object with default placement after one placed by attribute stays where it
    // is; the next plain variable goes back to the default section.
    {"int a1 = 1;\n#pragma section r0_disp16\nint d1 = 1;\n#pragma section default\nconst int c1 = 2;\nint d2 = 3;\n",
     "#pragma section r0_disp16\nint d1 = 1;\n\nconst int c1 = 2;\n#pragma section default\n#line 6\nint d2 = 3;"},
    // Routines in one named text section share one pragma; back in the default section the
    // pragma has no name.
    {"#pragma section text \"t1\"\nvoid f(void) {}\nvoid g(void) {}\n#pragma section default\nvoid h(void) {}\n",
     "#pragma section text \"t1\"\n#line 2\nvoid f(void){   }\nvoid g(void){   }\n#pragma section text\nvoid h(void){   }"},
    // Register groups at the start of the file, ident lines and bit order where they were.
    {"#pragma register_group 0xfff00000,0xfff0ffff,id=\"grp\"\nint x;\n",
     "#line 1 \"t.c\"\n#pragma register_group 0xfff00000,0xfff0ffff,id=\"grp\"\n", "--cpu=qk500 --c99 --store_reg=sync t.c"},
    {"#pragma ident \"v1.0\"\nint x;\n", "#ident \"v1.0\"\nint x;"},
    {"#pragma bit_order right\nstruct B { unsigned a : 3; };\nstruct B b;\n",
     "#pragma bit_order right\n#line 2\nstruct B { unsigned int a: 3;};"},
    // _Bool of C89 (a QK500 extension keyword) as the character type it is kept in.
    {"_Bool flag = 1;\nint f(_Bool b) { return b; }\n", "char flag = (char)1U;\nint f( char __2_13_b)",
     "--cpu=qk500 --c89 t.c"},
    // __fp16 (with --fp16) as its bits in an unsigned short, widened through the runtime.
    {"__fp16 h = 1.5;\nfloat f(void) { return h * 2; }\n",
     "unsigned short h = (unsigned short)15872U;\nfloat f(void){ return (__builtin_half2float(h)) * (2.0F); }",
     "--cpu=qk500 --c99 --fp16 t.c"},
    // Equal elements, zero-filled tails of structs and arrays, addresses and strings.
    {"int r[6] = { 5, 5, 5, 5, 5, 5 };\n", "int r[6] = {5,5,5,5,5,5};"},
    {"struct Z { int a; int b[3]; char c; };\nstruct Z z = { 1 };\nstruct Z zz = { 0 };\nint e[4] = { 0 };\n",
     "struct Z z = {1};\nstruct Z zz = {0};\nint e[4] = {0};"},
    {"int g1; int arr[4];\nint *p = &g1; int *q = &arr[2]; const char *s = \"str\";\n",
     "int *p = &g1; int *q = &arr[2]; const char *s = \"str\";"},
    // Routine pointers are ordered as integers; other pointers as they are.
    {"int f(void);\nint (*p)(void) = f;\nint h(int *a, int *b) { return p < f || a >= b; }\n",
     "return ((unsigned long)p < (unsigned long)f) || (__3_12_a >= __3_20_b);"},
    // An address converted to an integer keeps its cast, for objects and arrays alike.
    {"struct V { char c[8]; } v; char buf[4];\n"
     "int f(void) { return ((unsigned)&v & 7) + ((unsigned)buf & 3); }\n",
     "return (int)((((unsigned)&v) & 7U) + (((unsigned)buf) & 3U)); }"},
    // A member selected through a null pointer constant keeps the pointer's cast, also when
    // an earlier comparison with 0 made the same constant without one.
    {"struct H { unsigned a; unsigned b; };\n"
     "unsigned f(struct H *h) { if (h == 0) return 0; return (unsigned)&((struct H *)0)->b; }\n",
     "return (unsigned)(&((struct H *)0)->b); }"},
    // An address a byte offset beyond an object counts from a character pointer.
    {"union U { struct { unsigned a; int b; } s; int f : 2; };\nunion U u = {{7, 8}};\nint *pb = &u.s.b;\n",
     "int *pb = (int *)((char *)&u + 4);"},
    // An automatic struct with a run-time member: the constant parts in the declaration,
    // the member assigned after the block's declarations.
    {"struct M { int n; char name[8]; };\nint f(int k) { struct M m = { k, \"abc\" }; return m.name[1]; }\n",
     "auto struct M __2_25_m = {0,\"abc\"}; ((&__2_25_m)->n) = __2_11_k;"},
    // Nested braces, designators in nested aggregates, zero-filled members and tails.
    {"struct P { int x, y; };\nstruct L { struct P a, b; int n[2][2]; } l = {{1,2},{3,4},{{5,6},{7,8}}};\n",
     "struct L l = {{1,2},{3,4},{{5,6},{7,8}}};"},
    {"struct P { int x, y; };\nstruct L { struct P a, b; int n[2][2]; } l = {{1}, .n = {[1] = {9}}};\n",
     "struct L l = {{1},{0},{{0},{9}}};"},
    {"int d[5] = {[3] = 7, [1] = 2};\n", "int d[5] = {0,2,0,7};"},
    {"int f(int k) {\n  int a[5] = {1, k};\n  return a[1];\n}\n", "[5] = {1,0};"},
    // Narrow strings: the array's bound, a string member; wide strings become static arrays
    // of their elements (the host's wide characters need not have the target's size).
    {"char s[] = \"ab\";\nchar s5[5] = \"ab\";\n", "char s[3] = \"ab\";\nchar s5[5] = \"ab\";"},
    {"struct { int a; char t[3]; } an = {1, \"xy\"};\n", " an = {1,\"xy\"};"},
    {"const unsigned short *wp = L\"ab\";\n", "static unsigned short __T1000000[3] = {97,98,0}; const unsigned short *wp = __T1000000;"},
    {"int f(void) {\n  const unsigned short *p = L\"xyz\";\n  return p[1];\n}\n",
     "{static unsigned short __T1000000[4] = {120,121,122,0};\nauto const unsigned short *__2_25_p = __T1000000;"},
    // Unnamed padding bit fields are declared and skipped by the initialiser.
    {"struct B { unsigned a : 3; unsigned : 5; int b : 4; } bf = {5, -2};\n",
     "struct B { unsigned int a: 3; unsigned int: 5; signed int b: 4;};"},
    {"struct B { unsigned a : 3; unsigned : 5; int b : 4; } bf = {5, -2};\n", "struct B bf = {5U,-2};"},
    // The QK500 keywords of C89: inline on a static routine, restrict free as a name.
    {"int restrict = 4;\nstatic inline int twice(int x) { return 2 * x; }\nint g(void) { return twice(restrict); }\n",
     "int __xrestrict = 4;", "--cpu=qk500 --c89 t.c"},
    {"int restrict = 4;\nstatic inline int twice(int x) { return 2 * x; }\nint g(void) { return twice(restrict); }\n",
     "static __inline int twice( int __2_29_x){", "--cpu=qk500 --c89 t.c"},
    // Inline assembler: the routine pragma with its size, the body as an asm text block.
    {"#pragma inline_asm g(size=12)\nstatic int g(int a) { mov r6, r10\n  jmp [lp] }\nint h(void) { return g(1); }\n",
     "#pragma inline_asm g(size=12)\nstatic int g( int __2_18_a) {mov r6, r10\n  jmp [lp] }"},
    {"#pragma inline_asm g\nstatic int g(int a) { mov r6, r10 }\nint h(void) { return g(1); }\n",
     "#pragma inline_asm g\nstatic int g("},
    {"#pragma interrupt h(tn=3,enable=false)\nvoid h(void) {}\n", "#pragma interrupt h(tn=3,enable=false)\n"},
    // Elements of a const automatic array assigned at run time: written through a pointer
    // to the unqualified element type, the array declared without const.
    {"int g1;\nint f(void) {\n  int loc = 3;\n  int * const arr[2] = {&g1, &loc};\n  return *arr[1];\n}\n",
     "auto int *__4_15_arr[2] = {&g1,0}; (*(int **)&(((int *const *)__4_15_arr)[1])) = (&__3_7_loc);"},
    // Anonymous members take their part of a designated initialiser; their types are
    // defined before the struct that holds them.
    {"struct D { int x; struct { int y; union { int z; char w; }; }; };\nstruct D d = { .z = 11, .x = 3 };\n",
     "struct D d = {3,{0,{11}}};"},
    {"struct D { int x; struct { int y; }; };\nstruct D d;\n", "struct __T1000000 { int y;}; struct D { int x; struct __T1000000 "},
    // The standard header's va_list: the text includes the header and uses its macros.
    {"typedef char *va_list;\nint f(int n, ...) {\n  va_list ap;\n  int v;\n  va_start(ap, n);\n  v = va_arg(ap, int);\n  va_end(ap);\n  return v;\n}\n",
     "#include <stdarg.h>\n"},
    {"typedef char *va_list;\nint f(int n, ...) {\n  va_list ap;\n  int v;\n  va_start(ap, n);\n  v = va_arg(ap, int);\n  va_end(ap);\n  return v;\n}\n",
     "va_start(__3_11_ap,__2_11_n);"},
    // A member of a call result or a conditional is selected from a temporary declared at
    // the top of the block.
    {"struct S { int a, b; };\nstruct S mk(int);\nint k;\nint f(void) {\n  return mk(3).b + (k ? mk(1) : mk(2)).a;\n}\n",
     "int f(void){auto struct S __T1000000;auto struct S __T1000001;\nreturn (__T1000000 = (mk(3)), __T1000000.b) + "
     "(__T1000001 = ((k) ? (mk(1)) : (mk(2))), __T1000001.a);"},
    // Block-scope names are unique in the file; block-scope types move to file scope.
    {"int f(void) {\n  struct T { int x; } t;\n  t.x = 1;\n  return t.x;\n}\n", "struct T__f__L"},
};

TEST(CText, WritesInitialisersBitFieldsAndPragmasAsExpected) {
  for (const a_fragment_case &c : fragment_cases) {
    std::string text = c_text_of(c.source, c.words);
    EXPECT_NE(text.find(c.fragment), std::string::npos) << c.source << "\n---\n" << text;
  }
}

// The members that keep the target's layout when a C compiler lays the text out by its usual
// rules: the bits a bit field's storage keeps after it, a zero-width bit field before a bit
// field that a packed struct starts further on, the members a union gets, and the gaps and
// tails that the alignment of unnamed and zero-width bit fields makes.
const a_fragment_case allocation_cases[] = {
    // Bit order left: the run of a and b keeps its whole unit, so c is at offset 4.
    {"struct S { unsigned a : 3; unsigned b : 5; char c; } s;\n",
     "struct S { unsigned int a: 3; unsigned int b: 5; char:8; char:8; char:8; char c;};"},
    // 16 bits allocated at bit offset 0: padding of 5 bits, then a whole byte.
    {"struct H { unsigned short a : 3; char c; } h;\n", "struct H { unsigned short a: 3; char:5; char:8; char c;};"},
    // Nothing where a C compiler aligns the next member the same way.
    {"struct I { unsigned a : 3; int i; } i;\n", "struct I { unsigned int a: 3; int i;};"},
    {"#pragma bit_order right\nstruct R { unsigned a : 3; unsigned b : 5; char c; } r;\n",
     "struct R { unsigned int a: 3; unsigned int b: 5; char c;};"},
    // Packed: the bit field that does not fit after c starts at the next unit of its type.
    {"#pragma pack(1)\nstruct P { char c; unsigned a : 30; } p;\n#pragma pack()\n",
     "struct P { char c; unsigned: 0; unsigned int a: 30;};"},
    // A union member that the layout makes larger than a C compiler would, and one that
    // raises the alignment as only the layout counts an unnamed bit field.
    {"#pragma bit_order right\nunion U { char c; unsigned long long a : 20; } u;\n",
     "union U { char c; unsigned long long a: 20; struct { unsigned long long:20; char:4; char:8; char:8; char:8; char:8; "
     "char:8; } ___T1000000;};"},
    {"union V { char c; int : 5; } v;\n", "union V { char c; signed int: 5; unsigned __T1000000;};"},
    // The tail of a struct aligned by a zero-width bit field, and the gap before it as a member.
    {"struct Z { char a; int : 0; char b; } z;\nstruct W { char x; struct Z t; } w;\n",
     "struct Z { char a; signed int: 0; char b; char:8; char:8; char:8;};\nstruct W { char x; char:8; char:8; char:8; struct Z t;};"},
    // A union sized by such a struct's alignment: an array of its size as its last member.
    {"struct Y { int : 0; char b; };\nunion UY { char c[5]; struct Y y; } uy;\n",
     "union UY { char c[5]; struct Y y; char ___T1000000[8];};"},
    // C++: the base class is a member of the lowered struct.
    {"struct B { unsigned a : 3; char c; };\nstruct D : B { short s : 4; char d; } dd;\n",
     "struct D { struct B __b_1B; short s: 4; char:4; char:8; char d;};", "--cpu=qk500 t.c"},
    // N22D pads in units of the field's own type.
    {"struct N { unsigned a : 3; char c; } n;\n", "struct N { unsigned int a: 3; unsigned int:13; char c;};",
     "--cpu=n22d t.c"},
};

TEST(CText, WritesThePaddingAndAlignmentMembersOfTheLayout) {
  for (const a_fragment_case &c : allocation_cases) {
    std::string text = c_text_of(c.source, c.words);
    EXPECT_NE(text.find(c.fragment), std::string::npos) << c.source << "\n---\n" << text;
  }
}

TEST(CText, StartsWithLineDirectiveAndIsTheSameOnEveryRun) {
  const char *source = "int x = 3;\n\n\nint main(void) {\n  return x;\n}\n";
  std::string first = c_text_of(source);
  EXPECT_EQ(first.rfind("#line 1 \"t.c\"\n", 0), 0u) << first;
  // Three lines below the previous construct: empty lines, no directive.
  EXPECT_NE(first.find("int x = 3;\n\n\nint main(void){"), std::string::npos) << first;
  EXPECT_EQ(first, c_text_of(source));
}

// Line directives name the file when it changes (an included header and back), a gap of
// more than five lines or a step back takes a directive, a smaller gap empty lines.
TEST(CText, KeepsSourceLinesAcrossIncludedFiles) {
  a_scratch_folder dir;
  write_file_text(dir.file("inc.h"), "int h1 = 1;\nint h2(void) { return h1; }\n");
  write_file_text(dir.file("t.c"), "int a = 1;\n#include \"inc.h\"\n\n\n\n\n\n\n\nint b = 2;\nint main(void) {\n"
                                   "  int x = a\n    + b;\n\n  return x;\n}\n");
  ASSERT_LE(run_front_end(dir, "--cpu=qk500 --c99 t.c").exit_code, 1);
  std::string text = read_file_text(dir.file("t.int.c"));
  EXPECT_NE(text.find("#line 1\nint a = 1;\n#line 1 \"inc.h\"\nint h1 = 1;\n#line 10 \"t.c\"\nint b = 2;\n"
                      "#line 2 \"inc.h\"\nint h2(void){ return h1; }\n#line 11 \"t.c\"\nint main(void){\n"
                      "auto int __14_7_x; __14_7_x = (a + b);\n\n\nreturn __14_7_x;\n}"),
            std::string::npos)
      << text;
  // The old form of the directive.
  ASSERT_LE(run_front_end(dir, "--cpu=qk500 --c99 --old_line_commands t.c").exit_code, 1);
  text = read_file_text(dir.file("t.int.c"));
  EXPECT_EQ(text.rfind("# 1 \"t.c\"\n# 2 \"inc.h\"\n", 0), 0u) << text;
  // With debug information the include tree comes first, one directive per file.
  ASSERT_LE(run_front_end(dir, "--cpu=qk500 --c99 --debug t.db1 t.c").exit_code, 1);
  text = read_file_text(dir.file("t.int.c"));
  EXPECT_EQ(text.rfind("#line 1 \"t.c\"\n#line 1 \"inc.h\"\n#line 1 \"t.c\"\n#line 2 \"inc.h\"\n", 0), 0u) << text;
}

// The programs of the run tables give the same bytes on every run (temporaries, hoisted
// types and block-scope names are numbered the same way each time).
TEST(CText, GivesTheSameBytesOnEveryRunOfTheRunTablePrograms) {
  const std::string programs = std::string(QK_SOURCE_DIR) + "/frontend/bitcodeconv/tests/programs/";
  for (const char *name : {"aggregates", "csmith_reduced", "designators", "initializers", "language_core",
                           "statements", "variadic"}) {
    a_scratch_folder dir;
    std::string words = "--cpu=qk500 --c99 --little_endian --signed_chars -m --extended_designators -I'" + programs +
                        "include' --gen_c_file_name ";
    std::string source = " '" + programs + name + ".c'";
    ASSERT_LE(run_front_end(dir, words + "one.int.c" + source).exit_code, 1) << name;
    ASSERT_LE(run_front_end(dir, words + "two.int.c" + source).exit_code, 1) << name;
    std::string one = read_file_text(dir.file("one.int.c"));
    EXPECT_FALSE(one.empty()) << name;
    EXPECT_EQ(one, read_file_text(dir.file("two.int.c"))) << name;
  }
}

// A C source name is refused as output (only ".int.c" names may end in ".c"); a folder
// that does not exist cannot be opened. Both end the run with status 3 and leave no file.
TEST(CText, RefusesBadOutputNames) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int x = 1;\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --gen_c_file_name out.c t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("F0520568:Invalid C output file out.c"), std::string::npos) << run.err;
  EXPECT_FALSE(file_exists(dir.file("out.c")));
  run = run_front_end(dir, "--cpu=qk500 --gen_c_file_name missing/t.int.c t.c");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find("F0520569:Cannot open C output file missing/t.int.c"), std::string::npos) << run.err;
}

// A long left-deep chain is written without running out of stack.
TEST(CText, WritesLongExpressionChains) {
  std::string source = "int a;\nint f(void) { return a";
  for (int i = 0; i < 100000; ++i)
    source += " + a";
  source += "; }\n";
  std::string text = c_text_of(source.c_str());
  // Lines are broken before column 300 under a directive for the same source line.
  EXPECT_NE(text.find("int f(void){ return (((("), std::string::npos);
  EXPECT_NE(text.find("\n#line 2\n"), std::string::npos);
  EXPECT_NE(text.find(" + a; }"), std::string::npos);
}

// Expressions nested as deep as the front end allows: parentheses, unary operators.
TEST(CText, WritesDeeplyNestedExpressions) {
  std::string parens = "int a;\nint f(void) { return ";
  std::string unary = parens;
  for (int i = 0; i < 200; ++i)
    parens += "(";
  parens += "a";
  for (int i = 0; i < 200; ++i)
    parens += " + 1)";
  parens += "; }\n";
  for (int i = 0; i < 255; ++i)
    unary += "~ ";
  unary += "a; }\n";
  std::string text = c_text_of(parens.c_str());
  EXPECT_NE(text.find(std::string(199, '(') + "a + 1) + 1)"), std::string::npos) << text.substr(0, 400);
  text = c_text_of(unary.c_str());
  EXPECT_NE(text.find("return ~(~(~(~("), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("~(~a))))"), std::string::npos) << text.substr(0, 400);
}

std::string c_text_deep_source(const char *head, const char *link, int count, const char *tail) {
  std::string source = head;
  for (int i = 0; i < count; ++i)
    source += link;
  return source + tail;
}

// Long chains of logical and comma operators and right-deep chains of assignments,
// conditionals and calls as deep as the front end allows are written whole.
TEST(CText, WritesLongLogicalCommaAndRightDeepChains) {
  struct {
    std::string source;
    std::string head, tail;
  } cases[] = {
      {c_text_deep_source("int a;\nint f(void) { return ", "a && ", 100000, "a; }\n"), "return ((((", "(a)) && (a)) && (a); }"},
      {c_text_deep_source("int a;\nint f(void) { return ", "a || ", 100000, "a; }\n"), "return ((((", "(a)) || (a)) || (a); }"},
      {c_text_deep_source("int a;\nint f(void) { return (", "a, ", 100000, "a); }\n"), "return a, a, a, ", "a, a; }"},
      {c_text_deep_source("int a;\nint f(void) { return ", "a = ", 250, "1; }\n"), "return a = (a = (a = (", "(a = 1)))"},
      {c_text_deep_source("int a;\nint f(void) { return ", "a ? 1 : ", 250, "2; }\n"), "return (a) ? 1 : ((a) ? 1 : (",
       "((a) ? 1 : 2)))"},
      {c_text_deep_source("int g(int, int);\nint f(void) { return ", "g(1, ", 250, ("2" + std::string(250, ')') + "; }\n").c_str()),
       "return g(1, g(1, g(1, ", "g(1, 2)))"},
      {c_text_deep_source("int a;\nint f(void) { return ", "!", 250, "a; }\n"), "return !(!(!(", "!(a))))"},
  };
  for (const auto &c : cases) {
    std::string text = c_text_of(c.source.c_str());
    // Lines are broken at column 300; the fragments are looked for with the breaks taken out.
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 10, "\n#line 2\n") == 0) {
        i += 9;
        continue;
      }
      joined += text[i];
    }
    EXPECT_NE(joined.find(c.head), std::string::npos) << c.source.substr(0, 60) << "\n" << joined.substr(0, 300);
    EXPECT_NE(joined.find(c.tail), std::string::npos) << c.source.substr(0, 60) << "\n"
                                                       << joined.substr(joined.size() - std::min<size_t>(300, joined.size()));
  }
}

// A member pointer passed by value goes as the address of a copy ("t = v, &t"): in an
// argument list, first, middle or last, and in a conditional the copy stays one argument.
TEST(CText, PassesCopiesOfMemberPointersAsSingleArguments) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  expect_cpp_c_text_runs_as_gpp(R"(extern "C" int printf(const char *, ...);
struct P { int v; int f() const { return v; } int g() const { return -v; } };
typedef int (P::*M)() const;
int apply(M m, const P &p, M n) { return (p.*m)() * 10 + (p.*n)(); }
int twice(M m, const P &p) { return 2 * (p.*m)(); }
int last(const P &p, M m) { return (p.*m)(); }
int main() {
  P p = {7};
  M arr[2] = {&P::f, &P::g};
  int i = 1;
  int r = apply(arr[i], p, arr[1 - i]) + (i ? twice(arr[i], p) : twice(arr[0], p));
  printf("%d %d %d\n", r, apply(arr[i - 1], p, arr[i]), last(p, arr[i]));
  return 0;
}
)");
}

bool have_gcc_tools() {
  return std::system("command -v qemu-i386 >/dev/null 2>&1") == 0 &&
         std::system("echo 'int main(void){return 0;}' | gcc -m32 -static -x c -o /dev/null - 2>/dev/null") == 0;
}

std::string run_script(const a_scratch_folder &dir, const std::string &command, int *status) {
  int s = std::system((command + " >'" + dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'").c_str());
  *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return read_file_text(dir.file("out.txt"));
}

// A program of the run tables and the words qkfront and gcc get beside the fixed ones.
struct a_round_trip_program {
  const char *name;
  const char *words;
  const char *gcc_words;
};

class CTextRoundTrip : public ::testing::TestWithParam<a_round_trip_program> {};

TEST_P(CTextRoundTrip, PrintsWhatGccBuildPrints) {
  if (!have_gcc_tools())
    GTEST_SKIP() << "C-text round trip skipped: qemu-i386 or gcc -m32 is not installed";
  // Named after the program: its builds are the same from run to run, and so are kept.
  a_scratch_folder dir(std::string("C text round trip ") + GetParam().name + " " + GetParam().words);
  std::string tools = std::string(QK_SOURCE_DIR) + "/conformance";
  std::string programs = std::string(QK_SOURCE_DIR) + "/frontend/bitcodeconv/tests/programs";
  std::string source = programs + "/" + GetParam().name + ".c";
  int expected_status = 0, status = 0;
  std::string expected = run_script(dir, "'" + tools + "/compile_and_run.sh' --reference '" + qk_bin_dir() + "' '" +
                                             source + "' '" + dir.file("ref") + "' " + GetParam().gcc_words,
                                    &expected_status);
  ASSERT_LT(expected_status, 90);
  // The QK500 side reads the library's standard headers from programs/include.
  std::string actual = run_script(dir, "'" + tools + "/ctext_run.sh' '" + qk_bin_dir() + "' '" + source + "' '" +
                                           dir.file("qk") + "' -I'" + programs + "/include' " + GetParam().words,
                                  &status);
  EXPECT_EQ(status, expected_status) << read_file_text(dir.file("err.txt"));
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CTextRoundTrip,
    ::testing::Values(a_round_trip_program{"aggregates", "", ""}, a_round_trip_program{"arithmetic", "", ""},
                      a_round_trip_program{"booleans", "", ""}, a_round_trip_program{"calls", "", ""},
                      a_round_trip_program{"control", "", ""}, a_round_trip_program{"conversions", "", ""},
                      a_round_trip_program{"csmith_reduced", "", ""}, a_round_trip_program{"designators", "", ""},
                      a_round_trip_program{"half", "--fp16", ""}, a_round_trip_program{"initializers", "", ""},
                      a_round_trip_program{"inline", "--inlining", ""},
                      a_round_trip_program{"inline_substitution", "--inlining", ""},
                      a_round_trip_program{"language_core", "--extended_designators", "-fshort-wchar"},
                      a_round_trip_program{"linkage", "", ""}, a_round_trip_program{"loops", "", ""},
                      a_round_trip_program{"packed", "", ""}, a_round_trip_program{"statements", "", ""},
                      a_round_trip_program{"static_addresses", "", ""},
                      a_round_trip_program{"variadic", "", ""},
                      a_round_trip_program{"address_integers", "", ""},
                      a_round_trip_program{"punned_objects", "", ""}),
    [](const ::testing::TestParamInfo<a_round_trip_program> &info) { return std::string(info.param.name); });

// A program of the layout fixtures and a line the bitcode route must print for it.
struct a_layout_program {
  const char *name;
  bool cplusplus;
  const char *target_line;
};

void PrintTo(const a_layout_program &program, std::ostream *os) { *os << program.name; }

class CTextLayout : public ::testing::TestWithParam<a_layout_program> {};

// Struct and union shapes with bit fields, measured at run time: gcc's build of the C text
// prints the sizes, alignments, offsets and member values that the bitcode route prints.
TEST_P(CTextLayout, GccBuildOfTheTextKeepsTheTargetLayout) {
  if (!have_gcc_tools() || std::system("command -v llvm-as-14 >/dev/null 2>&1 && command -v llc-14 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "layout comparison skipped: qemu-i386, gcc -m32 or LLVM 14 is not installed";
  const a_layout_program &program = GetParam();
  a_scratch_folder dir(std::string("C text layout ") + program.name);
  std::string tools = std::string(QK_SOURCE_DIR) + "/conformance";
  std::string source = std::string(QK_SOURCE_DIR) + "/frontend/kdx/ctext/tests/fixtures/" + program.name;
  std::string words = std::string(program.cplusplus ? "--cplusplus " : "") + "'" + qk_bin_dir() + "' '" + source + "' ";
  std::string include = program.cplusplus ? "" : " -I'" + std::string(QK_SOURCE_DIR) + "/frontend/bitcodeconv/tests/programs/include'";
  int bitcode_status = 0, text_status = 0;
  std::string bitcode = run_script(dir, "'" + tools + "/compile_and_run.sh' " + words + "'" + dir.file("bc") + "'" + include, &bitcode_status);
  ASSERT_EQ(bitcode_status, 0) << read_file_text(dir.file("err.txt"));
  EXPECT_NE(bitcode.find(program.target_line), std::string::npos) << bitcode;
  std::string text = run_script(dir, "'" + tools + "/ctext_run.sh' " + words + "'" + dir.file("ct") + "'" + include, &text_status);
  EXPECT_EQ(text_status, 0) << read_file_text(dir.file("err.txt"));
  EXPECT_EQ(text, bitcode);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CTextLayout,
    ::testing::Values(a_layout_program{"struct_layouts.c", false, "l_basic size 8 align 4 stride 8 c@4\n"},
                      a_layout_program{"struct_layouts.cc", true, "Derived stride 12 c@4 d@10\n"}),
    [](const ::testing::TestParamInfo<a_layout_program> &info) { return std::string(info.param.cplusplus ? "cplusplus" : "c"); });

} // namespace
