// Expansion of instructions whose operands do not fit one machine form.
#include "Expansion.h"

#include <cstdio>
#include <cstring>

#include "InstructionTable.h"
#include "Messages.h"
#include "Parser.h"
#include "RecordEncoding.h"
#include "Sections.h"
#include "SymbolTable.h"
#include "Tokens.h"

namespace LibAsm {
namespace {

const uint32_t kFlagsMask = 0x0FFF0000u; // statement flags 16-27
const uint32_t kPrefixDollarBit = 0x20000, kPrefixPercentBit = 0x40000, kPrefixBangBit = 0x80000;

int g_elementIndex = -1;
int g_elementCount = 0;
bool g_listMode = false;

int code_of(const StatementRecord &r) {
  return static_cast<int>(r.token & 0xFFFF);
}
int line_of(const StatementRecord &r) {
  return r.line;
}

// ---- operands of new records ----

OperandTerm register_term(const char *name) {
  SymbolLink link = lookup(name, 0);
  return link.row() ? OperandTerm::keyword(link.row()) : OperandTerm();
}

OperandTerm number_term(int32_t value) {
  SymbolEntry *record = new_symbol_entry();
  record->attributes = 7;
  record->valueRecord = 1;
  record->value = static_cast<uint32_t>(value);
  return OperandTerm::symbol(record);
}

void set_slot(StatementRecord &r, int a, const OperandTerm &term, uint8_t cls, uint8_t kind) {
  OperandSlot &s = r.slots[a];
  s = OperandSlot();
  s.first = term;
  s.operandClass = cls;
  s.kind = kind;
  r.slots[a].term = OperandTerm();
}

void register_operand(StatementRecord &r, int a, const char *name, bool built = true) {
  set_slot(r, a, register_term(name), 1, 68);
  if (built)
    r.slots[a].flags |= 1;
}

void number_operand(StatementRecord &r, int a, uint8_t cls, uint8_t kind, int32_t value) {
  set_slot(r, a, number_term(value), cls, kind);
  r.slots[a].flags |= 1;
}

void copy_operand(StatementRecord &r, int a, const StatementRecord &p, int b) {
  r.slots[a] = p.operand(b);
  r.slots[a].term = OperandTerm();
}

bool symbols_both_labels(const OperandTerm &term) {
  const ExpressionEntry *e = term_expression(term);
  return e && e->first && e->second && e->first->kind() <= 3 && e->second->kind() <= 3;
}

// The parent's operand wrapped in a named operator: a number when its value is known, else the
// expression with the operator deferred for the relocation.
void wrapped_operand(StatementRecord &r, int a, const StatementRecord &p, int b, uint8_t cls,
                     uint8_t kind, uint32_t op, bool built) {
  if (!p.operand(b).deferred.empty())
    put_message_arg(50808, line_of(p), "expand operand");
  int64_t v = 0;
  int c = classify_term(p.operand(b).first, code_of(p), v);
  if (c == ValueAbsolute || c == ValueDifference) {
    uint32_t u = static_cast<uint32_t>(v), w;
    switch (op) {
    case Tok::HighW:
      w = u >> 16;
      break;
    case Tok::HighW1:
      w = ((u >> 16) + ((u >> 15) & 1)) & 0xFFFF;
      break;
    default:
      w = u & 0xFFFF;
      break;
    }
    set_slot(r, a, number_term(static_cast<int32_t>(w)), cls, kind);
  } else {
    set_slot(r, a, p.operand(b).first, cls, kind);
    r.slots[a].namedOperator = static_cast<uint16_t>(op);
    ParserItem opItem;
    opItem.kind = op;
    opItem.deferred = true;
    ParserItem operand;
    const ExpressionEntry *e = term_expression(p.operand(b).first);
    SymbolEntry *s = e ? (e->first ? e->first : e->second) : nullptr;
    operand.kind = s ? s->attributes : 7;
    operand.symbol = s;
    r.slots[a].deferred = DeferredList{opItem, operand};
  }
  if (built)
    r.slots[a].flags |= 1;
}

bool is_r0(const StatementRecord &p, int b) {
  return p.operandCount > b && term_register(p.operand(b).first) == 0;
}
bool same_registers(const StatementRecord &p, int a, int b) {
  const OperandTerm &x = p.operand(a).first, &y = p.operand(b).first;
  return is_general_register_term(x) && is_general_register_term(y) && x.token() == y.token() &&
         term_register(x) == term_register(y);
}
bool is_store_or_bit(int token) {
  return (token >= 64 && token <= 66) || (token >= 111 && token <= 114);
}

void start(StatementRecord &r, const StatementRecord &p, int token, int count) {
  r.line = 0;
  r.fromInclude = 0;
  r.label = nullptr;
  r.symbol = nullptr;
  r.token = (p.token & kFlagsMask) | static_cast<uint32_t>(token & 0xFFFF);
  r.operandCount = static_cast<uint8_t>(count);
}

int32_t stack_adjust(const StatementRecord &p) {
  int n = g_elementCount;
  int token = code_of(p);
  return token == 115 || token == 117 ? -4 * n : 4 * n;
}

} // namespace

void reset_register_list_state() {
  g_elementIndex = -1;
  g_elementCount = 0;
  g_listMode = false;
}

void init_record(StatementRecord &r, uint32_t value, uint32_t tokenWord, bool reset) {
  r.word0 = value;
  r.word1 = 0;
  r.token = tokenWord;
  for (int i = 0; i < r.slotCapacity; ++i)
    r.slots[i] = OperandSlot();
  if (reset || (tokenWord & 0xFFFF) == 757)
    r.opcode = &emptyOpcodeRecord;
}

void ExpandInstr::clearPending() {
  known = noExpansion = false;
  slot = nullptr;
  namedOperator = 0;
  value = 0;
}

int ExpandInstr::operandValueClass(StatementRecord &r, int type, int64_t &v) {
  int index = 0;
  switch (type) {
  case 1:
    index = code_of(r) >= 64 && code_of(r) <= 66 ? 1 : 0;
    break;
  case 21:
  case 25:
  case 28:
    index = 1;
    break;
  case 26:
    index = 2;
    break;
  case 16:
  case 17:
  case 18:
  case 19:
    return 0;
  case 7:
  case 27:
    put_message_arg(50808, line_of(r), "operandValueClass");
    return 0;
  default:
    break;
  }
  if (index >= r.slotCapacity) {
    put_message_arg(50808, line_of(r), "operandValueClass");
    return 0;
  }
  slot = &r.slots[index];
  const OperandTerm &term = slot->first;
  if (term.kind != 2 && term.kind != 3) {
    put_message_arg(50808, line_of(r), "operandValueClass");
    return 0;
  }
  return classify_term(term, code_of(r), v, slot->namedOperator);
}

int ExpandInstr::sizeClass(StatementRecord &r, bool isSigned, int type, int v, int64_t d) {
  SweepState &sw = sweep_state();
  uint32_t op = slot ? slot->namedOperator : 0;
  if (type >= 16 && type <= 19)
    return 1;
  if (v == ValueDifference && sw.sweep == 3)
    v = ValueAbsolute;
  bool branch = is_branch_token(code_of(r));
  switch (v) {
  case ValueAbsolute:
  case ValueDifference:
    break;
  case ValueSection:
    return type == 8 ? 6 : 0;
  case ValueSymbol: {
    const ExpressionEntry *e = slot ? term_expression(slot->first) : nullptr;
    SymbolEntry *symbol = e ? (e->first ? e->first : e->second) : nullptr;
    bool gp = false;
    if (r.token & kPrefixDollarBit) {
      gp = !symbol || (symbol->attributes & (1u << 28)) || !symbol->section ||
           !symbol->section->owner || (symbol->section->owner->kind() & 0xFFF) != 789;
    }
    noExpansion = gp || (r.token & (kPrefixBangBit | kPrefixPercentBit));
    namedOperator = op;
    if (r.token & kPrefixDollarBit) {
      if (!gp)
        return op ? 3 : 6;
      return isSigned ? 3 : op ? 3 : 9;
    }
    if (r.token & (kPrefixBangBit | kPrefixPercentBit))
      return 7;
    if (op)
      return 3;
    if (branch) {
      if (sw.sweep == 1) {
        r.token |= kTokenSizeByLabel;
        return 6;
      }
      if (symbol && e->first == symbol && sw.section && symbol->section == sw.section->section &&
          symbol->kind() >= 1 && symbol->kind() <= 3) {
        int64_t L = static_cast<int64_t>(static_cast<uint32_t>(symbol->value));
        int64_t c = static_cast<int64_t>(e->firstConstant) + e->value - e->secondConstant;
        int64_t s = sw.location;
        int64_t distance = L < s ? s - c - L : L + c - s;
        return branch_size_class(static_cast<int32_t>(distance + sw.slack), type);
      }
    }
    return 6;
  }
  case ValueDeferred:
    if (sw.sweep == 1) {
      r.token |= kTokenSizeByLabel;
      return 6;
    }
    break; // classify_term gave the current difference
  default:
    put_message_arg(50808, line_of(r), "sizeClass");
    return 0;
  }
  known = true;
  value = static_cast<int32_t>(d);
  if (branch)
    return branch_size_class(value, type);
  return isSigned ? immediate_size_class(value)
                  : unsigned_immediate_size_class(static_cast<uint32_t>(value), type);
}

void ExpandInstr::surveyOperands(StatementRecord &r) {
  if ((r.token & kTokenByExpansion) && !(r.token & kTokenReexpandable))
    return;
  clearPending();
  int last = -1;
  for (int i = 0; i < r.operandCount; ++i) {
    OperandSlot &s = r.slots[i];
    if (s.operandClass != 8 && s.operandClass != 9)
      continue;
    if (s.first.kind != 2 && s.first.kind != 3) {
      put_message_arg(50808, line_of(r), "surveyOperands");
      return;
    }
    int64_t v = 0;
    last = classify_term(s.first, code_of(r), v, s.namedOperator);
    slot = &s;
    int token = code_of(r);
    if ((token >= 158 && token <= 163) || last == ValueDeferred)
      sizeClass(r, true, 0, last, v);
  }
}

int ExpandInstr::pendingClass(StatementRecord &r) {
  if (!known)
    return namedOperator || noExpansion ? 1 : 3;
  int32_t v = value;
  if (v >= -16 && v <= 15)
    return 0;
  if (v >= -0x8000 && v <= 0x7FFF)
    return 1;
  if (v & 0xFFFF)
    return 3;
  if (!slot) {
    put_message_arg(50808, line_of(r), "mov picker");
    return 3;
  }
  const ExpressionEntry *e = term_expression(slot->first);
  return e && e->first && e->second ? 3 : 2;
}

const ExpansionRow &ExpandInstr::loadStorePicker() {
  if (sweep_state().macroSwitch())
    return picked_row(PickedRow::Empty);
  if (known) {
    if (value >= -0x8000 && value <= 0x7FFF)
      return picked_row(PickedRow::Empty);
    if (value >= -0x400000 && value <= 0x3FFFFF)
      return picked_row(PickedRow::LoadStore23);
    return picked_row(PickedRow::LoadStoreFar);
  }
  if (namedOperator || noExpansion)
    return picked_row(PickedRow::Empty);
  return picked_row(PickedRow::LoadStoreFar);
}

const ExpansionRow &ExpandInstr::movPicker(StatementRecord &r) {
  bool r0dest = r.operandCount > 1 && term_register(r.slots[1].first) == 0;
  bool macro = sweep_state().macroSwitch();
  switch (pendingClass(r)) {
  case 0:
    return picked_row(r0dest ? PickedRow::MovLong : PickedRow::Empty);
  case 1:
    return picked_row(r0dest || macro ? PickedRow::MovLong : PickedRow::MovSmall);
  case 2:
    return picked_row(r0dest || macro ? PickedRow::MovLong : PickedRow::MovHigh);
  default:
    return picked_row(PickedRow::MovLong);
  }
}

const ExpansionRow &ExpandInstr::mulPicker(StatementRecord &r, int type) {
  if (sweep_state().macroSwitch())
    return picked_row(PickedRow::Empty);
  if (known) {
    bool fits = type == 22 ? value >= -256 && value <= 255 : static_cast<uint32_t>(value) < 512;
    if (fits)
      return picked_row(PickedRow::Empty);
  }
  static const PickedRow kMul[4] = {PickedRow::Mul0, PickedRow::Mul1, PickedRow::Mul2,
                                    PickedRow::Mul3};
  return picked_row(kMul[pendingClass(r)]);
}

const ExpansionRow &ExpandInstr::stackPicker(StatementRecord &r) {
  if (sweep_state().macroSwitch() || !known || static_cast<uint32_t>(value) < 128)
    return picked_row(PickedRow::Empty);
  int token = code_of(r);
  if (token != 126 && r.operandCount >= 3 && is_general_register_term(r.slots[2].first)) {
    put_message_at(50231, line_of(r));
    return picked_row(PickedRow::Empty);
  }
  bool near = static_cast<uint32_t>(value) <= 0x7FFF;
  if (token == 126)
    return picked_row(near ? PickedRow::DisposeNear : PickedRow::DisposeFar);
  return picked_row(near ? PickedRow::PrepareNear : PickedRow::PrepareFar);
}

// Under the macro switch (`$nomacro`, or a compiler debug input, whose code the compiler has
// already sized): true when the record is not expanded; otherwise the size class is narrowed.
bool adjustSizeClassForDebugInput(const StatementRecord &r, int type, int &size) {
  if (size == 0)
    return true;
  if (type == 5 || type == 6 || type == 10 || type == 20)
    return true;
  if (type == 8) {
    if (size != 1 && size != 2)
      size = 6;
    return false;
  }
  if (type >= 16 && type <= 19)
    return false;
  if (type == 7 || type == 27 || type > 28) {
    put_message_arg(50808, line_of(r), "adjustSizeClassForDebugInput");
    return true;
  }
  size = 0;
  return false;
}

bool ExpandInstr::dispatchExpansion(StatementRecord &r, int type) {
  SweepState &sw = sweep_state();
  if ((r.token & kTokenByExpansion) && !(r.token & kTokenReexpandable))
    return false;
  if (sw.sweep == 3)
    return false;
  clearPending();
  if (type == 0)
    type = expansion_class(code_of(r));
  if (type == 0)
    return false;
  if (type == 7 || type == 27) {
    put_message_arg(50808, line_of(r), "expansion class");
    return false;
  }
  bool isSigned = !(type == 10 || type == 11 || type == 23 || type == 24 || type == 25);
  int64_t v = 0;
  int valueClass = operandValueClass(r, type, v);
  int size = sizeClass(r, isSigned, type, valueClass, v);
  if (size == 4 && (valueClass == ValueDifference || valueClass == ValueDeferred) &&
      !is_branch_token(code_of(r)))
    size = 6;
  if (size == 0)
    return false;
  if (sw.macroSwitch() && adjustSizeClassForDebugInput(r, type, size))
    return false;
  if (slot && slot->namedOperator)
    return false;
  switch (type) {
  case 1:
    return applyExpansionRow(r, loadStorePicker(), false);
  case 8:
    return applyExpansionRow(r, movPicker(r), false);
  case 22:
  case 23:
    return applyExpansionRow(r, mulPicker(r, type), false);
  case 24:
  case 25:
    return applyExpansionRow(r, stackPicker(r), false);
  case 16:
  case 18: {
    g_elementIndex = 0;
    g_listMode = true;
    g_elementCount = r.operandCount;
    bool done = applyExpansionRow(r, expansionRows[type == 16 ? 46 : 49], false);
    g_elementIndex = -1;
    g_listMode = false;
    return done;
  }
  case 17:
    return applyPushPopRow(r, expansionRows[47], expansionRows[48], false);
  case 19:
    return applyPushPopRow(r, expansionRows[50], expansionRows[51], true);
  case 15:
    if (size != 1 || code_of(r) == 110)
      return false;
    return applyExpansionRow(r, expansionRows[45], false);
  case 21:
    if ((r.token & kTokenByExpansion) && !(r.token & kTokenReexpandable))
      return false;
    break;
  default:
    break;
  }
  bool done = applyExpansionRow(r, expansionRows[expansion_row_index(type, size)], false);
  if (done && type == 26 && r.next)
    r.next->token |= kTokenReexpandable;
  return done;
}

bool ExpandInstr::applyExpansionRow(StatementRecord &parent, const ExpansionRow &row, bool force) {
  if (row.count == 0)
    return false;
  StatementRecord *at = &parent;
  for (uint32_t i = 0; i < row.count; ++i) {
    StatementRecord fresh;
    runStep(row.steps[i], fresh, parent);
    fresh.lineText = "--";
    fresh.expanded = i == 0 ? 2 : 1;
    at = intermediate_code().insertAfter(at, fresh);
  }
  if (!((parent.token & kTokenFirstRecord) && (parent.token & kTokenSizeByLabel)))
    init_record(parent, row.count, parent.token & 0xFFFF0000u, true);
  complete(parent, row.count, force || sweep_state().sweep == 3);
  return true;
}

void ExpandInstr::complete(StatementRecord &parent, uint32_t count, bool flag) {
  if (parent.token & kTokenReexpandable) {
    parent.token &= kFlagsMask;
    parent.lineText = nullptr;
  }
  StatementRecord *r = parent.next;
  for (uint32_t i = 0; i < count; ++i, r = r->next) {
    if (!r) {
      put_message_arg(50808, parent.line, "expansion");
      return;
    }
    r->token |= kTokenByExpansion;
    if ((parent.token & kTokenSizeByLabel) && !flag)
      r->token |= kTokenSizeByLabel;
  }
}

// One element record of `pushm` or `popm`: the first `pushm` element opens the stack frame
// (add -4n, sp) before its store, the last `popm` element closes it (add 4n, sp) after its
// load; every other element is its one load or store. The element's place in its statement
// comes from pass 1, so the expansion depends on no earlier statement.
bool ExpandInstr::applyPushPopRow(StatementRecord &parent, const ExpansionRow &first,
                                  const ExpansionRow &second, bool pushm) {
  if (first.count == 0)
    return false;
  if (first.count >= 33) {
    put_message_arg(50808, parent.line, "push/pop row");
    return false;
  }
  uint16_t listIndex, listCount;
  intermediate_code().listPlace(&parent, listIndex, listCount);
  uint32_t n = listCount ? listCount : 1;
  uint32_t m = listIndex < n ? listIndex : n - 1;
  const ExpansionRow &row = n > (pushm ? 4u : 3u) ? second : first;
  ExpansionStep steps[2];
  uint32_t count = 0;
  if (pushm) {
    if (m == 0)
      steps[count++] = row.steps[0];
    steps[count++] = row.steps[1];
  } else {
    steps[count++] = row.steps[0];
    if (m + 1 == n)
      steps[count++] = row.steps[1];
  }
  g_elementCount = static_cast<int>(n);
  g_elementIndex = static_cast<int>(m);
  StatementRecord *at = &parent;
  for (uint32_t i = 0; i < count; ++i) {
    StatementRecord fresh;
    runStep(steps[i], fresh, parent);
    fresh.lineText = "--";
    fresh.expanded = 1;
    at = intermediate_code().insertAfter(at, fresh);
  }
  reset_register_list_state();
  uint32_t oldToken = parent.token;
  init_record(parent, count, parent.token & 0xFFFF0000u, true);
  if (oldToken & kTokenReexpandable) {
    parent.token &= kFlagsMask;
    parent.line = 0;
  }
  StatementRecord *r = parent.next;
  for (uint32_t i = 0; i < count && r; ++i, r = r->next) {
    r->token |= kTokenByExpansion;
    if (oldToken & kTokenSizeByLabel)
      r->token |= kTokenSizeByLabel;
  }
  return true;
}

void ExpandInstr::runStep(ExpansionStep step, StatementRecord &n, StatementRecord &p) {
  using S = ExpansionStep;
  int token = code_of(p);
  int count = p.operandCount;
  auto r1_or_dest = [&](int a) {
    if (count == 2 || is_r0(p, 2) || same_registers(p, 1, 2))
      register_operand(n, a, "r1");
    else
      copy_operand(n, a, p, 2);
  };
  switch (step) {
  case S::None:
    break;
  case S::AluRegisterForm: {
    int t = register_alu_token(token);
    start(n, p, t, 2);
    if (count == 2) {
      register_operand(n, 0, "r1");
      copy_operand(n, 1, p, 1);
    } else if (is_r0(p, 2) && token != 83 && token != 85) {
      copy_operand(n, 0, p, 1);
      register_operand(n, 1, "r1");
    } else if (same_registers(p, 1, 2)) {
      register_operand(n, 0, "r1");
      copy_operand(n, 1, p, 2);
    } else {
      copy_operand(n, 0, p, 1);
      copy_operand(n, 1, p, 2);
      if (token == 85)
        n.token = (n.token & 0xFFFF0000u) | 74; // satsubr keeps the operand order
    }
    break;
  }
  case S::AddStackAdjust:
    start(n, p, 67, 2);
    number_operand(n, 0, 8, 83, stack_adjust(p));
    register_operand(n, 1, "sp");
    break;
  case S::AddR1ToSp:
    start(n, p, 67, 2);
    register_operand(n, 0, "r1");
    register_operand(n, 1, "sp");
    break;
  case S::SubR1FromSp:
    start(n, p, 76, 2);
    register_operand(n, 0, "r1");
    register_operand(n, 1, "sp");
    break;
  case S::ImmediateForm:
    start(n, p, immediate_alu_token(token), 3);
    copy_operand(n, 0, p, 0);
    copy_operand(n, 1, p, 1);
    if (count == 2)
      copy_operand(n, 2, p, 1);
    else if (is_r0(p, 2) || same_registers(p, 1, 2))
      register_operand(n, 2, "r1");
    else
      copy_operand(n, 2, p, 2);
    break;
  case S::AddiStackAdjust:
    start(n, p, 82, 3);
    number_operand(n, 0, 8, 91, stack_adjust(p));
    register_operand(n, 1, "sp");
    register_operand(n, 2, "sp");
    break;
  case S::InvertedBranch9Skip6: {
    int inverted = inverted_branch9_token(token);
    if (inverted < 0) {
      put_message_arg(50808, p.line, "inverted branch");
      inverted = token;
    }
    start(n, p, inverted, 1);
    number_operand(n, 0, 8, 95, 6);
    break;
  }
  case S::Br9Skip6:
    start(n, p, 526, 1);
    number_operand(n, 0, 8, 95, 6);
    break;
  case S::Bsa9Skip4:
    start(n, p, 534, 1);
    number_operand(n, 0, 8, 95, 4);
    break;
  case S::CondMoveThroughR1:
    start(n, p, 129, 4);
    copy_operand(n, 0, p, 0);
    register_operand(n, 1, "r1");
    copy_operand(n, 2, p, 2);
    copy_operand(n, 3, p, 3);
    break;
  case S::CopyOfParent:
  case S::InternalPrepareForm:
    start(n, p, step == S::CopyOfParent ? token : 128, count);
    for (int i = 0; i < count; ++i)
      copy_operand(n, i, p, i);
    break;
  case S::ZeroFirstOperand:
  case S::Op0Zero:
    start(n, p, token, count);
    if (step == S::ZeroFirstOperand) {
      number_operand(n, 0, 8, 86, 0);
      copy_operand(n, 1, p, 1);
    } else {
      copy_operand(n, 0, p, 0);
      number_operand(n, 1, 8, 86, 0);
    }
    if (count == 3)
      copy_operand(n, 2, p, 2);
    break;
  case S::R0FirstOfThree:
  case S::R1FirstOfThree:
    start(n, p, token, 3);
    register_operand(n, 0, step == S::R0FirstOfThree ? "r0" : "r1");
    copy_operand(n, 1, p, 1);
    copy_operand(n, 2, p, 2);
    break;
  case S::Branch17:
  case S::Branch9:
    start(n, p, token + (step == S::Branch17 ? 412 : 432), 1);
    copy_operand(n, 0, p, 0);
    break;
  case S::JumpThroughBase:
    start(n, p, 109, 1);
    set_slot(n, 0, p.operand(0).second, 2, 74);
    n.slots[0].deferred = p.operand(0).deferred;
    break;
  case S::JumpRelative:
    start(n, p, 158, 1);
    if (token == 94) {
      copy_operand(n, 0, p, 0);
    } else if (known) {
      if (symbols_both_labels(p.operand(0).first))
        put_message_arg(50808, p.line, "pending value");
      set_slot(n, 0, number_term(value - (token == 102 ? 4 : 2)), 8, 98);
    } else {
      if (!p.operand(0).deferred.empty())
        put_message_arg(50808, p.line, "pending value");
      set_slot(n, 0, p.operand(0).first, 8, 98);
      n.slots[0].second = p.operand(0).second;
    }
    break;
  case S::LoadWordFromStack:
    start(n, p, 61, 2);
    set_slot(n, 0, number_term(4 * g_elementIndex), 9, 108);
    n.slots[0].second = register_term("sp");
    n.slots[0].flags |= 1;
    set_slot(n, 1, p.operand(0).first, 1, 68);
    break;
  case S::StoreWordToStack:
    start(n, p, 66, 2);
    set_slot(n, 0, p.operand(0).first, 1, 68);
    set_slot(n, 1, number_term(4 * (g_elementCount - g_elementIndex) - 4), 9, 108);
    n.slots[1].second = register_term("sp");
    n.slots[1].flags |= 1;
    break;
  case S::LoadStoreThroughR1: {
    start(n, p, token, 2);
    int b = is_store_or_bit(token) ? 1 : 0;
    copy_operand(n, 1 - b, p, 1 - b);
    wrapped_operand(n, b, p, b, p.operand(b).operandClass, p.operand(b).kind, Tok::LowW, true);
    n.slots[b].second = register_term("r1");
    break;
  }
  case S::Form23:
    start(n, p, load_store23_token(token), 2);
    copy_operand(n, 0, p, 0);
    copy_operand(n, 1, p, 1);
    break;
  case S::Mov32Copy:
    start(n, p, 278, 2);
    copy_operand(n, 0, p, 0);
    copy_operand(n, 1, p, 1);
    break;
  case S::Mov32WithListCheck: {
    start(n, p, 278, 2);
    int b = token >= 127 && token <= 129 ? 1 : 0;
    copy_operand(n, 0, p, b);
    if (token >= 126 && token <= 128 && known && (value & 3)) {
      put_message_arg(50019, p.line, "4");
      number_operand(n, 0, 8, 93, value & ~3);
    }
    register_operand(n, 1, "r1");
    break;
  }
  case S::Mov32ToDestination:
    start(n, p, 278, 2);
    copy_operand(n, 0, p, 0);
    r1_or_dest(1);
    break;
  case S::MovToDestination:
    if (count != 3)
      put_message_arg(50808, p.line, "mov destination");
    start(n, p, 69, 2);
    copy_operand(n, 0, p, 0);
    if (is_r0(p, 2) || same_registers(p, 1, 2))
      register_operand(n, 1, "r1");
    else
      copy_operand(n, 1, p, 2);
    break;
  case S::MovToR1:
    start(n, p, 69, 2);
    copy_operand(n, 0, p, 0);
    register_operand(n, 1, "r1");
    break;
  case S::MoveaToDestination:
    start(n, p, 84, 3);
    copy_operand(n, 0, p, 0);
    register_operand(n, 1, "zero");
    r1_or_dest(2);
    break;
  case S::MoveaLowToDestination:
    start(n, p, 84, 3);
    wrapped_operand(n, 0, p, 0, 8, 91, Tok::LowW, true);
    register_operand(n, 1, "r1");
    copy_operand(n, 2, p, 2);
    break;
  case S::MoveaToOp1:
    start(n, p, 84, 3);
    copy_operand(n, 0, p, 0);
    register_operand(n, 1, "zero");
    copy_operand(n, 2, p, 1);
    break;
  case S::MoveaR0BasedToR1:
    start(n, p, 84, 3);
    copy_operand(n, 0, p, token == 129 ? 1 : 0);
    register_operand(n, 1, "r0");
    register_operand(n, 2, "r1");
    break;
  case S::MoveaStackAdjust: {
    start(n, p, 84, 3);
    int b = token == 127 || token == 128 ? 1 : 0;
    copy_operand(n, 0, p, b);
    if (known) {
      int32_t v = value;
      if (v & 3)
        put_message_arg(50019, p.line, "4");
      v &= ~3;
      number_operand(n, 0, 8, 91, b ? -v : v);
    }
    register_operand(n, 1, "sp");
    register_operand(n, 2, "sp");
    break;
  }
  case S::MovhiHigh1OfDisplacement: {
    start(n, p, 188, 3);
    int b = is_store_or_bit(token) ? 1 : 0;
    wrapped_operand(n, 0, p, b, 8, 91, Tok::HighW1, false);
    set_slot(n, 1, p.operand(b).second, 1, 68);
    register_operand(n, 2, "r1");
    break;
  }
  case S::MovhiHighOfOp0ToOp1:
    start(n, p, 188, 3);
    if (symbols_both_labels(p.operand(0).first))
      put_message_arg(50808, p.line, "high operand");
    wrapped_operand(n, 0, p, 0, 8, 92, Tok::HighW, false);
    register_operand(n, 1, "zero");
    copy_operand(n, 2, p, 1);
    break;
  case S::MovhiCopy:
    start(n, p, 188, 3);
    wrapped_operand(n, 0, p, 0, 8, 92, Tok::HighW, false);
    copy_operand(n, 1, p, 1);
    copy_operand(n, 2, p, 2);
    break;
  case S::MovhiHighOfOp1ToR1:
    start(n, p, 188, 3);
    wrapped_operand(n, 0, p, 1, 8, 92, Tok::HighW, false);
    register_operand(n, 1, "zero");
    register_operand(n, 2, "r1");
    break;
  case S::MovhiHighOfOp0ToR1:
    start(n, p, 188, 3);
    wrapped_operand(n, 0, p, 0, 8, 92, Tok::HighW, false);
    register_operand(n, 1, "zero");
    register_operand(n, 2, "r1");
    break;
  case S::MovhiHighOfOp0ToDestination:
    start(n, p, 188, 3);
    wrapped_operand(n, 0, p, 0, 8, 92, Tok::HighW, false);
    register_operand(n, 1, "zero");
    r1_or_dest(2);
    break;
  case S::MovhiHigh1OfOp0:
    start(n, p, 188, 3);
    wrapped_operand(n, 0, p, 0, 8, 92, Tok::HighW1, false);
    copy_operand(n, 1, p, 1);
    register_operand(n, 2, "r1");
    break;
  case S::R0FirstOperand:
    start(n, p, token, 2);
    register_operand(n, 0, "r0");
    copy_operand(n, 1, p, 1);
    break;
  }
}

} // namespace LibAsm

namespace LibAsm {
namespace {

const char *register_name(int number) {
  static const char *const kNames[] = {"zero", "r1", "hp", "sp", "gp", "tp"};
  static char buffer[8];
  if (number >= 0 && number <= 5)
    return kNames[number];
  if (number == 30)
    return "ep";
  if (number == 31)
    return "lp";
  std::snprintf(buffer, sizeof buffer, "r%d", number);
  return buffer;
}

std::string listing_value(const OperandTerm &term, int displayType, int line) {
  if (term.kind == 1)
    return register_name(term_register(term));
  if (term.kind != 2 && term.kind != 3) {
    put_message_arg(50808, line, "listing value");
    return "0x0";
  }
  int64_t v = 0;
  int c = classify_term(term, 0, v);
  if (c != ValueAbsolute && c != ValueDifference)
    return "0x0";
  uint32_t u = static_cast<uint32_t>(v);
  int32_t s;
  switch (displayType) {
  case 0:
  case 11:
    s = static_cast<int32_t>(u);
    break;
  case 1:
    s = sign_extend(u, 5);
    break;
  case 2:
    s = sign_extend(u, 9);
    break;
  case 3:
    s = sign_extend(u & ~1u, 9);
    break;
  case 4:
    s = sign_extend(u, 16);
    break;
  case 5:
    s = sign_extend(u & ~1u, 16);
    break;
  case 6:
    s = sign_extend(u & ~1u, 17);
    break;
  case 7:
    s = sign_extend(u & ~1u, 22);
    break;
  case 8:
    s = sign_extend(u, 23);
    break;
  case 9:
    s = sign_extend(u & ~1u, 23);
    break;
  case 10:
    s = static_cast<int32_t>(u & 0xFFFF);
    break;
  default:
    put_message_arg(50808, line, "listing display type");
    return "0x0";
  }
  if (s == 0)
    return "0x0";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<uint32_t>(s));
  return buffer;
}

} // namespace

std::string expanded_listing_text(const StatementRecord &r) {
  const ListingDescriptor *d = listing_descriptor(static_cast<int>(r.token & 0xFFFF));
  if (!d)
    return std::string();
  std::string text = d->text;
  for (int i = 0; i < r.operandCount; ++i) {
    const OperandSlot &s = r.slots[i];
    if (i > 0)
      text += ",";
    if (s.operandClass == 9)
      text += listing_value(s.first, d->displayType, r.line) + "[" +
              listing_value(s.second, 0, r.line) + "]";
    else if (s.operandClass == 2)
      text += "[" + listing_value(s.first, 0, r.line) + "]";
    else
      text += listing_value(s.first, d->displayType, r.line);
  }
  return text;
}

} // namespace LibAsm
