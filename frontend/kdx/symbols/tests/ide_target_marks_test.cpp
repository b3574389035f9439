// The target's marks in the development-environment information file: ZM16 saddr variables
// (E), callt functions (T, near by callt), interrupt (I) and rtos_task (K) functions, near and
// far variables (N, F).
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// The attribute item of the entity line that begins with `start` ("V \"s\" "), or "" when
// there is none.
std::string attribute_letters(const std::string &text, const std::string &start) {
  size_t at = text.find("\n" + start);
  if (at == std::string::npos)
    return "";
  at += 1 + start.size();
  return text.substr(at, text.find(' ', at) - at);
}

TEST(IdeTargetMarks, ListsSaddrCalltInterruptAndRtosTaskMarks) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"),
                  "__saddr int s;\n"
                  "int __far big;\n"
                  "__callt void c(void) {}\n"
                  "#pragma interrupt h(vect=4)\n"
                  "void h(void) {}\n"
                  "#pragma rtos_task t\n"
                  "void t(int a) {}\n"
                  "void plain(void) { c(); s = 1; big = 2; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=zm16_s1 --no_code_gen -m --desk_bay_info=t.ide t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.ide"));
  struct {
    const char *start;
    const char *letters;
  } const cases[] = {{"V \"s\" ", "GNE"}, {"V \"big\" ", "GF"}, {"F \"c\" ", "NT"},
                     {"F \"h\" ", "I"},   {"F \"t\" ", "K"},    {"F \"plain\" ", "-"}};
  for (const auto &c : cases)
    EXPECT_EQ(attribute_letters(text, c.start), c.letters) << c.start << "\n" << text;
}

} // namespace

namespace {

// The line of the entity that begins with `start`, without its positions.
std::string entity_line(const std::string &text, const std::string &start) {
  size_t at = text.find("\n" + start);
  if (at == std::string::npos)
    return "";
  return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// C++: namespaces and their members, member functions with their access and virtual marks,
// static data members, base classes with their access and virtual flag.
TEST(IdeCppEntities, ListsNamespacesMemberFunctionsAccessAndBaseClasses) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.cpp"),
                  "namespace ns { int v; }\n"
                  "struct B { virtual void vf(); int b; };\n"
                  "class D : public virtual B { public: void vf(); virtual void pv() = 0;\n"
                  "  protected: int d : 3; private: static int s; };\n"
                  "void B::vf() {}\n"
                  "int use(D *p) { p->vf(); return ns::v; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --no_code_gen --desk_bay_info=t.ide t.cpp");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.ide"));
  struct {
    const char *start;
    const char *line;
  } const cases[] = {
      {"N \"ns\" ", "N \"ns\" I!1 !1-1 6-1 "},
      {"V \"v\" ", "V \"v\" G I!2 O!1 T!3 !1-1 6-1 .4 0x4 "},
      {"T \"B\" ", "T \"B\" KS I!4 !2-1 0x8 FM!5 VM!7 "},
      {"F \"vf\" - I!5 ", "F \"vf\" - I!5 O!4 T!6 #5-1 !5,5-1-1 ?2-1 ACC1 VIR1 "},
      {"T \"D\" ", "T \"D\" KC I!8 !3-1 0x14 FM!9 FM!10 VM!12 VM!11 SC5:!4 "},
      {"F \"pv\" ", "F \"pv\" - I!10 O!8 T!6 ?3-1 ACC1 VIR2 "},
      {"V \"d\" ", "V \"d\" - I!11 O!8 T!3 !4-1 .4 0x4 BO0 BIS3 ACC2 "},
      {"V \"s\" ", "V \"s\" - I!12 O!8 T!3 ?4-1 .4 0x4 ACC3 "},
  };
  for (const auto &c : cases)
    EXPECT_EQ(entity_line(text, c.start), c.line) << text;
}

} // namespace

namespace {

// With several processing elements each routine and static variable lists its pmodule (0 for
// the common module); parameters and automatic variables list none.
TEST(IdeProcessingElements, ListThePmoduleOfRoutinesAndStaticVariables) {
  a_scratch_folder dir;
  write_file_text(dir.file("t.c"), "int common_v;\n#pragma pmodule pm2\nint v2;\n"
                                   "void f(int a) { int loc = a; static int st; st = loc; v2 = st; }\n");
  a_front_end_run run =
      run_front_end(dir, "--cpu=qk500 --multi_level=1 --no_code_gen -m --desk_bay_info=t.ide t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.ide"));
  struct {
    const char *start;
    const char *line;
  } const cases[] = {
      {"V \"common_v\" ", "V \"common_v\" G I!1 T!2 !1-1 .4 0x4 @PE@0 "},
      {"V \"v2\" ", "V \"v2\" G I!3 T!2 !3-1 #4-1 .4 0x4 @PE@2 "},
      {"F \"f\" ", "F \"f\" - I!4 T!5 #4-1 !4,4-1-1 P!7 @PE@2 "},
      {"V \"a\" ", "V \"a\" - I!7 O!4 T!2 ?4-1 4-1 .4 0x4 "},
      {"V \"loc\" ", "V \"loc\" - I!8 O!4 T!2 !4-1 #4-1 4-1 .4 0x4 "},
      {"V \"st\" ", "V \"st\" S I!9 O!4 T!2 !4-1 #4-1 4-1 .4 0x4 @PE@2 "},
  };
  for (const auto &c : cases)
    EXPECT_EQ(entity_line(text, c.start), c.line) << text;
}

} // namespace
