// Classes whose definitions nothing uses are written as declarations at the end of the unit:
// every use that needs a complete class keeps its definition, so the programs run as gcc's
// (or g++'s) builds through bitcode and through C text, and a struct only pointed to is a
// tag declaration in the C text.
#include <gtest/gtest.h>

#include <string>

#include "fe_run.h"

namespace {

// Structures reached only through pointers, each by another kind of use that needs the
// complete type: members, arithmetic, increments, subscripts, differences, copies, bit
// fields, offsetof through a null pointer, pointers to arrays and to pointers.
const char *const class_pointer_uses_program =
    "int printf(const char *, ...);\n"
    "#define offsetof(T, m) ((unsigned long)&((T *)0)->m)\n"
    "struct In { int x, y; };\n"
    "struct Out { int k; struct In in; };\n"
    "struct P1 { int a, b; };\n"
    "struct P2 { int a; int c[2]; };\n"
    "struct P3 { int c, w; };\n"
    "struct P4 { int a[3]; };\n"
    "struct P5 { int x; };\n"
    "struct P6 { int p, q; };\n"
    "struct P7 { int z[2]; };\n"
    "struct P8 { int t, u; };\n"
    "struct P9 { unsigned b : 3; unsigned c : 5; };\n"
    "struct P10 { int m[3]; };\n"
    "struct P11 { int n; };\n"
    "struct P12 { int o, o2; };\n"
    "struct P13 { int p; };\n"
    "struct P14 { int e[4]; };\n"
    "struct P15 { int g, h; };\n"
    "struct P16 { int i; };\n"
    "struct P17 { int a[6]; };\n"
    "struct P18 { int a[7]; };\n"
    "typedef struct P19 { int j, k; } P19_t;\n"
    "static int pool[64];\n"
    "static int member(void *v) { struct P1 *q = v; return q->b; }\n"
    "static int add(void *v) { struct P2 *q = v; return (int)((q + 1) - q) * 100 + (int)sizeof *q "
    "+ (q + 1)->a; }\n"
    "static int incr(void *v) { struct P3 *q = v, *s = q; s++; return s->c; }\n"
    "static int decr(void *v) { struct P3 *q = v; q += 2; q--; return q->w; }\n"
    "static int subscript(void *v) { struct P4 *p = v; return p[1].a[2]; }\n"
    "static int via_cast(void *v) { return ((struct P5 *)v)->x; }\n"
    "static int member_of_member(void *v) { struct Out *p = v; return p->in.y; }\n"
    "static int offset(void) { return (int)offsetof(struct P6, q); }\n"
    "static int array_pointer(void *v) { struct P7 (*pa)[2] = v; return (*pa)[1].z[1]; }\n"
    "static int copy(void *d, void *s) { *(struct P8 *)d = *(struct P8 *)s; return ((struct P8 "
    "*)d)->u; }\n"
    "static int bits(void *v) { struct P9 *p = v; p->c = 9; return p->c; }\n"
    "static int difference(void *a) { struct P10 *p = a; return (int)((p + 2) - p); }\n"
    "static int pre_increment(void *v) { struct P11 *p = v; return (++p)->n; }\n"
    "static int add_assign(void *v) { struct P12 *p = v; p += 1; return p->o2; }\n"
    "static int value(void *v) { struct P13 x = *(struct P13 *)v; return x.p; }\n"
    "static int pointer_pointer(void *v) { struct P14 *arr[1]; struct P14 **pp = arr; arr[0] = v; "
    "return (*pp)[1].e[3]; }\n"
    "static int conditional(void *v, int c) { struct P15 *p = v, *q = (struct P15 *)v + 1; return "
    "(c ? p : q)->h; }\n"
    "static int comma(void *v) { struct P16 *p = v; return (p++, p->i); }\n"
    "static long bytes(void *v) { struct P17 *q = v; return (char *)&q[2] - (char *)q; }\n"
    "static long pointer_difference(void *v, void *w) { return (struct P18 *)w - (struct P18 *)v; "
    "}\n"
    "static int typedef_name(void *v) { P19_t *p = v; return p[1].k; }\n"
    "int main(void) {\n"
    "  int i;\n"
    "  for (i = 0; i < 64; i++)\n"
    "    pool[i] = i;\n"
    "  printf(\"%d %d %d %d %d %d %d %d %d\\n\", member(pool), add(pool), incr(pool), decr(pool), "
    "subscript(pool),\n"
    "         via_cast(pool + 3), member_of_member(pool), offset(), array_pointer(pool));\n"
    "  printf(\"%d %d %d %d %d %d %d\\n\", copy(pool + 10, pool + 20), bits(pool + 30), "
    "difference(pool),\n"
    "         pre_increment(pool), add_assign(pool), value(pool + 5), pointer_pointer(pool));\n"
    "  printf(\"%d %d %d %ld %ld %d\\n\", conditional(pool, 1), conditional(pool, 0), comma(pool), "
    "bytes(pool),\n"
    "         pointer_difference(pool, pool + 56), typedef_name(pool));\n"
    "  return 0;\n"
    "}\n";

// Structures used as objects: parameters and results by value, arrays, members of members,
// unions, initializers, and a structure never defined beside one only pointed to.
const char *const class_object_uses_program =
    "int printf(const char *, ...);\n"
    "struct Pair { int a, b; };\n"
    "struct Wide { long long w; char c; };\n"
    "union Word { int i; unsigned char b[4]; };\n"
    "struct Inner { short x, y; };\n"
    "struct Outer { int k; struct Inner in[2]; };\n"
    "struct Opaque;\n"
    "struct Unused { double d; };\n"
    "struct Unused *never;\n"
    "extern struct Opaque *handle(void);\n"
    "static struct Pair make(int a, int b) { struct Pair p; p.a = a; p.b = b; return p; }\n"
    "static int sum(struct Pair p) { return p.a + p.b; }\n"
    "static struct Wide table[3] = {{1, 'a'}, {2, 'b'}, {3, 'c'}};\n"
    "static int first_byte(union Word w) { return w.b[0]; }\n"
    "static struct Outer nest = {1, {{2, 3}, {4, 5}}};\n"
    "int main(void) {\n"
    "  union Word w;\n"
    "  w.i = 0x01020304;\n"
    "  printf(\"%d %lld %c %d %d %d\\n\", sum(make(3, 4)), table[2].w, table[1].c, first_byte(w),\n"
    "         nest.in[1].y, (int)sizeof(struct Outer));\n"
    "  return never != 0;\n"
    "}\n";

// One C program that is built and run by the reference compiler and by both routes of the front
// end. It states no expected output, since the reference run supplies it.
struct a_class_use_program {
  // Put at the head of each failure message, because the loop that runs the programs gives no
  // other sign of which one failed.
  const char *what;
  // A whole C program, main included. It has to print the values it computes, as a wrong layout
  // shows only in the output or the exit status.
  const char *source;
};

// A new row is picked up by the loop in the run test without further changes. The values should
// depend on the layout: add(pool) gives 1 * 100 + 12 + 3 = 115, where 12 is the size of P2 with
// 4-byte ints and 3 is pool[3], the first int of the second P2.
const a_class_use_program class_use_programs[] = {
    {"pointer uses", class_pointer_uses_program},
    {"object uses", class_object_uses_program},
};

// Runs a conformance script on dir's p.c: its standard output, the exit status in *status.
std::string run_class_use_script(const a_scratch_folder &dir, const std::string &script,
                                 const std::string &words, const std::string &tag, int *status) {
  // The words go in without quotes, so the shell splits them into separate arguments and an empty
  // string adds none. The paths are quoted and stay whole. The tag names the script's last
  // argument and the .out and .err files, so runs that share a folder need different tags.
  std::string cmd = "'" + std::string(QK_SOURCE_DIR) + "/conformance/" + script + "' " + words +
                    " '" + qk_bin_dir() + "' '" + dir.file("p.c") + "' '" + dir.file(tag) + "' >'" +
                    dir.file(tag + ".out") + "' 2>'" + dir.file(tag + ".err") + "'";
  // std::system returns a wait status, not an exit code, so the code has to be taken out of it. A
  // shell that did not exit normally gives -1, which no exit code can equal.
  int raw = std::system(cmd.c_str());
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Only standard output is returned. What the script wrote to standard error stays in the .err
  // file, where the caller reads it for its failure messages.
  return read_file_text(dir.file(tag + ".out"));
}

// The shell joins the two lookups with &&, so the status is 0 only when both tools are found. One
// missing tool is enough to skip the test.
bool class_use_run_tools_installed() {
  return std::system("command -v llc-14 >/dev/null 2>&1 && command -v qemu-i386 >/dev/null 2>&1") ==
         0;
}

// The gcc build sets the expected output and exit status, and the bitcode route and the C text
// route are then each held against them. A class wrongly reduced to a declaration would make a
// route fail to build or compute with a wrong size or offset.
TEST(ClassDeclarationRuns, StructsUsedThroughPointersRunAsGccBuildsOnBothRoutes) {
  // GTEST_SKIP returns from the test body, so nothing below runs without the tools.
  if (!class_use_run_tools_installed())
    GTEST_SKIP() << "llc-14 or qemu-i386 missing";
  for (const a_class_use_program &p : class_use_programs) {
    // Each program gets its own folder, because the file names p.c, ref, bc and ct are the same in
    // every pass of the loop.
    a_scratch_folder dir;
    write_file_text(dir.file("p.c"), p.source);
    int expected_status = 0, status = 0;
    // The same script serves the reference and the bitcode route; the --reference word makes the
    // difference. This run must come first, as both comparisons below use its result.
    std::string expected =
        run_class_use_script(dir, "compile_and_run.sh", "--reference", "ref", &expected_status);
    // Any text in ref.err ends the test here. Without this stop, a reference build that failed and
    // printed nothing could match a route that failed in the same way.
    ASSERT_EQ(read_file_text(dir.file("ref.err")), "") << p.what << ": gcc's build failed";
    std::string bitcode = run_class_use_script(dir, "compile_and_run.sh", "", "bc", &status);
    // These checks are EXPECT and not ASSERT, so a failure on the bitcode route still lets the C
    // text route run and report.
    EXPECT_EQ(bitcode, expected) << p.what << " (bitcode)\n" << read_file_text(dir.file("bc.err"));
    // The status is compared apart from the output, since a program can print the right lines and
    // still end badly.
    EXPECT_EQ(status, expected_status) << p.what << " (bitcode)";
    std::string text = run_class_use_script(dir, "ctext_run.sh", "", "ct", &status);
    EXPECT_EQ(text, expected) << p.what << " (C text)\n" << read_file_text(dir.file("ct.err"));
    EXPECT_EQ(status, expected_status) << p.what << " (C text)";
  }
}

// Whether the text declares the tag and whether it defines it.
bool declares_tag(const std::string &text, const std::string &tag) {
  // The semicolon must follow the tag directly. "struct Hidden;" matches, while "struct Hidden
  // *keep;" does not, so a mere use of the tag is not taken for its declaration.
  return text.find(tag + ";") != std::string::npos;
}
bool defines_tag(const std::string &text, const std::string &tag) {
  // This is a plain text match that depends on the writer putting one space and the brace after
  // the tag. The tests therefore also expect a match for classes that stay defined, which shows
  // that a missing match for the others means something.
  return text.find(tag + " {") != std::string::npos;
}

// One unit holds a class for each outcome, and its C text, its bitcode and its C text with removal
// turned off are checked in turn.
TEST(ClassDeclarationText, StructsOnlyPointedToAreDeclarationsAndOnesUsedAsObjectsDefinitions) {
  a_scratch_folder dir;
  // Hidden is named only by the pointer keep, and Link only by a member of Shown. Shown has an
  // object. Reached has no object, but f subscripts a pointer to it, which needs its size.
  write_file_text(dir.file("t.c"), "struct Hidden { int a; double b; };\n"
                                   "struct Link { int a; };\n"
                                   "struct Shown { int a; struct Link *link; };\n"
                                   "struct Reached { int a, b; };\n"
                                   "struct Hidden *keep;\n"
                                   "struct Shown object;\n"
                                   "int f(struct Reached *r) { return r[1].b; }\n"
                                   "int g(void) { return object.link != 0; }\n");
  a_front_end_run run = run_front_end(dir, "-m --c99 --cpu=qk500 --gen_c_file_name t.int.c t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.int.c"));
  EXPECT_TRUE(declares_tag(text, "struct Hidden")) << text;
  EXPECT_FALSE(defines_tag(text, "struct Hidden")) << text;
  // The variable must survive with its pointer type, although the struct it points to has lost its
  // members.
  EXPECT_NE(text.find("struct Hidden *keep;"), std::string::npos) << text;
  EXPECT_TRUE(defines_tag(text, "struct Shown")) << text;
  EXPECT_TRUE(declares_tag(text, "struct Link")) << text; // a member that points to it is read
  // The function g compares the link member with null. A comparison passes the pointer's value on
  // without reaching the object, so it does not call for the definition of Link.
  EXPECT_FALSE(defines_tag(text, "struct Link")) << text;
  // With 4-byte ints r[1].b lies 8 + 4 = 12 bytes past r, which can't be worked out from a
  // declaration. The subscript alone has to keep the definition.
  EXPECT_TRUE(defines_tag(text, "struct Reached")) << text;
  // The bitcode lays it out as it lays out a struct the source only declares.
  run = run_front_end(
      dir, "-n --cif -m --c99 --cpu=qk500 --init_data t.int --blk t.blk --filename t.fnm "
           "--src_full_path t.c --obj_full_path t.obj -o t.bc t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The bitcode is dumped as text, so that the struct types can be searched for like the C text
  // above.
  std::string cmd =
      "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" + dir.file("t.ll") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string ir = read_file_text(dir.file("t.ll"));
  // The int and the double of Hidden must be gone from the type: a single i8 stands in their
  // place.
  EXPECT_NE(ir.find("%struct.Hidden = type { i8 }"), std::string::npos) << ir;
  // A kept struct shows its real members, and the pointer to Link still names that struct's type.
  EXPECT_NE(ir.find("%struct.Shown = type { i32, %struct.Link* }"), std::string::npos) << ir;
  // Without the removal of unneeded entities every definition stays.
  run = run_front_end(
      dir, "-m --c99 --cpu=qk500 --no_remove_unneeded_entities --gen_c_file_name t.int.c t.c");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The second C text run writes to the same file name, so the text has to be read again before it
  // is checked.
  text = read_file_text(dir.file("t.int.c"));
  // Hidden and Link were only declared in the first run. Their definitions here show that the
  // removal took them out, and not some other limit of the C text.
  EXPECT_TRUE(defines_tag(text, "struct Hidden")) << text;
  EXPECT_TRUE(defines_tag(text, "struct Link")) << text;
}

// C++: classes reached through pointers (members, arithmetic, differences), a member class
// nothing uses, a class only pointed to that befriends a class which stays defined.
const char *const class_use_cxx_program =
    "extern \"C\" int printf(const char *, ...);\n"
    "struct Pal;\n"
    "class Secret { int hidden; friend struct Pal; public: int open; };\n"
    "struct Pal { int peek(Secret *s) { return s != 0; } int v; };\n"
    "struct Box {\n"
    "  struct Unused { int z; double w; };\n"
    "  struct Used { int y; };\n"
    "  struct Link { int z; };\n"
    "  Used u;\n"
    "  Link *link;\n"
    "  int v;\n"
    "};\n"
    "struct Node { int key; Node *next; };\n"
    "struct Cell { int a, b; };\n"
    "struct Base { int b; };\n"
    "struct Derived : Base { int d; };\n"
    "static int step(void *v) { Cell *c = static_cast<Cell *>(v); return (c + 1)->b + c[2].a; }\n"
    "static long span(void *v, void *w) { return static_cast<Node *>(w) - static_cast<Node *>(v); "
    "}\n"
    "static int base_of(void *v) { Base *b = static_cast<Derived *>(v); return b->b; }\n"
    "Secret *nobody;\n"
    "int pool[32];\n"
    "int main() {\n"
    "  Box b;\n"
    "  b.u.y = 3;\n"
    "  b.v = 4;\n"
    "  b.link = 0;\n"
    "  Pal p;\n"
    "  p.v = 5;\n"
    "  for (int i = 0; i < 32; ++i) pool[i] = i;\n"
    "  printf(\"%d %d %d %d %ld %d %d\\n\", b.u.y, b.v, p.peek(nobody), step(pool), span(pool, "
    "pool + 8), p.v,\n"
    "         base_of(pool + 4));\n"
    "  return 0;\n"
    "}\n";

// Being a member of a kept class, or befriending one, must not keep a definition by itself. The
// classes are told apart in the C text by their external names.
TEST(ClassDeclarationText,
     CxxClassesOnlyPointedToAreDeclarationsAlsoAsMembersOrFriendsOfKeptClasses) {
  a_scratch_folder dir;
  // Box is kept by the object box and Pal<int> by the object pal. Link, Secret and Owner are
  // reached through pointers that main only compares with null, while Secret befriends Box and
  // Owner befriends the template of Pal.
  write_file_text(dir.file("t.cpp"),
                  "struct Box { struct Link { int z; double w; }; struct Used { int y; };\n"
                  "  Link *link; Used used; };\n"
                  "class Secret { int hidden; friend struct Box; };\n"
                  "struct Owner { template <class U> friend struct Pal; int x; };\n"
                  "template <class U> struct Pal { int v; };\n"
                  "Box box;\n"
                  "Secret *nobody;\n"
                  "Owner *owner;\n"
                  "Pal<int> pal;\n"
                  "int main() { return box.link != 0 || nobody != 0 || owner != 0 || pal.v; }\n");
  a_front_end_run run = run_front_end(dir, "--cpu=qk500 --gen_c_file_name t.int.c t.cpp");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file_text(dir.file("t.int.c"));
  // In the external name, Q2 announces two components and each has its length in front: 3 for Box,
  // 4 for Link.
  EXPECT_TRUE(declares_tag(text, "struct __Q2_3Box4Link")) << text;
  EXPECT_FALSE(defines_tag(text, "struct __Q2_3Box4Link")) << text;
  // Box holds a Used by value, so the layout of Box needs this definition, unlike that of Link.
  EXPECT_TRUE(defines_tag(text, "struct __Q2_3Box4Used")) << text;
  EXPECT_TRUE(defines_tag(text, "struct Box")) << text;
  EXPECT_TRUE(declares_tag(text, "struct Secret")) << text;
  EXPECT_FALSE(defines_tag(text, "struct Secret")) << text;
  // A class that befriends the instances of a class template leaves the instance's list too.
  EXPECT_TRUE(declares_tag(text, "struct Owner")) << text;
  EXPECT_FALSE(defines_tag(text, "struct Owner")) << text;
  // The object pal needs its class complete, so the instance stays defined although Owner, which
  // befriends it, does not.
  EXPECT_TRUE(defines_tag(text, "struct Pal__tm__2_i")) << text;
}

// One C++ program is checked as bitcode, as C text and as C text with exceptions enabled, each
// against the g++ build.
TEST(ClassDeclarationRuns, CxxClassesUsedThroughPointersRunAsGppBuildsOnBothRoutes) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The printed values depend on class sizes. With 4-byte ints, step(pool) adds pool[3] and
  // pool[4] and gives 7. With 4-byte pointers as well, span covers 32 bytes of 8-byte nodes and
  // gives 4.
  expect_cpp_program_runs_as_gpp(class_use_cxx_program, "", "bitcode");
  expect_cpp_c_text_runs_as_gpp(class_use_cxx_program, "", "C text");
  expect_cpp_c_text_runs_as_gpp(class_use_cxx_program, " --exceptions", "C text with exceptions");
}

} // namespace
