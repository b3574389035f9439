// What the recorder's modules share: the source entries with their counter blocks and the
// per-name maps that the counting hooks fill.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "il.h"
#include "usagedata/FrontendData.pb.h"

namespace usage {

namespace fd = UploadData::Frontend;

// One source entry: a file as the lexer entered it. The blocks are the record's counter
// messages without their maps; a block is made the first time a hook counts into it.
struct a_source_entry {
  std::string name;
  bool system = false;
  std::unique_ptr<fd::VariableTypeInfo> types;
  std::unique_ptr<fd::QualifierInfo> qualifiers;
  std::unique_ptr<fd::QKPragmaInfo> qk500;
  std::unique_ptr<fd::ZMPragmaInfo> zm16;
  std::unique_ptr<fd::VTPragmaInfo> vt;
};

// Maps that accumulate over every entry of one file name, keyed by an unsigned value.
enum a_count_map_kind {
  cmk_bit_field_widths,
  cmk_interrupt_banks,
  cmk_interrupt_brk_banks,
  cmk_priorities,
  cmk_channels,
  cmk_parameters,
  cmk_program_modules,
  cmk_count
};
typedef std::map<uint32_t, uint32_t> a_count_map;
typedef std::map<std::string, uint32_t> a_name_count_map;

bool recorder_active();
// The entry that hooks count into: the current one when it is not a system header.
a_source_entry *counting_entry();
// The current file's maps (the file on top of the source-file stack).
a_count_map &current_count_map(a_count_map_kind kind);
a_name_count_map &current_library_names();
a_name_count_map &current_intrinsic_names();

fd::VariableTypeInfo &type_block(a_source_entry *entry);
// Making the qualifier block clears the last storage-class position.
fd::QualifierInfo &qualifier_block(a_source_entry *entry);
extern a_source_position last_storage_class_position;
fd::QKPragmaInfo &qk500_block(a_source_entry *entry);
fd::ZMPragmaInfo &zm16_block(a_source_entry *entry);
fd::VTPragmaInfo &vt_block(a_source_entry *entry);

// Key of a file name in the record: printable bytes kept, every other byte as "?" and its
// value in lower-case hexadecimal.
std::string escaped_file_key(const std::string &name);

} // namespace usage
