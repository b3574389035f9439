// Routines whose local entities move to the file scope: a static initialized at run time by
// more than a constant, or a local class with member functions, makes the routine's local
// types and statics file-scope entities named after their scope and routine
// ("once__L1__f__Fv", "P__L1__g__Fv"). Checked in the bitcode and the C text, in the debug
// information a debugger reads, and by running programs as g++ builds them (statics still
// initialized at their first pass, in recursive and repeated calls).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fe_run.h"

namespace {

// Asks the shell's "command -v" through std::system, whose result is 0 when the tool is found.
// Both output streams are discarded, so a missing tool leaves no text in the test log. The name
// goes into the command unquoted, so it has to be one plain shell word.
bool tool_installed(const char *tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The unit's bitcode as text (qkbcdump) and its C text.
struct a_unit_text {
  // An empty bitcode or c_text means that the step producing it failed. The messages are the error
  // output of both front end runs joined together, so a caller that wants a silent compile can
  // check one string.
  std::string bitcode, c_text, messages;
};

// Runs the front end twice on the same t.cpp, once for bitcode and once for C text. A failure is
// not reported here: it shows as an empty text or as messages, which the caller has to check
// before searching the texts.
a_unit_text unit_texts(const a_scratch_folder &dir, const std::string &source) {
  write_file_text(dir.file("t.cpp"), source);
  a_unit_text texts;
  a_front_end_run run = run_front_end(dir, "-n --cif --little_endian --cpu=qk500 --init_data t.int --blk t.blk "
                                           "--src_full_path t.cpp --obj_full_path t.obj -o t.bc t.cpp");
  // Saved now because the same run variable is overwritten by the second run below.
  texts.messages = run.err;
  // The dump's own error output goes into t.ll as well. That file is read back only after the dump
  // has exited with 0, so an error text is not taken for bitcode.
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") + "' >'" + dir.file("t.ll") + "' 2>&1";
  // The order of the two conditions matters: the dump is started only if the front end succeeded.
  if (run.exit_code == 0 && std::system(cmd.c_str()) == 0)
    texts.bitcode = read_file_text(dir.file("t.ll"));
  // This run happens even if the first one failed, so the messages cover both forms of output.
  run = run_front_end(dir, "--little_endian --cpu=qk500 --gen_c_file_name t.int.c t.cpp");
  texts.messages += run.err;
  if (run.exit_code == 0)
    texts.c_text = read_file_text(dir.file("t.int.c"));
  return texts;
}

// One source and the substrings its output must and must not hold. Each substring is searched on
// its own: two entries of one list are not required to stand on the same line or in the order
// given.
struct a_promotion_case {
  const char *what;
  const char *source;
  // The entries of nowhere must be missing from the bitcode and from the C text alike. An empty
  // list, as in the case of nested blocks, checks nothing.
  std::vector<const char *> in_bitcode, in_c_text, nowhere;
};

// Put in front of each source of the table. A call to it is no constant expression, so a static
// initialized by it has to be set at run time. It needs no body, since these units are compiled
// and dumped but not linked.
const char *const seed = "int seed();\n";

// The number after "__L" is that of the scope: in h, the body has 1, the block of the if 2 and the
// block after it 3. Lengths in mangled names count the promoted name: "P__L1__g__Fv" has 12
// characters, hence "get__12P__L1__g__FvCFv". A forbidden "once." does not match
// "once__L1__f__Fv.", where an underscore follows "once". The last case is the counterpart: its
// class has no member function and its static a constant initializer, so the promoted spellings
// are the forbidden ones.
const a_promotion_case promotion_cases[] = {
    {"a static initialized by a call becomes an internal file-scope static under its promoted name",
     "int f() { static int once = seed(); return once; }\n",
     {"@once__L1__f__Fv.", "= internal global i32 0, section \"B,"},
     {"static int once__L1__f__Fv;", "once__L1__f__Fv = (seed__Fv());"},
     {"once.", "__once"}},
    {"a local class with a member function: the class and the routine's constant-initialized static",
     "int g() { struct P { int x; int get() const { return x; } }; static P p = {3}; return p.get(); }\n",
     {"%struct.P__L1__g__Fv = type { i32 }", "@p__L1__g__Fv.", "= internal global %struct.P__L1__g__Fv { i32 3 }",
      "@get__12P__L1__g__FvCFv."},
     {"struct P__L1__g__Fv { int x;};", "static struct P__L1__g__Fv p__L1__g__Fv = {3};"},
     {"struct..", "P__g__Fv__L"}},
    {"statics of nested blocks take the numbers of their scopes, depth first",
     "int h(int k) {\n"
     "  static int a = seed();\n"
     "  if (k) { static int b = seed(); return b + a; }\n"
     "  { static int c = seed(); return c + a; }\n"
     "}\n",
     {"@a__L1__h__Fi.", "@b__L2__h__Fi.", "@c__L3__h__Fi."},
     {"static int a__L1__h__Fi;", "static int b__L2__h__Fi;", "static int c__L3__h__Fi;"},
     {}},
    {"enumerations and typedefs of the routine move with its classes, enumerators renamed alike",
     "int e() { struct Q { int v; Q() : v(1) {} }; enum Color { red = 5, green }; typedef int Int;\n"
     "  static Q q; Int v = green; return v + q.v; }\n",
     {"%struct.Q__L1__e__Fv = type { i32 }", "@q__L1__e__Fv."},
     {"enum Color__L1__e__Fv { red__L1__e__Fv = 5, green__L1__e__Fv};", "typedef int Int__L1__e__Fv;"},
     {"Color__e__Fv__L", "Int__e__Fv__L", "_red"}},
    {"the types of a local class are named by their qualifier, an unnamed enumeration's enumerators by the routine",
     "int n(int k) { struct O { struct In { int m; In() : m(4) {} }; In in; }; enum { low = 3 };\n"
     "  static O o; return o.in.m + low + k; }\n",
     {"%struct.__Q2_12O__L1__n__Fi2In = type { i32 }", "%struct.O__L1__n__Fi = type { %struct.__Q2_12O__L1__n__Fi2In }"},
     {"struct __Q2_12O__L1__n__Fi2In { int m;};", "low__L1__n__Fi = 3"},
     {"struct In", "%struct.In", "_low"}},
    {"a const static initialized at run time is written by the routine: not in constant memory",
     "int c() { static const int k = seed(); return k; }\n",
     {"@k__L1__c__Fv.", "= internal global i32 0, section \"B,"},
     {"static int k__L1__c__Fv;"},
     {"const int k__L1__c__Fv"}},
    {"a routine with constant statics and plain structures alone keeps them local",
     "int plain() { struct S { int v; }; static int n = 4; S s = { n }; return s.v; }\n",
     {".plain__Fv = internal global i32 4"},
     {"struct S__plain__Fv__L", "_n = 4;"},
     {"n__L1__plain__Fv", "S__L1__plain__Fv"}},
};

TEST(CxxPromotedEntities, LocalEntitiesOfPromotedRoutinesTakeFileScopeNames) {
  for (const a_promotion_case &c : promotion_cases) {
    // A new folder for each case, so that a t.ll or t.int.c of an earlier case cannot be read by
    // mistake.
    a_scratch_folder dir;
    a_unit_text texts = unit_texts(dir, std::string(seed) + c.source);
    // Any message fails the case, a warning included. These assertions leave the whole test, so
    // the cases after a failing one are not run.
    ASSERT_EQ(texts.messages, "") << c.what;
    // Needed for the nowhere list too: a search in an empty text finds nothing, and the checks for
    // absent names would pass without having tested anything.
    ASSERT_NE(texts.bitcode, "") << c.what;
    ASSERT_NE(texts.c_text, "") << c.what;
    for (const char *text : c.in_bitcode)
      EXPECT_NE(texts.bitcode.find(text), std::string::npos) << c.what << ": " << text << "\n" << texts.bitcode;
    for (const char *text : c.in_c_text)
      EXPECT_NE(texts.c_text.find(text), std::string::npos) << c.what << ": " << text << "\n" << texts.c_text;
    for (const char *text : c.nowhere) {
      EXPECT_EQ(texts.bitcode.find(text), std::string::npos) << c.what << ": " << text << "\n" << texts.bitcode;
      EXPECT_EQ(texts.c_text.find(text), std::string::npos) << c.what << ": " << text << "\n" << texts.c_text;
    }
  }
}

// The statics of an inline routine of external linkage stay one object of the program
// (linkonce, shared guard) when the routine's entities move to the file scope.
TEST(CxxPromotedEntities, StaticsOfAPromotedInlineRoutineStayShared) {
  // The function use gives the inline routine a caller in this unit. Of its statics, g needs its
  // constructor run and base needs a call, so both are initialized at run time.
  a_scratch_folder dir;
  a_unit_text texts = unit_texts(dir, std::string(seed) +
                                          "inline int shared() { struct G { int k; G() : k(2) {} }; static G g;\n"
                                          "  static int base = seed(); return base + g.k; }\n"
                                          "int use() { return shared(); }\n");
  ASSERT_EQ(texts.messages, "");
  // The names are matched up to " = ", so no suffix may follow the routine's signature, unlike the
  // "." after the internal statics of the table above. The linker merges linkonce objects by name,
  // so the name must be the same in each unit. The guard has to be merged along with the object:
  // with a guard per unit, each unit could initialize the one shared object again.
  for (const char *text : {"@base__L1__shared__Fv = linkonce global i32 0", "@g__L1__shared__Fv = linkonce global",
                           "@__LSG__base__L1__shared__Fv = linkonce global"})
    EXPECT_NE(texts.bitcode.find(text), std::string::npos) << text << "\n" << texts.bitcode;
}

// A static routine that an exported template names is made external for the units that
// instantiate the template: its promoted statics are external too.
TEST(CxxPromotedEntities, StaticsOfARoutineMadeExternalAreExternal) {
  // Builds its own command instead of calling unit_texts, because the unit is compiled with
  // --export and --instantiate=used and works in a subfolder.
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("tdir/lib.cpp"), "int seed() { return 5; }\n"
                                            "static int helper() { static int calls = seed(); return ++calls; }\n"
                                            "int lib_calls() { return helper(); }\n"
                                            "export template <class T> T scale(T v) { return v * helper(); }\n");
  // The parts are joined by "&&", so the dump runs only after a successful compile, and a failure
  // of either gives a nonzero result.
  std::string cmd = "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
                    "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk --filename l.fnm "
                    "--obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export --instantiate=used lib.cpp "
                    ">l.err 2>&1 && '" + qk_bin_dir() + "/qkbcdump' l.bc >l.ll 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("tdir/l.err"));
  std::string text = read_file_text(dir.file("tdir/l.ll"));
  // The leading newline ties the match to a definition at the start of a line; a use inside an
  // instruction does not match. The searched text stops after "__Fv__", so whatever ends the name
  // is left open.
  size_t at = text.find("\n@calls__L1____STF__helper__Fv__");
  ASSERT_NE(at, std::string::npos) << text;
  // Cuts out the line without its newlines: with at 100 and the next newline at 160, it takes the
  // 59 characters from 101 to 159. If no newline follows, the length is huge and substr stops at
  // the end of the text.
  std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
  // The space and equals sign directly before "global" matter: "= internal global" or "= linkonce
  // global" would not match.
  EXPECT_NE(line.find(" = global i32 0"), std::string::npos) << line;
}

// Statics initialized at their first pass (not at program start), in recursive and repeated
// calls, const ones among them; objects with destructors destroyed at exit in reverse order.
const char *const first_pass_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "int trace(const char *what, int v) { printf(\"init %s %d\\n\", what, v); return v; }\n"
    "struct Counter {\n"
    "  int n;\n"
    "  Counter(int k) : n(k) { printf(\"Counter %d\\n\", n); }\n"
    "  ~Counter() { printf(\"~Counter %d\\n\", n); }\n"
    "};\n"
    "int first_pass(int k) {\n"
    "  static int once = trace(\"once\", k * 10);\n"
    "  static const int fixed = trace(\"fixed\", k + 1);\n"
    "  static int plain = 7;\n"
    "  static int *where = &plain;\n"
    "  return once + fixed + (*where)++;\n"
    "}\n"
    "int depth(int d) {\n"
    "  static int level = trace(\"level\", d);\n"
    "  if (d > 0) return depth(d - 1) + level;\n"
    "  return level;\n"
    "}\n"
    "int objects(int k) {\n"
    "  static Counter c(k);\n"
    "  { static Counter inner(k + 100); inner.n++; }\n"
    "  return ++c.n;\n"
    "}\n"
    "int main() {\n"
    "  printf(\"main\\n\");\n"
    "  int a = first_pass(1);\n"
    "  int b = first_pass(2);\n"
    "  printf(\"%d %d\\n\", a, b);\n"
    "  printf(\"%d\\n\", depth(3));\n"
    "  printf(\"%d\\n\", depth(1));\n"
    "  int o1 = objects(1);\n"
    "  int o2 = objects(2);\n"
    "  printf(\"%d %d\\n\", o1, o2);\n"
    "  return 0;\n"
    "}\n";

// Local classes of one name in several routines (virtual functions, a static in a member
// function), an enumeration and a typedef of a class, an inline routine whose local class has
// a static of its own, and a function template's local class and statics, one per instance.
const char *const local_types_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "int trace(const char *what, int v) { printf(\"init %s %d\\n\", what, v); return v; }\n"
    "int shapes(int which) {\n"
    "  struct Shape { virtual int area() const { return 1; } virtual ~Shape() {} };\n"
    "  struct Sq : Shape { int s; Sq(int x) : s(x) {} int area() const { return s * s; } };\n"
    "  static Sq big(which + 2);\n"
    "  Shape plain;\n"
    "  const Shape &s = which ? static_cast<const Shape &>(big) : plain;\n"
    "  return s.area();\n"
    "}\n"
    "int other_shapes() {\n"
    "  struct Sq { int s; Sq() : s(5) {} int area() const { static int asked = 0; return s * s + ++asked; } };\n"
    "  static Sq sq;\n"
    "  enum Kind { one = 1, two };\n"
    "  typedef Sq Alias;\n"
    "  Alias a;\n"
    "  return sq.area() + a.area() + two;\n"
    "}\n"
    "inline int shared_inline() {\n"
    "  struct Gen { static int next() { static int serial = trace(\"serial\", 50); return ++serial; } };\n"
    "  static int base = trace(\"base\", 3);\n"
    "  return base + Gen::next();\n"
    "}\n"
    "template <class T> T summed(T v) {\n"
    "  struct Acc { T total; Acc() : total(0) {} void add(T x) { total += x; } };\n"
    "  static Acc acc;\n"
    "  static T start = (T)trace(\"start\", 1);\n"
    "  acc.add(v);\n"
    "  return acc.total + start;\n"
    "}\n"
    "int main() {\n"
    "  int s0 = shapes(0);\n"
    "  int s1 = shapes(1);\n"
    "  int s2 = shapes(2);\n"
    "  printf(\"%d %d %d\\n\", s0, s1, s2);\n"
    "  int t1 = other_shapes();\n"
    "  int t2 = other_shapes();\n"
    "  printf(\"%d %d\\n\", t1, t2);\n"
    "  int i1 = shared_inline();\n"
    "  int i2 = shared_inline();\n"
    "  printf(\"%d %d\\n\", i1, i2);\n"
    "  int u1 = summed(4);\n"
    "  int u2 = summed(5);\n"
    "  double d1 = summed(0.5);\n"
    "  printf(\"%d %d %g\\n\", u1, u2, d1);\n"
    "  return 0;\n"
    "}\n";

// Promoted statics of every kind of statement (a loop, switch clauses, a try block and its
// handler), of a constructor and a destructor, an array of objects, and a static that the
// member functions of a local class read.
const char *const statements_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "int trace(const char *what, int v) { printf(\"init %s %d\\n\", what, v); return v; }\n"
    "struct Item {\n"
    "  int v;\n"
    "  Item(int k) : v(k) { printf(\"Item %d\\n\", v); }\n"
    "  ~Item() { printf(\"~Item %d\\n\", v); }\n"
    "};\n"
    "struct Holder {\n"
    "  int id;\n"
    "  Holder(int k) : id(k) { static int made = trace(\"made\", k); id += made; }\n"
    "  ~Holder() { static int gone = trace(\"gone\", id); printf(\"~Holder %d %d\\n\", id, gone); }\n"
    "};\n"
    "int in_statements(int k) {\n"
    "  int sum = 0;\n"
    "  for (int i = 0; i < 3; ++i) { static int step = trace(\"step\", k); sum += step + i; }\n"
    "  switch (k) {\n"
    "  case 1: { static Item one(1); sum += one.v; break; }\n"
    "  default: { static Item other(k); sum += other.v; break; }\n"
    "  }\n"
    "  try {\n"
    "    static int tried = trace(\"tried\", k);\n"
    "    if (k > 1) throw k;\n"
    "    sum += tried;\n"
    "  } catch (int e) {\n"
    "    static int caught = trace(\"caught\", e);\n"
    "    sum += caught;\n"
    "  }\n"
    "  static Item pair[2] = { Item(10 + k), Item(20 + k) };\n"
    "  return sum + pair[0].v + pair[1].v;\n"
    "}\n"
    "int with_local_class(int k) {\n"
    "  static int shared = trace(\"shared\", k);\n"
    "  struct Reader { static int get() { return shared * 2; } int twice(int x) const { return x + get(); } };\n"
    "  Reader r;\n"
    "  return r.twice(k);\n"
    "}\n"
    "int main() {\n"
    "  printf(\"%d\\n\", in_statements(1));\n"
    "  printf(\"%d\\n\", in_statements(2));\n"
    "  printf(\"%d\\n\", with_local_class(3));\n"
    "  printf(\"%d\\n\", with_local_class(4));\n"
    "  { Holder a(1); Holder b(2); printf(\"%d %d\\n\", a.id, b.id); }\n"
    "  return 0;\n"
    "}\n";

// Unnamed local classes and enumerations, a class nested in a local class, in two routines
// alike; an anonymous union, string and wide string statics, a pointer to a local class's
// member function, an array initialized with enumerators and a promoted static.
const char *const shapes_of_locals_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "extern \"C\" int strlen(const char *);\n"
    "int trace(const char *what, int v) { printf(\"init %s %d\\n\", what, v); return v; }\n"
    "int edges(int k) {\n"
    "  struct { int a, b; } pair = { k, k + 1 };\n"
    "  enum { low = 3, high = 9 };\n"
    "  struct Outer { struct In { int m; In() : m(4) {} }; In in; int get() const { return in.m; } };\n"
    "  static Outer outer;\n"
    "  static const char *msg = \"hello\";\n"
    "  static const wchar_t *wide = L\"wide\";\n"
    "  static int once = trace(\"once\", k);\n"
    "  static union { int i; char c[4]; };\n"
    "  i = k;\n"
    "  int (Outer::*getter)() const = &Outer::get;\n"
    "  static int table[3] = { low, high, once };\n"
    "  return pair.a + pair.b + (outer.*getter)() + strlen(msg) + (int)sizeof(wide) + table[1] + table[2] + i + (wide[1] == L'i');\n"
    "}\n"
    "int again(int k) {\n"
    "  struct { int a, b; } pair = { k * 2, k };\n"
    "  enum { low = 30, high = 90 };\n"
    "  struct Outer { struct In { double m; In() : m(1.5) {} }; In in; int get() const { return (int)(in.m * 2); } };\n"
    "  static Outer outer;\n"
    "  static int once = trace(\"again\", k);\n"
    "  return pair.a + pair.b + low + high + outer.get() + once;\n"
    "}\n"
    "int main() {\n"
    "  int a = edges(1);\n"
    "  int b = edges(2);\n"
    "  printf(\"%d %d\\n\", a, b);\n"
    "  int c = again(5);\n"
    "  int d = again(6);\n"
    "  printf(\"%d %d\\n\", c, d);\n"
    "  return 0;\n"
    "}\n";

TEST(CxxPromotedEntityRuns, PromotedStaticsAndLocalClassesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  // The second option string starts with a space, which also separates it from the title in the
  // labels built below.
  for (const char *words : {"", " --exceptions"}) {
    // Expected after "main" are the lines of the initializations and these sums. In first_pass,
    // once is 10, fixed is 2 and plain counts up from 7, giving 19 and then 20. In depth, level is
    // set to 3 by the outermost call before it recurses, so depth(3) is 4 times 3, or 12, and the
    // later depth(1) is 6. At exit the inner counter goes first with 103, then c with 3.
    expect_cpp_program_runs_as_gpp(first_pass_program, words, std::string("first pass") + words);
    // The values show which statics are shared. The first shapes call builds big with 2, so the
    // results are 1, 4 and 4. Both Sq objects of other_shapes count in one asked, giving 55 and
    // then 59. Each instance of summed has its own acc and start: the int one gives 5 and 10, the
    // double one 1.5.
    expect_cpp_program_runs_as_gpp(local_types_program, words, std::string("local types") + words);
    // On i386, where a pointer takes 4 bytes, edges gives 28 and 31: once and table keep the
    // values of the first call, while pair and i follow the argument. The function again has an
    // Outer, low and high of its own and gives 143 and 146, so entities of one name in the two
    // routines must not be mixed up.
    expect_cpp_program_runs_as_gpp(shapes_of_locals_program, words, std::string("shapes of locals") + words);
  }
  // Run only with --exceptions, since the program throws and catches. The first call of
  // in_statements gives 40. The second gives 42: step stays 1, the default clause adds 2, and the
  // throw skips the addition of tried and lets the handler add 2. Holder b dies before a, so gone
  // is set from b's id, 3, and is printed as 3 for both.
  expect_cpp_program_runs_as_gpp(statements_program, " --exceptions", "statements");
}

// The same programs and options as in the test above, taken through the generated C text, so a
// difference in only one of the two outputs shows which route caused it.
TEST(CxxCText, PromotedStaticsAndLocalClassesRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 is not installed";
  for (const char *words : {"", " --exceptions"}) {
    expect_cpp_c_text_runs_as_gpp(first_pass_program, words, std::string("first pass") + words);
    expect_cpp_c_text_runs_as_gpp(local_types_program, words, std::string("local types") + words);
    expect_cpp_c_text_runs_as_gpp(shapes_of_locals_program, words, std::string("shapes of locals") + words);
  }
  expect_cpp_c_text_runs_as_gpp(statements_program, " --exceptions", "statements");
}

// Both reasons for promotion are present: a local class with a member function, and a static
// initialized by a call. The call of seed happens once and gives 10, and hits goes from 1 to 2, so
// the output is "11 12".
const char *const debug_program =
    "extern \"C\" int printf(const char*, ...);\n"
    "int seed() { static int n = 0; return ++n * 10; }\n"
    "int first() {\n"
    "  struct Tally { int hits; int bump() { return ++hits; } };\n"
    "  static Tally tally = {0};\n"
    "  static int once = seed();\n"
    "  return tally.bump() + once;\n"
    "}\n"
    "int main() { int a = first(); int b = first(); printf(\"%d %d\\n\", a, b); return 0; }\n";

// The debug information names promoted entities as declared: the front end's file keeps the
// statics in their routine, the i386 build's DWARF names them and their class as declared,
// with the promoted name as the linkage name, and gdb finds them by those names.
TEST(CxxPromotedEntityRuns, DebugInformationNamesPromotedEntitiesAsDeclared) {
  // The DWARF dump tool is asked for separately, as the run tools checked by the first call do not
  // name it.
  if (!cpp_run_tools_installed() || !tool_installed("llvm-dwarfdump-14"))
    GTEST_SKIP() << "g++-12, LLVM 14, qemu-i386 or llvm-dwarfdump-14 is not installed";
  a_scratch_folder dir;
  write_file_text(dir.file("p.cpp"), debug_program);
  // Starts as a failure value, so the check below cannot pass on a status that was not set.
  int status = -1;
  std::string output = cpp_compile_and_run(dir, "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" +
                                                    dir.file("w") + "' --debug '" + dir.file("w/p.db1") + "'",
                                           &status);
  // The program has to run correctly before its debug information is looked at; the files under w
  // read below come from this build.
  ASSERT_EQ(status, 0) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(output, "11 12\n");
  // The commands are separated by semicolons, so the result tested below is that of the last one,
  // the verification. A failure of either dump shows instead as a missing name in its text file.
  std::string cmd = "cd '" + dir.path() + "' && llvm-dwarfdump-14 --name=once --show-parents w/p.db1 >db1.txt 2>&1;"
                    " llvm-dwarfdump-14 --debug-info w/p.exe >exe.txt 2>&1;"
                    " llvm-dwarfdump-14 --verify w/p.exe >verify.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string db1 = read_file_text(dir.file("db1.txt"));
  // With --show-parents the enclosing entries are printed ahead of the one found, so the routine's
  // name must come before the static's.
  size_t routine = db1.find("DW_AT_name\t(\"first\")");
  EXPECT_NE(routine, std::string::npos) << db1;
  // Searches from the routine's name onwards, which proves the order. If the routine was not
  // found, the search starts at 0, so that the two checks fail independently of each other.
  EXPECT_NE(db1.find("DW_AT_name\t(\"once\")", routine == std::string::npos ? 0 : routine), std::string::npos) << db1;
  std::string exe = read_file_text(dir.file("exe.txt"));
  // The linkage name is matched up to its dot only, which leaves the suffix after it open.
  for (const char *text : {"DW_AT_name\t(\"once\")", "DW_AT_linkage_name\t(\"once__L1__first__Fv.",
                           "DW_AT_name\t(\"tally\")", "DW_AT_name\t(\"Tally\")"})
    EXPECT_NE(exe.find(text), std::string::npos) << text << "\n" << exe;
  // The promoted spelling may stand in DW_AT_linkage_name, which this text does not match, but not
  // in DW_AT_name, the name a user of the debugger types.
  EXPECT_EQ(exe.find("DW_AT_name\t(\"once__L1"), std::string::npos) << exe;
  EXPECT_EQ(exe.find("DW_AT_name\t(\"Tally__L1"), std::string::npos) << exe;
  EXPECT_NE(read_file_text(dir.file("verify.txt")).find("No errors."), std::string::npos)
      << read_file_text(dir.file("verify.txt"));
  // gdb is optional: without it the test ends here as passed, not skipped, because the DWARF
  // checks above have already been made.
  if (!tool_installed("gdb"))
    return;
  // No command starts the program, so gdb answers from the debug information alone. -nx keeps a
  // user's start-up files from changing the output, and the timeout turns a hanging gdb into a
  // failure.
  cmd = "cd '" + dir.path() + "' && timeout 60 gdb -batch -nx -ex 'ptype tally' -ex 'ptype once' w/p.exe >gdb.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file_text(dir.file("gdb.txt"));
  std::string gdb = read_file_text(dir.file("gdb.txt"));
  // Matches the head of the class and its one data member. The closing brace is left out, so it
  // does not matter how gdb lists the member function.
  EXPECT_NE(gdb.find("type = struct Tally {\n    int hits;\n"), std::string::npos) << gdb;
  EXPECT_NE(gdb.find("type = int\n"), std::string::npos) << gdb;
}

} // namespace
