/*
 * Tests the register and core limits that depend on particular tokens and reports each breach. One
 * entry point takes the token and the operand kinds of the chosen opcode record, walks a single
 * if/else chain so that at most one group of rules applies, and reads register numbers from the
 * record's operands through small helpers. The helpers that test for odd registers and r0 both
 * report and return whether the rule was broken, and the results are joined into one flag. Nothing
 * in the statement record is changed.
 */
#include "InstructionRules.h"

#include <string>

#include "AsmContext.h"
#include "InstructionTable.h"
#include "Messages.h"
#include "Options.h"
#include "RecordEncoding.h"

namespace LibAsm {
namespace {

// A record without a line of its own (0) is reported at the line being read now, so that every
// message here carries a position.
int line_of(const StatementRecord &r) {
  return r.line ? r.line : current_source_line();
}

// Reads the number from the symbol row of the operand's first term. An operand that is no register
// term, or whose token lies outside 35-50, is reported, but a value still comes back: the row's
// value if there is a row, otherwise 0. A caller that goes on to r0_test can therefore report such
// an operand a second time.
int register_number(const StatementRecord &r, int i) {
  const OperandTerm &t = r.operand(i).first;
  if (t.kind != 1 || t.token() < 35 || t.token() > 50)
    put_message_arg(50808, line_of(r), "register operand");
  return t.kind == 1 && t.row() ? t.row()->value : 0;
}

// Works as register_number does, with tokens 51-55 as the accepted range and the same fallback to
// 0.
int vector_number(const StatementRecord &r, int i) {
  const OperandTerm &t = r.operand(i).first;
  if (t.kind != 1 || t.token() < 51 || t.token() > 55)
    put_message_arg(50808, line_of(r), "vector register operand");
  return t.kind == 1 && t.row() ? t.row()->value : 0;
}

// Reports an odd register and rounds the caller's number down, so that a following test sees the
// even register. With prefix "r" and number 5 the message names r5 and r4, and number becomes 4.
// An even number is left as it is and gives false.
bool even_register_test(const StatementRecord &r, int &number, const char *prefix) {
  if (!(number & 1))
    return false;
  // Both names must be built before the low bit is cleared below, and they must be named strings
  // because the message call takes pointers into them.
  std::string odd = prefix + std::to_string(number), even = prefix + std::to_string(number - 1);
  put_message_args(50026, line_of(r), odd.c_str(), even.c_str());
  number &= ~1;
  return true;
}

// True means the register is r0 and has been reported; the polarity matches even_register_test, so
// results can be joined with ||.
bool r0_test(const StatementRecord &r, int number) {
  if (number != 0)
    return false;
  put_message_at(50239, line_of(r));
  return true;
}

// Without a context or without options the code is 769, which second_generation_core does not
// accept, so the rules for the indexed forms then report.
int core_code() {
  AsmContext *context = get_asm_context();
  return context && context->options() ? context->options()->coreCode : 769;
}
// Used only as message text. Its fallback depends on the context alone, while core_code also needs
// the options.
std::string core_name() {
  AsmContext *context = get_asm_context();
  return context ? context->core_name() : std::string("C1B");
}
bool second_generation_core() {
  return core_code() == 773 || core_code() == 774;
}

} // namespace

// The result covers the rules of the chain only. An operand reported by register_number or
// vector_number as the wrong sort does not by itself make it true.
bool check_instruction_rules(const StatementRecord &r) {
  if (sweep_state().sweep != 3)
    return false;
  // With no chosen record the kinds stay 0, so branches that ask for a kind are skipped or do
  // nothing, while those that go by token and operand count still run.
  const OpcodeRecord *chosen = chosen_record(r);
  uint8_t k[4] = {};
  if (chosen)
    for (int i = 0; i < 4; ++i)
      k[i] = chosen->kind[i];
  // The token word carries flag bits above the low 16, which must be masked off before the ranges
  // are compared.
  int t = static_cast<int>(r.token & 0xFFFF);
  bool broken = false;
  // Loads (ld.b to ld.hu) in the forms whose first operand has kind 75 or 76; the displacement
  // forms, kinds 106-109, pass untested.
  if (t >= 59 && t <= 63 && (k[0] == 75 || k[0] == 76)) {
    if (!second_generation_core()) {
      put_message_arg(50269, line_of(r), core_name().c_str());
      // The core test comes first and ends the branch: on another core, equal registers in
      // operands 1 and 2 are not reported as well.
      broken = true;
    } else if (register_number(r, 0) == register_number(r, 1)) {
      put_message_at(50270, line_of(r));
      broken = true;
    }
  } else if (t >= 64 && t <= 66 && (k[1] == 75 || k[1] == 76)) {
    // The stores st.b to st.w have the address as their second operand, hence k[1]. They share the
    // core rule with the loads but have no comparison of the two registers.
    if (!second_generation_core()) {
      put_message_arg(50269, line_of(r), core_name().c_str());
      broken = true;
    }
  } else if (t == 126 && r.operandCount == 3) {
    // Only the three-operand form of dispose names a register at the end, and that register must
    // not be r0.
    broken = r0_test(r, register_number(r, 2));
  } else if ((t == 127 || t == 128) && r.operandCount == 3 && r.slots[2].first.kind == 1) {
    // The third operand of prepare may also be an immediate (kind 94), so the register rule, which
    // accepts only number 3, applies only when the term is a register.
    if (register_number(r, 2) != 3) {
      const char *name = r.slots[2].first.row()->name;
      put_message_arg(50250, line_of(r), name);
      broken = true;
    }
  } else if (t >= 541 && t <= 544) {
    // Set when one of operands 2 to 4 is vector register 16 or higher, despite the name. The ||
    // stops reading operands after the first hit, so the message comes once however many are out
    // of range.
    bool low = false;
    for (int i = 1; i <= 3; ++i)
      low = low || vector_number(r, i) >= 16;
    if (low) {
      put_message_at(50266, line_of(r));
      broken = true;
    }
    // vconcat.b is the one token of this range whose first operand is a general register (kind
    // 68), so it is held to r8-r15. The other three have a vector register there, which must be 24
    // or higher. Both tests are made even if the source test above has failed.
    if (t == 544) {
      int g = register_number(r, 0);
      if (g < 8 || g > 15) {
        put_message_at(50265, line_of(r));
        broken = true;
      }
    } else if (vector_number(r, 0) < 24) {
      put_message_at(50268, line_of(r));
      broken = true;
    }
  } else if (t >= 598 && t <= 605) {
    // vmaxge to vminlt: the third operand must be an even vector register. The rounded number is
    // not used afterwards, and vr0 is allowed.
    int number = vector_number(r, 2);
    broken = even_register_test(r, number, "vr");
  } else if (t == 624) {
    int number = register_number(r, 0);
    broken = even_register_test(r, number, "r");
    // r0_test stands on the left of || so that it runs even when the register was odd. For r1 the
    // first test reports r1 and r0 and leaves 0 in number, and this one then reports r0 too; r3
    // becomes 2 and gives only the first message.
    broken = r0_test(r, number) || broken;
  } else if ((t >= 639 && t <= 641) || t == 645) {
    // Among the vld records kind 68 stands second only in the three-operand forms, such as {78,
    // 68, 72}; in the two-operand forms the second kind is 72 and there is no such register to
    // test.
    if (k[1] == 68) {
      int number = register_number(r, 1);
      // Only the kind 78 form needs an even register; with kind 75 an odd one passes, and just r0
      // is refused.
      if (k[0] == 78)
        broken = even_register_test(r, number, "r");
      broken = r0_test(r, number) || broken;
    }
  } else if ((t >= 642 && t <= 644) || t == 646) {
    // The vst forms have the vector source first, so the address kind and the register each stand
    // one place later than in the vld branch. Here kind 77 asks for an even register as well as
    // kind 78.
    if (k[2] == 68) {
      int number = register_number(r, 2);
      if (k[1] == 77 || k[1] == 78)
        broken = even_register_test(r, number, "r");
      broken = r0_test(r, number) || broken;
    }
  }
  return broken;
}

} // namespace LibAsm
