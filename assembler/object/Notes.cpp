/*
 * Turns the usage bits gathered by pass 1 and the assembly options into two summaries of the
 * object: the `e_flags` word of its header and the entries of `.note.corvane`. Both take the core
 * from `core_code`, and both are complete only once pass 1 has seen the whole source.
 */
#include "Notes.h"

#include "Messages.h"
#include "Options.h"
#include "OutputTables.h"
#include "Pass1.h"
#include "Pass3.h"
#include "PassControl.h"

namespace LibAsm {

namespace {
// Without options the core counts as 769.
int core_code() {
  const AssemblyOptions *options = current_options();
  return options ? options->coreCode : 769;
}
} // namespace

uint32_t object_e_flags() {
  const AssemblyOptions *options = current_options();
  const Pass1State &state = pass1_state();
  int core = core_code();
  uint32_t flags = 0xF0000000u | (core == 773 || core == 774 ? 0x300000u : 0x100000u);
  // The two lowest usage bits are copied in place; the register bits below move to other positions
  // and are therefore mapped singly.
  flags |= state.instructionUsage & 0x3;
  if (state.regMode == 5)
    flags |= 0x20;
  else if (state.regMode == 10)
    flags |= 0x40;
  uint32_t registers = state.registerUsage;
  if (registers & 0x2)
    flags |= 0x100;
  // A used register sets one of two bits, chosen by the option; an unused one sets neither.
  if (registers & 0x8)
    flags |= options && options->epMode == 1 ? 0x400 : 0x800;
  if (registers & 0x4)
    flags |= 0x2000;
  if (registers & 0x1)
    flags |= options && options->reserveR2 ? 0x4000 : 0x8000;
  return flags;
}

// Returns how many entries were filled. Each of the types 2 to 8 and 11 is added at most once, so
// eight places are enough.
int collect_notes(NoteValue out[8]) {
  int n = 0;
  uint32_t usage = pass1_state().instructionUsage;
  AsmContext *context = get_asm_context();
  uint32_t doubleSize = context ? context->note_maker().doubleSize : 0;
  if (doubleSize == 4 || doubleSize == 8)
    out[n++] = {2, doubleSize == 4 ? 1u : 2u};
  // One note per type: with several bits set, the first match wins, so 0x40 goes before 0x20 and
  // 0x20 before the low two.
  if (usage & 0x40)
    out[n++] = {3, 2};
  else if (usage & 0x20)
    out[n++] = {3, 1};
  else if (usage & 0x3)
    out[n++] = {3, 3};
  if (usage & 0x4)
    out[n++] = {4, 1};
  else if (usage & 0x80)
    out[n++] = {4, 2};
  if (usage & 0x8)
    out[n++] = {5, 1};
  if (usage & 0x10)
    out[n++] = {6, 1};
  if (usage & 0x100)
    out[n++] = {7, 1};
  uint32_t core = 0;
  switch (core_code()) {
  case 769:
    core = 1;
    break;
  case 770:
    core = 2;
    break;
  case 771:
    core = 3;
    break;
  case 772:
    core = 4;
    break;
  case 773:
    core = 5;
    break;
  case 774:
    core = 6;
    break;
  default:
    put_message_arg(50808, 0, "makeNote");
    break;
  }
  out[n++] = {8, core};
  if (usage & 0x200)
    out[n++] = {11, 1};
  return n;
}

bool QK500NoteMaker::writesNote() const {
  const AssemblyOptions *options = current_options();
  return !options || options->noteSwitch;
}

void QK500NoteMaker::makeNote() {
  // The section must have been set up already, because `change_section` ends the assembly for an
  // unknown name.
  change_section(".note.corvane");
  chg_loc(".note.corvane");
  NoteValue notes[8];
  int n = collect_notes(notes);
  for (int i = 0; i < n; ++i) {
    // Name length, value length, type, the name with its closing zero, and the value make the 20
    // bytes by which the location advances.
    put_u32(4);
    put_u32(4);
    put_u32(notes[i].type);
    put_bytes("DIZ", 4);
    put_u32(notes[i].value);
    advance_location(20);
  }
}

NoteCorvaneMaker *make_qk500_note_maker() {
  return new QK500NoteMaker();
}

} // namespace LibAsm
