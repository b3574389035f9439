/*
 * Keeps the one assembler context in force behind a global pointer and carries out its switch,
 * core name and note maker operations. Setting the context also installs the warning filter, which
 * reads warningSwitch at each call, so a switch directive takes effect from the next warning. The
 * global does not own the context: pass null before destroying it.
 */
#include "AsmContext.h"

#include "Messages.h"
#include "Options.h"

namespace LibAsm {

namespace {
AsmContext *g_context = nullptr;

// Warnings are not printed while $nowarning is in force.
bool no_warning_hook() {
  return g_context && g_context->warningSwitch;
}
} // namespace

void NoteCorvaneMaker::makeNote() {
  put_message_arg(50808, 0, "makeNote");
}

// Takes ownership of noteMaker but only borrows options, which must outlive the context. A null
// noteMaker is replaced by the base one, whose makeNote just reports a message.
AsmContext::AsmContext(const AssemblyOptions *options, NoteCorvaneMaker *noteMaker)
    : timeStamp(std::time(nullptr)), options_(options),
      noteMaker_(noteMaker ? noteMaker : new NoteCorvaneMaker()) {}

NoteCorvaneMaker &AsmContext::note_maker() {
  if (!noteMaker_)
    put_message_arg(50808, 0, "note maker");
  return *noteMaker_;
}

std::string AsmContext::core_name() const {
  int code = options_ ? options_->coreCode : 769;
  switch (code) {
  case 769:
    return "C1B";
  case 770:
    return "C1A";
  case 771:
    return "C1BH";
  case 772:
    return "C1AH";
  case 773:
    return "C2BH";
  case 774:
    return "C2AH";
  default:
    put_message_arg(50808, 0, "core_name");
    return std::string();
  }
}

void AsmContext::reset_switches() {
  // Starts at 1 only when the options name a db2File; the constructor leaves it 0, so this must
  // run for the option to count.
  macroSwitch = options_ && !options_->db2File.empty() ? 1 : 0;
  warningSwitch = 0;
}

bool AsmContext::apply_switch_directive(int token) {
  switch (token) {
  case 833:
    macroSwitch = 0;
    return true;
  case 834:
    macroSwitch = 1;
    return true;
  case 837:
    warningSwitch = 0;
    return true;
  // The sense is inverted: 1 silences warnings, 0 lets them through.
  case 838:
    warningSwitch = 1;
    return true;
  case 886:
    return true;
  case 887:
    // Restores the values reset_switches would set, but without a db2File both switches keep their
    // current state.
    if (options_ && !options_->db2File.empty()) {
      macroSwitch = 1;
      warningSwitch = 0;
    }
    return true;
  default:
    return false;
  }
}

AsmContext *get_asm_context() {
  return g_context;
}

void set_asm_context(AsmContext *context) {
  g_context = context;
  as_error().hooks.noWarning = context ? no_warning_hook : nullptr;
}

} // namespace LibAsm
