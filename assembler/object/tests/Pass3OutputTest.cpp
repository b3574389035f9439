// The bytes that pass 3 appends for records with an encoding, and their listing lines.
#include "ObjectFixture.h"

#include <cstdio>

#include "Listing.h"

using namespace LibAsm;
using qkasm_test::ObjectFixture;

namespace {

class Pass3Output : public ObjectFixture {
protected:
  // Appends the record to `section` at its current end; the bytes it added.
  std::vector<uint8_t> output(const char *section, StatementRecord &record) {
    change_section(section);
    chg_loc(section);
    size_t before = get_section(section)->data.size();
    output_icode(state_, record);
    std::vector<uint8_t> all = get_section(section)->data.contents();
    return std::vector<uint8_t>(all.begin() + before, all.end());
  }
  StatementRecord encoded(uint32_t code, uint32_t size, uint32_t word0, uint32_t word1) {
    StatementRecord r = record(code, 0x200000, 65, size, nullptr);
    r.slots[0].term = OperandTerm();
    r.operandCount = 0;
    r.word0 = word0;
    r.word1 = word1;
    return r;
  }
};

TEST_F(Pass3Output, CodeWordsLowByteFirst) {
  StatementRecord six = encoded(80, 6, 0x04030201, 0x0A090605);
  EXPECT_EQ(output(".text", six), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(current_location(), 6u);
  StatementRecord dbl = encoded(Tok::DoubleDir, 8, 0x9999999A, 0x3FB99999);
  EXPECT_EQ(output(".data", dbl),
            (std::vector<uint8_t>{0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}));
  StatementRecord half = encoded(Tok::Db2, 2, 0x1234, 0);
  EXPECT_EQ(output(".data", half), (std::vector<uint8_t>{0x34, 0x12}));
  StatementRecord byte = encoded(Tok::Db, 1, 0x61, 0);
  EXPECT_EQ(output(".data", byte), (std::vector<uint8_t>{0x61}));
  // A data record without an encoding adds nothing; .dshw warns out of range and keeps
  // the low half.
  StatementRecord none = encoded(Tok::Db4, 0, 5, 0);
  none.opcode = nullptr;
  EXPECT_TRUE(output(".data", none).empty());
  StatementRecord wide = encoded(Tok::Dshw, 2, 0x18000, 0);
  EXPECT_EQ(output(".data", wide), (std::vector<uint8_t>{0x00, 0x80}));
  EXPECT_NE(messages.find("W0550012"), std::string::npos) << messages;
}

TEST_F(Pass3Output, AlignmentPadsAndRaisesTheSectionAlignment) {
  StatementRecord six = encoded(80, 6, 0, 0);
  output(".text", six);
  StatementRecord align;
  align.setCode(Tok::Align);
  align.word0 = 8;
  EXPECT_EQ(output(".text", align), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(current_location(), 8u);
  EXPECT_EQ(get_section(".text")->alignment, 8u);
  EXPECT_TRUE(output(".text", align).empty());
}

TEST_F(Pass3Output, ListingLineOfASixByteInstruction) {
  std::FILE *stream = std::tmpfile();
  assembly_settings().listingStream = stream;
  StatementRecord six = encoded(80, 6, 0x04030201, 0x0A090605);
  six.line = 12;
  six.lineText = "\tjarl32 f, lp\nnext line";
  reset_listing_lines();
  write_listing_statement(six, 0x10);
  six.lineText = "\tagain";
  write_listing_statement(six, 0x16); // the same line number is not printed twice
  assembly_settings().listingStream = nullptr;
  std::rewind(stream);
  char text[256] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, stream);
  std::fclose(stream);
  // 12 digits and 4 blanks of padding, then the number in 8 columns.
  EXPECT_EQ(std::string(text, n), "00000010 010203040506          12  \tjarl32 f, lp\n"
                                  "00000016 010203040506              \tagain\n");
}

TEST_F(Pass3Output, ErrorsCountedByTheEndStopBeforeTheObjectIsWritten) {
  set_output_state(nullptr);
  set_source_name("t.s");
  as_error().errorCount = 1;
  int status = 0;
  try {
    pass3();
  } catch (const AssemblyStop &stop) {
    status = stop.status;
  }
  EXPECT_EQ(status, 1);
  // At the last line of the source (8 lines).
  EXPECT_EQ(messages, "t.s(8):E0551200:Syntax error.\n");
  EXPECT_EQ(output_state(), nullptr);
  as_error().errorCount = 0;
  set_source_name("");
}

} // namespace
