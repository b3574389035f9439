// The correspondence work done at declarations and definitions, not only in the pass at the end
// of a further unit: records of what the using unit instantiates after that pass, and the
// bookkeeping of a compilation with one unit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "corresp.h"
#include "fe_init.h"
#include "fe_parse_in_child.h"
#include "il.h"
#include "il_alloc.h"

namespace {

const char *entry_name(const a_source_correspondence &c) {
  return c.source_name != nullptr ? c.source_name : c.name;
}

// One line per type, routine and variable of a unit's file scope whose name is watched (and per
// field and member of a watched class): "none" without a record; else "canonical" when it is
// its record's canonical entry, otherwise the unit of the canonical entry, then "primary" when
// it is the record's primary entry, and the reference count.
const char *watched[] = {"f<int>", "g<int>", "A<int>", "x", "n", "count", nullptr};

bool is_watched(const char *name) {
  for (const char **w = watched; *w != nullptr; ++w)
    if (name != nullptr && std::strcmp(name, *w) == 0)
      return true;
  return false;
}

std::string describe(const char *what, void *entry, const a_source_correspondence &c) {
  if (!is_watched(entry_name(c)))
    return "";
  std::string line = std::string(what) + " " + entry_name(c) + ":";
  a_trans_unit_corresp *record = c.trans_unit_corresp;
  if (record == nullptr)
    return line + " none\n";
  void *canonical = corresp_canonical_entry(record);
  line += canonical == entry ? " canonical" : is_primary_unit_entry(canonical) ? " primary-canonical" : " further-canonical";
  line += corresp_primary_entry(record) == entry ? " primary" : "";
  return line + " count " + std::to_string(corresp_reference_count(record)) + "\n";
}

std::string records_of_scope(an_il_scope_ptr scope) {
  std::string out;
  for (a_type_ptr t = scope->types; t != nullptr; t = t->next) {
    out += describe("type", t, t->source_corresp);
    if (t->kind >= tk_class && t->kind <= tk_union && t->variant.class_struct_union.extra_info != nullptr &&
        t->variant.class_struct_union.extra_info->member_scope != nullptr && is_watched(entry_name(t->source_corresp))) {
      for (a_field_ptr f = t->variant.class_struct_union.field_list; f != nullptr; f = f->next)
        out += describe("field", f, f->source_corresp);
      out += records_of_scope(t->variant.class_struct_union.extra_info->member_scope);
    }
  }
  for (a_routine_ptr r = scope->routines; r != nullptr; r = r->next)
    out += describe("routine", r, r->source_corresp);
  for (a_variable_ptr v = scope->variables; v != nullptr; v = v->next)
    out += describe("variable", v, v->source_corresp);
  return out;
}

std::string primary_records() {
  std::string out = records_of_scope(primary_trans_unit->file_scope);
  for (a_trans_unit *u = primary_trans_unit->next; u != nullptr; u = u->next)
    out += "further unit\n" + records_of_scope(u->file_scope);
  return out;
}

// lib.cpp compiled exporting in tdir; t.cpp parsed with tdir as its template directory.
std::string records_after_export(const std::string &header, const std::string &lib, const std::string &user) {
  a_scratch_folder dir;
  EXPECT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("m.h"), header);
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../m.h\"\n" + lib);
  std::string exporting = "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
                          "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
                          "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export "
                          "--instantiate=used lib.cpp >'" +
                          dir.file("l.err") + "' 2>&1";
  EXPECT_EQ(std::system(exporting.c_str()), 0) << read_file_text(dir.file("l.err"));
  return parse_in_child("#include \"" + dir.file("m.h") + "\"\n" + user, primary_records,
                        {"-n", "--cif", "--cpu=qk500", "--little_endian", "--init_data", dir.file("t.int"), "--blk",
                         dir.file("t.blk"), "--filename", dir.file("t.fnm"), "--obj_full_path", dir.file("t.obj"),
                         "--src_full_path", dir.file("t.cpp"), "-o", dir.file("t.bc"), "--instantiate=used", "--export",
                         "--template_directory=" + dir.file("tdir")});
}

// The further unit makes and defines f<int> itself; the using unit's own f<int>, paired with it
// by the pass, is defined afterwards from the exported tokens and ranks higher: a definition of
// the primary unit.
TEST(CorrespondenceAfterTheFurtherUnit, AnInstanceDefinedAfterThePassBecomesTheCanonicalEntry) {
  EXPECT_EQ(records_after_export("export template <class T> T f(T v);\n",
                                 "int lib_use() { return f(2); }\n"
                                 "export template <class T> T f(T v) { return v; }\n",
                                 "int main() { return f(1); }\n"),
            "routine f<int>: canonical primary count 2\n"
            "further unit\n"
            "routine f<int>: primary-canonical count 2\n");
}

// The using unit names A<int> only through a pointer until the exported f<int> is read, which
// instantiates it; the further unit's complete A<int> gives the canonical role to it and its
// fields join those of the using unit's instance.
TEST(CorrespondenceAfterTheFurtherUnit, AClassInstanceMadeAfterThePassTakesTheCanonicalRoleAndPairsItsFields) {
  EXPECT_EQ(records_after_export("template <class T> struct A { T x; int n; };\n"
                                 "export template <class T> int f(T v);\n",
                                 "int lib_use() { A<int> a; a.x = 1; return a.x; }\n"
                                 "export template <class T> int f(T v) { A<T> a; a.x = v; return a.x; }\n",
                                 "A<int> *p;\nint main() { return f(1); }\n"),
            "type A<int>: canonical primary count 2\n"
            "field x: canonical primary count 2\n"
            "field n: canonical primary count 2\n"
            "routine f<int>: canonical primary count 1\n"
            "further unit\n"
            "type A<int>: primary-canonical count 2\n"
            "field x: primary-canonical count 2\n"
            "field n: primary-canonical count 2\n");
}

// The statics an exported definition names are externalized at the end of the exporting
// unit; each then stands for itself: a record of its own kind naming it canonical and primary.
std::string records_of_externalized_statics() {
  an_il_scope_ptr file_scope = primary_trans_unit->file_scope;
  externalize_static_entities(file_scope);
  std::string out;
  auto line = [&](const char *what, void *entry, const a_source_correspondence &c, an_il_entry_kind kind) {
    a_trans_unit_corresp *record = c.trans_unit_corresp;
    out += std::string(what) + " " + entry_name(c) + ":";
    if (record == nullptr) {
      out += " none\n";
      return;
    }
    out += corresp_entry_kind(record) == kind ? " own kind" : " kind " + std::to_string(corresp_entry_kind(record));
    out += corresp_canonical_entry(record) == entry ? " canonical" : " not canonical";
    out += corresp_primary_entry(record) == entry ? " primary" : "";
    out += " count " + std::to_string(corresp_reference_count(record)) + "\n";
  };
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
    if (std::strcmp(entry_name(r->source_corresp), "helper") == 0)
      line("routine", r, r->source_corresp, iek_routine);
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next)
    if (std::strcmp(entry_name(v->source_corresp), "calls") == 0)
      line("variable", v, v->source_corresp, iek_variable);
  return out;
}

TEST(CorrespondenceOfExternalizedStatics, EachStaticAnExportedDefinitionNamesGetsARecordNamingItCanonical) {
  EXPECT_EQ(parse_in_child("static int calls;\n"
                           "static int helper(int v) { return v + 1; }\n"
                           "export template <class T> T f(T v) { ++calls; return helper(v); }\n",
                           records_of_externalized_statics, {"--cpu=qk500", "-n", "--export"}),
            "routine helper: own kind canonical primary count 1\n"
            "variable calls: own kind canonical primary count 1\n");
}

// With one unit a function template instance stands for itself from its declaration on.
TEST(CorrespondenceWithOneUnit, AFunctionTemplateInstanceHasARecordOfItsOwn) {
  EXPECT_EQ(parse_in_child("template <class T> T g(T v) { return v; }\nint main() { return g(1); }\n", primary_records),
            "routine g<int>: canonical primary count 1\n");
}

// g<int> of the using unit is first declared while the exported f<int> is read, after the
// further unit's pass: it corresponds to the further unit's own g<int> then, and its
// definition makes it the canonical entry.
TEST(CorrespondenceAfterTheFurtherUnit, AnInstanceDeclaredAfterThePassCorrespondsToTheFurtherUnits) {
  EXPECT_EQ(records_after_export("template <class T> T g(T v) { return v; }\n"
                                 "export template <class T> T f(T v);\n",
                                 "int lib_use() { return g(2); }\n"
                                 "export template <class T> T f(T v) { return g(v); }\n",
                                 "int main() { return f(1); }\n"),
            "routine f<int>: canonical primary count 1\n"
            "routine g<int>: canonical primary count 2\n"
            "further unit\n"
            "routine g<int>: primary-canonical count 2\n");
}

// Neither unit had A<int> complete in the pass, so the using unit's ranked higher; made complete
// afterwards, it stays canonical and its members stand for themselves.
TEST(CorrespondenceAfterTheFurtherUnit, ACanonicalClassInstanceMadeAfterThePassGivesItsMembersOwnRecords) {
  EXPECT_EQ(records_after_export("template <class T> struct A { T x; int n; };\n"
                                 "export template <class T> int f(T v);\n",
                                 "A<int> *q;\n"
                                 "export template <class T> int f(T v) { A<T> a; a.x = v; return a.x; }\n",
                                 "A<int> *p;\nint main() { return f(1); }\n"),
            "type A<int>: canonical primary count 2\n"
            "field x: canonical primary count 1\n"
            "field n: canonical primary count 1\n"
            "routine f<int>: canonical primary count 1\n"
            "further unit\n"
            "type A<int>: primary-canonical count 2\n");
}

// A<int> of the using unit is instantiated after the pass: its static data member corresponds
// to the further unit's then, and the members' check of the two classes finds them alike (a
// further unit's class lists its static data members in its own file scope).
TEST(CorrespondenceAfterTheFurtherUnit, AClassInstanceMadeAfterThePassPairsItsStaticDataMembers) {
  EXPECT_EQ(records_after_export("template <class T> struct A { static T count; };\n"
                                 "template <class T> T A<T>::count = 5;\n"
                                 "export template <class T> int f(T v);\n",
                                 "int lib_use() { return A<int>::count; }\n"
                                 "export template <class T> int f(T v) { return A<T>::count; }\n",
                                 "A<int> *p;\nint main() { return f(1); }\n"),
            "type A<int>: canonical primary count 2\n"
            "routine f<int>: canonical primary count 1\n"
            "variable count: canonical primary count 2\n"
            "further unit\n"
            "type A<int>: primary-canonical count 2\n"
            "variable count: primary-canonical count 2\n");
}

// The same in a program: the class instance the using unit makes after the further unit's pass
// is the one the further unit's own code uses, as in g++'s build of one source. (Without a
// prelinker each unit defines the function and static data member instances it uses, so the
// program shares none of them.)
TEST(CorrespondenceAfterTheFurtherUnit, AProgramWithAClassInstanceMadeAfterThePassRunsAsOneSource) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  const std::string header = "extern \"C\" int printf(const char *, ...);\n"
                             "template <class T> struct A { T x; int n; };\n"
                             "export template <class T> int f(T v);\n";
  const std::string lib = "int lib_use() { A<int> a; a.x = 1; a.n = 2; return a.x + a.n + (int)sizeof(A<int>); }\n"
                          "export template <class T> int f(T v) { A<T> a; a.x = v; a.n = 3; return a.x + a.n + (int)sizeof(a); }\n";
  const std::string user = "A<int> *p;\nint lib_use();\n"
                           "int main() { int a = lib_use(); int b = f(1); printf(\"%d %d\\n\", a, b); return 0; }\n";
  ASSERT_EQ(std::system(("mkdir -p '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("m.h"), header);
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"../m.h\"\n" + lib);
  write_file_text(dir.file("t.cpp"), "#include \"m.h\"\n" + user);
  write_file_text(dir.file("ref.cpp"), text_without_export(header) + text_without_export(lib) + user);
  std::string exporting = "cd '" + dir.file("tdir") + "' && '" + qk_bin_dir() +
                          "/qkfront' -n --cif --cpu=qk500 --little_endian --init_data l.int --blk l.blk "
                          "--filename l.fnm --obj_full_path l.obj --src_full_path lib.cpp -o l.bc --export "
                          "--instantiate=used lib.cpp >'" + dir.file("l.err") + "' 2>&1";
  ASSERT_EQ(std::system(exporting.c_str()), 0) << read_file_text(dir.file("l.err"));
  expect_exported_program_runs_as_reference(dir, "11 12\n");
}

} // namespace
