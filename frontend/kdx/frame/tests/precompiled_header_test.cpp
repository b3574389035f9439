// Precompiled headers end to end: qkfront creates a file at the header stop point, a later
// compile checks it (identification, directories, options, initial directives, header
// times, memory blocks) and uses it or says why not, and the bitcode never depends on it.
#include <gtest/gtest.h>
#include <utime.h>

#include <string>

#include "kdx/tests/fe_run.h"

namespace {

const char *const pch_words = "--cpu=qk500 -m -n --cif --init_data t.int --blk t.blk --filename t.fnm "
                              "--src_full_path t.c --obj_full_path t.obj ";

// A header set and a unit that uses it: types, a macro, an inline-free function.
void pch_write_headers(const a_scratch_folder &dir) {
  write_file_text(dir.file("a.h"), "#ifndef A_H\n#define A_H\ntypedef struct { int x; char n[8]; } A;\n"
                                   "#define SCALE(v) ((v) * 3)\nextern int used(A *a);\n#endif\n");
  write_file_text(dir.file("b.h"), "#include \"a.h\"\nstatic const A table_b[2] = {{1, \"one\"}, {2, \"two\"}};\n"
                                   "enum colour { red, green = SCALE(2) };\n");
  write_file_text(dir.file("t.c"), "#include \"a.h\"\n#include \"b.h\"\n#define LOCAL 4\n"
                                   "int f(int k) { return table_b[k & 1].x + SCALE(k) + green + LOCAL; }\n"
                                   "int used(A *a) { return a->x; }\n");
}

a_front_end_run pch_compile(const a_scratch_folder &dir, const std::string &options,
                            const std::string &output) {
  return run_front_end(dir, std::string(pch_words) + options + " -o " + output + " t.c");
}

// Sets a file's modification time.
void pch_set_time(const std::string &path, long seconds) {
  struct utimbuf times = {seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// The offset of the first memory block's address in a file (section 3).
size_t pch_first_block_offset(const std::string &bytes) {
  size_t at = bytes.find('\0') + 1 + 4;
  auto word = [&bytes](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                 static_cast<unsigned char>(bytes[i + 2]) << 16 |
                                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24);
  };
  auto skip_string = [&](size_t i) { return i + 4 + word(i); };
  at = skip_string(skip_string(at));
  for (int section = 0; section < 2; ++section) {
    at += 4; // section id
    while (word(at) != 0)
      at = skip_string(at + 8 + (section == 0 ? 1 : 0)) + 8;
    at += 4;
  }
  at += 4; // section 2
  while (word(at) != 0)
    at = skip_string(at) + 8;
  return at + 4 + 4 + 4 + 4; // end of list, section id 3, the region count, the block count
}

// The word at the start of section 6: 1 when the state at the stop point could be mapped
// back (found after the blocks' bytes, which start at a multiple of 64 KB); -1 when absent.
// With blocks, also the blocks' bytes.
int pch_state_word(const std::string &bytes, std::string *blocks = nullptr) {
  auto word = [&bytes](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                 static_cast<unsigned char>(bytes[i + 2]) << 16 |
                                 static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 3])) << 24);
  };
  size_t at = pch_first_block_offset(bytes);
  uint32_t count = word(at - 4);
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i)
    total += word(at + 16 * i + 8) | static_cast<uint64_t>(word(at + 16 * i + 12)) << 32;
  for (uint64_t start = 65536; start + total + 8 <= bytes.size(); start += 65536)
    if (word(start + total) == 6 && word(start + total + 4) <= 1) {
      if (blocks != nullptr)
        *blocks = bytes.substr(start, total);
      return static_cast<int>(word(start + total + 4));
    }
  return -1;
}

// The messages without one line, which must be there ("missing" when it is not).
std::string pch_without_line(const std::string &err, const std::string &line) {
  size_t at = err.find(line + "\n");
  if (at == std::string::npos)
    return "missing: " + line + "\n" + err;
  return err.substr(0, at) + err.substr(at + line.size() + 1);
}

// The warning for a refused file, at the stop point (line 3 of t.c).
std::string pch_refusal(int number, const std::string &text) {
  return "t.c(3):W0520" + std::to_string(number) + ":" + text + "\n";
}

TEST(PrecompiledHeader, CreatedThenUsedGivesTheSameBitcode) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  a_front_end_run plain = pch_compile(dir, "", "plain.bc");
  ASSERT_EQ(plain.exit_code, 0) << plain.err;

  a_front_end_run create = pch_compile(dir, "--create_pch=t.pch", "create.bc");
  ASSERT_EQ(create.exit_code, 0) << create.err;
  EXPECT_EQ(create.err, "\"t.c\": creating precompiled header file \"t.pch\"\n");
  ASSERT_TRUE(file_exists(dir.file("t.pch")));

  a_front_end_run use = pch_compile(dir, "--use_pch=t.pch", "use.bc");
  ASSERT_EQ(use.exit_code, 0) << use.err;
  EXPECT_EQ(use.err, "\"t.c\": using precompiled header file \"t.pch\"\n");

  std::string expected = read_file_text(dir.file("plain.bc"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(read_file_text(dir.file("create.bc")), expected);
  EXPECT_EQ(read_file_text(dir.file("use.bc")), expected);

  // Messages off: the same compile, silent.
  a_front_end_run quiet = pch_compile(dir, "--use_pch=t.pch --no_pch_messages", "quiet.bc");
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(read_file_text(dir.file("quiet.bc")), expected);
}

TEST(PrecompiledHeader, FileLayoutStartsWithTheIdentificationAndIsMarkedComplete) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  ASSERT_EQ(pch_compile(dir, "--create_pch=t.pch", "t.bc").exit_code, 0);
  std::string bytes = read_file_text(dir.file("t.pch"));
  const std::string prefix = "KDX C/C++ version 3.10.1 (";
  ASSERT_EQ(bytes.compare(0, prefix.size(), prefix), 0);
  size_t end = bytes.find('\0');
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(bytes[end - 1], '\n');
  // The identification names the program's build identifier: a file made by a program
  // relinked since holds pointers into another image.
  std::string notes = dir.file("notes");
  std::string cmd = "llvm-readelf-14 --notes '" + qk_bin_dir() + "/qkfront' | sed -n 's/.*Build ID: *//p' >'" +
                    notes + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string build_id = read_file_text(notes);
  while (!build_id.empty() && build_id.back() == '\n')
    build_id.pop_back();
  ASSERT_FALSE(build_id.empty()) << "qkfront has no build identifier";
  EXPECT_NE(bytes.substr(0, end).find(" " + build_id + ")\n"), std::string::npos) << bytes.substr(0, end);
  // The completion flag, then the start-up directory as a counted string.
  EXPECT_EQ(bytes.substr(end + 1, 4), std::string("\1\0\0\0", 4));
  uint32_t length = static_cast<unsigned char>(bytes[end + 5]) |
                    static_cast<unsigned char>(bytes[end + 6]) << 8;
  EXPECT_EQ(bytes.substr(end + 9, length - 1), dir.path());
  // Both headers are recorded among the files read.
  EXPECT_NE(bytes.find(dir.file("a.h") + std::string(1, '\0')), std::string::npos);
  EXPECT_NE(bytes.find(dir.file("b.h") + std::string(1, '\0')), std::string::npos);
}

// Each refusal: the file is not used, the reason is a warning at the stop point, and the
// compile goes on to the same bitcode.
TEST(PrecompiledHeader, UseModeRefusesAnIncompatibleFileAndCompilesWithoutIt) {
  struct a_refusal_case {
    const char *what;
    void (*spoil)(const a_scratch_folder &dir); // after the file was made
    const char *use_options;
    int number;
    const char *text;
  };
  const a_refusal_case cases[] = {
      {"another build's identification",
       [](const a_scratch_folder &dir) {
         std::string bytes = read_file_text(dir.file("t.pch"));
         bytes[bytes.find('(') + 1] ^= 1;
         write_file_text(dir.file("t.pch"), bytes);
       },
       "", 626,
       "Precompiled header file \"t.pch\" is either invalid or not generated by this version of "
       "the compiler"},
      {"writing never completed",
       [](const a_scratch_folder &dir) {
         std::string bytes = read_file_text(dir.file("t.pch"));
         bytes[bytes.find('\0') + 1] = 0;
         write_file_text(dir.file("t.pch"), bytes);
       },
       "", 626,
       "Precompiled header file \"t.pch\" is either invalid or not generated by this version of "
       "the compiler"},
      {"other options", nullptr, "-DEXTRA=1", 629,
       "The command line options do not match those used when precompiled header file \"t.pch\" "
       "was created"},
      {"a touched header",
       [](const a_scratch_folder &dir) { pch_set_time(dir.file("b.h"), 1000000000); }, "", 628,
       "Header files used to generate precompiled header file \"t.pch\" have changed"},
      {"memory blocks other than the ones this run allocates",
       [](const a_scratch_folder &dir) {
         std::string bytes = read_file_text(dir.file("t.pch"));
         bytes[pch_first_block_offset(bytes) + 2] ^= 1;
         write_file_text(dir.file("t.pch"), bytes);
       },
       "", 634, "Memory usage conflict with precompiled header file \"t.pch\""},
      {"other initial directives",
       [](const a_scratch_folder &dir) {
         write_file_text(dir.file("t.c"), "#include \"b.h\"\n#include \"a.h\"\n#define LOCAL 4\n"
                                          "int f(int k) { return table_b[k & 1].x + LOCAL; }\n");
       },
       "", 630,
       "The initial sequence of preprocessing directives is not compatible with those of "
       "precompiled header file \"t.pch\""},
  };
  for (const a_refusal_case &c : cases) {
    a_scratch_folder dir;
    pch_write_headers(dir);
    ASSERT_EQ(pch_compile(dir, "--create_pch=t.pch", "t.bc").exit_code, 0) << c.what;
    if (c.spoil != nullptr)
      c.spoil(dir);
    std::string options = c.use_options;
    a_front_end_run plain = pch_compile(dir, options, "plain.bc");
    ASSERT_EQ(plain.exit_code, 0) << c.what << plain.err;
    a_front_end_run use = pch_compile(dir, "--use_pch=t.pch " + options, "use.bc");
    EXPECT_EQ(use.err, pch_refusal(c.number, c.text)) << c.what;
    EXPECT_EQ(use.exit_code, 1) << c.what;
    EXPECT_EQ(read_file_text(dir.file("use.bc")), read_file_text(dir.file("plain.bc"))) << c.what;
  }
}

TEST(PrecompiledHeader, FileMadeInAnotherDirectoryIsRefused) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  ASSERT_EQ(run_front_end(dir, "--cpu=qk500 -m -n --create_pch=t.pch t.c").exit_code, 0);
  std::filesystem::create_directory(dir.file("sub"));
  a_front_end_run use = run_front_end(dir, "--cpu=qk500 -m -n --use_pch=../t.pch ../t.c", "cd sub &&");
  EXPECT_EQ(use.err, "../t.c(3):W0520627:Precompiled header file \"../t.pch\" was not generated "
                     "in this directory\n");
  EXPECT_EQ(use.exit_code, 1);
}

TEST(PrecompiledHeader, DamagedOrMissingFilesEndTheRun) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  a_front_end_run missing = pch_compile(dir, "--use_pch=none.pch", "t.bc");
  EXPECT_EQ(missing.err, "F0520625:Cannot open precompiled header input file none.pch\n");
  EXPECT_EQ(missing.exit_code, 3);

  ASSERT_EQ(pch_compile(dir, "--create_pch=t.pch", "t.bc").exit_code, 0);
  std::string bytes = read_file_text(dir.file("t.pch"));
  // Cut inside the saved memory: the checks pass, the load finds the file short.
  write_file_text(dir.file("t.pch"), bytes.substr(0, bytes.size() - 100));
  a_front_end_run cut = pch_compile(dir, "--use_pch=t.pch", "t.bc");
  EXPECT_EQ(cut.err, "\"t.c\": using precompiled header file \"t.pch\"\n"
                     "t.c(3):F0520986:Invalid precompiled header file\n");
  EXPECT_EQ(cut.exit_code, 3);

  a_front_end_run bad_output = pch_compile(dir, "--create_pch=nodir/t.pch", "t.bc");
  EXPECT_EQ(bad_output.err,
            "F0520623:Cannot open precompiled header output file nodir/t.pch\n");
  EXPECT_EQ(bad_output.exit_code, 3);
}

TEST(PrecompiledHeader, AutomaticModeCreatesReusesAndRenewsItsFile) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  a_front_end_run plain = pch_compile(dir, "", "plain.bc");
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  std::string expected = read_file_text(dir.file("plain.bc"));

  a_front_end_run first = pch_compile(dir, "--pch", "first.bc");
  EXPECT_EQ(first.err, "\"t.c\": creating precompiled header file \"t.pch\"\n");
  a_front_end_run second = pch_compile(dir, "--pch", "second.bc");
  EXPECT_EQ(second.err, "\"t.c\": using precompiled header file \"t.pch\"\n");
  EXPECT_EQ(read_file_text(dir.file("first.bc")), expected);
  EXPECT_EQ(read_file_text(dir.file("second.bc")), expected);

  // A touched header: the old file is removed and a new one written (the reason only in
  // verbose mode).
  pch_set_time(dir.file("a.h"), 1000000000);
  a_front_end_run renewed = pch_compile(dir, "--pch --pch_verbose", "renewed.bc");
  EXPECT_EQ(renewed.err, pch_refusal(628, "Header files used to generate precompiled "
                                               "header file \"t.pch\" have changed") +
                             "\"t.c\": creating precompiled header file \"t.pch\"\n");
  pch_set_time(dir.file("b.h"), 1000000000);
  a_front_end_run quiet = pch_compile(dir, "--pch", "quiet.bc");
  EXPECT_EQ(quiet.err, "\"t.c\": creating precompiled header file \"t.pch\"\n");
  a_front_end_run again = pch_compile(dir, "--pch", "again.bc");
  EXPECT_EQ(again.err, "\"t.c\": using precompiled header file \"t.pch\"\n");
  EXPECT_EQ(read_file_text(dir.file("again.bc")), expected);

  // Memory blocks other than the ones this run allocates: refused when loaded, renewed.
  std::string bytes = read_file_text(dir.file("t.pch"));
  bytes[pch_first_block_offset(bytes) + 2] ^= 1;
  write_file_text(dir.file("t.pch"), bytes);
  a_front_end_run conflict = pch_compile(dir, "--pch --pch_verbose", "conflict.bc");
  EXPECT_EQ(conflict.err,
            pch_refusal(634, "Memory usage conflict with precompiled header file \"t.pch\"") +
                "\"t.c\": creating precompiled header file \"t.pch\"\n");
  EXPECT_EQ(read_file_text(dir.file("conflict.bc")), expected);
  EXPECT_EQ(pch_compile(dir, "--pch", "t.bc").err,
            "\"t.c\": using precompiled header file \"t.pch\"\n");
}

TEST(PrecompiledHeader, AutomaticModeUsesTheDirectoryGiven) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  std::filesystem::create_directory(dir.file("cache"));
  a_front_end_run first = pch_compile(dir, "--pch --pch_dir=cache", "t.bc");
  EXPECT_EQ(first.err, "\"t.c\": creating precompiled header file \"cache/t.pch\"\n");
  EXPECT_TRUE(file_exists(dir.file("cache/t.pch")));
  a_front_end_run second = pch_compile(dir, "--pch --pch_dir=cache", "t.bc");
  EXPECT_EQ(second.err, "\"t.c\": using precompiled header file \"cache/t.pch\"\n");
}

// Units for which no file is written or used at all.
TEST(PrecompiledHeader, NoStopPointNoPchPragmaOrErrorsMeanNoFile) {
  const char *const sources[] = {
      "int x;\n#include \"a.h\"\n",                         // no initial directive
      "#pragma no_pch\n#include \"a.h\"\nint x;\n",         // the unit opts out
      "#include \"a.h\"\n#endif\nint x;\n",                 // unbalanced conditional
      "#include \"a.h\"\n#include \"broken.h\"\nint x;\n",    // an error before the stop point
      // The headers' last declaration ends after the stop point, with an error: the file is
      // written only between declarations.
      "#include \"a.h\"\n#include \"open.h\"\nundefined_name;\nint x;\n",
  };
  for (const char *source : sources) {
    a_scratch_folder dir;
    pch_write_headers(dir);
    write_file_text(dir.file("broken.h"), "int = 3;\n");
    write_file_text(dir.file("open.h"), "int opened =\n");
    write_file_text(dir.file("t.c"), source);
    a_front_end_run run = run_front_end(dir, "--cpu=qk500 -m -n --create_pch=t.pch t.c");
    EXPECT_EQ(run.err.find("precompiled header"), std::string::npos) << source << run.err;
    EXPECT_FALSE(file_exists(dir.file("t.pch"))) << source;
  }
}

// A file made for a prefix of a unit's initial directives fits it.
TEST(PrecompiledHeader, FileForAPrefixOfTheDirectivesIsUsed) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  write_file_text(dir.file("s.c"), "#include \"a.h\"\nint s;\n");
  ASSERT_EQ(run_front_end(dir, "--cpu=qk500 -m -n --create_pch=t.pch s.c").exit_code, 0);
  a_front_end_run use = run_front_end(dir, "--cpu=qk500 -m -n --use_pch=t.pch s.c");
  EXPECT_EQ(use.err, "\"s.c\": using precompiled header file \"t.pch\"\n");
  // Another source with the same first include but more after it, in the same folder.
  // Editing the primary file itself does not make the file stale.
  write_file_text(dir.file("s.c"), "#include \"a.h\"\n#include \"b.h\"\nint s;\n");
  pch_set_time(dir.file("s.c"), 1000000000);
  a_front_end_run longer = run_front_end(dir, "--cpu=qk500 -m -n --use_pch=t.pch s.c");
  EXPECT_EQ(longer.err, "\"s.c\": using precompiled header file \"t.pch\"\n");
  EXPECT_EQ(longer.exit_code, 0);
}

// Without an initial include a precompiled-header mode still runs the memory manager on
// fixed-address mapped memory; the bitcode is the one the heap gives.
TEST(PrecompiledHeader, MappedMemoryGivesTheSameBitcode) {
  a_scratch_folder dir;
  std::string source = "struct P { int a; char b[10]; };\n"
                       "static struct P tab[3] = {{1, \"x\"}, {2, \"y\"}, {3, \"z\"}};\n";
  // Enough routines that the regions take many blocks.
  for (int i = 0; i < 400; ++i)
    source += "int f" + std::to_string(i) + "(int n) { int s = 0; int k; for (k = 0; k < n && k < 3; k++) "
              "s += tab[k].a * " + std::to_string(i) + "; return s; }\n";
  write_file_text(dir.file("t.c"), source);
  a_front_end_run plain = pch_compile(dir, "", "plain.bc");
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  a_front_end_run mapped = pch_compile(dir, "--pch", "mapped.bc");
  ASSERT_EQ(mapped.exit_code, 0) << mapped.err;
  std::string expected = read_file_text(dir.file("plain.bc"));
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(read_file_text(dir.file("mapped.bc")), expected);
}

// A unit that uses a file restores the state the headers left instead of reading them
// again: a header rewritten behind the file's back (its time kept) is not seen. A unit
// whose text before the stop point differs (a comment) still fits the file but reads its
// headers.
TEST(PrecompiledHeader, UsingTheFileSkipsTheHeaders) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  pch_set_time(dir.file("a.h"), 1000000000);
  pch_set_time(dir.file("b.h"), 1000000000);
  a_front_end_run create = pch_compile(dir, "--create_pch=t.pch", "create.bc");
  ASSERT_EQ(create.exit_code, 0) << create.err;
  std::string original = read_file_text(dir.file("create.bc"));

  write_file_text(dir.file("a.h"), "#ifndef A_H\n#define A_H\ntypedef struct { int x; char n[8]; } A;\n"
                                   "#define SCALE(v) ((v) * 5)\nextern int used(A *a);\n#endif\n");
  pch_set_time(dir.file("a.h"), 1000000000);
  a_front_end_run use = pch_compile(dir, "--use_pch=t.pch", "use.bc");
  ASSERT_EQ(use.exit_code, 0) << use.err;
  EXPECT_EQ(use.err, "\"t.c\": using precompiled header file \"t.pch\"\n");
  EXPECT_TRUE(read_file_text(dir.file("use.bc")) == original);

  std::string source = read_file_text(dir.file("t.c"));
  write_file_text(dir.file("t.c"), "/* edited */\n" + source);
  a_front_end_run reread = pch_compile(dir, "--use_pch=t.pch", "reread.bc");
  ASSERT_EQ(reread.exit_code, 0) << reread.err;
  EXPECT_EQ(reread.err, "\"t.c\": using precompiled header file \"t.pch\"\n");
  EXPECT_FALSE(read_file_text(dir.file("reread.bc")) == original);
}

// Names that all fall in one bucket of the name table (they differ only in bytes its hash
// does not sample), declared in the headers and again after the stop point: the restored
// unit finds each of them as the headers left them.
TEST(PrecompiledHeader, RestoredStateFindsNamesOfACrowdedBucket) {
  auto name = [](const char *prefix, int i) {
    std::string digits = std::to_string(100000 + i);
    return prefix + digits + "_names_of_one_bucket_xy";
  };
  std::string header = "#ifndef CROWD_H\n#define CROWD_H\n";
  for (int i = 0; i < 300; ++i)
    header += "extern int " + name("var_", i) + ";\n#define " + name("mac_", i) + " " +
              name("var_", i) + "\n";
  header += "#endif\n";
  std::string source = "#include \"crowd.h\"\nint total(void) {\n  int t = 0;\n";
  for (int i = 299; i >= 0; i -= 7)
    source += "  t += " + name("mac_", i) + " + " + name("var_", (i * 13) % 300) + ";\n";
  source += "  return t;\n}\n";
  for (int i = 300; i < 340; ++i)
    source += "int " + name("var_", i) + " = " + std::to_string(i) + ";\n";
  source += "int later(void) { return " + name("var_", 339) + " + " + name("var_", 5) + " + " +
            name("var_", 300) + " + undeclared_" + name("var_", 7) + "; }\n";
  a_scratch_folder dir;
  write_file_text(dir.file("crowd.h"), header);
  pch_set_time(dir.file("crowd.h"), 1000000000);
  write_file_text(dir.file("t.c"), source);
  a_front_end_run plain = pch_compile(dir, "", "plain.bc");
  ASSERT_NE(plain.err.find("undeclared_var_100007"), std::string::npos) << plain.err;
  a_front_end_run create = pch_compile(dir, "--create_pch=t.pch", "create.bc");
  ASSERT_TRUE(file_exists(dir.file("t.pch"))) << create.err;
  EXPECT_EQ(pch_state_word(read_file_text(dir.file("t.pch"))), 1);
  a_front_end_run use = pch_compile(dir, "--use_pch=t.pch", "use.bc");
  EXPECT_EQ(pch_without_line(use.err, "\"t.c\": using precompiled header file \"t.pch\""),
            plain.err);
  EXPECT_EQ(use.exit_code, plain.exit_code);
  // Without the undeclared name the unit compiles, to the same bitcode.
  size_t at = source.find(" + undeclared_");
  write_file_text(dir.file("t.c"), source.substr(0, at) + source.substr(source.find("; }", at)));
  a_front_end_run good = pch_compile(dir, "", "good.bc");
  ASSERT_EQ(good.exit_code, 0) << good.err;
  a_front_end_run good_use = pch_compile(dir, "--use_pch=t.pch", "good_use.bc");
  ASSERT_EQ(good_use.exit_code, 0) << good_use.err;
  EXPECT_EQ(good_use.err, "\"t.c\": using precompiled header file \"t.pch\"\n");
  std::string expected = read_file_text(dir.file("good.bc"));
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(read_file_text(dir.file("good_use.bc")) == expected);
}

// Header sets whose state a unit restores: the bitcode and every message are the ones of
// the compile without a file, in C and in C++.
TEST(PrecompiledHeader, RestoredStateCompilesAsTheHeadersDo) {
  struct a_header_set_case {
    const char *what;
    bool cplusplus;
    const char *h1, *h2, *source;
    const char *mode_words;
  };
  const a_header_set_case cases[] = {
      {"macros defined, redefined and removed", false,
       "#define A 1\n#define F(x, y) ((x) + (y) * A)\n#define GONE 3\n#undef GONE\n"
       "#define V(...) f2(__VA_ARGS__)\nint f2(int, int);\n",
       "#include \"h1.h\"\n#undef A\n#define A 7\n#define CAT(a, b) a##b\n#define STR(a) #a\n",
       "#include \"h1.h\"\n#include \"h2.h\"\n#undef F\n#define F(x, y) ((x) - (y))\n"
       "#ifdef GONE\nint broken;\n#endif\n"
       "int CAT(va, lue) = A;\nconst char *s = STR(A);\nint g(void) { return F(A, 2) + V(1, 2); }\n"},
      {"guarded headers included again after the stop point", false,
       "#ifndef H1\n#define H1\nstruct p { int x, y; };\n#endif\n",
       "#ifndef H2\n#define H2\n#include \"h1.h\"\nstruct q { struct p a; };\n#endif\n",
       "#include \"h2.h\"\n#include \"h1.h\"\nint z;\n#include \"h2.h\"\n"
       "int size(void) { struct q v; v.a.x = z; return (int)sizeof v + v.a.x; }\n"},
      {"positions of header lines in later messages", false,
       "\n\nint shared(int);\n",
       "#define LINE __LINE__\nstatic const char *where = __FILE__;\nstatic int line = LINE;\n",
       "#include \"h1.h\"\n#include \"h2.h\"\n\nint shared(long);\n"
       "int use(void) { return line + where[0]; }\n"},
      {"conditionals around the includes, a removal after the stop point", false,
       "static int c0 = 1;\n#define H1_SEEN\n",
       "static int c1 = 2;\n#define LATE 5\n",
       "#define WANT 2\n#if WANT > 1\n#include \"h1.h\"\n#else\n#include \"h2.h\"\n#endif\n"
       "#include \"h2.h\"\n#undef LATE\n#ifndef LATE\nint k = c0 + c1;\n#endif\n"},
      {"a header with a warning (read again, the warning given again)", false,
       "int shadowed;\n#define TWICE 1\n#define TWICE 2\n",
       "int other;\n",
       "#include \"h1.h\"\n#include \"h2.h\"\nint t = TWICE + shadowed + other;\n"},
      {"the headers' last declaration ended after the stop point", false,
       "struct S { int a; }\n", "",
       "#include \"h1.h\"\n#include \"h2.h\"\ns1;\nint get(void) { return s1.a; }\n"},
      {"classes, inline members and overloads", true,
       "class Shape {\npublic:\n  Shape(int s) : side(s) {}\n  int area() const { return side * side; }\n"
       "  virtual ~Shape() {}\nprivate:\n  int side;\n};\n",
       "inline int twice(int v) { return v * 2; }\n"
       "inline long twice(long v) { return v * 2; }\nnamespace geo { const int unit = 3; }\n",
       "#include \"h1.h\"\n#include \"h2.h\"\n"
       "int area_of(int n) { Shape s(n + geo::unit); return s.area() + twice(n); }\n"},
      {"twenty overloads of one name, declared again and called after the stop point", true,
       "struct S0 {}; struct S1 {}; struct S2 {}; struct S3 {}; struct S4 {};\n"
       "struct S5 {}; struct S6 {}; struct S7 {}; struct S8 {}; struct S9 {};\n"
       "int f(S0) { return 0; } int f(S1) { return 1; } int f(S2) { return 2; }\n"
       "int f(S3) { return 3; } int f(S4) { return 4; } int f(S5) { return 5; }\n"
       "int f(S6) { return 6; } int f(S7) { return 7; } int f(S8) { return 8; }\n"
       "int f(S9) { return 9; } int f(char); int f(int); int f(long); int f(short);\n",
       "int f(float); int f(double); int f(bool); int f(unsigned); int f(signed char);\n"
       "int f(unsigned char);\n",
       "#include \"h1.h\"\n#include \"h2.h\"\nint f(const S4);\nint f(S3);\n"
       "int f(unsigned long);\nint f(int) { return 10; }\n"
       "int use() { return f(S4()) + f(S9()) + f(3) + f(3ul); }\n"},
      // __COUNTER__ is a Microsoft-mode macro: the unit counts on from the headers' value.
      {"the counter taken in the headers and after them", false,
       "static int c0 = __COUNTER__;\n#define NEXT __COUNTER__\n",
       "static int c1 = NEXT;\nstatic int c2 = NEXT;\n",
       "#include \"h1.h\"\n#include \"h2.h\"\nint sum(void) { return c0 + c1 + c2 * 10 + NEXT * 100; }\n",
       "--microsoft "},
  };
  for (const a_header_set_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("h1.h"), c.h1);
    write_file_text(dir.file("h2.h"), c.h2);
    write_file_text(dir.file("t.c"), c.source);
    pch_set_time(dir.file("h1.h"), 1000000000);
    pch_set_time(dir.file("h2.h"), 1000000000);
    std::string words = std::string("--cpu=qk500 ") + (c.cplusplus ? "" : "-m ") +
                        (c.mode_words != nullptr ? c.mode_words : "") +
                        "-n --cif --init_data t.int --blk t.blk --filename t.fnm --debug t.db1 "
                        "--src_full_path t.c --obj_full_path t.obj ";
    a_front_end_run plain = run_front_end(dir, words + "-o plain.bc t.c");
    // The file-name and debug side files name the headers too.
    std::string names = read_file_text(dir.file("t.fnm")), debug = read_file_text(dir.file("t.db1"));
    a_front_end_run create = run_front_end(dir, words + "--create_pch=t.pch -o create.bc t.c");
    a_front_end_run use = run_front_end(dir, words + "--use_pch=t.pch -o use.bc t.c");
    EXPECT_EQ(read_file_text(dir.file("t.fnm")), names) << c.what;
    EXPECT_EQ(read_file_text(dir.file("t.db1")), debug) << c.what;
    EXPECT_EQ(pch_without_line(create.err, "\"t.c\": creating precompiled header file \"t.pch\""),
              plain.err)
        << c.what;
    EXPECT_EQ(pch_without_line(use.err, "\"t.c\": using precompiled header file \"t.pch\""),
              plain.err)
        << c.what;
    EXPECT_EQ(create.exit_code, plain.exit_code) << c.what;
    EXPECT_EQ(use.exit_code, plain.exit_code) << c.what;
    if (plain.exit_code != 0)
      continue;
    std::string expected = read_file_text(dir.file("plain.bc"));
    ASSERT_FALSE(expected.empty()) << c.what;
    EXPECT_TRUE(read_file_text(dir.file("create.bc")) == expected) << c.what;
    EXPECT_TRUE(read_file_text(dir.file("use.bc")) == expected) << c.what;
    // The state came from the file: headers spoiled behind its back (times kept) are not read.
    // (A prefix that drew a message is read again; those cases end above.)
    write_file_text(dir.file("h1.h"), "#error h1.h read again\n");
    write_file_text(dir.file("h2.h"), "#error h2.h read again\n");
    pch_set_time(dir.file("h1.h"), 1000000000);
    pch_set_time(dir.file("h2.h"), 1000000000);
    a_front_end_run restored = run_front_end(dir, words + "--use_pch=t.pch -o restored.bc t.c");
    EXPECT_EQ(pch_without_line(restored.err, "\"t.c\": using precompiled header file \"t.pch\""),
              plain.err)
        << c.what;
    EXPECT_TRUE(read_file_text(dir.file("restored.bc")) == expected) << c.what;
  }
}

// Class templates whose members share their names, instantiated in the header: the names'
// lists are long enough for the member lookup to index them.
std::string shared_member_names_header() {
  std::string h = "#ifndef H1\n#define H1\n";
  for (int i = 0; i < 24; ++i) {
    std::string n = std::to_string(i);
    h += "template <class T> struct S" + n + " { T value; T get() const { return value + " + n +
         "; } };\ninline int in_header" + n + "() { S" + n +
         "<int> s; s.value = 1; return s.get(); }\n";
  }
  return h + "#endif\n";
}

// Use mode maps the headers' state back from the file (its blocks, saved variables, macro
// definitions, guards and file names) and parses only what follows the stop point: the
// bitcode, the side files and every message are the ones of the compile without a file.
// States the file cannot hold as they are (a declaration the headers began that ends after
// the stop point, directives between the stop point and the first token) are compiled from
// the file's record or the headers instead, to the same result.
TEST(PrecompiledHeader, UseModeMapsTheHeadersStateBack) {
  const std::string shared_names = shared_member_names_header();
  struct a_mapped_case {
    const char *what;
    const char *h1, *h2, *h3, *source;
    const char *mode_words;
    int mapped; // the state word the file must hold
    // Headers that only the initial directives read: a mapped state never reads them again.
    const char *read_once;
    bool cplusplus;
  };
  const a_mapped_case cases[] = {
      {"macros, unnamed and named types, tables and prototypes",
       "#ifndef H1\n#define H1\ntypedef struct { int x; char n[8]; } A;\n#define SCALE(v) ((v) * 3)\n"
       "typedef unsigned int u32;\nstruct point { int x, y; };\nextern int used(A *a);\n#endif\n",
       "#include \"h1.h\"\nenum colour { red, green = SCALE(2) };\n"
       "static const A table[2] = {{1, \"one\"}, {2, \"two\"}};\n"
       "union { int i; float f; } pun;\nextern u32 count(const struct point *p, int n);\n",
       "",
       "#include \"h1.h\"\n#include \"h2.h\"\n#define LOCAL 4\n"
       "int f(int k) { return table[k & 1].x + SCALE(k) + green + LOCAL + pun.i; }\n"
       "int used(A *a) { return a->x + (int)sizeof(struct point); }\n",
       "", 1, "h1.h h2.h", false},
      {"three headers deep, one included again after the stop point",
       "#include \"h2.h\"\nextern int one;\n",
       "#include \"h3.h\"\nextern int two;\n",
       "#ifndef H3\n#define H3\nstruct deep { long v; };\n#define DEEP 3\n#endif\n",
       "#include \"h1.h\"\nint one = 1;\n#include \"h3.h\"\n#include \"h2.h\"\n"
       "int get(struct deep *d) { return (int)d->v + one + two + DEEP; }\n",
       "", 1, "h1.h", false},
      {"macros removed and redefined, in the headers and after them",
       "#define A 1\n#define F(x, y) ((x) + (y) * A)\n#define GONE 3\n#undef GONE\n"
       "#define V(...) f2(__VA_ARGS__)\nint f2(int, int);\n",
       "#undef A\n#define A 7\n#define CAT(a, b) a##b\n#define STR(a) #a\n",
       "",
       "#include \"h1.h\"\n#include \"h2.h\"\n"
       "#ifdef GONE\nint broken;\n#endif\nint CAT(va, lue) = A;\nconst char *s = STR(A);\n"
       "#undef F\n#define F(x, y) ((x) - (y))\nint g(void) { return F(A, 2) + V(1, 2); }\n",
       "", 1, "h1.h h2.h", false},
      {"the counter taken in the headers and after them",
       "static int c0 = __COUNTER__;\n#define NEXT __COUNTER__\n",
       "static int c1 = NEXT;\nstatic int c2 = NEXT;\n", "",
       "#include \"h1.h\"\n#include \"h2.h\"\nint sum(void) { return c0 + c1 + c2 * 10 + NEXT * 100; }\n",
       "--microsoft ", 1, "h1.h h2.h", false},
      {"lines and names of the headers in later messages and macros",
       "\n\nint shared(int);\n#define HERE __LINE__\n",
       "static const char *where = __FILE__;\nstruct tag { int t; };\n", "",
       "#include \"h1.h\"\n#include \"h2.h\"\n\nint line = HERE;\nint shared(long);\n"
       "struct tag { int u; };\nint use(void) { return line + where[0] + undeclared; }\n",
       "", 1, "h1.h h2.h", false},
      {"a declaration of the headers ends after the stop point (not mapped)",
       "struct S { int a; }\n", "", "",
       "#include \"h1.h\"\n#include \"h2.h\"\ns1;\nint get(void) { return s1.a; }\n", "", 0, "", false},
      {"a conditional between the stop point and the first token (not mapped)",
       "#define ON 1\nint h;\n", "int h2;\n", "",
       "#include \"h1.h\"\n#include \"h2.h\"\n#if ON\nint k = 2;\n#endif\nint m(void) { return k + h; }\n",
       "", 0, "", false},
      {"C++: classes with inline members, constructors and a virtual destructor",
       "class Shape {\npublic:\n  Shape(int s) : side(s) {}\n  int area() const { return side * side; }\n"
       "  virtual ~Shape() {}\nprivate:\n  int side;\n};\n",
       "#include \"h1.h\"\ninline int twice(int v) { return v * 2; }\n"
       "inline long twice(long v) { return v * 2; }\nnamespace geo { const int unit = 3; }\n",
       "",
       "#include \"h2.h\"\nint area_of(int n) { Shape s(n + geo::unit); return s.area() + twice(n); }\n"
       "int other(long n) { return (int)twice(n); }\n",
       "", 1, "h1.h h2.h", true},
      {"C++: namespaces, derived classes, operators, statics of inline routines, jumps",
       "#ifndef H1\n#define H1\nnamespace lib {\nenum Mode { off, on };\n"
       "struct Base { virtual int f() const { return 1; } virtual ~Base() {} };\n"
       "struct Derived : Base { int f() const { return 2; } };\n"
       "inline int counter() { static int n = 0; return ++n; }\n"
       "class Pt {\npublic:\n  int x, y;\n  Pt(int a = 0, int b = 0) : x(a), y(b) {}\n"
       "  Pt operator+(const Pt &o) const { return Pt(x + o.x, y + o.y); }\n"
       "  friend bool operator==(const Pt &a, const Pt &b) { return a.x == b.x && a.y == b.y; }\n};\n"
       "}\nnamespace { int hidden = 4; }\n#endif\n",
       "#include \"h1.h\"\nextern \"C\" int c_func(int);\n"
       "struct Outer {\n  struct Inner { int v; };\n  Inner in;\n  static const int k = 5;\n"
       "  int g(int a, int b = 3) {\n    switch (a) { case 1: return b; default: break; }\n"
       "    for (int i = 0; i < a; ++i) { if (i == b) goto out; }\n  out:\n    return a + 5;\n  }\n};\n",
       "",
       "#include \"h2.h\"\n#include \"h1.h\"\n"
       "int main_f(int n) {\n  lib::Pt p(1, 2), q = p + p;\n  lib::Derived d;\n  const lib::Base &r = d;\n"
       "  return lib::counter() + r.f() + (p == q) + Outer().g(n) + hidden + lib::on;\n}\n",
       "", 1, "h2.h", true},
      // The template module's containers are on the C++ heap, which the file's blocks hold.
      {"C++: a class template and a function template",
       "template <class T> class Box {\npublic:\n  Box(T v) : value(v) {}\n  T get() const { return value; }\n"
       "private:\n  T value;\n};\ntemplate <class T> T biggest(T a, T b) { return a > b ? a : b; }\n",
       "#include \"h1.h\"\ninline int boxed(int v) { Box<int> b(v); return b.get(); }\n", "",
       "#include \"h2.h\"\nint use(int n) { Box<char> c('x'); return boxed(n) + biggest(n, 3) + c.get(); }\n",
       "", 1, "h1.h h2.h", true},
      {"C++: specializations, member templates, static data members of templates, instances "
       "made in the headers and first in the source",
       "#ifndef H1\n#define H1\ntemplate <class T> struct Counter {\n  static int made;\n  T value;\n"
       "  Counter(T v) : value(v) { ++made; }\n  template <class U> U as() const { return (U)value; }\n};\n"
       "template <class T> int Counter<T>::made = 0;\n"
       "template <class T> T twice(T v) { return v + v; }\n"
       "template <> inline int twice<int>(int v) { return v * 2 + 1; }\n"
       "template <class T> struct Traits { enum { size = sizeof(T) }; static int id() { return 1; } };\n"
       "template <class T> struct Traits<T *> { enum { size = 0 }; static int id() { return 2; } };\n"
       "template <> struct Traits<char> { enum { size = 1 }; static int id() { return 3; } };\n#endif\n",
       "#include \"h1.h\"\n"
       "inline int made_in_header() {\n  Counter<short> c(3);\n"
       "  return c.as<int>() + Counter<short>::made + twice(2) + Traits<int *>::size + Traits<long>::id();\n}\n"
       "namespace lib {\ntemplate <class T, int N> struct Array {\n  T items[N];\n  int size() const { return N; }\n"
       "  T &operator[](int i) { return items[i]; }\n};\n}\n",
       "",
       "#include \"h2.h\"\n"
       "int use(int n) {\n  Counter<long> l(n);\n  Counter<short> s(2);\n  lib::Array<double, 3> a;\n  a[0] = 1.5;\n"
       "  return made_in_header() + (int)l.as<char>() + Counter<long>::made + Counter<short>::made + twice(n) +\n"
       "         (int)twice(1.5) + Traits<char>::size + Traits<char *>::id() + a.size() + (int)a[0];\n}\n",
       "", 1, "h1.h h2.h", true},
      {"C++: members of many class templates sharing their names, looked up in the headers "
       "and after them",
       shared_names.c_str(), "", "",
       "#include \"h1.h\"\nstruct Late { int value; int get() const { return value; } };\n"
       "template <class T> struct Wrap : S3<T> {\n"
       "  S5<T> box;\n  T get() const { return box.get() + this->value; }\n};\n"
       "int use() {\n  S7<long> l;\n  Wrap<char> w;\n  Late late;\n"
       "  return in_header2() + (int)l.get() + w.get() + late.get();\n}\n",
       "", 1, "h1.h", true},
  };
  for (const a_mapped_case &c : cases) {
    a_scratch_folder dir;
    const char *headers[] = {"h1.h", "h2.h", "h3.h"};
    const char *texts[] = {c.h1, c.h2, c.h3};
    for (int i = 0; i < 3; ++i) {
      write_file_text(dir.file(headers[i]), texts[i]);
      pch_set_time(dir.file(headers[i]), 1000000000);
    }
    write_file_text(dir.file("t.c"), c.source);
    std::string words = std::string("--cpu=qk500 ") + (c.cplusplus ? "" : "-m ") + c.mode_words +
                        "-n --cif --init_data t.int --blk t.blk --filename t.fnm --debug t.db1 "
                        "--src_full_path t.c --obj_full_path t.obj ";
    a_front_end_run plain = run_front_end(dir, words + "-o plain.bc t.c");
    std::string names = read_file_text(dir.file("t.fnm")), debug = read_file_text(dir.file("t.db1"));
    a_front_end_run create = run_front_end(dir, words + "--create_pch=t.pch -o create.bc t.c");
    ASSERT_TRUE(file_exists(dir.file("t.pch"))) << c.what << create.err;
    EXPECT_EQ(pch_state_word(read_file_text(dir.file("t.pch"))), c.mapped)
        << c.what;
    // Automatic mode's own file, in a directory of its own.
    std::filesystem::create_directory(dir.file("auto"));
    a_front_end_run automatic = run_front_end(dir, words + "--pch --pch_dir=auto -o auto.bc t.c");
    ASSERT_TRUE(file_exists(dir.file("auto/t.pch"))) << c.what << automatic.err;
    // The headers spoiled behind the file's back (times kept).
    for (int i = 0; i < 3; ++i)
      if (std::string(c.read_once).find(headers[i]) != std::string::npos) {
        write_file_text(dir.file(headers[i]), std::string("#error ") + headers[i] + " read again\n");
        pch_set_time(dir.file(headers[i]), 1000000000);
      }
    a_front_end_run use = run_front_end(dir, words + "--use_pch=t.pch -o use.bc t.c");
    EXPECT_EQ(pch_without_line(use.err, "\"t.c\": using precompiled header file \"t.pch\""),
              plain.err)
        << c.what;
    EXPECT_EQ(use.exit_code, plain.exit_code) << c.what;
    std::string use_names = read_file_text(dir.file("t.fnm")), use_debug = read_file_text(dir.file("t.db1"));
    // Automatic mode restores its file the same way when no directive can follow the stop
    // point, and replays it otherwise.
    a_front_end_run reuse = run_front_end(dir, words + "--pch --pch_dir=auto -o reuse.bc t.c");
    EXPECT_EQ(pch_without_line(reuse.err, "\"t.c\": using precompiled header file \"auto/t.pch\""),
              plain.err)
        << c.what;
    EXPECT_EQ(reuse.exit_code, plain.exit_code) << c.what;
    if (plain.exit_code != 0)
      continue;
    EXPECT_EQ(use_names, names) << c.what;
    EXPECT_EQ(use_debug, debug) << c.what;
    EXPECT_EQ(read_file_text(dir.file("t.fnm")), names) << c.what;
    EXPECT_EQ(read_file_text(dir.file("t.db1")), debug) << c.what;
    std::string expected = read_file_text(dir.file("plain.bc"));
    ASSERT_FALSE(expected.empty()) << c.what;
    EXPECT_TRUE(read_file_text(dir.file("use.bc")) == expected) << c.what;
    EXPECT_TRUE(read_file_text(dir.file("reuse.bc")) == expected) << c.what;
  }
}

// Whether the state at the stop point could be mapped back as it is: macro definitions, file
// names and pointers into the program are kept by the file; state that neither the blocks nor
// the saved variables hold refuses it.
TEST(PrecompiledHeader, StateCheckTellsWhetherTheFileCanBeMappedBack) {
  struct a_state_case {
    const char *what;
    std::string header;
    int mappable;
  };
  // Declarations enough to need blocks past the ones the run starts with.
  std::string many;
  for (int i = 0; i < 3000; ++i)
    many += "struct s" + std::to_string(i) + " { int a; char b[" + std::to_string(i % 7 + 1) +
            "]; };\nextern struct s" + std::to_string(i) + " v" + std::to_string(i) + ";\n";
  const a_state_case cases[] = {
      {"more blocks than the run starts with", many, 1},
      {"macros, types, a table and prototypes",
       "#ifndef A_H\n#define A_H\n#define SCALE(v) ((v) * 3)\ntypedef unsigned int u32;\n"
       "struct point { int x, y; };\nenum colour { red, green = SCALE(2) };\n"
       "static const int table[2] = { 1, SCALE(2) };\nextern int used(struct point *p);\n#endif\n",
       1},
      {"a macro removed and defined again",
       "#define LIMIT 4\n#undef LIMIT\n#define LIMIT 5\nint limit(void);\n", 1},
      {"a macro pushed (the pushed definitions are not saved)",
       "#define LIMIT 4\n#pragma push_macro(\"LIMIT\")\n#undef LIMIT\nint limit(void);\n", 0},
  };
  for (const a_state_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("a.h"), c.header);
    write_file_text(dir.file("t.c"), "#include \"a.h\"\n#define LOCAL 1\nint f(void) { return LOCAL; }\n");
    a_front_end_run plain = pch_compile(dir, "", "plain.bc");
    a_front_end_run create = pch_compile(dir, "--create_pch=t.pch", "create.bc");
    ASSERT_EQ(create.exit_code, 0) << c.what << create.err;
    EXPECT_EQ(pch_state_word(read_file_text(dir.file("t.pch"))), c.mappable)
        << c.what;
    a_front_end_run use = pch_compile(dir, "--use_pch=t.pch", "use.bc");
    EXPECT_EQ(use.exit_code, 0) << c.what << use.err;
    EXPECT_TRUE(read_file_text(dir.file("use.bc")) == read_file_text(dir.file("plain.bc"))) << c.what;
  }
}

// Records saved in the blocks are set whole, padding included: a record copied from one
// built on the stack must not carry the stack's bytes (the top half of a stack or library
// address beside a 32-bit field, or a stack address under a one-byte field). Such a word
// refuses the state whenever some mapping of the run covers it, so the blocks of a
// restorable state hold no word in the range where the system puts the libraries and the
// stacks (pointers into the program's own image are relocations, and stay).
TEST(PrecompiledHeader, SavedBlocksHoldNoLeftoverStackBytes) {
  struct a_leftover_case {
    const char *what;
    const char *header, *source;
  };
  const a_leftover_case cases[] = {
      {"the parameter types of a member function template of an instance (token caches)",
       "#ifndef A_H\n#define A_H\ntemplate <class T, int N> class Stack {\npublic:\n"
       "  Stack() : count(0) {}\n  void push(const T &v) { if (count < N) items[count++] = v; }\n"
       "  template <class F> void each(F f) const { for (int i = 0; i < count; ++i) f(items[i]); }\n"
       "private:\n  T items[N];\n  int count;\n};\n"
       "inline int header_total() { Stack<int, 4> s; s.push(5); return 1; }\n#endif\n",
       "#include \"a.h\"\nint f() { Stack<long, 2> s; s.push(3); return header_total(); }\n"},
      {"a class with a constructor assigned (the copy assignments checked)",
       "#ifndef A_H\n#define A_H\nstruct point { int x, y; point() : x(0), y(0) {} };\n"
       "inline void copy(point &a, const point &b) { a = b; }\n#endif\n",
       "#include \"a.h\"\nstruct other { int v; other() : v(1) {} };\n"
       "int f() { point p, q; q.x = 2; copy(p, q); p = q; other o, r; o = r; return p.x + o.v; }\n"},
  };
  const std::string words = "--cpu=qk500 -n --cif --init_data t.int --blk t.blk --filename t.fnm "
                            "--src_full_path t.c --obj_full_path t.obj ";
  for (const a_leftover_case &c : cases) {
    a_scratch_folder dir;
    write_file_text(dir.file("a.h"), c.header);
    write_file_text(dir.file("t.c"), c.source);
    a_front_end_run plain = run_front_end(dir, words + "-o plain.bc t.c");
    ASSERT_EQ(plain.exit_code, 0) << c.what << plain.err;
    a_front_end_run create = run_front_end(dir, words + "--create_pch=t.pch -o create.bc t.c");
    ASSERT_EQ(create.exit_code, 0) << c.what << create.err;
    std::string blocks;
    ASSERT_EQ(pch_state_word(read_file_text(dir.file("t.pch")), &blocks), 1) << c.what;
    ASSERT_FALSE(blocks.empty()) << c.what;
    for (size_t at = 0; at + 8 <= blocks.size(); at += 8) {
      uint64_t value = 0;
      for (int i = 7; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(blocks[at + i]);
      EXPECT_FALSE(value >= 0x7f0000000000 && value < 0x800000000000)
          << c.what << ": block byte " << at << " holds 0x" << std::hex << value;
    }
    a_front_end_run use = run_front_end(dir, words + "--use_pch=t.pch -o use.bc t.c");
    EXPECT_EQ(use.exit_code, 0) << c.what << use.err;
    EXPECT_EQ(use.err, "\"t.c\": using precompiled header file \"t.pch\"\n") << c.what;
    std::string expected = read_file_text(dir.file("plain.bc"));
    EXPECT_TRUE(read_file_text(dir.file("create.bc")) == expected) << c.what;
    EXPECT_TRUE(read_file_text(dir.file("use.bc")) == expected) << c.what;
  }
}

// Automatic mode with a file for the first headers of a longer prefix: the state is
// restored, the rest read, and a new file records both.
TEST(PrecompiledHeader, AutomaticModeExtendsARestoredFile) {
  a_scratch_folder dir;
  pch_write_headers(dir);
  const std::string words = "--cpu=qk500 -m -n --cif --init_data t.int --blk t.blk --filename t.fnm "
                            "--src_full_path s.c --obj_full_path t.obj --pch ";
  write_file_text(dir.file("s.c"), "#include \"a.h\"\nint s;\n");
  ASSERT_EQ(run_front_end(dir, words + "-o first.bc s.c").exit_code, 0);
  write_file_text(dir.file("s.c"), "#include \"a.h\"\n#include \"b.h\"\n"
                                   "int s(void) { return table_b[1].x + SCALE(green); }\n");
  a_front_end_run longer = run_front_end(dir, words + "-o longer.bc s.c");
  EXPECT_EQ(longer.err, "\"s.c\": using precompiled header file \"s.pch\"\n"
                        "\"s.c\": creating precompiled header file \"s.pch\"\n");
  a_front_end_run again = run_front_end(dir, words + "-o again.bc s.c");
  EXPECT_EQ(again.err, "\"s.c\": using precompiled header file \"s.pch\"\n");
  std::string expected = read_file_text(dir.file("longer.bc"));
  EXPECT_FALSE(expected.empty());
  EXPECT_TRUE(read_file_text(dir.file("again.bc")) == expected);
  // The same unit without a file.
  ASSERT_EQ(run_front_end(dir, words.substr(0, words.size() - 6) + " -o plain.bc s.c").exit_code, 0);
  EXPECT_TRUE(read_file_text(dir.file("plain.bc")) == expected);
}

// A program whose headers hold templates, compiled through a file it makes and then through
// the file mapped back: both run as g++ builds it, from the same bitcode.
TEST(PrecompiledHeader, TemplateHeadersRunThroughAMappedFileAsGppBuildsThem) {
  if (!cpp_run_tools_installed())
    GTEST_SKIP() << "g++-12, LLVM 14 or qemu-i386 missing";
  a_scratch_folder dir;
  write_file_text(dir.file("stack.h"),
                  "#ifndef STACK_H\n#define STACK_H\nextern \"C\" int printf(const char *, ...);\n"
                  "template <class T, int N> class Stack {\npublic:\n  Stack() : count(0) { ++made; }\n"
                  "  void push(const T &v) { if (count < N) items[count++] = v; }\n"
                  "  T pop() { return count > 0 ? items[--count] : T(); }\n  int size() const { return count; }\n"
                  "  template <class F> void each(F f) const { for (int i = 0; i < count; ++i) f(items[i]); }\n"
                  "  static int made;\nprivate:\n  T items[N];\n  int count;\n};\n"
                  "template <class T, int N> int Stack<T, N>::made = 0;\n"
                  "template <class T> T largest(T a, T b) { return a < b ? b : a; }\n"
                  "template <> inline const char *largest(const char *a, const char *b) { return a[0] < b[0] ? b : a; }\n"
                  "template <class T> struct Name { static const char *of() { return \"value\"; } };\n"
                  "template <class T> struct Name<T *> { static const char *of() { return \"pointer\"; } };\n"
                  "template <> struct Name<double> { static const char *of() { return \"double\"; } };\n"
                  "inline void show(int v) { printf(\"%d \", v); }\n"
                  "inline int header_total() { Stack<int, 4> s; s.push(5); s.push(7); return s.pop() + s.size(); }\n"
                  "#endif\n");
  write_file_text(dir.file("p.cpp"),
                  "#include \"stack.h\"\n"
                  "int main() {\n  Stack<int, 4> a;\n  Stack<double, 2> b;\n  a.push(3); a.push(9); a.push(4);\n"
                  "  b.push(2.5); b.push(largest(1.25, 0.5));\n  a.each(show);\n  int total = header_total();\n"
                  "  double sum = b.pop();\n  sum += b.pop();\n"
                  "  printf(\"| %d %g %d %d %d\\n\", total, sum, Stack<int, 4>::made,\n"
                  "         Stack<double, 2>::made, largest(3, 8));\n"
                  "  printf(\"%s %s %s %s\\n\", largest(\"apple\", \"pear\"), Name<int>::of(), Name<char *>::of(),\n"
                  "         Name<double>::of());\n  return a.size();\n}\n");
  const std::string program = "'" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ours") + "'";
  int expected_status = 0, status = 0;
  std::string expected = cpp_compile_and_run(
      dir, "--reference '" + qk_bin_dir() + "' '" + dir.file("p.cpp") + "' '" + dir.file("ref") + "'",
      &expected_status);
  ASSERT_EQ(read_file_text(dir.file("run.err")), "") << "the reference build failed";
  ASSERT_FALSE(expected.empty());
  std::string created = cpp_compile_and_run(dir, program + " --create_pch='" + dir.file("p.pch") + "'", &status);
  EXPECT_EQ(created, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
  ASSERT_EQ(pch_state_word(read_file_text(dir.file("p.pch"))), 1);
  std::string created_bitcode = read_file_text(dir.file("ours/p.bc"));
  std::string used = cpp_compile_and_run(dir, program + " --use_pch='" + dir.file("p.pch") + "'", &status);
  EXPECT_EQ(used, expected) << read_file_text(dir.file("run.err"));
  EXPECT_EQ(status, expected_status);
  EXPECT_NE(read_file_text(dir.file("ours/p.fe.log")).find("using precompiled header file"), std::string::npos);
  EXPECT_TRUE(read_file_text(dir.file("ours/p.bc")) == created_bitcode);
}

} // namespace
