#pragma once
// What pass 3 reads of a record's encoding: the opcode record that form matching chose
// (operand kinds, size byte) and the code words. Records without an opcode record have no
// encoding.
#include <cstdint>

#include "StatementRecord.h"

namespace LibAsm {

// The 16-byte opcode record of the instruction tables, as pass 3 reads it.
struct OpcodeRecordView {
  uint8_t kind[4];
  uint32_t size; // bits 0-3 length in bytes, bits 4-7 offset of the relocated field
  uint32_t opcode;
  uint32_t last;
};

inline const OpcodeRecordView *opcode_record(const StatementRecord &r) {
  return static_cast<const OpcodeRecordView *>(r.opcode.get());
}
// Length of the record's machine code or data (0-8); 0 without an encoding.
inline uint32_t encoding_size(const StatementRecord &r) {
  const OpcodeRecordView *o = opcode_record(r);
  return o ? (o->size & 0xF) : 0;
}
inline uint32_t relocation_field_offset(const StatementRecord &r) {
  const OpcodeRecordView *o = opcode_record(r);
  return o ? ((o->size >> 4) & 0xF) : 0;
}
inline uint32_t operand_kind(const StatementRecord &r, int i) {
  const OpcodeRecordView *o = opcode_record(r);
  return o && i >= 0 && i < 4 ? o->kind[i] : 0;
}

} // namespace LibAsm
