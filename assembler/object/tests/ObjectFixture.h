#pragma once
// In-process set-up for pass 3: pass 1 and the pass-2 stand-in over a small source with
// labels in .data and .text and two external symbols, the output sections prepared, and
// helpers that emit one built record and read back its relocation entries.
#include "../../tests/SourceFixture.h"

#include <ostream>
#include <vector>

#include "AssemblerCore.h"
#include "EncodingView.h"
#include "OutputTables.h"
#include "Pass3.h"
#include "Relocation.h"
#include "Tokens.h"

namespace qkasm_test {

using namespace LibAsm;

struct RelocationRow {
  uint32_t offset, type, symbol;
  int32_t addend;
  bool operator==(const RelocationRow &o) const {
    return offset == o.offset && type == o.type && symbol == o.symbol && addend == o.addend;
  }
};
inline std::ostream &operator<<(std::ostream &out, const RelocationRow &e) {
  return out << "{" << e.offset << ", " << e.type << ", " << e.symbol << ", " << e.addend << "}";
}

class ObjectFixture : public qkasm_test::SourceFixture {
protected:
  bool predefineSections() const override { return false; }

  void SetUp() override {
    qkasm_test::SourceFixture::SetUp();
    reset_object_output();
    source_reader().loadText("\t.extern sym\n\t.extern func\n\t.data\nL2:\t.ds 1\nL1:\t.ds 3\n"
                             ".loc:\t.ds 4\n\t.text\n\t.ds 2\n");
    token_container().clear();
    source_line_number() = 0;
    pass1();
    pass2_expand();
    make_rela_section(symbol(".data"));
    make_rela_section(symbol(".text"));
    set_output_state(&state_);
    state_.handler.reset(new_relocation_handler());
    prepare_output_sections(false);
  }
  void TearDown() override {
    set_output_state(nullptr);
    reset_object_output();
    qkasm_test::SourceFixture::TearDown();
  }

  // Emits the relocations of one record at `location` in `section`.
  std::vector<RelocationRow> emit(const char *section, uint32_t location, StatementRecord &record) {
    change_section(section);
    chg_loc(section);
    *state_.current = location;
    OutputSection *out = get_section(section);
    OutputSection *rela = output_section(out->relocationSection);
    size_t before = rela->data.size();
    try {
      state_.handler->emitForTerms(record);
    } catch (const AssemblyStop &) {
      stopped = true;
    }
    std::vector<uint8_t> bytes = rela->data.contents();
    std::vector<RelocationRow> entries;
    auto word = [&](size_t at) {
      return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
             static_cast<uint32_t>(bytes[at + 3]) << 24;
    };
    for (size_t at = before; at + 12 <= bytes.size(); at += 12)
      entries.push_back(
          {word(at), word(at + 4) & 0xFF, word(at + 4) >> 8, static_cast<int32_t>(word(at + 8))});
    return entries;
  }

  StatementRecord record(uint32_t code, uint32_t prefix, uint8_t kind, uint32_t size,
                         ExpressionEntry *e) {
    opcode_ = OpcodeRecordView{{kind, 0, 0, 0}, size, 0, 1};
    StatementRecord r;
    r.setCode(code);
    r.token |= prefix;
    r.operandCount = 1;
    r.slots[0].term = OperandTerm{3, e};
    r.opcode = &opcode_;
    return r;
  }

  uint32_t index(const char *name) { return get_SymbolIndexByName(symbol(name), 0, 0); }

  OutputState state_;
  // Static, as the encoder's own tables are: a record holds its opcode as a distance within
  // the program's image.
  static inline OpcodeRecordView opcode_{};
};

} // namespace qkasm_test
