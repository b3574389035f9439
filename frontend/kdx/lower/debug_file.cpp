// The debug-information file (ELF32 with .debug_abbrev, .debug_info and .shstrtab, in the
// target byte order) and its side file (little-endian records of the symbol-id positions).
// Both are built in memory and written under a temporary name, renamed when complete; they
// are removed again when the run fails or is interrupted.
#include "debug_info.h"
#include "debug_internal.h"

#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "target.h"

#include "platform/AtomicOutputFile.h"

namespace {

// Lays out a 32-bit ELF image front to back in one string, patching fields whose values are known
// only later. Building the image also stores each entry's offset and symbol-id position in the
// shared debug state, so the side file, or the positions handed to the IL entities, can only be
// made afterwards. The finished bytes stay in that state. In converter mode, symbol ids are
// patched into them between the open and close calls, and the close writes the whole file again.
class a_byte_writer {
public:
  explicit a_byte_writer(bool little) : little_(little) {}
  std::string bytes;
  size_t position() const { return bytes.size(); }
  void byte(unsigned value) { bytes += static_cast<char>(value & 0xFF); }
  // Bits above the width are dropped. word(0x1234, 2) gives 34 12 in little-endian order and 12 34
  // in big-endian order.
  void word(uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      unsigned shift = little_ ? 8 * i : 8 * (width - 1 - i);
      byte(static_cast<unsigned>(value >> shift));
    }
  }
  // Overwrites bytes already present and never extends the string, so at + width must not pass its
  // end.
  void patch(size_t at, uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      unsigned shift = little_ ? 8 * i : 8 * (width - 1 - i);
      bytes[at + i] = static_cast<char>((value >> shift) & 0xFF);
    }
  }
  // Seven bits a byte, lowest first, with the top bit set on all but the last: 300 gives AC 02.
  // The test comes at the end so that zero still produces one byte.
  void uleb(uint64_t value) {
    do {
      unsigned b = value & 0x7F;
      value >>= 7;
      byte(value != 0 ? b | 0x80 : b);
    } while (value != 0);
  }
  // Stops once the remaining value is only the sign extension of bit 6 of the last byte. So -1 is
  // the single byte 7F, but 64 needs C0 00, because 40 alone would read back as -64.
  void sleb(int64_t value) {
    bool more = true;
    while (more) {
      unsigned b = value & 0x7F;
      value >>= 7;
      more = !((value == 0 && (b & 0x40) == 0) || (value == -1 && (b & 0x40) != 0));
      byte(more ? b | 0x80 : b);
    }
  }
  void text(const std::string &value) {
    bytes += value;
    byte(0);
  }

private:
  bool little_;
};

void machine_and_flags(unsigned *machine, uint32_t *flags) {
  *flags = 0;
  switch (target_family) {
  case tf_xq:
    *machine = 42;
    break;
  case tf_n22d:
    *machine = 117;
    *flags = target_cpu_value == 1 || target_cpu_value == 2 ? target_cpu_value : 0;
    break;
  case tf_vt:
    *machine = 173;
    break;
  case tf_qk500:
    *machine = 36;
    *flags = 0x00100000;
    break;
  case tf_zm16: {
    *machine = 197;
    static const uint32_t kCore[] = {0x100, 0x300, 0x308, 0};
    // A processor value outside the table gets 0, like its last entry. With value 1 and all four
    // options off, the flags come to 0x300 + 0xC00 + 0x1000 + 0x4000 + 0x10000 = 0x15F00.
    uint32_t core = target_cpu_value >= 0 && target_cpu_value <= 3 ? kCore[target_cpu_value] : 0;
    *flags = core | (double_as_float ? 0x400 : 0xC00) | (far_code_pointers ? 0x3000 : 0x1000) |
             (far_data ? 0xC000 : 0x4000) | (far_const_data ? 0x30000 : 0x10000);
    break;
  }
  case tf_gkp:
    *machine = 255;
    break;
  default:
    *machine = 46;
    break;
  }
}

void write_abbrev(a_byte_writer &out, const a_debug_abbrev &abbrev, unsigned code) {
  out.uleb(code);
  out.byte(abbrev.tag);
  out.byte(abbrev.children ? 1 : 0);
  for (auto &[attribute, form] : abbrev.attributes) {
    // Attributes need the variable-length form, since 0x2007 takes two bytes (87 40). The tags and
    // forms in use are below 0x80, where a plain byte is the same encoding.
    out.uleb(attribute);
    out.byte(form);
  }
  out.byte(0);
  out.byte(0);
}

// A reference written before its target had an offset. The place to patch counts from the start of
// the file, while the value put there counts from the start of .debug_info.
struct a_fixup {
  size_t at;
  const a_debug_entry *target;
};

// Values pair with the abbreviation's attributes by index, so an entry needs at least as many
// values as its abbreviation has attributes.
void write_values(a_byte_writer &out, const a_debug_entry &entry, a_debug_state &s, size_t info_start,
                  std::vector<a_fixup> &fixups, unsigned long *id_position) {
  const auto &attributes = entry.abbrev->attributes;
  for (size_t i = 0; i < attributes.size(); ++i) {
    const a_debug_value &value = entry.values[i];
    switch (attributes[i].second) {
    case DW_FORM_data1:
    case DW_FORM_flag:
      out.byte(static_cast<unsigned>(value.number));
      break;
    case DW_FORM_data2:
      out.word(value.number, 2);
      break;
    case DW_FORM_data4:
      // The position is absolute in the file, ready for patching. An entry without this attribute
      // keeps its default 0, which DWARF2_set_symbol_id ignores.
      if (attributes[i].first == DW_AT_symbol_id)
        *id_position = out.position();
      out.word(value.number, 4);
      break;
    case DW_FORM_data8:
      out.word(value.number, 8);
      break;
    case DW_FORM_string:
      out.text(value.text);
      break;
    case DW_FORM_block1:
      out.byte(static_cast<unsigned>(value.text.size()));
      out.bytes += value.text;
      break;
    case DW_FORM_sdata:
      out.sleb(static_cast<int64_t>(value.number));
      break;
    case DW_FORM_udata:
      out.uleb(value.number);
      break;
    case DW_FORM_ref_addr:
      // Base types are laid out directly after the unit entry, so their offsets are already known
      // when later entries refer to them.
      if (value.base_type >= 0) {
        out.word(s.base_types[value.base_type].info_offset, 4);
      } else if (value.ref != nullptr && value.ref->info_offset != 0) {
        out.word(value.ref->info_offset, 4);
      } else {
        // Offset 0 means not yet written: the unit header takes 11 bytes, so no written entry can
        // have it.
        fixups.push_back({out.position(), value.ref});
        out.word(0, 4);
      }
      break;
    default:
      internal_error("DWARF2_write_debug_file:unknown form");
    }
  }
  (void)info_start;
}

std::string debug_file_image(a_debug_state &s) {
  const bool little = targ_little_endian;
  a_byte_writer out(little);
  // ELF header.
  out.bytes += "\x7F" "ELF";
  out.byte(1);
  out.byte(little ? 1 : 2);
  out.byte(1);
  // Pads the identification bytes to 16, which puts e_shoff at offset 32.
  out.bytes.append(9, '\0');
  unsigned machine;
  uint32_t flags;
  machine_and_flags(&machine, &flags);
  out.word(1, 2);
  out.word(machine, 2);
  out.word(1, 4);
  out.word(0, 4);
  out.word(0, 4);
  out.word(0, 4); // e_shoff, patched below
  out.word(flags, 4);
  out.word(52, 2);
  out.word(0, 2);
  out.word(0, 2);
  out.word(40, 2);
  out.word(4, 2);
  out.word(3, 2);

  // .debug_abbrev
  size_t abbrev_start = out.position();
  write_abbrev(out, s.unit_abbrev, 1);
  bool base_used = false;
  for (const a_debug_base_type &base : s.base_types)
    base_used = base_used || base.used;
  // A used base type makes the shared base abbreviation take code 2, so the others move up by one:
  // stored code 2 is written as 3. The entries below must add the same shift.
  unsigned fixed = 0;
  if (base_used) {
    static const unsigned char kBase[] = {0x02, 0x24, 0x00, 0x03, 0x08, 0x3E, 0x0B, 0x0B, 0x0B, 0x00, 0x00};
    out.bytes.append(reinterpret_cast<const char *>(kBase), sizeof kBase);
    fixed = 1;
  }
  for (const a_debug_abbrev &abbrev : s.abbrevs)
    write_abbrev(out, abbrev, abbrev.code + fixed);
  out.byte(0);
  size_t abbrev_size = out.position() - abbrev_start;

  // .debug_info
  size_t info_start = out.position();
  out.word(0, 4); // unit length, patched below
  out.word(s.dwarf_version, 2);
  out.word(0, 4);
  out.byte(4);
  std::vector<a_fixup> fixups;
  unsigned long unused_position = 0;
  a_debug_entry *unit = s.head;
  unit->info_offset = out.position() - info_start;
  out.uleb(1);
  write_values(out, *unit, s, info_start, fixups, &unused_position);
  for (a_debug_base_type &base : s.base_types) {
    if (!base.used)
      continue;
    base.info_offset = out.position() - info_start;
    out.byte(2);
    out.text(base.name);
    out.byte(base.encoding);
    out.byte(static_cast<unsigned>(base.size));
  }
  for (a_debug_entry *entry = unit->next; entry != nullptr; entry = entry->next) {
    if (entry->skip) {
      const a_debug_entry *owner = entry;
      // Drops the entry with all its children, up to the null entry it owns; null entries of
      // nested lists have other owners and do not stop the scan. The loop's own step then passes
      // that null entry. Without a matching one, the rest of the list is dropped.
      while (entry->next != nullptr && !(entry->abbrev == nullptr && entry->owner == owner))
        entry = entry->next;
      continue;
    }
    entry->info_offset = out.position() - info_start;
    if (entry->abbrev == nullptr) {
      out.byte(0);
      continue;
    }
    out.uleb(entry->abbrev == &s.unit_abbrev ? 1 : entry->abbrev->code + fixed);
    write_values(out, *entry, s, info_start, fixups, &entry->id_position);
  }
  size_t info_size = out.position() - info_start;
  // The unit length does not count its own four bytes.
  out.patch(info_start, info_size - 4, 4);
  // Runs after the last entry is placed, so forward references resolve. A null or skipped target
  // leaves 0.
  for (const a_fixup &fixup : fixups)
    out.patch(fixup.at, fixup.target != nullptr ? fixup.target->info_offset : 0, 4);

  // .shstrtab and the section headers.
  size_t strtab_start = out.position();
  // The length is explicit because the literal contains null bytes. Names start at 1, 1 + 14 = 15
  // and 15 + 12 = 27, the offsets used in the section table.
  out.bytes.append("\0.debug_abbrev\0.debug_info\0.shstrtab\0", 37);
  size_t headers = out.position();
  struct {
    uint32_t name, type, offset, size;
  } sections[4] = {{0, 0, 0, 0},
                   {1, 1, static_cast<uint32_t>(abbrev_start), static_cast<uint32_t>(abbrev_size)},
                   {15, 1, static_cast<uint32_t>(info_start), static_cast<uint32_t>(info_size)},
                   {27, 3, static_cast<uint32_t>(strtab_start), 37}};
  for (int i = 0; i < 4; ++i) {
    out.word(sections[i].name, 4);
    out.word(sections[i].type, 4);
    out.word(0, 4);
    out.word(0, 4);
    out.word(sections[i].offset, 4);
    out.word(sections[i].size, 4);
    out.word(0, 4);
    out.word(0, 4);
    out.word(i == 0 ? 0 : 1, 4);
    out.word(0, 4);
  }
  out.patch(32, headers, 4);
  return out.bytes;
}

// Needs the positions stored by debug_file_image. Name "ab" at position 300 becomes 02 00 00 00 61
// 62 2C 01 00 00; a zero length ends the list.
std::string side_file_image(const a_debug_state &s) {
  a_byte_writer out(true);
  for (const a_debug_symbol_ref &ref : s.symbol_refs) {
    out.word(ref.side_name.size(), 4);
    out.bytes += ref.side_name;
    out.word(ref.entry->id_position, 4);
  }
  out.word(0, 4);
  return out.bytes;
}

// Removal of the written files when the run fails afterwards or is interrupted.
void write_output(const char *name, const std::string &bytes) {
  platform::AtomicOutputFile out;
  if (!is_valid_output_file_name(name) || !out.open(name))
    catastrophic_error_with_str(163, name);
  if (!out.write(bytes) || !out.commit())
    catastrophic_error_with_str(189, "debug information file");
  remove_side_output_on_failure(name);
}

} // namespace

void DWARF2_write_debug_file() {
  a_debug_state &s = debug_state();
  if (debug_file_name == nullptr)
    return;
  debug_finish_entry_list();
  s.file_bytes = debug_file_image(s);
  const char *side_name = debug_side_file_name;
  if (!cif && side_name != nullptr && std::string(side_name) == debug_file_name)
    catastrophic_error_with_str(163, side_name); // the side file would replace the debug file
  write_output(debug_file_name, s.file_bytes);
  if (!cif) {
    // Built even without a side file name, so that DWARF2_side_file_bytes can return it.
    s.side_bytes = side_file_image(s);
    if (side_name != nullptr)
      write_output(side_name, s.side_bytes);
  } else {
    for (const a_debug_symbol_ref &ref : s.symbol_refs)
      ref.entity->debug_offset = ref.entry->id_position;
  }
}

void DWARF2_open_for_symbol_ids() {
  a_debug_state &s = debug_state();
  // Takes effect only after the debug file has been built, since the ids are patched into its kept
  // bytes.
  if (debug_info && debug_file_name != nullptr && !s.file_bytes.empty())
    s.open_for_ids = true;
}

void DWARF2_set_symbol_id(unsigned long id, unsigned long offset) {
  a_debug_state &s = debug_state();
  if (!s.open_for_ids || offset == 0)
    return;
  if (offset + 4 > s.file_bytes.size())
    catastrophic_error_with_str(189, "debug information file");
  a_byte_writer out(targ_little_endian);
  // Swapping lends the image to the writer and takes it back without copying it for each id.
  out.bytes.swap(s.file_bytes);
  out.patch(offset, id, 4);
  out.bytes.swap(s.file_bytes);
  s.patched = true;
}

void DWARF2_close_for_symbol_ids() {
  a_debug_state &s = debug_state();
  if (!s.open_for_ids)
    return;
  s.open_for_ids = false;
  // With no id set, the file on disk is already current and is left alone.
  if (s.patched)
    write_output(debug_file_name, s.file_bytes);
  s.patched = false;
}

const std::string &DWARF2_debug_file_bytes() { return debug_state().file_bytes; }
const std::string &DWARF2_side_file_bytes() { return debug_state().side_bytes; }
