#pragma once
// The compiler's debug input (the db2 file of the code generator): what the reader takes from
// it, and the merge of that into the object (symbol renumbering, address re-mapping, the
// re-encoding of `.debug_frame` and `.debug_loc`).
#include <cstdint>
#include <string>
#include <vector>

namespace LibAsm {

struct FrameInstruction {
  uint8_t opcode = 0;
  uint32_t operand1 = 0;
  uint32_t operand2 = 0;
};

struct FrameDescription {
  uint8_t head[16] = {}; // length, CIE pointer, initial location, address range
  std::vector<FrameInstruction> instructions;
};

struct FrameRecord {
  uint8_t head[10] = {}; // length, CIE id, version, augmentation
  uint32_t codeAlignment = 0;
  int32_t dataAlignment = 0;
  uint32_t returnRegister = 0;
  std::vector<FrameInstruction> instructions;
  std::vector<FrameDescription> descriptions;
};

struct LocationRecord {
  uint32_t begin = 0, end = 0;
  std::vector<uint8_t> expression;
  bool endOfList() const { return begin == 0xFFFFFFFFu && end == 0; }
};

struct DebugInput {
  bool present = false; // a db2 file was read
  bool hasSymbolTable = false;
  std::vector<uint8_t> symbolTable; // Elf32 entries, 16 bytes each
  uint32_t symbolHeader[4] = {};    // sh_name, sh_type, sh_flags, sh_size of `.symtab`
  std::vector<uint8_t> stringTable;
  std::vector<std::string> sectionNames; // by section index (the last member's)
  bool hasLineTable = false;
  // Debug sections by kind 1-12 (slot 0 unused); `taken` tells which were present.
  std::vector<uint8_t> sections[13];
  bool taken[13] = {};
  std::vector<FrameRecord> frames;
  bool hasFrame = false;
  std::vector<LocationRecord> locations;
  uint32_t elfFlags = 0;

  uint32_t symbolCount() const { return static_cast<uint32_t>(symbolTable.size() / 16); }
};

DebugInput &debug_input();

// LEB128 readers of at most 32 bits: the value, and in `count` the bytes used. A bad number
// is internal error 50808 with the reader's name.
uint32_t read_uleb128(const uint8_t *data, const uint8_t *end, uint32_t &count);
int32_t read_sleb128(const uint8_t *data, const uint8_t *end, uint32_t &count);

void db2_debug_line_copy(const uint8_t *data, uint32_t size);
void db2_debug_frame_copy(const uint8_t *data, uint32_t size);
uint32_t decodeFrameInstruction(const uint8_t *data, const uint8_t *end, FrameInstruction &out);
void decodeLocationList();

// The encoders of the tables (into a byte vector) and of one instruction.
void encode_debug_frame(std::vector<uint8_t> &out);
void encode_debug_loc(std::vector<uint8_t> &out);
uint32_t put_instruction(std::vector<uint8_t> &out, const FrameInstruction &instruction);

// Write time: the taken debug sections and their renumbered relocations into the object.
void fix_debug_input();
// After `fix_debug_input`: the compiler's function whose range in the object holds `address`
// of section number `section`, its name and whether it is global; false when none does.
bool input_function_at(uint32_t section, uint32_t address, std::string &name, bool &global);

} // namespace LibAsm
