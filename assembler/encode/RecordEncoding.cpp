// Encoding of one intermediate record: evaluation of its operands, the format row and opcode
// record, the operand checks of the last sweep, then the encoder or the expansion dispatcher.
#include "RecordEncoding.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "AsmContext.h"
#include "Encoders.h"
#include "Expansion.h"
#include "FormMatching.h"
#include "InstructionRules.h"
#include "InstructionTable.h"
#include "IopTables.h"
#include "Messages.h"
#include "OperandChecks.h"
#include "Parser.h"
#include "Sections.h"
#include "StartupTables.h"
#include "Tokens.h"

namespace LibAsm {
namespace {

SweepState g_sweep;

int message_line(const StatementRecord &r) {
  return r.line ? r.line : current_source_line();
}

bool is_label_kind(uint32_t k) {
  return k >= 1 && k <= 3;
}
bool is_absolute_symbol(const SymbolEntry *s) {
  return s && is_value_kind(s->kind());
}
int64_t symbol_value(const SymbolEntry *s) {
  return static_cast<int32_t>(static_cast<uint32_t>(s->value));
}

// Both labels of a folded difference go to the inter-module information.
void register_label_difference(const SymbolEntry *a, const SymbolEntry *b) {
  for (const SymbolEntry *s : {a, b}) {
    const SymbolEntry *owner = s->section ? s->section->owner : nullptr;
    add_label_difference_symbol(owner ? owner->name : "", static_cast<uint32_t>(symbol_value(s)), s);
  }
}

bool is_half_operator(uint32_t op) {
  return op == Tok::HighW || op == Tok::HighW1 || op == Tok::LowW;
}

// The base symbols against which the record rewriting makes gp- and ep-relative halves absolute.
bool is_data_base_symbol(const SymbolEntry *s) {
  return s->name &&
         (std::strcmp(s->name, "__gp_data") == 0 || std::strcmp(s->name, "__ep_data") == 0);
}

// Classification with the messages of operand evaluation when `line` is not negative.
// `namedOperator` is the first named operator of the operand's expression.
int classify(const OperandTerm &term, int token, int64_t &value, int line,
             uint32_t namedOperator = 0) {
  auto fail = [&](uint32_t number) {
    if (line >= 0)
      put_message_at(number, line);
    return static_cast<int>(ValueFailed);
  };
  if (term.kind == 2) {
    SymbolEntry *s = term.record();
    uint32_t k = s->kind();
    if (k == Tok::Float || k == Tok::Double || k == Tok::Int64) {
      value = static_cast<int64_t>(s->value);
      return ValueAbsolute;
    }
    if (s->valueRecord || is_value_kind(k)) {
      value = symbol_value(s);
      return ValueAbsolute;
    }
    if (k == 0 || is_label_kind(k))
      return ValueSymbol;
    if (is_section_kind(k))
      return ValueSection;
    return fail(51200);
  }
  if (term.kind != 3)
    return fail(51200);
  const ExpressionEntry &e = *term.entry();
  int64_t constant = static_cast<int64_t>(e.firstConstant) + e.value - e.secondConstant;
  SymbolEntry *a = e.first, *b = e.second;
  if (!a && !b) {
    value = static_cast<int32_t>(constant);
    return ValueAbsolute;
  }
  if (a && !b) {
    if (is_absolute_symbol(a)) {
      value = static_cast<int32_t>(symbol_value(a) + constant);
      return ValueAbsolute;
    }
    if (a->kind() == 0 || is_label_kind(a->kind()))
      return ValueSymbol;
    if (is_section_kind(a->kind()))
      return ValueSection;
    return fail(51200);
  }
  if (!a && b) {
    if (b->kind() == 0 || is_label_kind(b->kind()))
      return fail(51218);
    if (is_absolute_symbol(b)) {
      value = static_cast<int32_t>(constant - symbol_value(b));
      return ValueAbsolute;
    }
    if (is_section_kind(b->kind()))
      return ValueSection;
    return fail(51200);
  }
  if (is_absolute_symbol(a) && is_absolute_symbol(b)) {
    value = static_cast<int32_t>(symbol_value(a) - symbol_value(b) + constant);
    return ValueAbsolute;
  }
  // STARTOF(s) + SIZEOF(s): the end of a section, which only the linker knows. Like labels,
  // two different sections fail.
  if (is_section_kind(a->kind()) && is_section_kind(b->kind()))
    return a->section == b->section ? static_cast<int>(ValueSection) : fail(51200);
  bool labels =
      (a->kind() == 0 || is_label_kind(a->kind())) && (b->kind() == 0 || is_label_kind(b->kind()));
  if (!labels)
    return fail(51200);
  int code = token & 0xFFFF;
  if (code == Tok::Db4)
    return ValueSymbol; // a relocation pair
  bool defined = a->kind() != 0 && b->kind() != 0;
  if (code == Tok::Db4Resolve && !defined)
    return ValueDeferred;
  if (!defined || a->section != b->section) {
    // A gp- or ep-relative half made absolute against its base symbol is a difference that
    // only the linker knows: relocations compute and store it. Other such differences fail.
    if (is_half_operator(namedOperator) && is_data_base_symbol(b))
      return ValueSymbol;
    return fail(51200);
  }
  value = static_cast<int32_t>(symbol_value(a) - symbol_value(b) + constant);
  if (code == Tok::Db4Resolve)
    return ValueDifference;
  if (g_sweep.sweep != 3)
    return ValueDeferred;
  register_label_difference(a, b);
  return ValueDifference;
}

uint8_t class_of_slot(const OperandSlot &s) {
  return s.operandClass;
}

// What the operand checks see of one term of a slot.
CheckSubject check_subject(StatementRecord &r, int i, int j, int64_t &value, bool known) {
  OperandSlot &slot = r.slots[i];
  const OperandTerm &term = j == 0 ? slot.first : slot.second;
  CheckSubject s;
  s.token = static_cast<uint16_t>(r.token & 0xFFFF);
  s.termIndex = j;
  s.line = message_line(r);
  s.slotFlags = slot.flags;
  s.namedOperator = slot.namedOperator;
  if (term.kind == 1) {
    s.isRegister = true;
    s.registerToken = term.token();
    s.registerNumber = static_cast<uint32_t>(term.row()->value);
    return s;
  }
  const ExpressionEntry *e = term_expression(term);
  const SymbolEntry *symbol = term.kind == 2 ? term.record()
                              : e            ? (e->first ? e->first.get() : e->second.get())
                                             : nullptr;
  s.symbolKind = symbol ? symbol->kind() : 11;
  if (term.kind == 2 && term.record()->valueRecord)
    s.symbolKind = 11;
  s.hasAbsolute = known;
  s.termValue = static_cast<uint32_t>(value);
  return s;
}

void write_back(StatementRecord &r, int i, int64_t value) {
  // The imm7 and list12 checks cut the value: keep the cut value in the operand.
  SlotTerm &term = r.slots[i].first;
  if (term.kind == 2 && term.record()->valueRecord)
    term.record()->value = static_cast<uint32_t>(value);
}

std::string kind_list_text(const StatementRecord &r) {
  std::string text;
  for (int i = 0; i < r.operandCount; ++i) {
    uint8_t k = r.slots[i].kind;
    if (k == 0)
      continue;
    if (i > 0)
      text += ",";
    const char *name = k < 130 ? QK500OperandKindNames[k] : "";
    text += name;
  }
  return text;
}

void report_operand_error(const StatementRecord &r) {
  if (r.slots[0].kind == 42 || r.operandCount == 0)
    put_message_at(51204, message_line(r));
  else
    put_message_arg(51401, message_line(r), kind_list_text(r).c_str());
}

struct Evaluation {
  bool ok = true;
  bool restore = false;
  int64_t value[4] = {};
  bool relocated[4] = {};
};

Evaluation evaluate_operands(StatementRecord &r, bool instruction, uint32_t widthCode) {
  Evaluation ev;
  int code = static_cast<int>(r.token & 0xFFFF);
  const OpcodeRecord *chosen = chosen_record(r);
  bool checks = g_sweep.sweep == 3;
  // Nothing below changes the count (a bit field, read once).
  const int count = r.operandCount;
  for (int i = 0; i < count; ++i) {
    OperandSlot &slot = r.slots[i];
    for (int j = 0; j < 2; ++j) {
      const SlotTerm &term = j == 0 ? slot.first : slot.second;
      if (j == 0 && term.kind != 2 && term.kind != 3)
        r.slots[i].term = OperandTerm(); // only values can need a relocation
      if (term.kind == 0)
        continue;
      int64_t v = 0;
      bool known = false;
      if (term.kind == 2 || term.kind == 3) {
        int c = classify(term, code, v, message_line(r), slot.namedOperator);
        if (c == ValueFailed) {
          ev.ok = false;
          break;
        }
        if (c == ValueSection || c == ValueSymbol) {
          if (code == Tok::Equ || code == Tok::EquStatement || code == Tok::FloatDir) {
            put_message_at(51203, message_line(r));
            ev.ok = false;
            break;
          }
          if (j == 0) {
            r.slots[i].term = term;
            ev.relocated[i] = true;
          }
          v = 0;
        } else if (c == ValueDeferred) {
          r.token |= kTokenDeferred;
          ev.restore = true;
        } else {
          known = true;
          if (j == 0)
            r.slots[i].term = OperandTerm();
        }
        if (j == 0)
          ev.value[i] = v;
      }
      // The value checks run once, in the last sweep, against the chosen record's kinds.
      if (!checks)
        continue;
      CheckSubject s = check_subject(r, i, j, v, known);
      int32_t cut = static_cast<int32_t>(v);
      s.absolute = known ? &cut : nullptr;
      uint8_t kind;
      if (instruction) {
        if (!chosen || chosen->length() == 0 || i > 3)
          continue;
        kind = check_operand_qk500(chosen->kind[i], s);
      } else {
        kind = check_operand_base(slot.kind, s, widthCode);
      }
      if (kind)
        slot.kind = kind;
      if (known && cut != static_cast<int32_t>(v) && j == 0) {
        ev.value[i] = cut;
        write_back(r, i, cut);
      }
    }
  }
  if (checks && ev.ok && instruction)
    check_instruction_rules(r);
  return ev;
}

EncoderInput encoder_input(const StatementRecord &r, const Evaluation &ev) {
  EncoderInput in;
  in.token = static_cast<uint16_t>(r.token & 0xFFFF);
  in.operandCount = r.operandCount;
  in.record = chosen_record(r);
  in.line = message_line(r);
  const int count = in.operandCount < 4 ? in.operandCount : 4;
  for (int i = 0; i < count; ++i) {
    const OperandSlot &s = r.slots[i];
    EncoderOperand &op = in.op[i];
    op.kind = in.record ? in.record->kind[i] : s.kind;
    int reg = term_register(s.first);
    op.reg = static_cast<uint8_t>(reg < 0 ? 0 : reg);
    int base = term_register(s.second);
    op.base = static_cast<uint8_t>(base < 0 ? 0 : base);
    op.value = ev.relocated[i] ? 0 : ev.value[i];
  }
  return in;
}

uint32_t finish_record(StatementRecord &r, const uint8_t saved[4], bool restore) {
  if (restore)
    for (int i = 0; i < r.slotCapacity; ++i)
      r.slots[i].kind = saved[i];
  r.location = g_sweep.location;
  uint32_t length = encoded_length(r);
  if (!r.opcode) {
    put_message_arg(50808, message_line(r), "finishRecord");
    return 0;
  }
  g_sweep.location += length;
  return length;
}

bool encode_instruction(StatementRecord &r) {
  uint8_t saved[4];
  for (int i = 0; i < 4; ++i)
    saved[i] = r.operand(i).kind;
  int code = static_cast<int>(r.token & 0xFFFF);
  as_error().savedErrorCount = as_error().errorCount;
  Evaluation ev = evaluate_operands(r, true, 0);
  if (!ev.ok)
    return false;
  const InstructionEntry *entry = instruction_entry(code);
  if (!entry) {
    put_message_arg(50808, message_line(r), "instruction table");
    return false;
  }
  uint8_t classes[4], kinds[4], refined[4];
  const int count = r.operandCount;
  for (int i = 0; i < 4; ++i) {
    classes[i] = i < count ? class_of_slot(r.slots[i]) : 0;
    kinds[i] = i < count ? r.slots[i].kind : 0;
  }
  if (count == 0) {
    // A statement without operands.
    classes[0] = 12;
    kinds[0] = 42;
  }
  const FormatRow *row = FormLookup(*entry).find(classes);
  int index = find_matching_record(entry->records, row->firstRecord, kinds, refined);
  if (index < 0) {
    // A failed match is reported, never dropped in silence.
    report_operand_error(r);
    return false;
  }
  r.opcode = &entry->records[index];
  for (int i = 0; i < count && i < 4; ++i)
    r.slots[i].kind = refined[i];
  const EncoderInfo &info = encoder_info(row->encoder);
  ExpandInstr context;
  if (info.role == EncoderRole::Surveyed)
    context.surveyOperands(r);
  bool expanded = false;
  if (info.role == EncoderRole::Delegating) {
    if (row->encoder == Encoder::BranchDelegate) {
      const ExpressionEntry *e = term_expression(r.slots[0].first);
      if (e && e->first && e->second) {
        put_message_at(50221, message_line(r));
        return true;
      }
    }
    int type = row->encoder == Encoder::DelegateDivide && code == 73 ? 20 : 0;
    expanded = context.dispatchExpansion(r, type);
    if (!expanded) {
      if (g_sweep.sweep == 3)
        return false; // the form chosen earlier stays
      report_operand_error(r);
      return false;
    }
  } else if (info.role == EncoderRole::Expanding) {
    if ((code == 126 || code == 127 || code == 128) && r.operandCount > 0) {
      const ExpressionEntry *e = term_expression(r.operand(code == 126 ? 0 : 1).first);
      if (e && e->first && e->second) {
        put_message_at(50221, message_line(r));
        return true;
      }
    }
    int type = info.expansionClass;
    if (row->encoder == Encoder::Prepare6)
      type = (r.token & kTokenReexpandable) ? 25 : 26;
    expanded = context.dispatchExpansion(r, type);
  }
  if (!expanded) {
    EncodedWords words{r.word0, r.word1};
    if (!encode_instruction(row->encoder, encoder_input(r, ev), words))
      return false;
    r.word0 = words.word0;
    if (r.opcode && static_cast<const OpcodeRecord *>(r.opcode.get())->length() > 4)
      r.word1 = words.word1;
  }
  as_error().flushPendingMessages();
  finish_record(r, saved, ev.restore);
  return true;
}

// The data directives' opcode records: {kind; size}.
const OpcodeRecord kByteRecords[] = {{{61, 0, 0, 0}, 1, 0, 1}, {{42, 0, 0, 0}, 0, 0, 1}};
const OpcodeRecord kWordRecords[] = {{{61, 0, 0, 0}, 1, 0, 0},
                                     {{62, 0, 0, 0}, 2, 0, 0},
                                     {{63, 0, 0, 0}, 2, 0, 0},
                                     {{65, 0, 0, 0}, 4, 0, 0},
                                     {{66, 0, 0, 0}, 8, 0, 1}};
const OpcodeRecord kEquRecords[] = {{{kEquateFormKinds[0], 0, 0, 0}, 0, 0, 1},
                                    {{kEquateFormKinds[1], 0, 0, 0}, 0, 0, 0},
                                    {{kEquateFormKinds[2], 0, 0, 0}, 0, 0, 1},
                                    {{kEquateFormKinds[3], 0, 0, 0}, 0, 0, 1}};

// The first form record to try: the one that the handler's index gives for the classes of
// the record's first two operands.
uint32_t first_form(const StatementRecord &r, int code) {
  MnemonicSet *set = mnemonic_set();
  Mnemonic *handler = set ? set->lookup(code == Tok::EquStatement ? Tok::Equ : code) : nullptr;
  const FormIndex *index = handler ? handler->formIndex() : nullptr;
  const FormIndexRow *row =
      index ? index->row(r.operand(0).operandClass, r.operand(1).operandClass) : nullptr;
  return row ? row->firstForm : 0;
}

bool encode_string(StatementRecord &r) {
  const OperandTerm &term = r.slots[0].first;
  SymbolEntry *text = term.kind == 4 || term.kind == 2 ? term.record() : nullptr;
  uint64_t piecewise = piecewise_text_size(text);
  if (!text || (!text->name && piecewise == 0)) {
    as_error().addPendingMessage(51205, message_line(r));
    return false;
  }
  r.token = (r.token & 0xF8000000u) | Tok::String826;
  if (piecewise != 0)
    r.word0 = static_cast<uint32_t>(piecewise);
  else
    r.word0 = text->length ? text->length : static_cast<uint32_t>(std::strlen(text->name));
  r.slots[0].term = OperandTerm::text(text);
  r.opcode = &emptyOpcodeRecord;
  return true;
}

bool encode_data(StatementRecord &r, uint32_t widthCode) {
  uint8_t saved[4];
  for (int i = 0; i < 4; ++i)
    saved[i] = r.operand(i).kind;
  int code = static_cast<int>(r.token & 0xFFFF);
  as_error().savedErrorCount = as_error().errorCount;
  if (code == Tok::Db && r.slots[0].operandClass == 12) {
    if (!encode_string(r))
      return false;
    as_error().flushPendingMessages();
    finish_record(r, saved, false);
    return true;
  }
  // The element kind of the width code, before matching (the data-width rule).
  Evaluation ev = evaluate_operands(r, false, widthCode);
  if (!ev.ok)
    return false;
  if (r.slots[0].kind == 25) {
    CheckSubject s;
    s.line = message_line(r);
    uint8_t element = check_operand_base(25, s, widthCode);
    if (element)
      r.slots[0].kind = element;
  }
  const OpcodeRecord *record = nullptr;
  uint32_t first = first_form(r, code);
  if (code == Tok::Equ || code == Tok::EquStatement) {
    // The definition took its form in pass 1 already.
    record = &kEquRecords[first < 4 ? first : 1];
  } else {
    const OpcodeRecord *list = code == Tok::Db ? kByteRecords : kWordRecords;
    uint8_t kinds[4] = {r.slots[0].kind, 0, 0, 0};
    for (uint32_t i = first;; ++i) {
      if (match_operand_kinds_base(kinds, list[i])) {
        record = &list[i];
        break;
      }
      if (list[i].last)
        break;
    }
  }
  if (!record) {
    report_operand_error(r);
    return false;
  }
  r.opcode = record;
  uint64_t value = ev.relocated[0] ? 0 : static_cast<uint64_t>(ev.value[0]);
  const OperandTerm &term = r.slots[0].first;
  if (code == Tok::FloatDir && term.kind == 2 && term.record()->kind() == Tok::Float) {
    double d;
    std::memcpy(&d, &value, sizeof d);
    float f = static_cast<float>(d);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    value = bits;
  }
  switch (record->kind[0]) {
  case 61:
    value &= 0xFF;
    break;
  case 62:
    value &= 0xFFFF;
    break;
  case 64:
    value &= 0xFFFFF;
    break;
  case 63:
  case 65:
    value &= 0xFFFFFFFFu;
    break;
  case 66:
    break;
  default:
    put_message_arg(50808, message_line(r), "data encoder");
    return false;
  }
  r.word0 = static_cast<uint32_t>(value);
  if (record->length() > 4)
    r.word1 = static_cast<uint32_t>(value >> 32);
  if (code == Tok::Dshw)
    r.word0 = static_cast<uint32_t>(static_cast<int32_t>(r.word0) >> 1) & 0xFFFF;
  as_error().flushPendingMessages();
  finish_record(r, saved, ev.restore);
  return true;
}

} // namespace

bool SweepState::macroSwitch() const {
  AsmContext *context = get_asm_context();
  return context && context->macroSwitch;
}

SweepState &sweep_state() {
  return g_sweep;
}
void reset_sweep_state() {
  g_sweep = SweepState();
}

int classify_term(const OperandTerm &term, int token, int64_t &value, uint32_t namedOperator) {
  return classify(term, token, value, -1, namedOperator);
}

const ExpressionEntry *term_expression(const OperandTerm &term) {
  return term.entry();
}

int term_register(const OperandTerm &term) {
  if (term.kind != 1 || !term.row())
    return -1;
  return term.row()->value;
}

const OpcodeRecord *chosen_record(const StatementRecord &r) {
  return static_cast<const OpcodeRecord *>(r.opcode.get());
}

uint32_t encoded_length(const StatementRecord &r) {
  if ((r.token & 0xFFFF) == Tok::String826)
    return r.word0;
  const OpcodeRecord *record = chosen_record(r);
  return record ? record->length() : 0;
}

uint32_t data_width_code(int token) {
  switch (token) {
  case Tok::Db:
    return 16;
  case Tok::Db2:
    return 32;
  case Tok::Dshw:
    return 48;
  case Tok::Db4:
  case Tok::FloatDir:
  case Tok::Db4Resolve:
  case 853:
  case Tok::Equ:
    return 80;
  case Tok::Db8:
  case Tok::DoubleDir:
    return 96;
  default:
    return 0;
  }
}

bool encode_record(StatementRecord &r, uint32_t widthCode) {
  int code = static_cast<int>(r.token & 0xFFFF);
  if (code >= Tok::FirstMnemonic && code <= Tok::LastMnemonic)
    return encode_instruction(r);
  if ((code >= Tok::Db && code <= Tok::DoubleDir) || code == Tok::Equ || code == Tok::EquStatement)
    return encode_data(r, widthCode ? widthCode : data_width_code(code));
  put_message_arg(50808, message_line(r), "encodeRecord");
  return false;
}

std::string encoded_bytes(const StatementRecord &r) {
  std::string hex;
  char buffer[3];
  uint32_t length = encoded_length(r);
  if ((r.token & 0xFFFF) == Tok::String826) {
    std::string bytes = text_bytes(r.slots[0].term.record());
    for (uint32_t i = 0; i < length && i < bytes.size(); ++i) {
      std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(bytes[i]));
      hex += buffer;
    }
    return hex;
  }
  for (uint32_t i = 0; i < length && i < 8; ++i) {
    uint32_t word = i < 4 ? r.word0 : r.word1;
    std::snprintf(buffer, sizeof buffer, "%02x", (word >> (8 * (i % 4))) & 0xFF);
    hex += buffer;
  }
  return hex;
}

} // namespace LibAsm
