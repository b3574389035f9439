// The files of automatic instantiation through qkfront (no "-m"): the template information
// file "<stem>.ti" in the working folder with a "flg" line per instance another unit could
// define, the prelinker's request file "<stem>.ii" kept or removed, the "export_info" files
// of template directories; and the messages of the "export" keyword and of the
// instantiation pragmas in Embedded C++.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fe_run.h"

namespace {

const char *const template_files_code_options =
    "-n --cif --cpu=qk500 --little_endian --init_data t.int --blk t.blk --filename t.fnm "
    "--obj_full_path t.obj -o t.bc ";

a_front_end_run template_files_compile(const a_scratch_folder &dir, const std::string &source,
                                       const std::string &options) {
  return run_front_end(dir, template_files_code_options + std::string("--src_full_path ") + source +
                                " " + options + " " + source);
}

// t.cpp, calling a function template, compiled with exported templates on and "tdir" as a
// template directory that holds the file given.
a_front_end_run compile_with_template_directory_file(const a_scratch_folder &dir, const char *name,
                                                     const std::string &text) {
  EXPECT_EQ(std::system(("mkdir '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file(std::string("tdir/") + name), text);
  write_file_text(dir.file("t.cpp"),
                  "template <class T> T twice(T v) { return v + v; }\nint use() { return twice(3); }\n");
  return template_files_compile(dir, "t.cpp", "--export --template_directory=tdir");
}

const char *const template_files_twice =
    "template <class T> T twice(T v) { return v + v; }\n"
    "template <class T> inline T thrice(T v) { return v * 3; }\n"
    "template <class T> T only_declared(T v);\n"
    "template <class T> struct Box { T v; T get() const; T here() const { return v; } static int made; };\n"
    "template <class T> T Box<T>::get() const { return v; }\n"
    "template <class T> int Box<T>::made = 0;\n"
    "int use(Box<long> &b) {\n"
    "  return twice(3) + thrice(2) + only_declared(2L) + (int)b.get() + (int)b.here() + Box<long>::made;\n}\n";

TEST(TemplateInformationFile, ListsTheInstancesAnotherUnitCouldDefineWithTheirFlags) {
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir '" + dir.file("src") + "'").c_str()), 0);
  write_file_text(dir.file("src/a.b.cpp"), template_files_twice);
  write_file_text(dir.file("a.b.ii"), "twice__tm__2_i__Fi_i\n");
  a_front_end_run run = template_files_compile(dir, "src/a.b.cpp", "");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Inline instances are every unit's own; a declared template without definition cannot be
  // instantiated here.
  EXPECT_EQ(read_file_text(dir.file("a.b.ti")),
            "flg:twice__tm__2_i__Fi_i:TC\n"
            "flg:only_declared__tm__2_l__Fl_l:T\n"
            "flg:get__12Box__tm__2_lCFv:TC\n"
            "flg:made__12Box__tm__2_l:TC\n");
  EXPECT_EQ(read_file_text(dir.file("a.b.ii")), "twice__tm__2_i__Fi_i\n");
  EXPECT_FALSE(file_exists(dir.file("src/a.b.ti")));

  // An error: the information file goes, the request file stays as it was.
  write_file_text(dir.file("src/a.b.cpp"), std::string(template_files_twice) + "int bad = ;\n");
  run = template_files_compile(dir, "src/a.b.cpp", "");
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_FALSE(file_exists(dir.file("a.b.ti")));
  EXPECT_EQ(read_file_text(dir.file("a.b.ii")), "twice__tm__2_i__Fi_i\n");
}

TEST(TemplateInformationFile, InstantiationRequestsAndOptionsDecideWhatIsWrittenOrKept) {
  struct a_case {
    const char *what;
    const char *source;
    const char *options;
    const char *ti; // null: no file
    bool ii_kept;
  };
  const a_case cases[] = {
      {"\"extern template\" leaves an instance to another unit",
       "template <class T> T twice(T v) { return v + v; }\nextern template int twice<int>(int);\n"
       "int use() { return twice(3); }\n",
       "", "flg:twice__tm__2_i__Fi_i:D\n", true},
      {"an explicit instantiation is requested though nothing calls it",
       "template <class T> T twice(T v) { return v + v; }\ntemplate long twice<long>(long);\n", "",
       "flg:twice__tm__2_l__Fl_l:TC\n", true},
      {"\"do_not_instantiate\" on a member of a class instance",
       "template <class T> struct Box { T v; T get() const; };\n"
       "template <class T> T Box<T>::get() const { return v; }\n"
       "#pragma do_not_instantiate Box<int>::get\nint use(Box<int> &b) { return b.get(); }\n",
       "", "flg:get__12Box__tm__2_iCFv:D\n", true},
      {"flags suppressed: the file is there and empty",
       "template <class T> T twice(T v) { return v + v; }\nint use() { return twice(3); }\n",
       "--suppress_instantiation_flags", "", true},
      {"automatic instantiation off: neither file stays",
       "template <class T> T twice(T v) { return v + v; }\nint use() { return twice(3); }\n",
       "--no_auto_instantiation", nullptr, false},
      {"a unit without instances keeps neither file", "int use() { return 3; }\n", "", nullptr, false},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("prog"), c.source);
    write_file_text(dir.file("prog.ti"), "stale\n");
    write_file_text(dir.file("prog.ii"), "stale\n");
    a_front_end_run run = template_files_compile(dir, "prog", c.options);
    ASSERT_LE(run.exit_code, 1) << c.what << "\n" << run.err;
    if (c.ti != nullptr)
      EXPECT_EQ(read_file_text(dir.file("prog.ti")), c.ti) << c.what;
    else
      EXPECT_FALSE(file_exists(dir.file("prog.ti"))) << c.what;
    EXPECT_EQ(file_exists(dir.file("prog.ii")), c.ii_kept) << c.what;
  }
}

// Sources named alike in two folders, compiled at the same time from one working folder: the
// one with instances writes "p.ti" there, the other removes it, so a removal can find the
// file already gone. No compilation may fail on that.
TEST(TemplateInformationFile, CompilationsSharingTheWorkingFolderDoNotFailOnEachOthersFile) {
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir '" + dir.file("with") + "' '" + dir.file("without") + "'").c_str()), 0);
  write_file_text(dir.file("with/p.cpp"),
                  "template <class T> T twice(T v) { return v + v; }\nint use() { return twice(3); }\n");
  write_file_text(dir.file("without/p.cpp"), "int use() { return 3; }\n");
  std::string script;
  for (int worker = 0; worker < 4; ++worker) {
    std::string source = dir.file(worker % 2 == 0 ? "with/p.cpp" : "without/p.cpp");
    std::string c_text = dir.file("w" + std::to_string(worker) + ".int.c");
    script += "(i=0; while [ $i -lt 200 ]; do i=$((i+1)); '" + qk_bin_dir() +
              "/qkfront' --cpu=qk500 --gen_c_file_name '" + c_text + "' '" + source +
              "' >>'" + dir.file("failed") + "' 2>&1 || echo \"exit $?\" >>'" + dir.file("failed") +
              "'; done) &\n";
  }
  script += "wait\n";
  write_file_text(dir.file("compile.sh"), script);
  ASSERT_EQ(std::system(("cd '" + dir.path() + "' && sh compile.sh").c_str()), 0);
  EXPECT_EQ(read_file_text(dir.file("failed")), "");
}

// The routines the unit's bitcode defines, as qkbcdump prints them, sorted.
std::string defined_routines(const a_scratch_folder &dir) {
  std::string cmd = "'" + qk_bin_dir() + "/qkbcdump' '" + dir.file("t.bc") +
                    "' | sed -n 's/^define .*@\\([A-Za-z0-9_]*\\)(.*/\\1/p' | LC_ALL=C sort >'" + dir.file(".defs") + "'";
  if (std::system(cmd.c_str()) != 0)
    return "qkbcdump failed";
  return read_file_text(dir.file(".defs"));
}

const char *const template_files_box =
    "template <class T> T twice(T v) { return v + v; }\n"
    "template <class T> struct Box { T v; T get() const; };\n"
    "template <class T> T Box<T>::get() const { return v; }\n"
    "Box<long> box;\n"
    "long use() { return twice(3L); }\n";

TEST(InstantiationRequestFile, RequestedInstancesAreDefinedHereThoughUnused) {
  a_scratch_folder dir;
  write_file_text(dir.file("r.cpp"), template_files_box);
  // Mode "none" without a request: the instance used is listed for the prelinker, not
  // defined.
  a_front_end_run run = template_files_compile(dir, "r.cpp", "");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(defined_routines(dir), "use__Fv\n");
  EXPECT_EQ(read_file_text(dir.file("r.ti")), "flg:twice__tm__2_l__Fl_l:TC\n");

  // The prelinker asks for Box<long>::get (and for an instance the unit never made); a
  // used instance it does not ask for is left to the unit it was given to.
  write_file_text(dir.file("r.ii"), "twice__tm__2_i__Fi_i\nget__12Box__tm__2_lCFv\n");
  run = template_files_compile(dir, "r.cpp", "");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(defined_routines(dir), "get__12Box__tm__2_lCFv\nuse__Fv\n");
  EXPECT_EQ(read_file_text(dir.file("r.ii")), "twice__tm__2_i__Fi_i\nget__12Box__tm__2_lCFv\n");

  // The same request under another name ("ii_file"); without automatic instantiation the
  // request file is not read.
  std::rename(dir.file("r.ii").c_str(), dir.file("asked").c_str());
  run = template_files_compile(dir, "r.cpp", "--ii_file=asked");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(defined_routines(dir), "get__12Box__tm__2_lCFv\nuse__Fv\n");
  write_file_text(dir.file("r.ii"), "get__12Box__tm__2_lCFv\n");
  run = template_files_compile(dir, "r.cpp", "--no_auto_instantiation");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(defined_routines(dir), "use__Fv\n");
  EXPECT_FALSE(file_exists(dir.file("r.ii")));

  // An empty request file is the prelinker's word that this unit defines none: the instance
  // it uses is left to the unit that was given it, and the file stays.
  write_file_text(dir.file("r.ii"), "");
  run = template_files_compile(dir, "r.cpp", "");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(defined_routines(dir), "use__Fv\n");
  EXPECT_TRUE(file_exists(dir.file("r.ii")));
}

// Two units of one program that use the same instances, compiled in mode "none" as the
// prelinker has them compiled: first without request files (neither defines the instances
// it does not keep to itself, and the link finds none of them), then each with the request
// file that assigns every
// instance its template information files ask for to one unit. The constructor, destructor
// and operator defined outside the class follow the requests as the other members do.
const char *const request_box_header =
    "extern \"C\" int printf(const char *, ...);\n"
    "template <class T> struct Box {\n"
    "  Box(T x);\n  ~Box();\n  T get() const;\n  Box &operator+=(const Box &o);\n  static int made;\n  T v;\n};\n"
    "template <class T> Box<T>::Box(T x) : v(x) { ++made; }\n"
    "template <class T> Box<T>::~Box() { printf(\"drop %d\\n\", (int)v); }\n"
    "template <class T> T Box<T>::get() const { return v; }\n"
    "template <class T> Box<T> &Box<T>::operator+=(const Box &o) { v += o.v; return *this; }\n"
    "template <class T> int Box<T>::made = 0;\n"
    "template <class T> T twice(T v) { return v + v; }\n"
    "int other();\n";

// The prelinker's part: each instance that a unit needs ("T") goes to one unit that can
// define it ("C"), here the first one or, with `last`, the last one; every unit gets a file.
void assign_instances(const a_scratch_folder &dir, const std::vector<std::string> &units, bool last) {
  std::vector<std::string> requests(units.size());
  std::vector<std::string> assigned;
  for (size_t k = 0; k < units.size(); ++k) {
    size_t u = last ? units.size() - 1 - k : k;
    std::string ti = read_file_text(dir.file("ours/" + units[u] + ".ti"));
    for (size_t at = 0, end; (end = ti.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string line = ti.substr(at, end - at);
      size_t colon = line.find(':', 4);
      std::string name = line.substr(4, colon - 4), letters = line.substr(colon + 1);
      if (line.compare(0, 4, "flg:") != 0 || letters.find('T') == std::string::npos ||
          letters.find('C') == std::string::npos ||
          std::find(assigned.begin(), assigned.end(), name) != assigned.end())
        continue;
      assigned.push_back(name);
      requests[u] += name + "\n";
    }
  }
  for (size_t u = 0; u < units.size(); ++u)
    write_file_text(dir.file("ours/" + units[u] + ".ii"), requests[u]);
}

// The instances of templates (functions and variables) that the unit's module defines, sorted.
std::string unit_definitions(const a_scratch_folder &dir, const std::string &unit) {
  std::string cmd = "sed -n -e 's/^define [^@]*@\\([A-Za-z0-9_]*\\)(.*/\\1/p' "
                    "-e 's/^@\\([A-Za-z0-9_]*\\) = global.*/\\1/p' '" +
                    dir.file("ours/" + unit + ".ll") + "' | grep __tm__ | LC_ALL=C sort >'" + dir.file(".unit") + "'";
  if (std::system(cmd.c_str()) != 0)
    return "sed failed";
  return read_file_text(dir.file(".unit"));
}

TEST(InstantiationRequestFile, TwoUnitsDefineEachInstanceOnceAsThePrelinkerAssignsThemAndRunAsGppBuilds) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_file_text(dir.file("box.h"), request_box_header);
  write_file_text(dir.file("a.cpp"), "#include \"box.h\"\n"
                                     "int main() {\n  int o = other();\n  Box<int> a(3), b(4);\n  a += b;\n"
                                     "  printf(\"%d %d %d %d\\n\", a.get(), twice(5), Box<int>::made, o);\n"
                                     "  return a.get();\n}\n");
  write_file_text(dir.file("b.cpp"), "#include \"box.h\"\n"
                                     "int other() { Box<int> c(7); c += c; return c.get() + twice(1) + Box<int>::made; }\n");
  const std::string program = "--unit '" + dir.file("b.cpp") + "' '" + qk_bin_dir() + "' '" + dir.file("a.cpp") + "' '";
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(dir, "--reference " + program + dir.file("ref") + "'", &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_EQ(expected, "drop 14\n7 10 3 17\ndrop 4\ndrop 7\n");
  // Without request files neither unit defines the instances.
  cpp_compile_and_run(dir, program + dir.file("ours") + "' --instantiate=none", &status);
  EXPECT_EQ(status, 95);
  // bfd quotes the name as `name', gold as 'name'.
  const std::string link_errors = read_file_text(dir.file("run.err"));
  EXPECT_TRUE(link_errors.find("undefined reference to `__ct__12Box__tm__2_iFi'") != std::string::npos ||
              link_errors.find("undefined reference to '__ct__12Box__tm__2_iFi'") != std::string::npos)
      << link_errors;
  const std::string instances = "__apl__12Box__tm__2_iFRC12Box__tm__2_i\n__ct__12Box__tm__2_iFi\n"
                                "__dt__12Box__tm__2_iFv\nget__12Box__tm__2_iCFv\nmade__12Box__tm__2_i\n"
                                "twice__tm__2_i__Fi_i\n";
  for (bool last : {false, true}) {
    assign_instances(dir, {"a", "b"}, last);
    std::string ours = cpp_compile_and_run(dir, program + dir.file("ours") + "' --instantiate=none", &status);
    EXPECT_EQ(ours, expected) << read_file_text(dir.file("run.err"));
    EXPECT_EQ(status, expected_status);
    EXPECT_EQ(unit_definitions(dir, "a"), last ? "" : instances);
    EXPECT_EQ(unit_definitions(dir, "b"), last ? instances : "");
  }
}

TEST(DefinitionListFile, GainsTheInstancesThisCompilationDefinesFirst) {
  struct a_case {
    const char *what;
    const char *before; // null: no file
    const char *extra_source;
    const char *after;
    const char *err;
    int exit_code;
  };
  const a_case cases[] = {
      {"an instance nobody defines yet is added after the names the list held", "start__Fv\n", "",
       ":add:\nstart__Fv\ntwice__tm__2_l__Fl_l\n", "", 0},
      {"an instance the list names is not added again; the file stays",
       ":add:\ntwice__tm__2_l__Fl_l\n", "", ":add:\ntwice__tm__2_l__Fl_l\n", "", 0},
      {"a list without lines carries no request: nothing is added", "", "", "", "", 0},
      {"after an error the list is not rewritten", "start__Fv\n", "int bad = ;\n", "start__Fv\n",
       "r.cpp(6):E0520029:Expected an expression\n", 2},
      {"a list that cannot be read ends the compilation", nullptr, "", nullptr,
       "F0520926:Cannot open definition list file: \"defs\"\n", 3},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("r.cpp"), std::string(template_files_box) + c.extra_source);
    if (c.before != nullptr)
      write_file_text(dir.file("defs"), c.before);
    a_front_end_run run = template_files_compile(dir, "r.cpp", "--definition_list_file=defs");
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    if (c.after != nullptr)
      EXPECT_EQ(read_file_text(dir.file("defs")), c.after) << c.what;
    else
      EXPECT_FALSE(file_exists(dir.file("defs"))) << c.what;
  }
}

const char *const template_files_exported =
    "export template <class T> T twice(T v) { return v + v; }\n"
    "namespace io { export template <class T, class U> T put(T *p, U u, T w) { return *p = u + w; } }\n"
    "export template <class T> inline T thrice(T v) { return v * 3; }\n"
    "int use(long *p) { return twice(3) + thrice(2) + (int)io::put(p, 1, 2L); }\n";

TEST(ExportedTemplateFile, NamesTheExportedTemplatesAndHowTheSourceIsCompiled) {
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir '" + dir.file("src") + "'").c_str()), 0);
  write_file_text(dir.file("src/e.x.cpp"), template_files_exported);
  a_front_end_run run = template_files_compile(dir, "src/e.x.cpp", "--export -DSIZE=4 -UDEBUG");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // An inline template is never exported; the instances of the others carry their
  // template's name.
  std::string ti = read_file_text(dir.file("e.x.ti"));
  EXPECT_EQ(ti.substr(0, ti.find('\n') + 1), "flg:twice__tm__2_i__Fi_i:TC:twice__FZ1Z\n");
  EXPECT_NE(ti.find(":TC:put__2ioFPZ1ZZ2ZZ1Z\ntnm:twice__FZ1Z\ntnm:put__2ioFPZ1ZZ2ZZ1Z\n"),
            std::string::npos)
      << ti;
  EXPECT_EQ(std::count(ti.begin(), ti.end(), '\n'), 4) << ti;
  std::string et = read_file_text(dir.file("e.x.et"));
  size_t mid = et.find("mid:");
  ASSERT_NE(mid, std::string::npos) << et;
  EXPECT_EQ(et.substr(0, mid), "fnm:src/e.x.cpp\ntnm:twice__FZ1Z\ntnm:put__2ioFPZ1ZZ2ZZ1Z\n");
  size_t mid_end = et.find('\n', mid);
  EXPECT_GT(mid_end, mid + 4) << et;
  EXPECT_EQ(et.substr(mid_end + 1), "def:SIZE=4\nund:DEBUG\nend:\n");

  // An error removes the file; so does a compilation of the source without exported
  // templates.
  write_file_text(dir.file("src/e.x.cpp"), std::string(template_files_exported) + "int bad = ;\n");
  EXPECT_EQ(template_files_compile(dir, "src/e.x.cpp", "--export").exit_code, 2);
  EXPECT_FALSE(file_exists(dir.file("e.x.et")));
  EXPECT_FALSE(file_exists(dir.file("e.x.ti")));
  // (The working folder is a template directory: the file is read first.)
  write_file_text(dir.file("e.x.et"), "fnm:src/e.x.cpp\ntnm:twice__FZ1Z\nmid:1\nend:\n");
  write_file_text(dir.file("src/e.x.cpp"), "template <class T> T twice(T v) { return v + v; }\n"
                                           "int use() { return twice(3); }\n");
  ASSERT_EQ(template_files_compile(dir, "src/e.x.cpp", "--export").exit_code, 0);
  EXPECT_FALSE(file_exists(dir.file("e.x.et")));
  EXPECT_EQ(read_file_text(dir.file("e.x.ti")), "flg:twice__tm__2_i__Fi_i:TC\n");
}

TEST(TemplateFileNames, NamesThatCannotBeWrittenEndTheCompilationWithoutOutputs) {
  struct a_case {
    const char *options;
    const char *expected; // standard error
  };
  const a_case cases[] = {
      {"--export --template_info_file=x.c", "F0520919:Invalid output file: \"x.c\"\n"},
      {"--export --template_info_file=nodir/x.ti", "F0520920:Cannot open output file: \"nodir/x.ti\"\n"},
      {"--export --exported_template_file=w.cpp", "F0520919:Invalid output file: \"w.cpp\"\n"},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("w.cpp"), template_files_exported);
    a_front_end_run run = template_files_compile(dir, "w.cpp", c.options);
    EXPECT_EQ(run.err, c.expected) << c.options;
    EXPECT_EQ(run.exit_code, 3) << c.options;
    EXPECT_FALSE(file_exists(dir.file("w.ti"))) << c.options;
    EXPECT_FALSE(file_exists(dir.file("t.bc"))) << c.options;
  }
}

TEST(TemplateDirectories, ExportedTemplateFilesAreReadWithExportedTemplatesOn) {
  struct a_case {
    const char *what;
    const char *et;
    const char *expected; // standard error
    int exit_code;
  };
  const a_case cases[] = {
      {"a well-formed record", "fnm:lib.cpp\ntnm:scale__FZ1Z\nmid:abc\ndef:X=1\nend:\n", "", 0},
      {"a line before the first \"fnm\" line", "tnm:scale__FZ1Z\n",
       "F0521083:Exported template file \"tdir/lib.et\" is corrupted\n", 3},
      {"a line of no known kind", "fnm:lib.cpp\nxyz:1\n",
       "F0521083:Exported template file \"tdir/lib.et\" is corrupted\n", 3},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    a_front_end_run run = compile_with_template_directory_file(dir, "lib.et", c.et);
    EXPECT_EQ(run.err, c.expected) << c.what;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
  }
}

TEST(TemplateDirectories, AnExportedDefinitionInAnotherSourceIsCompiledAsAFurtherUnit) {
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("t.cpp"), "export template <class T> T scale(T v);\n"
                                     "int use() { return scale(3); }\n");
  // No source names the definition: the instance is left to the prelinker.
  a_front_end_run run = template_files_compile(dir, "t.cpp", "--export --template_directory=tdir");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("t.ti")), "flg:scale__tm__2_i__Fi_i:T:scale__FZ1Z\n");
  // A template directory names the source that defines it: the source is compiled, the
  // instance defined here (in mode "used": no prelinker assigns it), and the files that unit
  // read are listed.
  write_file_text(dir.file("tdir/lib.et"), "fnm:lib.cpp\ntnm:scale__FZ1Z\nmid:abc\nend:\n");
  write_file_text(dir.file("tdir/lib.h"), "typedef int amount;\n");
  write_file_text(dir.file("tdir/lib.cpp"), "#include \"lib.h\"\n"
                                            "export template <class T> T scale(T v) { return v * 2; }\n");
  run = template_files_compile(dir, "t.cpp", "--export --template_directory=tdir --instantiate=used");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file_text(dir.file("t.ti")),
            "flg:scale__tm__2_i__Fi_i:TC:scale__FZ1Z\ndep:tdir/lib.cpp\ndep:tdir/lib.h\n");
  // The source it names is missing.
  std::remove(dir.file("tdir/lib.cpp").c_str());
  std::remove(dir.file("t.bc").c_str());
  run = template_files_compile(dir, "t.cpp", "--export --template_directory=tdir --instantiate=used");
  EXPECT_EQ(run.err, "F0520005:Could not open source file \"lib.cpp\"\n"
                     "          Detected during compilation of secondary translation unit \"lib.cpp\"\n");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_FALSE(file_exists(dir.file("t.bc")));
}

TEST(TemplateDirectories, ExportInformationLinesMustBeWellFormed) {
  struct a_case {
    const char *export_info;
    const char *expected; // standard error
    int exit_code;
  };
  const a_case cases[] = {
      {"include inc\n",
       "F0521165:Invalid export information file \"tdir/export_info\" at line number 1\n", 3},
      {"# the includes\n\ninclude = inc\nsys_include=sys\ninclude = -\n", "", 0},
      {"# the includes\n\n include = inc\n",
       "F0521165:Invalid export information file \"tdir/export_info\" at line number 3\n", 3},
      {"include =\n", "F0521165:Invalid export information file \"tdir/export_info\" at line number 1\n",
       3},
      {"library = lib\n",
       "F0521165:Invalid export information file \"tdir/export_info\" at line number 1\n", 3},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    a_front_end_run run = compile_with_template_directory_file(dir, "export_info", c.export_info);
    EXPECT_EQ(run.err, c.expected) << c.export_info;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.export_info;
  }
  // Without exported templates the directories are not read.
  a_scratch_folder dir;
  ASSERT_EQ(std::system(("mkdir '" + dir.file("tdir") + "'").c_str()), 0);
  write_file_text(dir.file("tdir/export_info"), "include inc\n");
  write_file_text(dir.file("t.cpp"), "int use() { return 3; }\n");
  EXPECT_EQ(template_files_compile(dir, "t.cpp", "--template_directory=tdir").exit_code, 0);
}

TEST(TemplateDeclarations, ExportAndEmbeddedCppGiveTheirMessages) {
  struct a_case {
    const char *options;
    const char *source;
    const char *expected;
    int exit_code;
  };
  const a_case cases[] = {
      {"--export", "export int x;\n", "t.cpp(1):E0521067:Expected \"template\"\n", 2},
      {"--export", "template <class T> struct X { T v; };\nexport template <> struct X<int> { long w; };\n",
       "t.cpp(2):E0521069:\"export\" cannot be used on this declaration\n", 2},
      {"--export --no_export", "export template <class T> T f(T v) { return v; }\n",
       "t.cpp(1):E0521073:Support for exported templates is disabled\n", 2},
      {"--embedded_c++", "template <class T> struct A { T v; };\n#pragma instantiate A<int>\n",
       "t.cpp(2):E0520875:Embedded C++ does not support templates\n", 2},
  };
  for (const a_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("t.cpp"), c.source);
    a_front_end_run run = run_front_end(dir, std::string("--cpu=qk500 -n ") + c.options + " t.cpp");
    EXPECT_EQ(run.err, c.expected) << c.source;
    EXPECT_EQ(run.exit_code, c.exit_code) << c.source;
  }
}

} // namespace
