// The layout of a completed struct or union: member offsets, the storage units of bit
// fields and where each bit field is stored in the bit order of the type. Under bit order
// right bit fields fill units of their declared type from the lowest bit; the families
// that store big-endian units mirror that position within the unit. Under bit order left
// (QK500) consecutive bit fields form a run whose storage is mirrored once the run ends,
// so that the first declared field holds the most significant bits of the run's unit.
#include "struct_body.h"

#include "error.h"
#include "fe_options.h"
#include "pragma_target.h"
#include "target.h"
#include "types.h"

namespace {

a_targ_size_t align_up(a_targ_size_t value, a_byte alignment) {
  return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

a_byte field_type_alignment(a_field_ptr f) {
  if (f->explicit_alignment != 0)
    return f->explicit_alignment;
  a_byte a = get_type_alignment(f->type);
  return a == 0 ? 1 : a;
}

// Families whose bit-field positions count bytes from the lowest address (QK500 and ZM16);
// the others keep each unit as a whole word of the declared type.
bool bytewise_bit_order_family() {
  return target_family == tf_qk500 || target_family == tf_zm16;
}

void set_storage(a_field_ptr f, a_targ_size_t byte, unsigned bit) {
  f->storage_byte_offset = byte;
  f->storage_bit_offset = static_cast<a_byte>(bit);
}

// Storage of a bit field placed at its allocation position: the allocation itself, or,
// for the word-unit families under bit order right, the position mirrored within its unit.
// The other pair is kept for the debug information.
void set_allocated_storage(a_field_ptr f, a_targ_size_t unit_size, a_boolean mirror) {
  a_targ_size_t p = f->bit_offset + (f->offset - f->storage_unit_start) * targ_char_bit;
  a_targ_size_t mirrored = unit_size * targ_char_bit >= p + f->bit_size
                               ? unit_size * targ_char_bit - f->bit_size - p
                               : p;
  a_targ_size_t mirrored_byte = f->storage_unit_start + mirrored / targ_char_bit;
  unsigned mirrored_bit = static_cast<unsigned>(mirrored % targ_char_bit);
  if (mirror) {
    set_storage(f, mirrored_byte, mirrored_bit);
    f->bit_position_in_unit = static_cast<a_byte>(mirrored);
    f->alt_storage_byte_offset = f->offset;
    f->alt_storage_bit_offset = f->bit_offset;
  } else {
    set_storage(f, f->offset, f->bit_offset);
    f->bit_position_in_unit = static_cast<a_byte>(p);
    f->alt_storage_byte_offset = mirrored_byte;
    f->alt_storage_bit_offset = static_cast<a_byte>(mirrored_bit);
  }
}

// Bit fields filling units of their declared type; the word-unit families mirror the
// storage position within the unit when the class was defined under bit order right.
void layout_fields_right(a_type_ptr type, a_targ_size_t *size_io, a_byte *alignment_io) {
  a_boolean is_union = type->kind == tk_union;
  a_boolean mirror =
      !bytewise_bit_order_family() && type->variant.class_struct_union.bit_order != 0;
  a_targ_size_t start = *size_io;
  a_targ_size_t size = start;
  a_byte alignment = *alignment_io;
  a_byte pack = type->variant.class_struct_union.pack_alignment;
  // The current bit-field unit: its start, size in bytes and the bits used.
  a_targ_size_t unit_start = 0, unit_size = 0, unit_bits_used = 0;
  a_boolean in_unit = false;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    a_type_ptr field_type = f->type;
    if (is_error_type(field_type)) {
      f->offset = is_union ? start : size;
      f->laid_out = 1;
      continue;
    }
    // A property member has no storage.
    if (microsoft && (f->ms_words[0] != nullptr || f->ms_words[1] != nullptr)) {
      f->offset = 0;
      f->bit_offset = 0;
      f->laid_out = 1;
      continue;
    }
    a_type_ptr plain = f_skip_typerefs(field_type);
    a_byte field_alignment = get_type_alignment(field_type);
    if (field_alignment == 0)
      field_alignment = 1;
    // Packing lowers the alignment of members; a bit field keeps its unit's placement and
    // only raises the struct's alignment up to the pack value.
    a_byte packed_alignment = pack != 0 && field_alignment > pack ? pack : field_alignment;
    if (f->is_bit_field) {
      a_targ_size_t bytes = plain->size;
      a_targ_size_t bits = bytes * targ_char_bit;
      if (is_union) {
        f->offset = start;
        f->bit_offset = 0;
        f->storage_unit_start = start;
        f->allocated_bit_count = f->bit_size != 0 ? bits : 0;
        if (start + bytes > size)
          size = start + bytes;
      } else if (f->bit_size == 0) {
        in_unit = false;
        size = (size + field_alignment - 1) / field_alignment * field_alignment;
        f->offset = size;
        f->bit_offset = 0;
        f->storage_unit_start = size;
      } else {
        if (targ_bit_fields_use_containers &&
            (!in_unit || unit_size != bytes || unit_bits_used + f->bit_size > bits)) {
          // Container mode: the open container is closed and a new one of the field's type
          // starts at the next offset aligned for it.
          if (in_unit && unit_start + unit_size > size)
            size = unit_start + unit_size;
          unit_start = align_up(size, field_alignment);
          unit_size = bytes;
          unit_bits_used = 0;
          in_unit = true;
        } else if (bytewise_bit_order_family()) {
          // The field stays at the next free bit when it fits in the bytes of its type
          // counted from the last boundary of its alignment (lowered by the pack value);
          // otherwise it starts at the next such boundary.
          a_byte a = field_type_alignment(f);
          if (pack != 0 && a > pack)
            a = pack;
          a_targ_size_t next = in_unit ? unit_start * targ_char_bit + unit_bits_used
                                       : size * targ_char_bit;
          a_targ_size_t byte = next / targ_char_bit;
          a_targ_size_t room = (bytes - byte % a) * targ_char_bit - next % targ_char_bit;
          if (room < f->bit_size) {
            byte = align_up((next + targ_char_bit - 1) / targ_char_bit, a);
            next = byte * targ_char_bit;
          }
          if (!in_unit || (next % targ_char_bit == 0 && byte % a == 0)) {
            unit_start = byte;
            unit_size = bytes;
          } else if (bytes > unit_size) {
            unit_size = bytes;
          }
          unit_bits_used = next - unit_start * targ_char_bit;
          in_unit = true;
        } else if (!in_unit || unit_size != bytes || unit_bits_used + f->bit_size > bits) {
          // Start a new unit at the next free bit that lets the field fit.
          a_targ_size_t used_bits = in_unit ? unit_start * targ_char_bit + unit_bits_used
                                            : size * targ_char_bit;
          a_targ_size_t start = used_bits / (bits) * bytes;
          if ((used_bits - start * targ_char_bit) + f->bit_size > bits)
            start += bytes;
          unit_start = start;
          unit_size = bytes;
          unit_bits_used = used_bits > start * targ_char_bit ? used_bits - start * targ_char_bit
                                                              : 0;
          in_unit = true;
        }
        a_targ_size_t bit = unit_start * targ_char_bit + unit_bits_used;
        f->offset = bit / targ_char_bit;
        f->bit_offset = static_cast<a_byte>(bit % targ_char_bit);
        f->storage_unit_start = unit_start;
        unit_bits_used += f->bit_size;
        a_targ_size_t end = (unit_start * targ_char_bit + unit_bits_used + targ_char_bit - 1) /
                            targ_char_bit;
        if (end > size)
          size = end;
      }
      set_allocated_storage(f, bytes, mirror);
      if (packed_alignment > alignment)
        alignment = packed_alignment;
      f->laid_out = 1;
      continue;
    }
    field_alignment = packed_alignment;
    // A closed container keeps its whole size.
    if (in_unit && targ_bit_fields_use_containers && unit_start + unit_size > size)
      size = unit_start + unit_size;
    in_unit = false;
    if (field_alignment > alignment)
      alignment = field_alignment;
    if (is_union) {
      f->offset = start;
      if (start + plain->size > size)
        size = start + plain->size;
    } else {
      size = (size + field_alignment - 1) / field_alignment * field_alignment;
      f->offset = size;
      if (!plain->incomplete)
        size += plain->size;
    }
    f->storage_unit_start = f->offset;
    set_storage(f, f->offset, 0);
    f->laid_out = 1;
  }
  if (in_unit && targ_bit_fields_use_containers && unit_start + unit_size > size)
    size = unit_start + unit_size;
  *size_io = size;
  *alignment_io = alignment;
}

// Bit order left: the state of one layout.
struct a_reversed_layout {
  a_targ_size_t offset = 0;      // next free byte
  unsigned bit = 0;              // bits used in the byte at offset
  a_byte alignment = 1;          // largest alignment seen
  a_targ_size_t unit_size = 0;   // current storage unit
  a_targ_size_t unit_start = 0;
  a_byte unit_alignment = 0;     // 0: no run alignment open
  a_field_ptr run_first = nullptr;
  a_field_ptr run_last = nullptr;

  void advance_bits(unsigned bits) {
    unsigned total = bit + bits;
    offset += total / targ_char_bit;
    bit = total % targ_char_bit;
  }
  void align_to(a_byte a) {
    if (bit != 0) {
      ++offset;
      bit = 0;
    }
    offset = align_up(offset, a);
  }
  // The run's bit fields mirrored over the bytes from its first member to end.
  void mirror_run(a_targ_size_t end) {
    if (run_first == nullptr)
      return;
    a_targ_size_t s = run_first->storage_byte_offset;
    for (a_field_ptr f = run_first;; f = f->next) {
      if (f->is_bit_field && f->bit_size != 0) {
        long r = static_cast<long>((end - f->storage_byte_offset) * targ_char_bit) -
                 f->bit_size - f->storage_bit_offset;
        if (r < 0)
          internal_error("mirror_run: field beyond the end of its run");
        f->alt_storage_byte_offset = f->storage_byte_offset;
        f->alt_storage_bit_offset = f->storage_bit_offset;
        set_storage(f, s + static_cast<a_targ_size_t>(r) / targ_char_bit,
                    static_cast<unsigned>(r) % targ_char_bit);
        f->bit_position_in_unit =
            static_cast<a_byte>((f->storage_byte_offset - f->storage_unit_start) * targ_char_bit +
                                f->storage_bit_offset);
      }
      if (f == run_last)
        break;
    }
    run_first = run_last = nullptr;
  }
  // Ends the run at its own alignment.
  void close_run() {
    if (run_first == nullptr)
      return;
    align_to(unit_alignment);
    mirror_run(offset);
  }
};

void place_reversed_bit_field(a_reversed_layout &s, a_field_ptr f, a_byte pack) {
  a_type_ptr declared = f_skip_typerefs(f->type);
  a_targ_size_t c = f->bit_size == 0 ? 1 : declared->size;
  a_byte a = field_type_alignment(f);
  if (f->bit_size == 0 && targ_zero_width_bit_field_alignment >= 0)
    a = static_cast<a_byte>(targ_zero_width_bit_field_alignment > 0
                                ? targ_zero_width_bit_field_alignment : 1);
  bool split_long_long = c == 8 && a == 4;
  bool fits = false;
  if (f->bit_size != 0) {
    long room = static_cast<long>((c - s.offset % a) * targ_char_bit) - static_cast<long>(s.bit);
    fits = room >= f->bit_size;
    if (fits && split_long_long) {
      a_targ_size_t unit = s.unit_alignment != 0 ? s.unit_start : s.offset;
      unit = unit / 4 * 4;
      fits = (s.offset - unit) * targ_char_bit + s.bit + f->bit_size <= 64;
    }
  }
  if (fits) {
    if (s.unit_alignment == 0 || (s.bit == 0 && s.offset % s.unit_alignment == 0)) {
      s.mirror_run(s.offset);
      s.unit_size = c;
      s.unit_alignment = a;
      s.unit_start = s.offset;
    } else {
      if (c > s.unit_size)
        s.unit_size = c;
      if (a > s.unit_alignment)
        s.unit_alignment = a;
    }
  } else {
    if (s.run_first != nullptr && s.unit_alignment < a)
      s.close_run();
    s.align_to(a);
    s.mirror_run(s.offset);
    s.unit_size = c;
    s.unit_start = s.offset;
    s.unit_alignment = a;
  }
  f->offset = s.offset;
  f->bit_offset = static_cast<a_byte>(s.bit);
  f->storage_unit_start = s.unit_start;
  set_storage(f, s.offset, s.bit);
  f->alt_storage_byte_offset = s.offset;
  f->alt_storage_bit_offset = static_cast<a_byte>(s.bit);
  f->bit_position_in_unit =
      static_cast<a_byte>((s.offset - s.unit_start) * targ_char_bit + s.bit);
  if (f->bit_size != 0) {
    if (s.run_first == nullptr)
      s.run_first = f;
    s.run_last = f;
  }
  s.advance_bits(f->bit_size);
  a_byte class_a = pack != 0 && a > pack ? pack : a;
  bool counts = (f->bit_size != 0 || targ_zero_width_bit_field_affects_alignment) &&
                ((f->source_corresp.name != nullptr && *f->source_corresp.name != '\0') ||
                 targ_unnamed_bit_field_affects_alignment);
  if (counts && class_a > s.alignment)
    s.alignment = class_a;
}

// Bit order left (QK500).
void layout_fields_reversed(a_type_ptr type, a_targ_size_t *size_io, a_byte *alignment_io) {
  a_boolean is_union = type->kind == tk_union;
  a_byte pack = type->variant.class_struct_union.pack_alignment;
  a_reversed_layout s;
  s.offset = *size_io;
  s.alignment = *alignment_io;
  a_targ_size_t start = s.offset, union_end = s.offset;
  bool has_bit_field = false;
  for (a_field_ptr f = type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (is_union) {
      // Every member starts again at the union's start; a bit field's run ends with it.
      s.offset = start;
      s.bit = 0;
      s.unit_alignment = 0;
    }
    if (is_error_type(f->type)) {
      f->offset = s.offset;
      f->laid_out = 1;
      continue;
    }
    if (microsoft && (f->ms_words[0] != nullptr || f->ms_words[1] != nullptr)) {
      f->offset = 0;
      f->bit_offset = 0;
      f->laid_out = 1;
      continue;
    }
    if (f->is_bit_field) {
      has_bit_field = true;
      place_reversed_bit_field(s, f, pack);
      if (is_union) {
        a_byte run_alignment = s.unit_alignment;
        if (f->bit_size > 32)
          run_alignment = 8;
        s.align_to(run_alignment);
        s.mirror_run(start + run_alignment);
        if (start + run_alignment > s.offset)
          s.offset = start + run_alignment;
        f->allocated_bit_count = f->bit_size != 0 ? (s.offset - start) * targ_char_bit : 0;
      }
    } else {
      s.close_run();
      s.unit_size = 0;
      s.unit_alignment = 0;
      a_byte a = field_type_alignment(f);
      if (pack != 0 && a > pack)
        a = pack;
      s.align_to(a);
      if (a > s.alignment)
        s.alignment = a;
      f->offset = s.offset;
      f->bit_offset = 0;
      f->storage_unit_start = s.offset;
      set_storage(f, s.offset, 0);
      a_type_ptr plain = f_skip_typerefs(f->type);
      if (!plain->incomplete)
        s.offset += plain->size;
    }
    f->laid_out = 1;
    if (is_union && s.offset > union_end)
      union_end = s.offset;
  }
  if (is_union)
    s.offset = union_end;
  else
    s.close_run();
  if (s.bit != 0)
    s.align_to(1);
  if (has_bit_field && (pack == 1 || pack == 2))
    warning_at_curr_pos(660);
  *size_io = s.offset;
  *alignment_io = s.alignment;
}

bool reversed_bit_order(a_type_ptr type) {
  return target_family == tf_qk500 && type->variant.class_struct_union.bit_order == 0;
}

} // namespace

// The size of a struct or union whose members take no room. In Microsoft C mode a struct
// that ends in an array of unknown bound (any member of a union) has the size of int.
static a_targ_size_t zero_layout_size(a_type_ptr type) {
  a_field_ptr first = type->variant.class_struct_union.field_list;
  if (!microsoft || first == nullptr || first->is_bit_field || is_error_type(first->type))
    return 1;
  a_field_ptr last = first;
  a_boolean flexible = false;
  for (a_field_ptr f = first; f != nullptr; f = f->next) {
    last = f;
    if (type->kind == tk_union && is_array_of_unknown_bound(f->type))
      flexible = true;
  }
  if (!flexible && !is_array_of_unknown_bound(last->type))
    assertion_failed(__FILE__, __LINE__, "do_class_layout: unexpected field in zero-size",
                     "struct (Microsoft C mode)");
  return targ_int_size;
}

namespace {

// QK500 with check=xqc: bit fields that the XQ line's compiler allocates otherwise get
// warning 3042, once per class: between two members, the member that overlaps the storage
// unit of the bit field before it (or shares its start in a unit of another size); then a
// union's bit field of a type larger than the union, a struct's last bit field whose unit
// ends beyond the struct, or the first member of a class grown to its alignment.
class an_xq_bit_field_check {
public:
  explicit an_xq_bit_field_check(a_type_ptr type)
      : type_(type), pending_(target_family == tf_qk500 && check == check_xqc) {}

  void between_members() {
    if (!pending_ || type_->kind == tk_union)
      return;
    a_field_ptr previous = nullptr;
    for (a_field_ptr f = type_->variant.class_struct_union.field_list; f != nullptr && pending_;
         f = f->next) {
      if (previous != nullptr && is_nonzero_bit_field(previous)) {
        a_targ_size_t unit = previous->storage_unit_start;
        a_targ_size_t unit_end = unit + declared_size(previous);
        a_boolean overlaps;
        if (!is_nonzero_bit_field(f))
          overlaps = f->offset < unit_end;
        else if (declared_size(f) != declared_size(previous))
          overlaps = f->storage_unit_start == unit;
        else
          overlaps = f->offset < unit_end && last_byte(f) >= unit_end;
        if (overlaps)
          report(f);
      }
      previous = f;
    }
  }

  void at_size(a_targ_size_t size) {
    if (!pending_ || size == 0)
      return;
    a_field_ptr first = type_->variant.class_struct_union.field_list, last = nullptr;
    for (a_field_ptr f = first; f != nullptr; f = f->next) {
      if (type_->kind == tk_union && is_nonzero_bit_field(f) && declared_size(f) > size) {
        report(f);
        return;
      }
      last = f;
    }
    if (type_->kind != tk_union && last != nullptr && is_nonzero_bit_field(last) &&
        last->storage_unit_start + declared_size(last) > size)
      report(last);
  }

  void grown_to_alignment() {
    a_field_ptr first = type_->variant.class_struct_union.field_list;
    if (pending_ && first != nullptr)
      report(first);
  }

private:
  static a_boolean is_nonzero_bit_field(a_field_ptr f) {
    return f->is_bit_field && f->bit_size != 0 && !is_error_type(f->type);
  }
  static a_targ_size_t declared_size(a_field_ptr f) { return f_skip_typerefs(f->type)->size; }
  static a_targ_size_t last_byte(a_field_ptr f) {
    return (f->offset * targ_char_bit + f->bit_offset + f->bit_size - 1) / targ_char_bit;
  }
  void report(a_field_ptr f) {
    warning_at_pos_with_str(3042, &f->source_corresp.decl_position, "bit-field allocation");
    pending_ = false;
  }

  a_type_ptr type_;
  a_boolean pending_;
};

} // namespace

void check_xq_bit_field_allocation(a_type_ptr type, a_targ_size_t aligned_size, a_boolean grown) {
  an_xq_bit_field_check xq_check(type);
  xq_check.between_members();
  xq_check.at_size(aligned_size);
  if (grown)
    xq_check.grown_to_alignment();
}

void layout_struct_type(a_type_ptr type) {
  set_class_bit_order(type);
  a_targ_size_t size = 0;
  a_byte alignment = 1;
  layout_fields(type, &size, &alignment);
  size = align_up(size, alignment);
  a_targ_size_t aligned_size = size;
  if (size == 0)
    size = zero_layout_size(type);
  check_xq_bit_field_allocation(type, aligned_size, size < alignment);
  if (size < alignment)
    size = alignment;
  type->size = size;
  type->alignment = alignment;
  type->incomplete = 0;
}

void layout_fields(a_type_ptr type, a_targ_size_t *size_io, a_byte *alignment_io) {
  if (reversed_bit_order(type))
    layout_fields_reversed(type, size_io, alignment_io);
  else
    layout_fields_right(type, size_io, alignment_io);
}

// The layout is computed from each type and the target's sizes as it is asked for
// (layout_struct_type): no state to set up per run, compilation or unit.
void layout_one_time_init() {}
void layout_init() {}
void layout_unit_init() {}
