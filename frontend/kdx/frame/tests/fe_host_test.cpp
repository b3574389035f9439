// Host services: temporary files, signals, checked closing, output-name rules, lines,
// byte-order marks, unique unit identifiers and file names.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "code_pages.h"
#include "error.h"
#include "fe_init.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"

namespace {

class HostTemp : public ::testing::Test {
protected:
  void SetUp() override {
    char templ[] = "/tmp/qkfront_host_XXXXXX";
    dir_ = mkdtemp(templ);
    setenv("TMP", dir_.c_str(), 1);
    fe_preinit();
  }
  void TearDown() override {
    unsetenv("TMP");
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string dir_;
};

TEST_F(HostTemp, TemporaryFilesArePrivateAndRemovedOnClose) {
  FILE *f = open_temp_file(1);
  ASSERT_NE(f, nullptr);
  std::string name = temp_file_name(f);
  EXPECT_EQ(name.rfind(dir_ + "/kdx0_", 0), 0u) << name;
  struct stat st;
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  close_temp_file(f);
  EXPECT_NE(stat(name.c_str(), &st), 0);
}

TEST_F(HostTemp, PlantedLinkIsNotFollowed) {
  std::string victim = dir_ + "/victim";
  FILE *v = std::fopen(victim.c_str(), "w");
  std::fputs("keep", v);
  std::fclose(v);
  std::string predicted = dir_ + "/kdx0_" + std::to_string(getpid());
  ASSERT_EQ(symlink(victim.c_str(), predicted.c_str()), 0);
  FILE *f = open_temp_file(0);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(std::string(temp_file_name(f)), predicted);
  std::fputs("temporary", f);
  close_temp_file(f);
  FILE *check = std::fopen(victim.c_str(), "r");
  char buf[16] = {};
  std::fgets(buf, sizeof buf, check);
  std::fclose(check);
  EXPECT_STREQ(buf, "keep");
}

TEST_F(HostTemp, SignalRemovesTemporaryFilesAndExitsFour) {
  EXPECT_EXIT(
      {
        FILE *f = open_temp_file(1);
        std::string marker = dir_ + "/name";
        FILE *m = std::fopen(marker.c_str(), "w");
        std::fputs(temp_file_name(f), m);
        std::fclose(m);
        raise(SIGTERM);
      },
      ::testing::ExitedWithCode(4), "");
  std::string name;
  FILE *m = std::fopen((dir_ + "/name").c_str(), "r");
  ASSERT_NE(m, nullptr);
  char buf[512] = {};
  std::fgets(buf, sizeof buf, m);
  std::fclose(m);
  struct stat st;
  EXPECT_NE(stat(buf, &st), 0) << buf << " survived the signal";
  EXPECT_EXIT(raise(SIGSEGV), ::testing::ExitedWithCode(5), "");
}

// Side outputs (listing, cross-reference) opened through open_file go with the run when it
// is interrupted, like the main output.
TEST_F(HostTemp, InterruptRemovesSideOutputs) {
  // A program started with SIGINT ignored (in the background of a shell script) keeps it
  // ignored.
  struct sigaction current;
  if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
    GTEST_SKIP() << "SIGINT is ignored in this process";
  std::string listing = dir_ + "/t.lst";
  EXPECT_EXIT(
      {
        int failed = 0;
        int bad = 0;
        FILE *f = open_file(listing.c_str(), 0, 0, &failed, &bad);
        if (f == nullptr)
          std::exit(9);
        std::fputs("partial", f);
        std::fflush(f);
        raise(SIGINT);
      },
      ::testing::ExitedWithCode(4), "");
  struct stat st;
  EXPECT_NE(stat(listing.c_str(), &st), 0) << "the cut-short listing survived";
}

TEST_F(HostTemp, EmptyVariablesFallBackToSlashTmp) {
  unsetenv("TMP");
  setenv("TMPDIR", "", 1);
  FILE *f = open_temp_file(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::string(temp_file_name(f)).rfind("/tmp/kdx", 0), 0u) << temp_file_name(f);
  close_temp_file(f);
  unsetenv("TMPDIR");
}

TEST_F(HostTemp, DirectoryNameLengthLimit) {
  // 236 characters plus the separator and 24 exceed 260.
  std::string long_dir = "/" + std::string(235, 'd');
  temporary_directory_option = nullptr;
  EXPECT_EXIT(
      {
        setenv("TMP", long_dir.c_str(), 1);
        open_temp_file(0);
      },
      ::testing::ExitedWithCode(3), "F0520164:Name of directory for temporary files is too long");
  std::string ok_dir = "/" + std::string(234, 'd'); // 235: the directory does not exist
  EXPECT_EXIT(
      {
        setenv("TMP", ok_dir.c_str(), 1);
        open_temp_file(0);
      },
      ::testing::ExitedWithCode(3), "F0520163:Could not open temporary file");
}

TEST(HostFiles, CheckedCloseReportsWriteFailures) {
  EXPECT_EXIT(
      {
        fe_preinit();
        FILE *f = std::fopen("/dev/full", "w");
        std::fputs("listing line\n", f);
        close_output_file_checked(&f, error_text(1514));
      },
      ::testing::ExitedWithCode(3), "F0520189:Error while writing raw listing file");
  FILE *out = stdout;
  close_output_file_checked(&out, "standard output"); // flushed, not closed
  EXPECT_EQ(out, nullptr);
  EXPECT_NE(std::fputs("", stdout), EOF);
}

TEST(HostFiles, OutputFileNameRules) {
  fe_preinit();
  primary_source_file_name = "prog.c";
  const struct {
    const char *name;
    int valid;
  } cases[] = {{"prog.c", 0},  {"x.a", 0},    {"x.f", 0},    {"dir/other.c", 0}, {"prog.int.c", 1},
               {"a.int.c", 1}, {".int.c", 0}, {"out.bc", 1}, {"noext", 1},       {"x.C", 1}};
  for (const auto &c : cases)
    EXPECT_EQ(is_valid_output_file_name(c.name), c.valid) << c.name;
}

TEST(HostFiles, ReadLineDropsNewlineAndTrailingBlanks) {
  FILE *f = std::tmpfile();
  std::fputs("12.4   \r\nlast  ", f);
  std::rewind(f);
  EXPECT_STREQ(read_line_from_file(f), "12.4   \r");
  EXPECT_STREQ(read_line_from_file(f), "last");
  EXPECT_EQ(read_line_from_file(f), nullptr);
  std::fclose(f);
}

// A source file is read whole; its byte-order mark, and only a whole one, is passed over.
TEST_F(HostTemp, SourceFilesAreReadWholeWithoutTheirByteOrderMark) {
  const std::string large(300000, 'x');
  const struct {
    std::string bytes;
    int first;
    size_t left; // bytes read after the mark
  } cases[] = {{"\xEF\xBB\xBFx", 'x', 1},
               {"\xEF\xBB" "A", 0xEF, 3},
               {"ab", 'a', 2},
               {"\x1A" "b", 0x1A, 2},
               {"", EOF, 0},
               {"\xEF\xBB\xBF" + large, 'x', large.size()}};
  ASSERT_EQ(skip_byte_order_marks, 1);
  const std::string name = dir_ + "/t.c";
  for (const auto &c : cases) {
    FILE *f = std::fopen(name.c_str(), "wb");
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    int not_found = 0, not_a_file = 0, bad_name = 0;
    a_source_stream *s = open_source_file(name.c_str(), &not_found, &not_a_file, &bad_name);
    ASSERT_NE(s, nullptr) << c.bytes.substr(0, 8);
    EXPECT_EQ(source_stream_tell(s), static_cast<long>(c.bytes.size() - c.left));
    EXPECT_EQ(source_stream_getc(s), c.first) << c.bytes.substr(0, 8);
    size_t rest = 0;
    while (source_stream_getc(s) != EOF)
      ++rest;
    EXPECT_EQ(rest + (c.first != EOF), c.left) << c.bytes.substr(0, 8);
    close_source_stream(s);
  }
  // A file reopened after deeper includes goes on at its saved offset.
  a_source_stream *s = reopen_source_file(name.c_str(), 5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(source_stream_getc(s), 'x');
  EXPECT_EQ(source_stream_tell(s), 6);
  close_source_stream(s);
  EXPECT_EQ(reopen_source_file((dir_ + "/gone.c").c_str(), 0), nullptr);
}

TEST(HostIdentity, Crc32AndUniqueUnitId) {
  EXPECT_EQ(crc32_of_text("123456789", 0), 0xCBF43926ul);
  EXPECT_EQ(crc32_of_text("56789", crc32_of_text("1234", 0)), 0xCBF43926ul);
  fe_preinit();
  primary_source_file_name = "test.c";
  std::string id = get_unique_translation_unit_id();
  ASSERT_EQ(id.size(), std::string("_6_test_c").size() + 8) << id;
  EXPECT_EQ(id.substr(0, 9), "_6_test_c");
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 9), std::string::npos) << id;
  EXPECT_EQ(std::string(get_unique_translation_unit_id()), id); // computed once per unit
}

TEST(FileNames, SeparatorsSuffixesAndJoining) {
  EXPECT_EQ(last_directory_separator("-"), nullptr);
  const char *name = "a/b\\c";
  EXPECT_EQ(last_directory_separator(name), name + 3);
  EXPECT_STREQ(strip_directory("dir/sub\\prog.c"), "prog.c");
  EXPECT_STREQ(file_suffix("dir.x/prog"), "");
  EXPECT_STREQ(replace_file_suffix("dir/prog.c", ".int.c"), "prog.int.c");
  EXPECT_STREQ(replace_file_suffix("noext", ".i"), "noext.i");
  std::string long_stem(300, 's');
  EXPECT_EQ(std::strlen(replace_file_suffix(long_stem.c_str(), ".obj")), 255u);
  a_path_buffer buffer = {};
  EXPECT_STREQ(build_path_name("src/inc", "f.h", &buffer), "src/inc/f.h");
  EXPECT_STREQ(build_path_name("src\\", "f.h", &buffer), "src\\f.h");
  EXPECT_STREQ(build_path_name("src/", "f.h", &buffer), "src/f.h");
  EXPECT_STREQ(lookup_or_add_directory_name("x/y/z.c", 1), "x/y/");
  EXPECT_EQ(lookup_or_add_directory_name("x/y/w.c", 1), lookup_or_add_directory_name("x/y/z.c", 1));
  std::free(buffer.text);
}

TEST(FileNames, ShiftJisHostNamesAreScannedByCharacter) {
  os_kanji_code = ce_sjis;
  select_character_handlers(ce_none, ce_none);
  const std::string kanji = "\x95\x5c"; // second byte "\\"
  const std::string name = "d/" + kanji + ".c";
  EXPECT_EQ(last_directory_separator(name.c_str()), name.c_str() + 1);
  EXPECT_EQ(strip_directory(name.c_str()), kanji + ".c");
  EXPECT_STREQ(lookup_or_add_directory_name(name.c_str(), 1), "d/");
  a_path_buffer buffer = {};
  EXPECT_EQ(std::string(build_path_name(kanji.c_str(), "f.h", &buffer)), kanji + "/f.h");
  EXPECT_EQ(std::string(next_separator(name.c_str() + 2)), "");
  // A stem cut to fit 255 bytes is cut between characters, not inside one.
  std::string stem;
  for (int i = 0; i < 130; ++i)
    stem += kanji;
  std::string cut = replace_file_suffix(stem.c_str(), ".obj");
  EXPECT_EQ(cut, stem.substr(0, 250) + ".obj");
  std::free(buffer.text);
  os_kanji_code = 0;
  select_character_handlers(ce_none, ce_none);
}

TEST(FileNames, NormalisingAgainstTheStartupDirectory) {
  fe_preinit();
  startup_directory = "/work/proj";
  a_path_buffer buffer = {};
  const struct {
    const char *in;
    const char *out;
  } cases[] = {{"f.c", "/work/proj/f.c"},
               {"/dir/f.c", "/dir/f.c"},
               {"/a/../b/./f.c", "/b/f.c"},
               {"/../x", "/x"},
               {"\\\\server\\share\\f", "/server/share/f"},
               {"../up.c", "/work/up.c"},
               {"sub//f.c", "/work/proj/sub/f.c"}};
  for (const auto &c : cases)
    EXPECT_STREQ(normalize_path(c.in, &buffer, 0), c.out) << c.in;
  EXPECT_EQ(compare_file_names("\"inc/f.h\"", "\"./inc/f.h\"", 1, 0), 0);
  EXPECT_EQ(compare_file_names("Foo.H", "foo.h", 0, 0), 1); // names compare exactly here
  EXPECT_EQ(compare_file_names("a/f.h", "b/f.h", 0, 0), 1);
  std::free(buffer.text);
}

} // namespace

namespace {

TEST(HostFiles, SourceOpeningReportsWhyItFailed) {
  fe_preinit();
  int not_found = 0, not_a_file = 0, bad_name = 0;
  EXPECT_EQ(open_source_file("", &not_found, &not_a_file, &bad_name), nullptr);
  EXPECT_EQ(bad_name, 1);
  EXPECT_EQ(open_source_file("/nonexistent/x.c", &not_found, &not_a_file, &bad_name), nullptr);
  EXPECT_EQ(not_found, 1);
  EXPECT_EQ(open_source_file("/tmp", &not_found, &not_a_file, &bad_name), nullptr);
  EXPECT_EQ(not_a_file, 1);
  EXPECT_EQ(open_existing_file_for_reading("/tmp"), nullptr);
  EXPECT_EQ(source_file_opens("/tmp"), 0);
  EXPECT_EQ(source_file_opens("/nonexistent/x.c"), 0);
}

TEST(HostFiles, DirectoryAndRemovalFailuresAreCatastrophic) {
  EXPECT_EXIT(
      {
        fe_preinit();
        change_directory("/nonexistent/dir");
      },
      ::testing::ExitedWithCode(3), "F0520641:\"/nonexistent/dir\" is not a valid directory");
  EXPECT_EXIT(
      {
        fe_preinit();
        remove_file("/nonexistent/file");
      },
      ::testing::ExitedWithCode(3), "F0520219:Error while deleting file \"/nonexistent/file\"");
}

TEST(HostIdentity, InstallationDirectoryIsAboveTheProgramFolder) {
  fe_preinit();
  std::string dir = find_installation_directory();
  char buf[4096] = {};
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string exe(buf);
  std::string program_folder = exe.substr(0, exe.rfind('/'));
  EXPECT_EQ(dir, program_folder.substr(0, program_folder.rfind('/')));
}

} // namespace
