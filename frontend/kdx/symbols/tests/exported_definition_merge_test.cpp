// What a program built from a unit that instantiates exported templates and the source that
// defines them does, against g++'s build of one source holding both: whatever the further
// unit defines, declares again or shares with the using unit is one entity of the program
// (one object, one routine, one static local, one constructor run), the using unit's own
// entities and explicit specializations are the ones the exported definitions reach, and
// the further unit's own definitions are not defined a second time.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "fe_run.h"

namespace {

// Builds small programs from a header m.h, a defining source tdir/lib.cpp and a using source
// t.cpp, and checks what they print or which messages stop them. compile_merged_program_source
// comes first, since the compilation of t.cpp finds the exported definitions through tdir. Two
// tests then build and run programs: one holds them against a g++ build of the joined text, the
// other against literal output alone. The remaining two run just the front end on t.cpp and check
// its messages and exit code. Tables of cases drive the tests except the last.
struct a_merged_program {
  const char *what;
  // Both sources see this text, so a class, inline function or template defined here is defined in
  // both. What stands in `definitions` instead is unknown to the code of `user`: Pair is defined
  // here and passed between the units, while Acc stands in `definitions` and is reached through
  // the instances of use alone.
  const char *header;      // m.h after printf's declaration
  const char *definitions; // lib.cpp after its include
  // Holds main, which returns 0. Calls whose results depend on one another are stored in variables
  // before printf, because C++ does not fix the order in which the arguments of a call are
  // evaluated: with lib_tick() and use(10) written as arguments, either could count first.
  const char *user;        // t.cpp after its include
  // The text the program must print, to the last newline. The numbers give away an entity that was
  // made twice: the calls lib_tick(), use(10), lib_tick(), use(20) print 1 12 3 24 with one
  // counter in tick(), but two counters would give 1 11 2 22.
  const char *output;
};

// lib.cpp (m.h, then `definitions`) compiled exporting, as the using unit's template source.
// A source without an external definition has a unit id made from its time stamp and the
// directory it is compiled from: where the program's units are compiled from the current
// directory, so is lib.cpp here (by its full name, its exported template file in tdir), or its
// statics would have another name than in the program's compilation of it. Otherwise it is
// compiled in tdir, where the using unit's messages name it "lib.cpp".
void compile_merged_program_source(const a_scratch_folder &dir, const std::string &header,
                                   const std::string &definitions, bool from_current_directory = false) {
  // The folder must exist before lib.cpp is written into it. ASSERT_EQ returns from this function
  // alone, not from the test that called it, so a caller has to ask HasFatalFailure before it goes
  // on, as the callers below do.
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("m.h"), header);
  // lib.cpp lies one folder below m.h and therefore includes it as ../m.h. That spelling comes
  // back in messages: an error placed in the header is expected as ../m.h(1), not as m.h(1).
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../m.h\"\n" + definitions);
  // The tests that run the front end directly on t.cpp repeat the --cpu, --little_endian and
  // --instantiate=used words, so a change here belongs there too. With --instantiate=used, an
  // exported template that lib.cpp itself does not use gets no instance in this run: `return v.x;`
  // passes here and fails later, when t.cpp asks for use<int>.
  const std::string words = "-n --cif --cpu=qk500 --little_endian --export --instantiate=used ";
  const std::string lib = dir.file("tdir/lib.cpp");
  // The first form stays in the current directory, so the outputs it names carry full paths into
  // tdir; short names would be written where the tests run. It also names lib.ti and lib.et by
  // option, which the second form does not mention. The second form changes to tdir first and can
  // use short names throughout.
  std::string exporting =
      from_current_directory
          ? "'" + qk_bin_dir() + "/qkfront' " + words + "--init_data '" + dir.file("tdir/l.int") + "' --blk '" +
                dir.file("tdir/l.blk") + "' --filename '" + dir.file("tdir/l.fnm") + "' --obj_full_path '" +
                dir.file("tdir/l.obj") + "' --template_info_file '" + dir.file("tdir/lib.ti") +
                "' --exported_template_file '" + dir.file("tdir/lib.et") + "' --src_full_path '" + lib + "' -o '" +
                dir.file("tdir/l.bc") + "' '" + lib + "'"
          : "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() + "/qkfront' " + words +
                "--init_data l.int --blk l.blk --filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp "
                "-o l.bc lib.cpp";
  exporting += " >'" + dir.file("l.err") + "' 2>&1";
  // A nonzero status stops here, and the front end gives 1 even for warnings alone, so a defining
  // source has to compile without them. Cases about a faulty instance must therefore keep the
  // fault out of this step: it may appear just when t.cpp is compiled.
  ASSERT_EQ(std::system(exporting.c_str()), 0) << read_file_text(dir.file("l.err"));
}

// Lays out the scratch folder, then hands it over for the comparison. m.h and tdir come from the
// exporting compilation, t.cpp is the using unit for our build, and ref.cpp is the single source
// for g++. They must all be written before the last call, which gets nothing but the folder and
// the expected text.
void expect_merged_program_runs_as_gpp(const a_merged_program &p) {
  SCOPED_TRACE(p.what);
  a_scratch_folder dir;
  const std::string header = std::string("extern \"C\" int printf(const char *, ...);\n") + p.header;
  compile_merged_program_source(dir, header, p.definitions, true);
  // Without the exported templates in tdir the build below would fail for a second, misleading
  // reason. HasFatalFailure looks at the whole current test, not at this one call, so after a
  // fatal failure the later cases of the table also end here.
  if (::testing::Test::HasFatalFailure())
    return;
  write_file_text(dir.file("t.cpp"), std::string("#include \"m.h\"\n") + p.user);
  // g++ does not implement exported templates, so the keyword is removed and the definitions are
  // placed ahead of their use. The user text is taken as it stands and may not contain `export`.
  // As the three pieces become one source, no entity may be defined twice, and the user text must
  // mean the same when it sees what `definitions` adds. A template of t.cpp that calls pick(1),
  // for instance, would choose the other source's pick(int) here and give 1, where t.cpp by itself
  // has pick(long) and gives 100; such programs belong to the second table.
  write_file_text(dir.file("ref.cpp"), text_without_export(header) +
                                           text_without_export(p.definitions) + p.user);
  expect_exported_program_runs_as_reference(dir, p.output);
}

// The header for cases where the two sources share just the exported template. With no definition
// in sight of t.cpp, the body of an instance has to come from lib.cpp unless t.cpp specializes it.
// For `v * 2 + (T)sizeof(T)` the program prints 44 8: use(20) is 40 + 4 for int, and use((short)3)
// is 6 + 2 for short.
const char merged_use[] = "export template <class T> T use(T v);\n";

// A case belongs here if its three texts also work as a single source. Being one entity holds for
// an instance, not for the template: where use has a static local `calls` and returns `l.get() +
// ++calls`, the calls use(1), use(1) and use((short)1) give 2 + 1, 2 + 2 and 2 + 1, so 3 4 3 shows
// one counter for int and another for short.
TEST(ExportedDefinitionsMerged, EveryEntityOfBothUnitsIsOneEntityOfTheProgram) {
  // GTEST_SKIP returns from the test, so nothing below runs without the tools. The two tests at
  // the end have no such check, since they neither link nor run a program.
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // Where sharing is the point, both sides change the state in turn. Main sets Count<int>::n to
  // 50, use(1) makes it 51, main adds 1000, and use(2) returns 1053; with a copy in each source,
  // use would return 1 and 3. The case with the_log counts constructor runs by the line `made`,
  // which must come out once, ahead of 11 12. An explicit specialization replaces one instance
  // only: use(5) takes t.cpp's own and gives -5, while use((short)5) still comes from the exported
  // definition and gives 6.
  const a_merged_program programs[] = {
      {"an exported template nothing instantiates needs no further unit",
       "export template <class T> T use(T v);\nint from_lib();\n",
       "int from_lib() { return 9; }\nexport template <class T> T use(T v) { return v; }\n",
       "int main() { printf(\"%d\\n\", from_lib()); return 0; }\n", "9\n"},
      {"instances only the other source defines, for two argument types", merged_use,
       "export template <class T> T use(T v) { return v * 2 + (T)sizeof(T); }\n",
       "int main() { printf(\"%d %d\\n\", use(20), (int)use((short)3)); return 0; }\n", "44 8\n"},
      {"a static routine whose static local the other source's own code counts too",
       "export template <class T> T use(T v);\nint lib_tick();\n",
       "static int tick() { static int n; return ++n; }\n"
       "int lib_tick() { return tick(); }\n"
       "export template <class T> T use(T v) { return v + tick(); }\n",
       "int main() { int a = lib_tick(); int b = use(10); int c = lib_tick(); int d = use(20);\n"
       "  printf(\"%d %d %d %d\\n\", a, b, c, d); return 0; }\n",
       "1 12 3 24\n"},
      {"a static variable the definition and the other source's own code share",
       "export template <class T> T use(T v);\nvoid raise_level();\n",
       "static int level = 10;\nvoid raise_level() { level += 5; }\n"
       "export template <class T> T use(T v) { return v + level; }\n",
       "int main() { int a = use(1); raise_level(); int b = use(1); printf(\"%d %d\\n\", a, b); return 0; }\n",
       "11 16\n"},
      {"a variable of an unnamed namespace the definition and the other source share",
       "export template <class T> T use(T v);\nvoid lib_set(int);\n",
       "namespace { int hidden = 1; }\nvoid lib_set(int v) { hidden = v; }\n"
       "export template <class T> T use(T v) { return v * hidden; }\n",
       "int main() { int a = use(7); lib_set(3); int b = use(7); printf(\"%d %d\\n\", a, b); return 0; }\n",
       "7 21\n"},
      {"a variable only the other source defines, changed through the unit's declaration",
       "export template <class T> T use(T v);\nextern int base;\n",
       "int base = 7;\nexport template <class T> T use(T v) { return v + base; }\n",
       "int main() { int a = use(1); base = 100; int b = use(1); printf(\"%d %d\\n\", a, b); return 0; }\n",
       "8 101\n"},
      {"a routine the unit declares and only the other source defines",
       "export template <class T> T use(T v);\nint lib_scale(int);\n",
       "int lib_scale(int v) { return v * 3; }\n"
       "export template <class T> T use(T v) { return lib_scale(v) + 1; }\n",
       "int main() { printf(\"%d %d\\n\", use(2), lib_scale(2)); return 0; }\n", "7 6\n"},
      {"a routine only the unit defines, called by the definition",
       "export template <class T> T use(T v);\nint host(int);\n",
       "export template <class T> T use(T v) { return host(v) * 10; }\n",
       "int host(int v) { static int calls; return v + ++calls; }\n"
       "int main() { int a = use(1); int b = host(1); int c = use(1); printf(\"%d %d %d\\n\", a, b, c); return 0; }\n",
       "20 3 40\n"},
      {"a class only the other source defines, with members, used by the definition", merged_use,
       "struct Acc { int s; Acc() : s(3) {} int add(int v) { s += v; return s; } };\n"
       "export template <class T> T use(T v) { Acc a; a.add(v); return a.add(v); }\n",
       "int main() { printf(\"%d %d\\n\", use(1), use(10)); return 0; }\n", "5 23\n"},
      {"a class the unit only declares and the other source defines",
       "export template <class T> T use(T v);\nstruct Impl;\nImpl *make_impl(int);\nint impl_value(Impl *);\n",
       "struct Impl { int v; int w; };\n"
       "Impl *make_impl(int v) { static Impl one; one.v = v; one.w = 2; return &one; }\n"
       "int impl_value(Impl *p) { return p->v * p->w; }\n"
       "export template <class T> T use(T v) { Impl i; i.v = v; i.w = 5; return impl_value(&i); }\n",
       "int main() { printf(\"%d %d\\n\", use(3), impl_value(make_impl(4))); return 0; }\n", "15 8\n"},
      {"a class both sources define, passed between them by value and by pointer",
       "struct Pair { int a, b; int sum() const { return a + b; } };\n"
       "export template <class T> T use(T v);\nint host_sum(Pair p, Pair *q);\n",
       "export template <class T> T use(T v) { Pair p = { v, 1 }; Pair q = { 2, 3 }; return host_sum(p, &q); }\n",
       "int host_sum(Pair p, Pair *q) { q->a = 40; return p.sum() * 100 + q->sum(); }\n"
       "int main() { printf(\"%d %d\\n\", use(1), use(5)); return 0; }\n",
       "243 643\n"},
      {"an enumeration and a typedef both sources declare",
       "enum Mode { idle = 3, busy = 7 };\ntypedef Mode ModeT;\n"
       "export template <class T> T use(T v);\nModeT host_mode();\n",
       "export template <class T> T use(T v) { ModeT m = host_mode(); return v + (m == busy ? 100 : 0) + busy; }\n",
       "ModeT host_mode() { return busy; }\n"
       "int main() { printf(\"%d\\n\", use(1)); return 0; }\n", "108\n"},
      {"an inline function with a static local both sources call",
       "inline int serial() { static int n; return ++n; }\nexport template <class T> T use(T v);\n",
       "export template <class T> T use(T v) { return v + serial(); }\n",
       "int main() { int a = serial(); int b = use(10); int c = serial(); printf(\"%d %d %d\\n\", a, b, c); return 0; }\n",
       "1 12 3\n"},
      {"an instance of a header's function template both sources make, with a static local",
       "template <class T> T next() { static T n; return ++n; }\nexport template <class T> T use(T v);\n",
       "export template <class T> T use(T v) { return v + next<T>(); }\n",
       "int main() { int a = next<int>(); int b = use(10); int c = next<int>(); printf(\"%d %d %d\\n\", a, b, c); "
       "return 0; }\n",
       "1 12 3\n"},
      {"a static data member of a header's class template instance both sources use",
       "template <class T> struct Count { static T n; };\ntemplate <class T> T Count<T>::n = 0;\n"
       "export template <class T> T use(T v);\n",
       "export template <class T> T use(T v) { Count<T>::n += v; return Count<T>::n; }\n",
       "int main() { Count<int>::n = 50; int a = use(1); Count<int>::n += 1000; int b = use(2);\n"
       "  printf(\"%d %d\\n\", a, b); return 0; }\n",
       "51 1053\n"},
      {"the unit's explicit specialization of the exported template in place of the definition", merged_use,
       "export template <class T> T use(T v) { return v + 1; }\n",
       "template <> int use(int v) { return -v; }\n"
       "int main() { printf(\"%d %d\\n\", use(5), (int)use((short)5)); return 0; }\n", "-5 6\n"},
      {"the other source's explicit specialization of a header's class template",
       "template <class T> struct Tr { static int id() { return 1; } };\nexport template <class T> T use(T v);\n",
       "template <> struct Tr<int> { static int id() { return 2; } };\n"
       "export template <class T> T use(T v) { return v * 10 + Tr<T>::id(); }\n",
       "int main() { printf(\"%d %d\\n\", use(1), (int)use((short)1)); return 0; }\n", "12 11\n"},
      {"a variable with a constructor the other source defines is constructed once",
       "struct Log { int n; Log(); };\nexport template <class T> T use(T v);\n",
       "Log::Log() : n(0) { printf(\"made\\n\"); }\nLog the_log;\n"
       "export template <class T> T use(T v) { return v + ++the_log.n; }\n",
       "int main() { int a = use(10); int b = use(10); printf(\"%d %d\\n\", a, b); return 0; }\n",
       "made\n11 12\n"},
      {"a local class and a static local of the exported definition", merged_use,
       "export template <class T> T use(T v) { struct L { T k; T get() const { return k * 2; } };\n"
       "  static int calls; L l; l.k = v; return l.get() + ++calls; }\n",
       "int main() { int a = use(1); int b = use(1); int c = (int)use((short)1); printf(\"%d %d %d\\n\", a, b, c); "
       "return 0; }\n",
       "3 4 3\n"},
      {"entities of a namespace both sources open, and one only the other source declares",
       "namespace lib { int offset(); }\nexport template <class T> T use(T v);\n",
       "namespace lib { int offset() { return 40; } int extra = 2; }\n"
       "export template <class T> T use(T v) { return v + lib::offset() + lib::extra; }\n",
       "int main() { printf(\"%d %d\\n\", use(1), lib::offset()); return 0; }\n", "43 40\n"},
      {"a friend of a class both sources define reaches its private member",
       "class Box { int v; friend struct Reader; friend int peek(const Box &);\n"
       "public: Box(int x) : v(x) {} };\n"
       "struct Reader { static int get(const Box &b) { return b.v; } };\nint peek(const Box &);\n"
       "export template <class T> T use(T v);\n",
       "int peek(const Box &b) { return b.v + 1; }\n"
       "export template <class T> T use(T v) { Box b(v); return Reader::get(b) * 10 + peek(b); }\n",
       "int main() { printf(\"%d %d\\n\", use(3), peek(Box(8))); return 0; }\n", "34 9\n"},
      {"a member function the unit declares and only the other source defines",
       "struct K { int k; int f() const; };\nexport template <class T> T use(T v);\n",
       "int K::f() const { return k * 7; }\n"
       "export template <class T> T use(T v) { K x; x.k = v; return x.f(); }\n",
       "int main() { K y; y.k = 2; printf(\"%d %d\\n\", use(1), y.f()); return 0; }\n", "7 14\n"},
      {"a static data member only the other source defines, changed by the unit",
       "struct S { static int n; };\nexport template <class T> T use(T v);\n",
       "int S::n = 6;\nexport template <class T> T use(T v) { return v + S::n; }\n",
       "int main() { int a = use(1); S::n = 60; int b = use(1); printf(\"%d %d\\n\", a, b); return 0; }\n",
       "7 61\n"},
      {"an exported class template's members only the other source defines",
       "export template <class T> struct Cell { T v; T get() const; static T made; };\n",
       "template <class T> T Cell<T>::get() const { return v + made; }\n"
       "template <class T> T Cell<T>::made = 4;\n",
       "int main() { Cell<int> c; c.v = 1; int a = c.get(); Cell<int>::made = 10; int b = c.get();\n"
       "  printf(\"%d %d\\n\", a, b); return 0; }\n",
       "5 11\n"},
      {"an exported class template's instance the defining source uses too",
       "export template <class T> struct Gauge { T v; T bump(); };\nint lib_bump();\n",
       "template <class T> T Gauge<T>::bump() { return v += 3; }\n"
       "int lib_bump() { Gauge<int> g; g.v = 4; return g.bump(); }\n",
       "int main() { Gauge<short> g; g.v = 1; printf(\"%d %d\\n\", (int)g.bump(), lib_bump()); return 0; }\n",
       "4 7\n"},
      {"a default argument only the other source's definition adds to the unit's declaration",
       "export template <class T> T use(T v);\nint scale(int, int);\n",
       "int scale(int v, int by = 3) { return v * by; }\n"
       "export template <class T> T use(T v) { return scale(v) + 1; }\n",
       "int main() { printf(\"%d %d\\n\", use(2), scale(2, 5)); return 0; }\n", "7 10\n"},
      {"default arguments the other source adds over two declarations, one naming its static",
       "export template <class T> T use(T v);\nint scale(int, int, int);\nint lib_factor();\n",
       "static int factor = 3;\nint lib_factor() { return factor; }\n"
       "int scale(int v, int by, int plus = factor - 2);\nint scale(int v, int by = factor, int plus);\n"
       "export template <class T> T use(T v) { return scale(v) + scale(v, 10); }\n",
       "int scale(int v, int by, int plus) { return v * by + plus; }\n"
       "int main() { printf(\"%d %d %d\\n\", use(2), scale(2, 5, 0), lib_factor()); return 0; }\n",
       "28 10 3\n"},
      {"default arguments the other source adds to a member function and a namespace's routine",
       "struct K { int f(int, int) const; };\nnamespace lib { int offs(int, int); }\n"
       "export template <class T> T use(T v);\n",
       "int K::f(int a, int b = 2) const { return a * b; }\n"
       "namespace lib { int offs(int v, int by = 7) { return v + by; } }\n"
       "export template <class T> T use(T v) { K k; return k.f(v) * 100 + lib::offs(v); }\n",
       "int main() { K k; printf(\"%d %d %d\\n\", use(4), k.f(4, 5), lib::offs(2, 1)); return 0; }\n",
       "811 20 3\n"},
      {"a default argument of a member of a class template only the other source defines", merged_use,
       "template <class T> struct Helper { T f(T a, T b = 2) { return a * b + 1; } };\n"
       "export template <class T> T use(T v) { Helper<T> h; return h.f(v); }\n",
       "int main() { printf(\"%d\\n\", use(4)); return 0; }\n", "9\n"},
      {"an enumerator, a constant and a typedef only the other source declares",
       "export template <class T> T use(T v);\nint lib_anchor();\n",
       "int lib_anchor() { return 0; }\nenum { lib_step = 4 };\nconst int lib_k = 30;\ntypedef long lib_wide;\n"
       "export template <class T> T use(T v) { lib_wide w = v; return (T)(w * lib_step + lib_k + sizeof(lib_wide)); }\n",
       "int main() { printf(\"%d %d\\n\", use(2), lib_anchor()); return 0; }\n", "42 0\n"},
      {"a using-declaration and a using-directive of the other source that the definition relies on",
       "namespace lib { int twice(int); int thrice(int); }\nexport template <class T> T use(T v);\n",
       "namespace lib { int twice(int v) { return v * 2; } int thrice(int v) { return v * 3; } }\n"
       "using lib::twice;\nusing namespace lib;\n"
       "export template <class T> T use(T v) { return twice(v) * 100 + thrice(v); }\n",
       "int main() { printf(\"%d %d\\n\", use(4), lib::twice(1)); return 0; }\n", "812 2\n"},
      {"a using-directive and -declaration of names only the other source declares",
       "export template <class T> T use(T v);\nint lib_anchor();\n",
       "int lib_anchor() { return 0; }\n"
       "namespace lib { int twice(int v) { return v * 2; } int thrice(int v) { return v * 3; } }\n"
       "using lib::twice;\nusing namespace lib;\n"
       "export template <class T> T use(T v) { return twice(v) * 100 + thrice(v); }\n",
       "int main() { printf(\"%d %d\\n\", use(4), lib_anchor()); return 0; }\n", "812 0\n"},
      {"a using-directive of the other source after the definition leaves its call to the global routine",
       "namespace lib { int thrice(int); }\nint thrice(long);\nexport template <class T> T use(T v);\n",
       "export template <class T> T use(T v) { return thrice(v) + 1; }\nusing namespace lib;\n"
       "int lib_thrice(int v) { return thrice(v); }\n",
       "int lib::thrice(int v) { return v * 3; }\nint thrice(long v) { return (int)v * 100; }\n"
       "int main() { printf(\"%d\\n\", use(4)); return 0; }\n", "401\n"},
      {"the unit's explicit specialization of an exported class template's member for one instance",
       "export template <class T> struct Gauge { T v; T get() const; };\nint lib_get();\n",
       "template <class T> T Gauge<T>::get() const { return v + 1; }\n"
       "int lib_get() { Gauge<long> g; g.v = 5; return (int)g.get(); }\n",
       "template <> int Gauge<int>::get() const { return v * 99; }\n"
       "int main() { Gauge<int> g; g.v = 1; Gauge<short> s; s.v = 2;\n"
       "  printf(\"%d %d %d\\n\", g.get(), (int)s.get(), lib_get()); return 0; }\n",
       "99 3 6\n"},
      {"a routine only the other source declares overloading the unit's, each call choosing its own",
       "export template <class T> T use(T v);\nint pick(long);\n",
       "int pick(int v) { return v; }\nexport template <class T> T use(T v) { return pick(v) + pick(5L); }\n",
       "int pick(long v) { return (int)v * 100; }\n"
       "int main() { printf(\"%d %d\\n\", use(2), pick(3L)); return 0; }\n",
       "502 300\n"},
      {"a static routine of the other source overloading the unit's",
       "export template <class T> T use(T v);\nint pick(long);\nint lib_anchor();\n",
       "int lib_anchor() { return 0; }\nstatic int pick(int v) { return v; }\n"
       "export template <class T> T use(T v) { return pick(v) + pick(5L); }\n",
       "int pick(long v) { return (int)v * 100; }\n"
       "int main() { printf(\"%d %d %d\\n\", use(2), pick(3L), lib_anchor()); return 0; }\n",
       "502 300 0\n"},
      {"a default argument the other source adds, used by its inline function and function template",
       "export template <class T> T use(T v);\nint scale(int, int);\n",
       "int scale(int v, int by = 3) { return v * by; }\ninline int tripled(int v) { return scale(v); }\n"
       "template <class U> U again(U v) { return scale(v) * 10; }\n"
       "export template <class T> T use(T v) { return tripled(v) + again(v); }\n",
       "int main() { printf(\"%d\\n\", use(2)); return 0; }\n", "66\n"},
      {"a class template only the other source declares, with members in and outside the class",
       "export template <class T> T use(T v);\nint scale(int, int);\n",
       "int scale(int v, int by = 3) { return v * by; }\n"
       "template <class U> struct Tri { static U n; U get(U v) { return scale(v); } U out(U v); };\n"
       "template <class U> U Tri<U>::n = 5;\ntemplate <class U> U Tri<U>::out(U v) { return scale(v) * 10 + n; }\n"
       "export template <class T> T use(T v) { Tri<T> t; return t.get(v) + t.out(v); }\n",
       "int main() { printf(\"%d %d\\n\", use(2), (int)use((short)1)); return 0; }\n", "71 38\n"},
      {"a static routine of the other source called by a member of a class template only it declares",
       "export template <class T> T use(T v);\nint lib_anchor();\n",
       "int lib_anchor() { return 0; }\nstatic int helper(int v) { return v + 100; }\n"
       "template <class U> struct Tri { U out(U v); };\ntemplate <class U> U Tri<U>::out(U v) { return helper(v); }\n"
       "export template <class T> T use(T v) { Tri<T> t; return t.out(v); }\n",
       "int main() { printf(\"%d %d\\n\", use(2), lib_anchor()); return 0; }\n", "102 0\n"},
      {"the other source's explicit specialization of a member of a class template only it declares",
       "export template <class T> T use(T v);\nint lib_out();\n",
       "template <class U> struct Tri { U out(U v); };\ntemplate <class U> U Tri<U>::out(U v) { return v * 10; }\n"
       "template <> int Tri<int>::out(int v) { return -v; }\nint lib_out() { Tri<int> t; return t.out(3); }\n"
       "export template <class T> T use(T v) { Tri<T> t; return t.out(v); }\n",
       "int main() { printf(\"%d %d %d\\n\", use(2), (int)use((short)1), lib_out()); return 0; }\n",
       "-2 10 -3\n"},
      {"an operator function only the other source declares, called by the definition's operator",
       "struct P { int a; };\nexport template <class T> T use(T v);\nint lib_anchor();\n",
       "int lib_anchor() { return 0; }\nP operator+(P x, P y) { P r; r.a = x.a * 10 + y.a; return r; }\n"
       "export template <class T> T use(T v) { return v + v; }\n",
       "int main() { P p; p.a = 3; printf(\"%d %d\\n\", use(p).a, lib_anchor()); return 0; }\n", "33 0\n"},
      {"a static routine and a static variable of a source without an external definition", merged_use,
       "static int helper(int v) { return v + 100; }\nstatic int level = 5;\n"
       "export template <class T> T use(T v) { return helper(v) + level; }\n",
       "int main() { printf(\"%d\\n\", use(2)); return 0; }\n", "107\n"},
      {"a using-declaration and a using-directive of the other source in a constructor's initializers",
       "namespace N { int f(int); int g(int); }\nexport template <class T> struct C { T m, n; C(); };\n",
       "namespace N { int f(int v) { return v + 40; } int g(int v) { return v * 1000; } }\n"
       "using N::f;\nusing namespace N;\n"
       "template <class T> C<T>::C() : m(f(1)), n(g(2)) { m += f(2) + g(1); }\n",
       "int main() { C<int> c; printf(\"%d %d\\n\", c.m, c.n); return 0; }\n", "1083 2000\n"},
      {"an operator function of a namespace only the other source declares, found through its operands",
       "namespace N { struct X { int a; }; }\nexport template <class T> T use(T v);\n",
       "namespace N { X operator+(X x, X y) { X r; r.a = x.a * 10 + y.a; return r; } }\n"
       "export template <class T> T use(T v) { return v + v; }\n",
       "int main() { N::X p; p.a = 3; printf(\"%d\\n\", use(p).a); return 0; }\n", "33\n"},
      {"a static operator function of the other source, called by the definition's operator",
       "struct P { int a; };\nexport template <class T> T use(T v);\n",
       "static P operator+(P x, P y) { P r; r.a = x.a * 10 + y.a; return r; }\n"
       "export template <class T> T use(T v) { return v + v; }\n",
       "int main() { P p; p.a = 3; printf(\"%d\\n\", use(p).a); return 0; }\n", "33\n"},
  };
  // Some cases depend on where a declaration stands in lib.cpp, so its lines cannot be reordered
  // freely. With `using namespace lib;` after the definition of use, thrice(4) sees the global
  // thrice(long) alone and use gives 400 + 1 = 401; ahead of the definition, lib::thrice(int)
  // would match better and give 13. The two declarations of scale are bound to their order too,
  // since C++ accepts a default for `by` only when the parameter after it already has one: 2 * 3 +
  // 1 plus 2 * 10 + 1 makes 28.
  for (const a_merged_program &p : programs)
    expect_merged_program_runs_as_gpp(p);
}

// Programs that one source cannot stand for (each unit has a static of one name, or sees
// declarations the other does not): ours must print what each unit's own declarations give.
TEST(ExportedDefinitionsMerged, EachUnitsOwnDeclarationsServeItsOwnCode) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  // A value of one source must not reach the other. In the first case use(1) raises lib.cpp's
  // level from 20 to 21 and returns 1 + 5 * 100 + 21 = 522, lib_values then gives 5 * 1000 + 21 =
  // 5021, and t.cpp's own helper and level still read 7 and 3. In the last case (v + v) - v has
  // two meanings: for a = 3, lib.cpp's operators give 33 and then 33 * 10 - 3 = 327, while in
  // t.cpp the operands convert to int and give 3.
  const a_merged_program programs[] = {
      {"a static routine and a static variable of one name in both sources",
       "export template <class T> T use(T v);\nint lib_values();\n",
       "static int helper() { return 5; }\nstatic int level = 20;\n"
       "int lib_values() { return helper() * 1000 + level; }\n"
       "export template <class T> T use(T v) { level += v; return v + helper() * 100 + level; }\n",
       "static int helper() { return 7; }\nstatic int level = 3;\n"
       "int main() { int a = use(1); int b = lib_values();\n"
       "  printf(\"%d %d %d %d\\n\", a, b, helper(), level); return 0; }\n",
       "522 5021 7 3\n"},
      {"statics of one name in an unnamed namespace of both sources",
       "export template <class T> T use(T v);\nint lib_count();\n",
       "namespace { int count = 40; }\nint lib_count() { return count; }\n"
       "export template <class T> T use(T v) { return count += v; }\n",
       "namespace { int count = 1; }\n"
       "int main() { int a = use(2); printf(\"%d %d %d\\n\", a, lib_count(), count); return 0; }\n",
       "42 42 1\n"},
      {"the unit's own template calling a routine the other source overloads for the definitions only",
       "export template <class T> T use(T v);\nint pick(long);\n",
       "int pick(int v) { return v; }\nexport template <class T> T use(T v) { return pick(v) + pick(5L); }\n",
       "int pick(long v) { return (int)v * 100; }\ntemplate <class T> int mine(T v) { return pick(v); }\n"
       "int main() { printf(\"%d %d\\n\", use(2), mine(1)); return 0; }\n",
       "502 100\n"},
      {"the unit's own template using the built-in operator where only the other source declares one",
       "struct P { int a; operator int() const { return a; } };\nexport template <class T> T use(T v);\n",
       "P operator+(P x, P y) { P r; r.a = x.a * 10 + y.a; return r; }\n"
       "export template <class T> T use(T v) { return v + v; }\n",
       "template <class T> int mine(T v) { return v + v; }\n"
       "int main() { P p; p.a = 3; int a = use(p).a; printf(\"%d %d\\n\", a, mine(p)); return 0; }\n",
       "33 6\n"},
      {"namespace and static operators only the other source declares, for its definitions alone",
       "namespace N { struct X { int a; operator int() const { return a; } }; }\n"
       "struct Q { int q; operator int() const { return q; } };\nexport template <class T> T use(T v);\n",
       "namespace N { static X operator-(X x, X y) { X r; r.a = x.a * 10 - y.a; return r; }\n"
       "  X operator+(X x, X y) { X r; r.a = x.a * 10 + y.a; return r; } }\n"
       "Q operator+(Q x, Q y) { Q r; r.q = x.q * 100 + y.q; return r; }\n"
       "static Q operator-(Q x, Q y) { Q r; r.q = x.q * 100 - y.q; return r; }\n"
       "export template <class T> T use(T v) { return (v + v) - v; }\n",
       "template <class T> int mine(T v) { return (v + v) - v; }\n"
       "int main() { N::X p; p.a = 3; Q q; q.q = 2; int a = use(p).a; int b = use(q).q;\n"
       "  printf(\"%d %d %d %d\\n\", a, b, mine(p), mine(q)); return 0; }\n",
       "327 20198 3 2\n"},
  };
  // The steps of expect_merged_program_runs_as_gpp are repeated without ref.cpp, because joining
  // the texts would define helper, level or count twice, or let t.cpp's templates find the
  // overloads and operators of lib.cpp. The literal output is therefore the one measure of these
  // programs.
  for (const a_merged_program &p : programs) {
    SCOPED_TRACE(p.what);
    a_scratch_folder dir;
    // The last argument goes with the full path of lib.cpp after --unit below: both compilations
    // have to name the source alike, from the same directory.
    compile_merged_program_source(dir, std::string("extern \"C\" int printf(const char *, ...);\n") + p.header,
                                  p.definitions, true);
    if (::testing::Test::HasFatalFailure())
      return;
    write_file_text(dir.file("t.cpp"), std::string("#include \"m.h\"\n") + p.user);
    int status = 0;
    // lib.cpp is compiled twice for one program. The run above supplied the exported definitions
    // in tdir, where --template_directory looks for them; --unit adds the same source as a unit of
    // the program, which brings in ordinary routines and variables such as lib_values and level.
    // --exported_template_file names a file under ours, apart from the tdir/lib.et of the first
    // run.
    std::string ours = cpp_compile_and_run(
        dir, "--unit '" + dir.file("tdir/lib.cpp") + "' '" + qk_bin_dir() + "' '" + dir.file("t.cpp") + "' '" +
                 dir.file("ours") + "' --export --template_directory='" + dir.file("tdir") +
                 "' --exported_template_file='" + dir.file("ours/lib.et") + "'",
        &status);
    EXPECT_EQ(ours, p.output) << read_file_text(dir.file("run.err"));
    // The mains of the table return 0, so another status is a failure even if the printed text
    // matches.
    EXPECT_EQ(status, 0);
  }
}

struct a_failed_merge_case {
  const char *what;
  const char *header;      // m.h
  const char *definitions; // lib.cpp after its include
  const char *user;        // t.cpp after its include
  const char *expected;
};

// Where the using unit cannot make an instance from the other source, the compilation stops
// with the messages and writes no bitcode.
TEST(ExportedDefinitionsMerged, AnInstanceThatCannotBeMadeStopsTheCompilation) {
  // Unaffected instances of the same program stay silent: t.cpp calls use(5) and use((short)5),
  // and the expected text names use<int> alone. For a class member the message points to ../m.h,
  // where the class declares it, and for the function template to the specialization in lib.cpp.
  // In the last case use(2) draws no message, as lib.cpp's default makes its call scale(2, 3), but
  // own(2) belongs to t.cpp, where scale still takes two arguments.
  const a_failed_merge_case cases[] = {
      // The defining source explicitly specializes the template for those arguments, and the
      // using unit does not declare that specialization.
      {"an instance the other source explicitly specializes", merged_use,
       "export template <class T> T use(T v) { return v + 1; }\n"
       "template <> int use(int v) { return v * 1000; }\n",
       "int main() { return use(5) + use((short)5); }\n",
       "lib.cpp(3):E0521084:Function \"use<int>\" cannot be instantiated -- it has been "
       "explicitly specialized in the translation unit containing the exported definition\n"},
      {"an error in the other source's definition for the instance's arguments", merged_use,
       "export template <class T> T use(T v) { return v.x; }\n", "int main() { return use(5); }\n",
       "lib.cpp(2):E0520154:Expression must have struct or union type\n"
       "          Instantiation of function \"use<int>(int)\" at line 2 of \"t.cpp\"\n"},
      {"a member of a class template's instance the other source explicitly specializes",
       "export template <class T> struct Gauge { static T level; T get() const; };\n",
       "template <class T> T Gauge<T>::level = 10;\n"
       "template <class T> T Gauge<T>::get() const { return level; }\n"
       "template <> int Gauge<int>::level = 20;\n",
       "int main() { Gauge<short> s; return Gauge<int>::level + s.get(); }\n",
       "../m.h(1):E0521084:Member \"Gauge<int>::level\" cannot be instantiated -- it has been "
       "explicitly specialized in the translation unit containing the exported definition\n"},
      {"a member function of a class template's instance the other source explicitly specializes",
       "export template <class T> struct Gauge { T v; T get() const; };\n",
       "template <class T> T Gauge<T>::get() const { return v; }\n"
       "template <> int Gauge<int>::get() const { return 7; }\n",
       "int main() { Gauge<int> g; g.v = 1; Gauge<short> s; s.v = 2; return g.get() + s.get(); }\n",
       "../m.h(1):E0521084:Function \"Gauge<int>::get\" cannot be instantiated -- it has been "
       "explicitly specialized in the translation unit containing the exported definition\n"},
      // The default argument that the other source adds serves its own definitions only.
      {"the unit's own template calling a routine with a default only the other source gives",
       "export template <class T> T use(T v);\nint scale(int, int);\n",
       "int scale(int v, int by = 3) { return v * by; }\n"
       "export template <class T> T use(T v) { return scale(v) + 1; }\n",
       "template <class T> T own(T v) { return scale(v); }\nint main() { return use(2) + own(2); }\n",
       "t.cpp(2):E0520165:Too few arguments in function call\n"
       "          Instantiation of function \"own<int>(int)\" at line 3\n"},
  };
  for (const a_failed_merge_case &c : cases) {
    SCOPED_TRACE(c.what);
    a_scratch_folder dir;
    compile_merged_program_source(dir, c.header, c.definitions);
    if (::testing::Test::HasFatalFailure())
      return;
    write_file_text(dir.file("t.cpp"), std::string("#include \"m.h\"\n") + c.user);
    // --export together with --template_directory lets t.cpp reach the definitions exported into
    // tdir. lib.cpp is not added as a unit of a program here, so its ordinary routines stay
    // undefined, which does not matter as nothing is linked.
    a_front_end_run run =
        run_front_end(dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk "
                           "--filename t.fnm --obj_full_path t.obj --src_full_path t.cpp --instantiate=used "
                           "--export --template_directory=tdir -o t.bc t.cpp");
    EXPECT_EQ(run.err, c.expected);
    EXPECT_EQ(run.exit_code, 2);
    // Checked apart from the exit code, because a t.bc left behind could be taken by a later build
    // step for a unit that compiled.
    EXPECT_FALSE(file_exists(dir.file("t.bc")));
  }
}

// The routines of the other source that the using unit declares for the definitions are
// that source's: none draws a message in the using unit, called or not.
TEST(ExportedDefinitionsMerged, TheOtherSourcesRoutinesDrawNoMessageInTheUsingUnit) {
  a_scratch_folder dir;
  // Neither source defines pick(long), which is enough because nothing is linked. The defining
  // source adds an operator-, a static operator* and pick(int), and use calls none of them:
  // pick(5L) is an exact match for pick(long). Uncalled routines, a static one among them, are
  // thus what the using unit must stay quiet about.
  compile_merged_program_source(dir, "struct P { int a; };\nint pick(long);\nexport template <class T> T use(T v);\n",
                                "P operator-(P x, P y) { P r; r.a = x.a - y.a; return r; }\n"
                                "static P operator*(P x, P y) { P r; r.a = x.a * y.a; return r; }\n"
                                "int pick(int v) { return v; }\n"
                                "export template <class T> T use(T v) { return pick(5L) ? v : v; }\n");
  if (::testing::Test::HasFatalFailure())
    return;
  // The argument type is P, so the instance is made for the very class that the added operators
  // take, though main calls none of them.
  write_file_text(dir.file("t.cpp"), "#include \"m.h\"\nint main() { P p; p.a = 1; return use(p).a; }\n");
  a_front_end_run run =
      run_front_end(dir, "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk "
                         "--filename t.fnm --obj_full_path t.obj --src_full_path t.cpp --instantiate=used "
                         "--export --template_directory=tdir -o t.bc t.cpp");
  // An empty text rules out warnings as well as errors, and exit code 0 must agree with that,
  // since a warning alone would give 1.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

} // namespace
