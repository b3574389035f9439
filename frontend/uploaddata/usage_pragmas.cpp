// Pragma use: the target pragma directives as their handlers recognise them, and the
// pragmas bound to a counted routine or variable.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "fe_options.h"
#include "pragma.h"
#include "pragma_target.h"
#include "usage_internal.h"
#include "usage_record.h"

using namespace usage;

namespace {

// Adds 1 to the counter with this field number.
void bump(google::protobuf::Message *message, int field_number) {
  // The lookup goes by number through the descriptor, so one function serves blocks of unrelated
  // message types. The number must belong to this message's type and name a singular uint32 field,
  // since the calls below neither check for a null descriptor nor convert types.
  const google::protobuf::FieldDescriptor *f =
      message->GetDescriptor()->FindFieldByNumber(field_number);
  const google::protobuf::Reflection *r = message->GetReflection();
  r->SetUInt32(message, f, r->GetUInt32(*message, f) + 1);
}

// A pragma counted by adding 1 to one counter of its family's block.
struct a_plain_count {
  int pragma_kind;
  // Has meaning only together with the message type whose constants fill the table.
  int field_number;
};

// Adds 1 to the counter the table gives for this pragma kind; false when it has none.
template <size_t N>
bool count_plain(int pragma_kind, const a_plain_count (&table)[N],
                 google::protobuf::Message *info) {
  // The array is taken by reference so that N is deduced, which is why these tables need no end
  // marker.
  for (const a_plain_count &entry : table)
    if (entry.pragma_kind == pragma_kind) {
      bump(info, entry.field_number);
      return true;
    }
  return false;
}

using QK = fd::QKPragmaInfo;
using VT = fd::VTPragmaInfo;
using ZM = fd::ZMPragmaInfo;

// pk_inline_asm is left out because QK500 splits it into a size and a no-size counter, which
// count_qk500_slot chooses from the options.
const a_plain_count qk500_plain_counts[] = {
    {pk_inline, QK::kInlineFieldNumber},
    {pk_noinline, QK::kNoinlineFieldNumber},
    {pk_block_interrupt, QK::kBlockInterruptFieldNumber},
    {pk_stack_protector, QK::kStackProtectorFieldNumber},
    {pk_no_stack_protector, QK::kNoStackProtectorFieldNumber},
};

const a_plain_count vt_plain_counts[] = {
    {pk_inline, VT::kInlineFieldNumber},
    {pk_inline_asm, VT::kInlineAsmFieldNumber},
    {pk_address, VT::kAddressFieldNumber},
    {pk_noinline, VT::kNoinlineFieldNumber},
    {pk_noinstalign, VT::kNoinstalignFieldNumber},
    {pk_stack_protector, VT::kStackProtectorFieldNumber},
    {pk_no_stack_protector, VT::kNoStackProtectorFieldNumber},
};

const a_plain_count zm16_plain_counts[] = {
    {pk_inline, ZM::kInlineFieldNumber},
    {pk_inline_asm, ZM::kInlineAsmFieldNumber},
    {pk_address, ZM::kAddressFieldNumber},
    {pk_noinline, ZM::kNoinlineFieldNumber},
    {pk_rtos_task, ZM::kRtosTaskFieldNumber},
    {pk_callt, ZM::kCalltFieldNumber},
    {pk_saddr, ZM::kSaddrFieldNumber},
    {pk_stack_protector, ZM::kStackProtectorFieldNumber},
    {pk_no_stack_protector, ZM::kNoStackProtectorFieldNumber},
    {pk_near, ZM::kNearFieldNumber},
    {pk_far, ZM::kFarFieldNumber},
};

// The PriorityKind key of a QK500 priority code. Codes without a key of their own (HVTRAP 2,
// ITLBE 13, DTLBE 14) count under the code minus 2, beside SYSERR, MIP and MDP.
int priority_key(int code) {
  // Without this case code 1 would fall through to the subtraction and give -1, which the caller
  // drops.
  if (code == 1)
    return 0;
  // Code 7 is the one code whose key depends on the processor: 7 when target_cpu_value is 3, 8
  // when it is 4, and 5 otherwise.
  if (code == 7)
    return target_cpu_value == 3 ? 7 : target_cpu_value == 4 ? 8 : 5;
  if (code == 8)
    return 6;
  // Codes 9 to 12 are their own keys, so the subtraction must not reach them.
  if (code >= 9 && code <= 12)
    return code;
  // Codes 2 to 6 give 0 to 4, while 13 and 14 give 11 and 12. Code 0 gives -2, so a caller has to
  // test for a negative key.
  return code - 2;
}

// Scalar counters go into the block passed in, but the priority, channel and parameter counts go
// into maps kept per file name, which are merged into the record when it is written.
void count_qk500_interrupt(const a_routine_pragma_slot &slot, fd::QKPragmaInfo *info) {
  fd::QKPragmaInfo::Interrupt *interrupt = info->mutable_interrupt();
  const a_pragma_options *o = slot.options;
  if (o != nullptr) {
    unsigned long b = o->flags_b;
    if (b & pofb_enable_true)
      interrupt->set_enable_true(interrupt->enable_true() + 1);
    else if (b & pofb_enable_false)
      interrupt->set_enable_false(interrupt->enable_false() + 1);
    else if (b & pofb_enable_manual)
      interrupt->set_enable_manual(interrupt->enable_manual() + 1);
    // Priority takes precedence over channel. A priority whose key is negative is dropped and does
    // not fall back to the channel.
    if (b & pofb_priority) {
      int key = priority_key(o->priority_code);
      // The test must come before the cast, which would turn -2 into the key 4294967294.
      if (key >= 0)
        ++current_count_map(cmk_priorities)[static_cast<uint32_t>(key)];
    } else if (b & pofb_channel) {
      ++current_count_map(cmk_channels)[o->channel];
    }
    if (b & pofb_fpu_true)
      interrupt->set_fpu_true(interrupt->fpu_true() + 1);
    else if (b & pofb_fpu_false)
      interrupt->set_fpu_false(interrupt->fpu_false() + 1);
    else if (b & pofb_fpu_auto)
      interrupt->set_fpu_auto(interrupt->fpu_auto() + 1);
    if (b & pofb_callt_true)
      interrupt->set_callt_true(interrupt->callt_true() + 1);
    else if (b & pofb_callt_false)
      interrupt->set_callt_false(interrupt->callt_false() + 1);
    if (b & pofb_fxu_true)
      interrupt->set_fxu_true(interrupt->fxu_true() + 1);
    else if (b & pofb_fxu_false)
      interrupt->set_fxu_false(interrupt->fxu_false() + 1);
    else if (b & pofb_fxu_auto)
      interrupt->set_fxu_auto(interrupt->fxu_auto() + 1);
    if (b & pofb_resbank)
      interrupt->set_res_bank(interrupt->res_bank() + 1);
    // Register codes 1 to 6 become keys 0 to 5, so code 3 counts under key 2. Other values in the
    // array, zero included, are skipped, and a code that occurs twice counts twice.
    if (b & pofb_param)
      for (a_byte code : o->param_registers)
        if (code >= 1 && code <= 6)
          ++current_count_map(cmk_parameters)[code - 1u];
  }
  interrupt->set_count(interrupt->count() + 1);
}

void count_qk500_slot(const a_routine_pragma_slot &slot, fd::QKPragmaInfo *info) {
  // Kinds that need one addition are settled by the table; the switch sees only what is left.
  if (count_plain(slot.pragma_kind, qk500_plain_counts, info))
    return;
  switch (slot.pragma_kind) {
  case pk_interrupt:
    count_qk500_interrupt(slot, info);
    break;
  case pk_inline_asm:
    if (slot.options != nullptr && (slot.option_words[0] & pofa_size))
      bump(info->mutable_inline_asm(), fd::QKPragmaInfo::Inlineasm::kSizeFieldNumber);
    else
      bump(info->mutable_inline_asm(), fd::QKPragmaInfo::Inlineasm::kNoSizeFieldNumber);
    break;
  case pk_align4: {
    fd::QKPragmaInfo::Align *align = info->mutable_align4();
    // Taken from the slot itself and not through options, so it can be read before the null test
    // below.
    unsigned long b = slot.option_words[1];
    // No options means the function form. Options with none of the three known bits raise nothing,
    // though the align4 sub-message has already been made present.
    if (slot.options == nullptr)
      align->set_function(align->function() + 1);
    else if (b & pofb_align4_loop)
      align->set_loop(align->loop() + 1);
    else if (b & pofb_align4_innermostloop)
      align->set_innermostloop(align->innermostloop() + 1);
    else if (b & pofb_align4_all)
      align->set_all(align->all() + 1);
    break;
  }
  default:
    break;
  }
}

void count_vt_instalign(const a_routine_pragma_slot &slot, fd::VTPragmaInfo::InstAlign *align) {
  unsigned long c = slot.option_words[2];
  if (slot.options == nullptr)
    align->set_all(align->all() + 1);
  else if (c & pofc_instalign_loop)
    align->set_loop(align->loop() + 1);
  else if (c & pofc_instalign_inmostloop)
    align->set_inmostloop(align->inmostloop() + 1);
}

void count_vt_slot(const a_routine_pragma_slot &slot, fd::VTPragmaInfo *info) {
  if (count_plain(slot.pragma_kind, vt_plain_counts, info))
    return;
  switch (slot.pragma_kind) {
  case pk_interrupt: {
    fd::VTPragmaInfo::Interrupt *interrupt = info->mutable_interrupt();
    const a_pragma_options *o = slot.options;
    if (o != nullptr) {
      unsigned long c = o->flags_c;
      if (c & pofc_vect)
        interrupt->set_vect(interrupt->vect() + 1);
      if (c & pofc_fint)
        interrupt->set_fint(interrupt->fint() + 1);
      if (c & pofc_save)
        interrupt->set_save(interrupt->save() + 1);
      if (c & pofc_enable)
        interrupt->set_enable(interrupt->enable() + 1);
      // pofc_acc alone is not enough: a slot that also carries pofc_acc_not_counted leaves this
      // counter unchanged.
      if ((c & pofc_acc) && !(c & pofc_acc_not_counted))
        interrupt->set_acc(interrupt->acc() + 1);
      if (c & pofc_no_acc)
        interrupt->set_no_acc(interrupt->no_acc() + 1);
      // The bank number is the map key, and the map belongs to the current file name, not to the
      // block in info.
      if (c & pofc_bank)
        ++current_count_map(cmk_interrupt_banks)[o->bank_number];
      if (c & pofc_tfu)
        interrupt->set_tfu(interrupt->tfu() + 1);
      if (c & pofc_no_tfu)
        interrupt->set_no_tfu(interrupt->no_tfu() + 1);
    }
    interrupt->set_count(interrupt->count() + 1);
    break;
  }
  case pk_entry:
    info->set_entry(true);
    break;
  case pk_instalign4:
    count_vt_instalign(slot, info->mutable_instalign4());
    break;
  case pk_instalign8:
    count_vt_instalign(slot, info->mutable_instalign8());
    break;
  default:
    break;
  }
}

// Shared by two interrupt kinds that use the same message type. banks keeps their bank numbers in
// separate maps, and vector_counted lets the caller leave the vect counter untouched.
void count_zm16_interrupt(const a_routine_pragma_slot &slot, fd::ZMPragmaInfo::Interrupt *interrupt,
                          a_count_map_kind banks, bool vector_counted) {
  const a_pragma_options *o = slot.options;
  if (o != nullptr) {
    unsigned long c = o->flags_c;
    if (vector_counted && (c & pofc_vect))
      interrupt->set_vect(interrupt->vect() + 1);
    if (c & pofc_bank)
      ++current_count_map(banks)[o->bank_number];
    if (c & pofc_enable_true)
      interrupt->set_enable_true(interrupt->enable_true() + 1);
    else if (c & pofc_enable_false)
      interrupt->set_enable_false(interrupt->enable_false() + 1);
  }
  interrupt->set_count(interrupt->count() + 1);
}

void count_zm16_slot(const a_routine_pragma_slot &slot, fd::ZMPragmaInfo *info) {
  if (count_plain(slot.pragma_kind, zm16_plain_counts, info))
    return;
  switch (slot.pragma_kind) {
  case pk_interrupt:
    count_zm16_interrupt(slot, info->mutable_interrupt(), cmk_interrupt_banks, true);
    break;
  case pk_interrupt_brk:
    // Passes false, so a vector on this kind is ignored while its banks and total are still
    // counted.
    count_zm16_interrupt(slot, info->mutable_interruptbrk(), cmk_interrupt_brk_banks, false);
    break;
  case pk_rtos_interrupt: {
    fd::ZMPragmaInfo::RtosInterrupt *rtos = info->mutable_rtos_interrupt();
    // The null test must come first, because flags_c is read through options.
    if (slot.options != nullptr && (slot.options->flags_c & pofc_vect))
      rtos->set_vect(rtos->vect() + 1);
    rtos->set_count(rtos->count() + 1);
    break;
  }
  default:
    break;
  }
}

} // namespace

void record_qk_section_pragma_use(int attribute_index) {
  a_source_entry *entry = counting_entry();
  // Index 0 to 24 maps to field 1 to 25. The range test protects bump, which would look up a field
  // that may not exist.
  if (entry == nullptr || attribute_index < 0 || attribute_index > 24)
    return;
  bump(qk500_block(entry).mutable_section(), attribute_index + 1);
}

void record_section_pragma_use(int section_kind) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr)
    return;
  // Kinds 0 to 3 become fields 1 to 4, and kinds 4 and 8 share field 5. Kind 2 thus counts in
  // field 3, while kind 5 yields 0, which is no field and ends the call.
  int field = section_kind >= 0 && section_kind <= 3 ? section_kind + 1
              : section_kind == 4 || section_kind == 8 ? 5
                                                       : 0;
  if (field == 0)
    return;
  if (target_family == tf_vt)
    bump(vt_block(entry).mutable_section(), field);
  else if (target_family == tf_zm16)
    bump(zm16_block(entry).mutable_section(), field);
}

void record_stacksize_pragma_use(int si, unsigned long size) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr || target_family != tf_vt)
    return;
  fd::VTPragmaInfo::StackSize *stack = vt_block(entry).mutable_stacksize();
  if (si)
    stack->set_si(static_cast<uint32_t>(size));
  else
    stack->set_su(static_cast<uint32_t>(size));
}

void record_bit_order_pragma_use(int order) {
  a_source_entry *entry = counting_entry();
  // Order 1 and 2 are already field numbers; only 0 has to be moved, because protobuf field
  // numbers start at 1.
  if (entry == nullptr || order < 0 || order > 2)
    return;
  // Fields: left 1, right 2, option (no argument) 3.
  int field = order == 0 ? 3 : order;
  if (target_family == tf_vt)
    bump(vt_block(entry).mutable_bit_order(), field);
  else if (target_family == tf_qk500)
    bump(qk500_block(entry).mutable_bit_order(), field);
}

void record_pack_pragma_use(int pragma_kind, int alignment) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr)
    return;
  if (target_family == tf_vt) {
    fd::VTPragmaInfo &vt = vt_block(entry);
    if (pragma_kind == pk_pack)
      vt.set_pack(vt.pack() + 1);
    else if (pragma_kind == pk_unpack)
      vt.set_unpack(vt.unpack() + 1);
    else if (pragma_kind == pk_packoption)
      vt.set_packoption(vt.packoption() + 1);
  } else if (target_family == tf_qk500) {
    // Alignment 4 selects kAlign4, while 8 gives 0 and is not counted. Testing for 0 here also
    // keeps the pack sub-message from being created for nothing.
    int field = alignment == 0   ? fd::QKPragmaInfo::Pack::kNoAlignFieldNumber
                : alignment == 1 ? fd::QKPragmaInfo::Pack::kAlign1FieldNumber
                : alignment == 2 ? fd::QKPragmaInfo::Pack::kAlign2FieldNumber
                : alignment == 4 ? fd::QKPragmaInfo::Pack::kAlign4FieldNumber
                                 : 0;
    if (field != 0)
      bump(qk500_block(entry).mutable_pack(), field);
  } else if (target_family == tf_zm16) {
    fd::ZMPragmaInfo &zm = zm16_block(entry);
    if (pragma_kind == pk_pack)
      zm.set_pack(zm.pack() + 1);
    else if (pragma_kind == pk_unpack)
      zm.set_unpack(zm.unpack() + 1);
  }
}

void record_endian_pragma_use(int endian) {
  a_source_entry *entry = counting_entry();
  // Only VT has this counter, so other families return before any block is created.
  if (entry == nullptr || target_family != tf_vt || endian < 0 || endian > 2)
    return;
  // Fields: big 1, little 2, option (no argument) 3.
  bump(vt_block(entry).mutable_endian(), endian == 0 ? 3 : endian);
}

void record_pmodule_pragma_use(int module) {
  a_source_entry *entry = counting_entry();
  // The entry test matters even for the map branch, which never uses entry: current_count_map
  // itself does not exclude system headers.
  if (entry == nullptr || module < -1 || module > 255)
    return;
  // -1 has its own counter and must be separated before the cast below. Modules 0 to 255 serve
  // directly as map keys.
  if (module == -1) {
    fd::QKPragmaInfo &qk = qk500_block(entry);
    qk.set_cmn(qk.cmn() + 1);
  } else {
    ++current_count_map(cmk_program_modules)[static_cast<uint32_t>(module)];
  }
}

void record_register_group_pragma_use(const char *id) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr)
    return;
  fd::QKPragmaInfo::RegisterGroup *group = qk500_block(entry).mutable_register_group();
  // Only the presence of an identifier is counted; its text is not kept.
  if (id != nullptr)
    group->set_id(group->id() + 1);
  else
    group->set_no_id(group->no_id() + 1);
}

void record_attached_pragma_use(const a_routine_pragma_slot &slot) {
  a_source_entry *entry = counting_entry();
  if (entry == nullptr)
    return;
  // Kinds outside the family's range are dropped before the block is touched, so no empty block
  // appears for them. ZM16 accepts kinds up to 191, the other two up to 188.
  int kind = slot.pragma_kind;
  if (target_family == tf_vt && kind >= 32 && kind <= 188)
    count_vt_slot(slot, &vt_block(entry));
  else if (target_family == tf_qk500 && kind >= 32 && kind <= 188)
    count_qk500_slot(slot, &qk500_block(entry));
  else if (target_family == tf_zm16 && kind >= 32 && kind <= 191)
    count_zm16_slot(slot, &zm16_block(entry));
}
