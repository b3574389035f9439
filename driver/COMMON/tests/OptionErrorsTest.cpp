// Bad options: exact message lines, result -1, and nothing else analysed.
#include <gtest/gtest.h>

#include "FakeServices.h"

using namespace testing_support;

namespace {
// One table row: the words given to the driver and the complete text expected on stderr. Faults
// are collected and not ended at the first one, so a row has to contain a single fault to yield a
// single line.
struct BadOption {
  std::vector<std::string> args;
  std::string stderrText;
};

class BadOptions : public ::testing::TestWithParam<BadOption> {};

TEST_P(BadOptions, PrintExactLineAndFail) {
  Sandbox box;
  // The row -o x.obj a.c expects -o to be without an argument, because the value has to be joined
  // to the name, and x.obj is then left over as an input word. The empty file keeps that word from
  // adding a second, not-found line.
  box.write("work/x.obj", "");
  // Three rows name dir where a file is wanted: as an input, in -Xfar_jump=dir and in -odir. The
  // folder has to exist before the driver runs, or these rows would not reach the is-a-folder
  // messages.
  std::filesystem::create_directories(box.work() + "/dir");
  DriverRun run(box, GetParam().args);
  // Both values are checked because they are independent: a run without input also stops, but with
  // result 0.
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.result, -1);
  // Equality on the whole text, not a search, so an extra diagnostic or a missing line feed fails
  // the row as well.
  EXPECT_EQ(run.err(), GetParam().stderrText);
}

// Several rows pin the name that is printed and not the one typed. -beopt= is reported as -feopt
// and -Yobj_path as -Xobj_path, because the leading characters play no part in the lookup and the
// message uses the table's name. Members of an -O list are judged one at a time: -Oinline=3,speed
// names only -Ospeed. A lone - leaves an empty name between the quotes. The -MAKEUD row has a W
// number and still expects a stopped run with -1, so the letter alone does not decide the result.
INSTANTIATE_TEST_SUITE_P(
    Table, BadOptions,
    ::testing::Values(
        BadOption{{"-Xcpu", "a.c"}, "E0511110:The \"-Xcpu\" option requires an argument.\n"},
        BadOption{{"-o", "x.obj", "a.c"}, "E0511110:The \"-o\" option requires an argument.\n"},
        BadOption{{"-Xansi=1", "a.c"},
                  "E0511109:The \"-Xansi\" option can not have an argument.\n"},
        BadOption{{"-x", "a.c"}, "E0511108:The \"-x\" option is not recognized.\n"},
        BadOption{{"-", "a.c"}, "E0511108:The \"\" option is not recognized.\n"},
        BadOption{{"-Xbogus", "a.c"}, "E0511108:The \"-Xbogus\" option is not recognized.\n"},
        BadOption{{"-Xcpu=c9", "a.c"}, "E0511113:Invalid argument for the \"-Xcpu\" option.\n"},
        BadOption{{"-beopt=", "a.c"}, "E0511110:The \"-feopt\" option requires an argument.\n"},
        BadOption{{"-Ofoo", "a.c"}, "E0511116:The \"-Ofoo\" option is not recognized.\n"},
        BadOption{{"-Oinline=3,speed", "a.c"}, "E0511115:The \"-Ospeed\" option is invalid.\n"},
        BadOption{{"-Ospeed,unroll=", "a.c"},
                  "E0511114:Invalid argument for the \"-Ounroll\" option.\n"},
        BadOption{{"-Osize,inline_size=70000", "a.c"},
                  "E0511114:Invalid argument for the \"-Oinline_size\" option.\n"},
        BadOption{{"-Omap=", "a.c"}, "E0511114:Invalid argument for the \"-Omap\" option.\n"},
        BadOption{{"-Osmap=x", "a.c"}, "E0511115:The \"-Osmap\" option is invalid.\n"},
        BadOption{{"-O,speed", "a.c"}, "E0511113:Invalid argument for the \"-O\" option.\n"},
        BadOption{{"-D1x", "a.c"},
                  "E0511145:\"1x\" specified in the \"-D\" option is not available.\n"},
        BadOption{{"-U,A", "a.c"}, "E0511113:Invalid argument for the \"-U\" option.\n"},
        BadOption{{"-change_message=warning", "a.c"},
                  "E0511117:Invalid parameter for the \"-change_message\" option.\n"},
        BadOption{{"-change_message=error=", "a.c"},
                  "E0511117:Invalid parameter for the \"-change_message\" option.\n"},
        BadOption{{"-M", "-MM", "a.c"},
                  "E0511150:The \"-MM\" option and the \"-M\" option are inconsistent.\n"},
        BadOption{{"-pic", "-c", "a.c"},
                  "E0511152:The \"-pic\" option needs the \"-pirod\" option.\n"},
        BadOption{
            {"-c", "-ox.obj", "a.c", "b.c"},
            "E0511121:Multiple source files are not allowed when both the \"-o\" option and the "
            "\"-c\" option are specified.\n"},
        BadOption{
            {"-M", "-ox.d", "a.c", "b.c"},
            "E0511121:Multiple source files are not allowed when both the \"-o\" option and the "
            "\"-M|-MM\" option are specified.\n"},
        BadOption{{"missing.c"}, "E0511134:Input file \"missing.c\" is not found.\n"},
        BadOption{{"dir"}, "E0511135:\"dir\" specified as an input file is a folder.\n"},
        BadOption{{"-Xobj_path=nope", "-c", "a.c"},
                  "E0511107:\"nope\" specified by the \"-Xobj_path\" option is not found.\n"},
        BadOption{{"-Xdriver_option=dump_phase_before=no", "a.c"},
                  "E0511113:Invalid argument for the \"-drvopt=dump_phase_before\" option.\n"},
        BadOption{
            {"-Xfar_jump=nofile", "a.c"},
            "E0511102:The file \"nofile\" specified by the \"-Xfar_jump\" option is not found.\n"},
        BadOption{{"-Xfar_jump=dir", "a.c"},
                  "E0511101:\"dir\" specified by the \"-Xfar_jump\" option is a folder. Specify an "
                  "input file.\n"},
        BadOption{{"-odir", "a.c"},
                  "E0511103:\"dir\" specified by the \"-o\" option is a folder. Specify an output "
                  "file.\n"},
        BadOption{{"-onodir/x.abs", "a.c"},
                  "E0511104:The output folder \"nodir/x.abs\" specified by the \"-o\" option is "
                  "not found.\n"},
        BadOption{
            {"-MAKEUD=a.c", "a.c"},
            "W0511105:\"a.c\" specified by the \"-MAKEUD\" option is a file. Specify a folder.\n"},
        BadOption{{"-Xpack=3", "a.c"}, "E0511113:Invalid argument for the \"-Xpack\" option.\n"},
        BadOption{{"-Xdbl_size=0x", "a.c"},
                  "E0511113:Invalid argument for the \"-Xdbl_size\" option.\n"},
        BadOption{{"-Xsection=data=ep_disp16,const=zconst,data=r0_disp16", "a.c"},
                  "E0511113:Invalid argument for the \"-Xsection\" option.\n"},
        BadOption{{"-stuff=bss,,data", "a.c"},
                  "E0511113:Invalid argument for the \"-stuff\" option.\n"},
        BadOption{{"-Xstack_protector_all", "-Xstack_protector=4", "a.c"},
                  "E0511150:The \"-Xstack_protector\" option and the \"-Xstack_protector_all\" "
                  "option are "
                  "inconsistent.\n"},
        BadOption{{"-Xmisra2004=all", "-Xmisra2012=all", "a.c"},
                  "E0511150:The \"-Xmisra2004\" option and the \"-Xmisra2012\" option are "
                  "inconsistent.\n"},
        BadOption{{"-Xmisra2012=apply=", "a.c"},
                  "E0511113:Invalid argument for the \"-Xmisra2012\" option.\n"},
        BadOption{{"-insert_dbtag_with_label=f.c,0,L,1", "a.c"},
                  "E0511113:Invalid argument for the \"-insert_dbtag_with_label\" option.\n"},
        BadOption{{"-Xno_warning=1-2-3", "a.c"},
                  "E0511113:Invalid argument for the \"-Xno_warning\" option.\n"},
        BadOption{{"-Xpack=2", "-Xinline_strcpy", "a.c"},
                  "E0511150:The \"-Xpack\" option and the \"-Xinline_strcpy\" option are "
                  "inconsistent.\n"},
        BadOption{
            {"-Xresbank_mode=1", "a.c"},
            "E0511150:The \"-Xcpu\" option and the \"-Xresbank_mode\" option are inconsistent.\n"},
        BadOption{{"-pid", "-r4=none", "a.c"},
                  "E0511150:The \"-pid\" option and the \"-r4=none\" option are inconsistent.\n"},
        BadOption{{"-Xsection=const=pcconst16", "a.c"},
                  "E0511152:The \"-Xsection=const={pcconst16|pcconst23}\" option needs the "
                  "\"-pirod\" option.\n"},
        BadOption{{"-P", "-Xcheck=abc", "a.c"},
                  "E0511113:Invalid argument for the \"-Xcheck\" option.\n"},
        BadOption{{"-Yobj_path=nope", "-c", "a.c"},
                  "E0511107:\"nope\" specified by the \"-Xobj_path\" option is not found.\n"}));

TEST(OptionErrors, BuffersPrintInCommandLineOrderAcrossGroups) {
  Sandbox box;
  // Two different options are faulty, and their lines must keep the order of the command line,
  // whichever of them is handled first internally.
  DriverRun run(box, {"-Xcpu=bad", "-Xcommon=bad", "a.c"});
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.err(), "E0511113:Invalid argument for the \"-Xcpu\" option.\n"
                       "E0511113:Invalid argument for the \"-Xcommon\" option.\n");
}

TEST(OptionErrors, EveryFaultyOptionIsReportedInOneRun) {
  Sandbox box;
  // Analysis goes on after a fault. One -O word can yield several lines: foo and bar are judged
  // separately, and each is printed with its own -O in front. The input file check adds its line
  // after those for the options.
  DriverRun run(box, {"-Ofoo,bar", "-Xround=up", "missing.c"});
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.err(), "E0511116:The \"-Ofoo\" option is not recognized.\n"
                       "E0511116:The \"-Obar\" option is not recognized.\n"
                       "E0511113:Invalid argument for the \"-Xround\" option.\n"
                       "E0511134:Input file \"missing.c\" is not found.\n");
}

TEST(OptionErrors, MissingBuiltinHeaderFailsEvenWithoutInput) {
  Sandbox box;
  // The header has to be gone before the run starts. With it missing, an empty command line gives
  // -1, where the intact tree gives 0.
  std::filesystem::remove(box.root + "/inst/inc/builtin.h");
  DriverRun none(box, {});
  EXPECT_EQ(none.result, -1);
  EXPECT_EQ(none.err(),
            "E0511154:Component file \"" + box.root +
                "/inst/inc/builtin.h\" for the CC-QK is not found. Reinstall the CC-QK.\n");
  // The same damaged tree passes with -P, so the header check depends on the requested mode and
  // needs the options to have been read first.
  DriverRun preprocess(box, {"-P", "a.c"});
  EXPECT_EQ(preprocess.result, 0);
  EXPECT_EQ(preprocess.err(), "");
}

TEST(OptionErrors, NoInputStopsQuietlyWithResultZero) {
  Sandbox box;
  DriverRun run(box, {});
  // An empty command line ends the run without a message and with result 0, so a caller that looks
  // only at result would take it for a run that can go on.
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.err(), "");
}

TEST(OptionErrors, EpSectionWithMapFailsOnlyWithCSources) {
  Sandbox box;
  box.write("work/x.asm", "");
  const std::string line =
      "E0511150:The \"-Xsection\" option and the \"-Omap\" option are inconsistent.\n";
  // The conflict line is printed for both kinds of source, but only the C source turns it into a
  // failure. With x.asm alone the run may go on after the message, so printing an E line and
  // stopping are two separate decisions.
  DriverRun asmOnly(box, {"-Xsection=data=ep_disp16", "-Omap", "x.asm"});
  EXPECT_EQ(asmOnly.err(), line);
  EXPECT_FALSE(asmOnly.stopped);
  DriverRun withC(box, {"-Xsection=data=ep_disp16", "-Omap", "a.c"});
  EXPECT_EQ(withC.err(), line);
  EXPECT_EQ(withC.result, -1);
}
} // namespace
