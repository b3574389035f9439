// The assemble listing written by build/bin/qkasm, compared with a golden file: columns,
// fill lines of reserving statements, included lines, placed sections, the section list and
// the command line.
#include <gtest/gtest.h>

#include "../../tests/RunQkasm.h"

using namespace qkasm_test;

namespace {

const std::string kGolden = std::string(QK_SOURCE_DIR) + "/assembler/object/tests/golden/";

TEST(Listing, MatchesTheGoldenFile) {
  ScratchFolder dir;
  write_file(dir / "listing.s", read_file(kGolden + "listing.s"));
  write_file(dir / "listing-inc.s", read_file(kGolden + "listing-inc.s"));
  RunResult r = run_qkasm({"-Xprn_path=.", "listing.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string expected = read_file(kGolden + "listing.prn");
  // The golden file was made with "-Xprn_path=lst".
  size_t at = expected.find("-Xprn_path=lst");
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, 14, "-Xprn_path=.");
  EXPECT_EQ(read_file(dir / "listing.prn"), expected);
}

// Without a listing the source text is freed after parsing: the object must not change.
TEST(Listing, TheObjectIsTheSameWithAndWithoutAListing) {
  ScratchFolder dir;
  write_file(dir / "listing.s", read_file(kGolden + "listing.s"));
  write_file(dir / "listing-inc.s", read_file(kGolden + "listing-inc.s"));
  // The object records when it was made: that stamp is left out of the comparison.
  auto without_stamp = [](std::string bytes) {
    for (size_t i = 0; i + 14 <= bytes.size(); ++i) {
      if (bytes.compare(i, 2, "20") == 0 && bytes.find_first_not_of("0123456789", i) >= i + 14) {
        bytes.replace(i, 14, "TIME");
        break;
      }
    }
    return bytes;
  };
  RunResult plain = run_qkasm({"listing.s"}, dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::string object = without_stamp(read_file(dir / "listing.obj"));
  RunResult listed = run_qkasm({"-Xprn_path=.", "listing.s"}, dir.path());
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(without_stamp(read_file(dir / "listing.obj")), object);
  EXPECT_NE(read_file(dir / "listing.prn")
                .find("00000080 0000                   1  \t.ds 2 ; included\n"),
            std::string::npos);
}

TEST(Listing, CommandTextsOfTheTrailer) {
  ScratchFolder dir;
  write_file(dir / "t.s", "\t.ds 1\n");
  write_file(dir / "opts.cmd", "-Xprn_path=.\r\n");
  RunResult r = run_qkasm({"@opts.cmd", "t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string listing = read_file(dir / "t.prn");
  size_t at = listing.find("\nCommand Line Parameter\n");
  ASSERT_NE(at, std::string::npos) << listing;
  EXPECT_EQ(listing.substr(at), "\nCommand Line Parameter\n@opts.cmd t.s \n"
                                "\nCommand File Parameter\n-Xprn_path=.\n \n\n");
  EXPECT_NE(listing.find("TEXT            1 (00000001) .text\n"), std::string::npos) << listing;
}

// Records made by an expansion show their own mnemonic and operands: the descriptor's text
// (the mnemonic padded to 12 columns), registers by name, values reduced by the display type.
TEST(Listing, ExpandedInstructionsShowTheirMnemonicAndOperands) {
  ScratchFolder dir;
  write_file(dir / "t.s", "\t.text\n"
                          "\tpushm r20, r21, r22\n"
                          "\tbr far\n"
                          "\tmov 0x12345678, r5\n"
                          "\tpopm r20, r21\n"
                          "\t.ds 600\n"
                          "far:\n"
                          "\tnop\n");
  RunResult r = run_qkasm({"-Xprn_path=.", "t.s"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string listing = read_file(dir / "t.prn");
  const char *expected = "00000000                           \tpushm r20, r21, r22\n"
                         "00000000 541A                      -- add         0xfffffff4,sp\n"
                         "00000002 63B70900                  -- st.w        r22,0x8[sp]\n"
                         "00000006 63AF0500                  -- st.w        r21,0x4[sp]\n"
                         "0000000A 63A70100                  -- st.w        r20,0x0[sp]\n"
                         "0000000E                        3  \tbr far\n"
                         "0000000E 80070000                  -- jr          0x0\n"
                         "00000012                        4  \tmov 0x12345678, r5\n"
                         "00000012 250678563412              -- mov         0x12345678,tp\n"
                         "00000018                           \tpopm r20, r21\n"
                         "00000018 23A70100                  -- ld.w        0x0[sp],r20\n"
                         "0000001C 23AF0500                  -- ld.w        0x4[sp],r21\n"
                         "00000020 481A                      -- add         0x8,sp\n";
  EXPECT_NE(listing.find(expected), std::string::npos) << listing;
  EXPECT_EQ(listing.find("  --\n"), std::string::npos) << listing;
}

TEST(Listing, FailedAssemblyLeavesNoListing) {
  ScratchFolder dir;
  write_file(dir / "t.s", "\t.ds 4\n\tbz9 3\n");
  RunResult r = run_qkasm({"-Xprn_path=.", "t.s"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(exists(dir / "t.prn"));
  EXPECT_FALSE(exists(dir / "t.obj"));
}

} // namespace
