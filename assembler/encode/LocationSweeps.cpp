// Sweeps over the statement list: one location and one slack counter per section. In sweeps 1
// and 2 a statement whose size depends on a label counts with its smallest form in the
// location and with the rest in the slack, so that label values are upper bounds; sweep 3
// fixes every address.
#include "LocationSweeps.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "AsmContext.h"
#include "InstructionTable.h"
#include "Messages.h"
#include "Pass2.h"
#include "RecordEncoding.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {
namespace {

struct SectionSweep {
  SymbolEntry *section;
  uint32_t slack;
  uint32_t location;
};

bool g_tracePrinted = false;

bool is_data_token(int token) {
  return token >= Tok::Db && token <= Tok::DoubleDir;
}
int code_of(const StatementRecord &r) {
  return static_cast<int>(r.token & 0xFFFF);
}
bool is_expansion_record(const StatementRecord &r) {
  return !(r.token & kTokenFirstRecord) && (r.token & kTokenByExpansion);
}
bool has_children(const StatementRecord &r) {
  return r.next && is_expansion_record(*r.next);
}
// A statement whose expansion the encoding walk gave back (`fold_label_sized_expansion`).
bool is_folded(const StatementRecord &r) {
  return r.expanded == 3;
}

void internal_error(const StatementRecord &r, const char *place) {
  put_message_arg(50808, r.line ? r.line : current_source_line(), place);
}

class Sweeper {
public:
  void enterSection(SymbolEntry *section) {
    SweepState &sw = sweep_state();
    if (sw.section)
      sw.section->size = sw.location;
    if (current_) {
      current_->slack = sw.slack;
      current_->location = sw.location;
    }
    auto entry = index_.emplace(section, sections_.size());
    if (entry.second) {
      sections_.push_back({section, 0, 0});
      if (section)
        section->size = 0;
    }
    current_ = &sections_[entry.first->second];
    sw.section = section;
    sw.location = sw.currentAddress = current_->location;
    sw.slack = current_->slack;
  }
  void finish() {
    SweepState &sw = sweep_state();
    if (sw.section)
      sw.section->size = sw.location;
    sections_.clear();
    index_.clear();
    current_ = nullptr;
  }
  // .align, .offset and the reserving statements; true when the record was one of them.
  bool layout(StatementRecord &r, bool withSlack) {
    SweepState &sw = sweep_state();
    switch (code_of(r)) {
    case Tok::Align: {
      uint32_t d = r.word0;
      if (d == 0) {
        internal_error(r, ".align");
        return true;
      }
      uint32_t pad = sw.location % d == 0 ? 0 : d - sw.location % d;
      if (withSlack)
        sw.slack += d - pad - 1;
      sw.location += pad;
      return true;
    }
    case Tok::Offset:
      if (r.word0 < sw.location) {
        internal_error(r, ".offset");
        return true;
      }
      sw.location = r.word0;
      return true;
    case Tok::String826:
    case Tok::Size840:
    case Tok::Ds:
    case Tok::Binclude:
      sw.location += r.word0;
      return true;
    default:
      return false;
    }
  }

private:
  std::vector<SectionSweep> sections_;
  std::unordered_map<const SymbolEntry *, size_t> index_; // section -> its sweep in sections_
  SectionSweep *current_ = nullptr;
};

// `previous` is the record before `r` in the list: the statement that made `r` when `r` is
// the first record of its expansion.
void size_step(StatementRecord &r, const StatementRecord *previous) {
  SweepState &sw = sweep_state();
  if (!(r.token & kTokenSizeByLabel)) {
    if (!r.opcode) {
      internal_error(r, "size_step");
      return;
    }
    sw.location += encoded_length(r);
    sw.currentAddress = sw.location;
  } else if (r.token & kTokenFirstRecord) {
    // The smallest form of a statement that is expanded; the rest goes into the slack.
    bool folded = is_folded(r);
    sw.location += has_children(r) || folded ? 2 : encoded_length(r);
    if (folded)
      sw.slack += r.location;
    sw.currentAddress = sw.location;
  } else {
    uint32_t length = encoded_length(r);
    if (r.expanded == 2 && previous && (previous->token & kTokenFirstRecord) && length >= 2)
      length -= 2;
    sw.slack += length;
  }
}

void prepare_expansion(StatementRecord &r) {
  if (!(r.token & kTokenSizeByLabel)) {
    if (!r.opcode)
      internal_error(r, "prepare_expansion");
    return;
  }
  if (r.token & kTokenFirstRecord) {
    while (has_children(r))
      intermediate_code().removeAfter(&r);
    r.expanded = 0;
  }
  r.location = sweep_state().location;
  uint32_t location = sweep_state().location;
  encode_by_handler(r);
  sweep_state().location = location; // the sweep counts the size itself
  r.token |= kTokenReexpandable;
}

// After sweep 2 counted a statement and the one record of its expansion: where no reader needs
// them apart (`shared_statement_records`), the record takes the statement's place, keeping the
// statement's line and label, and gives its storage to the next expansion. The statement would
// become an empty header in sweep 3, the record carry the code: the sweeps and the object see
// the same with one record. True when it did.
bool take_place_of_statement(StatementRecord &statement, StatementRecord &r) {
  if (r.expanded != 2 || statement.next != &r || !(statement.token & kTokenSizeByLabel) ||
      !(statement.token & kTokenFirstRecord) || !is_expansion_record(r) ||
      (r.next && is_expansion_record(*r.next)) || r.label || r.line > 0 ||
      r.slotCapacity > statement.slotCapacity || !shared_statement_records())
    return false;
  SymbolEntry *symbol = statement.symbol, *label = statement.label;
  const char *lineText = statement.lineText;
  int line = statement.line;
  uint8_t fromInclude = statement.fromInclude, capacity = statement.slotCapacity;
  // Only the bytes of the record's own slots: its storage ends behind them.
  std::memcpy(static_cast<void *>(&statement), &r,
              offsetof(StatementRecord, slots) + r.slotCapacity * sizeof(OperandSlot));
  for (int i = r.slotCapacity; i < capacity; ++i)
    statement.slots[i] = OperandSlot();
  // Marked as a statement's first record, so that no statement before takes it for its own
  // expansion.
  statement.token |= kTokenFirstRecord;
  statement.symbol = symbol;
  statement.label = label;
  statement.lineText = lineText;
  statement.line = line;
  statement.fromInclude = fromInclude;
  statement.slotCapacity = capacity;
  statement.next = &r;
  intermediate_code().removeAfter(&statement);
  return true;
}

void commit_step(StatementRecord &r) {
  SweepState &sw = sweep_state();
  if ((r.token & kTokenSizeByLabel) && (r.token & kTokenFirstRecord) && has_children(r)) {
    // Its expansion carries the code and the relocations: the statement becomes its header.
    r.token &= 0xFFFE0000u;
    r.opcode = &emptyOpcodeRecord;
    for (int i = 0; i < r.slotCapacity; ++i)
      r.slots[i].term = OperandTerm();
  }
  if (!r.opcode) {
    internal_error(r, "commit_step");
    return;
  }
  r.location = sw.location;
  sw.location += encoded_length(r);
  sw.currentAddress = sw.location;
}

} // namespace

bool fold_label_sized_expansion(StatementRecord &r) {
  if (sweep_state().sweep != 1 || !(r.token & kTokenSizeByLabel) ||
      !(r.token & kTokenFirstRecord) || !has_children(r))
    return false;
  // What sweep 1 would count for the expansion records: each goes into the slack whole, but
  // for the two bytes of the statement's smallest form that the first one replaces.
  uint32_t slack = 0;
  const StatementRecord *previous = &r;
  for (const StatementRecord *c = r.next; c && is_expansion_record(*c); previous = c, c = c->next) {
    int code = code_of(*c);
    if (!(c->token & kTokenSizeByLabel) || !c->opcode || c->label || c->line > 0 ||
        !((code >= Tok::FirstMnemonic && code <= Tok::LastMnemonic) || is_data_token(code)))
      return false;
    uint32_t length = encoded_length(*c);
    if (c->expanded == 2 && (previous->token & kTokenFirstRecord) && length >= 2)
      length -= 2;
    slack += length;
  }
  while (has_children(r))
    intermediate_code().removeAfter(&r);
  r.location = slack;
  r.expanded = 3;
  return true;
}

bool is_instruction_token(int token) {
  return (token >= 59 && token <= 672) || (token >= 675 && token <= 757) ||
         (token >= 867 && token <= 874);
}

void location_sweep() {
  AsmContext *context = get_asm_context();
  if (context)
    context->reset_switches();
  SweepState &sw = sweep_state();
  sw.location = sw.slack = sw.currentAddress = 0;
  sw.section = nullptr;
  Sweeper sweeper;
  for (StatementRecord *r = intermediate_code().head(), *previous = nullptr; r;
       previous = r, r = r->next) {
    if (r->line > 0)
      source_line_number() = r->line;
    SymbolEntry *label = r->label;
    if (label && label->kind() == 3) {
      label->value = sw.location + sw.slack;
      sw.currentAddress = sw.location + sw.slack;
      if (sw.sweep == 3 && !(label->flags & 1))
        enter_symbol(label, 0);
    }
    int code = code_of(*r);
    if (code == Tok::NewSect || code == Tok::ChSect) {
      sweeper.enterSection(r->symbol ? r->symbol : r->label);
      continue;
    }
    if (sweeper.layout(*r, sw.sweep != 3))
      continue;
    // No switch directive shares a code with an instruction or a data statement.
    if (!is_instruction_token(code) && !is_data_token(code)) {
      if (context)
        context->apply_switch_directive(code);
      continue;
    }
    if (sw.sweep == 1) {
      size_step(*r, previous);
    } else if (sw.sweep == 2) {
      prepare_expansion(*r);
      size_step(*r, previous);
      if (previous && take_place_of_statement(*previous, *r))
        r = previous;
    } else {
      commit_step(*r);
    }
  }
  sweeper.finish();
}

void final_expansion() {
  AsmContext *context = get_asm_context();
  if (context)
    context->reset_switches();
  SweepState &sw = sweep_state();
  sw.location = sw.slack = 0;
  sw.section = nullptr;
  Sweeper sweeper;
  for (StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    if (r->line > 0)
      source_line_number() = r->line;
    int code = code_of(*r);
    if (code == Tok::NewSect || code == Tok::ChSect) {
      sweeper.enterSection(r->symbol ? r->symbol : r->label);
      continue;
    }
    if (sweeper.layout(*r, false))
      continue;
    if (!is_instruction_token(code) && !is_data_token(code)) {
      if (context)
        context->apply_switch_directive(code);
      continue;
    }
    uint32_t length = encoded_length(*r);
    uint32_t location = sw.location;
    if (length != 0) {
      encode_by_handler(*r);
      r->token &= ~kTokenReexpandable;
      r->token |= kTokenFinalExpansion;
    }
    r->location = location;
    sw.location = location + encoded_length(*r);
  }
  sweeper.finish();
}

void assign_locations() {
  SweepState &sw = sweep_state();
  sw.sweep = 1;
  location_sweep();
  sw.sweep = 2;
  location_sweep();
  sw.sweep = 3;
  location_sweep();
  final_expansion();
}

void reset_relocation_trace() {
  g_tracePrinted = false;
}

void print_relocation_operands(const StatementRecord &r) {
  flush_error_stream();
  if (!g_tracePrinted) {
    std::printf("\n\n[DebugPrint:RelocationSymbolList] "
                "-------------------------------------------------------\n\n");
    std::printf("\t       OP1-Symbol     Value     OP2-Symbol     Value\t  Linenum Src\n\n");
    g_tracePrinted = true;
  }
  std::printf(" [Line(%4d)] ", r.line);
  for (int i = 0; i < r.operandCount && i < 4; ++i) {
    const OperandTerm &term = r.slots[i].first;
    const ExpressionEntry *e = term_expression(term);
    const SymbolEntry *symbol = e ? (e->first ? e->first : e->second) : nullptr;
    std::printf(" %d:", i + 1);
    if (symbol && symbol->name && !(symbol->name[0] >= '0' && symbol->name[0] <= '9')) {
      uint32_t value = static_cast<uint32_t>(e->firstConstant + e->value - e->secondConstant);
      std::printf("%10s +%8x", symbol->name, value);
    } else {
      std::printf("%10s%10s", "---", "---");
    }
  }
  const char *text = r.lineText ? r.lineText : "";
  while (*text == ' ' || *text == '\t')
    ++text;
  std::string source;
  while (*text && *text != '\n' && *text != '\r')
    source += *text++;
  std::printf("%6d\t%s\n", r.line, source.c_str());
}

} // namespace LibAsm
