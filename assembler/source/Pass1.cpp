/*
 * Reads assembler source one statement at a time and turns it into a list of intermediate records.
 * The main loop calls chk_stmt, which has read_statement_head resolve labels, names and keywords
 * and then hands the keyword to a mnemonic or directive handler. Handlers fill one shared record,
 * and the number chk_stmt returns is either a status or the count of records to append. g_state
 * carries the label, attached name and flags between these steps, so it is cleared at the start of
 * a statement. A failed statement appends nothing through the loop and reading goes on; errors
 * stop the pass after the input ends, before the version strings and the final rewriting.
 */
#include "Pass1.h"

#include <cstring>
#include <utility>
#include <vector>

#include "AsmContext.h"
#include "Dwarf.h"
#include "InstructionUsage.h"
#include "Lexer.h"
#include "Macro.h"
#include "Messages.h"
#include "Mnemonic.h"
#include "Parser.h"
#include "PositionTable.h"
#include "Options.h"
#include "PassControl.h"
#include "Sections.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// Holds the record being filled along with flags that outlive a statement. chk_stmt clears the
// per-statement members, init_pass_state and release_pass_state the whole.
Pass1State g_state;
const char *g_lineText = nullptr;
// The statement whose operands became records of their own, and the first of them.
int g_splitToken = 0;
StatementRecord *g_splitFirst = nullptr;

// Keywords that may follow a name without a colon. read_statement_head then stores the name in
// attachedName and returns the keyword as the head, so the handler finds the name there and not
// among its operands.
bool is_name_taking(int token) {
  switch (token) {
  case Tok::Set:
  case Tok::Equ:
  case Tok::Cseg:
  case Tok::Dseg:
  case Tok::Bseg:
  case Tok::Vseg:
  case Tok::Vector:
  case 858: // .dbit
  case Tok::MacroDef:
  case Tok::EquStatement:
    return true;
  default:
    return false;
  }
}

// Keywords that may not carry a label.
bool refuses_label(int token) {
  switch (token) {
  case Tok::Line:
  case Tok::Stack:
  case Tok::Vector:
  case Tok::Endm:
  case Tok::Exitm:
  case Tok::Exitma:
  case Tok::LineTop:
  case Tok::LineEnd:
    return true;
  default:
    // 892-899 is the same range that skipped_statement treats as conditional directives, so a
    // label before one of them is refused with 50245.
    return token >= 892 && token <= 899;
  }
}

// Keywords accepted in a section without bits.
bool allowed_in_nobits(int token) {
  return token == Tok::Align || (token >= 827 && token <= 846) || (token >= 856 && token <= 866) ||
         (token >= 875 && token <= 889) || (token >= 891 && token <= 899);
}

// Besides the section kinds, a kind whose bits 12-15 equal 1 counts as a section name: 0x1005
// does, 0x2005 does not. A symbol with a value record is excluded whatever its kind.
bool is_section_name_symbol(const SymbolEntry *s) {
  return s && !s->valueRecord && (is_section_kind(s->kind()) || ((s->kind() >> 12) & 0xF) == 1);
}

// Letters, digits, '.', '@' and '_' are accepted, but no leading digit: "seg2" passes, "2seg"
// fails. The length test comes first because the next test reads text[0].
bool valid_segment_name(const char *text, uint32_t length) {
  if (length == 0)
    return false;
  if (text[0] >= '0' && text[0] <= '9')
    return false;
  for (uint32_t i = 0; i < length; ++i) {
    char c = text[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '@' || c == '_';
    if (!ok)
      return false;
  }
  return true;
}

// Defines the label candidate `s` at the current location; false when refused.
bool define_label(SymbolEntry *s) {
  // A successful definition leaves kind 3 behind, so a second `x:` for the same symbol ends here
  // with 50213.
  uint32_t kind = s->kind();
  if (kind >= 1 && kind <= 3) {
    put_message_text(50213, s->name);
    return false;
  }
  if (is_section_kind(kind) || kind == 843 || kind == 844 || kind == 846 ||
      ((kind >> 12) & 0xF) == 1) {
    put_message_text(50212, "section name");
    return false;
  }
  if (is_reserved_word_kind(kind)) {
    put_message_text(50220, s->name);
    return false;
  }
  // From here on the symbol is fine but the place may not be. All refusals come before the first
  // write, so a refused symbol is left unchanged.
  if (g_state.declarationOnly) {
    put_message(50246);
    return false;
  }
  SymbolEntry *section = current_section();
  if (!section || !section->section) {
    put_message_arg(50808, current_source_line(), "label section");
    return false;
  }
  // The symbol may have been tied to a section before its definition; a label in a section of
  // another owner would contradict that.
  if (s->section && s->section->owner != section->section->owner) {
    put_message(50246);
    return false;
  }
  s->setKind(3);
  if (s->type() != 1 && s->type() != 2)
    s->attributes |= 0x10000;
  // chk_public_defined later searches this list for names declared public inside an inline block.
  // Names starting with '.' are not entered.
  if (g_state.inlineAsmOpen && s->name[0] != '.')
    get_asm_context()->inlineLabels.push_back(s);
  section->section->used = 1;
  // The location is taken as it stands now, before the statement behind the label moves it. That
  // is why the label must be defined while the head is read and not after the handler has run.
  s->value = section->location;
  s->section = section->section;
  s->offset = section->padding;
  // chk_stmt tests this bit together with kind 3 to recognise the returned name as a label.
  s->flags |= 2;
  return true;
}

// Appends three string records to .version and then returns to the section that was current. It
// does nothing when the record is switched off or the lookup gives no symbol.
void put_version_info() {
  if (assembly_settings().noVersionRecord)
    return;
  SymbolLink link = lookup(".version", 0);
  SymbolEntry *version = link.symbol();
  if (!version)
    return;
  SymbolEntry *before = current_section();
  // The switch gets a record of its own, so that later readers of the list change section at the
  // same point. If .version is already current, neither this switch nor the one back is recorded.
  if (before != version) {
    clear_stmt_records();
    switch_section(version, false);
    put_icode(1);
  }
  const AssemblyOptions *options = current_options();
  bool db2 = options && !options->db2File.empty();
  std::string texts[3] = {db2 ? compiler_version_text() : tool_version_text(), "NONE",
                          getopt_outputfile()};
  for (const std::string &text : texts) {
    clear_stmt_records();
    StatementRecord &r = stmt_record();
    r.setCode(Tok::String826);
    SymbolEntry *string = new_symbol_entry();
    string->name = arena_string(text.c_str(), static_cast<uint32_t>(text.size()));
    string->length = static_cast<uint32_t>(text.size());
    string->setKind(Tok::String);
    r.slots[0].term = OperandTerm::text(string);
    // One byte more than the text: "NONE" has 4 characters and takes 5. The section location
    // advances by the same amount, so the two must stay in step.
    r.word0 = static_cast<uint32_t>(text.size() + 1);
    r.symbol = version;
    version->location += r.word0;
    put_icode(1);
  }
  if (before && before != version) {
    clear_stmt_records();
    switch_section(before, false);
    put_icode(1);
  }
}

// Warns about .public names never defined; refuses names declared inside an inline
// assembly block but not defined there.
bool chk_public_defined() {
  AsmContext *context = get_asm_context();
  bool good = true;
  for (const PublicDeclaration &d : context->publics) {
    if (!d.isPublic)
      continue;
    // An undefined name is reported at the line of its declaration but leaves the result true;
    // only the inline assembly check below makes it false.
    if (d.symbol->kind() == 0)
      as_error().putMessage(50031, d.line, d.symbol->name);
    if (d.insideInlineAsm) {
      bool defined = false;
      for (SymbolEntry *label : context->inlineLabels)
        defined = defined || label == d.symbol;
      if (!defined) {
        as_error().putMessage(51219, d.line);
        good = false;
      }
    }
  }
  return good;
}

// A line inside a skipping conditional block: only the conditional directives are processed;
// every other line yields one record of code 0.
int skipped_statement() {
  parser().resetForStatement(0);
  TokenContainer &terms = token_container();
  OperandTerm head = terms.next(3);
  if (head.kind == 2 && head.code() == Tok::EndOfInput)
    return kEndOfFile;
  // -1 lies outside the keyword range below, so a head that is no keyword falls through to the
  // skipping.
  int token = head.kind == 1 ? head.token() : -1;
  if (token >= 892 && token <= 899) {
    Mnemonic *handler = get_asm_context()->mnemonicSet().lookup(token);
    int result = handler ? handler->handleStatement(head, token) : kStatementFailed;
    if (result == kStatementFailed || has_new_errors())
      return kStatementFailed;
    return result;
  }
  // When the head already was the end of the line, skipping again would swallow the following
  // line, which might hold the directive that ends the block.
  if (!(head.kind == 2 && (head.code() == Tok::Eol || head.code() == Tok::CommentEnd)))
    skip_rest_of_line();
  stmt_record().setCode(kCodeNothing);
  return 1;
}

} // namespace

Pass1State &pass1_state() {
  return g_state;
}

// Handlers write their code, operands and symbol here. Its contents last until the next
// clear_stmt_records, so they must be appended before that.
StatementRecord &stmt_record() {
  return g_state.labelRecord;
}

// The count to return for a statement that yields one record: 2 tells put_icode that a label has
// to be recorded as well.
int record_count() {
  return g_state.labelRecord.label ? 2 : 1;
}

const char *current_line_text() {
  return g_lineText;
}

void clear_stmt_records() {
  // Copied from a blank record: clearing a temporary in place and copying it costs a stall
  // per statement.
  static const StatementRecord blank;
  // Label, line number and line text go too, so code that clears in the middle of a statement must
  // set again whatever it still needs.
  g_state.labelRecord = blank;
}

void put_icode(int count) {
  IntermediateCode &code = intermediate_code();
  StatementRecord &r = g_state.labelRecord;
  if (count == 2 && r.label && r.code() >= Tok::FirstMnemonic && r.code() <= Tok::LastMnemonic &&
      (r.token & kTokenFirstRecord) && shared_statement_records()) {
    // The label is defined where the instruction starts: the instruction's record holds it.
    code.append(r);
    return;
  }
  // The label record goes first and takes the line text with it; the statement's copy drops both,
  // so that neither the text nor the label appears twice. `a: .align 4` gives a record for `a` and
  // then one for the directive.
  if (count == 2 && r.label) {
    StatementRecord labelOnly;
    labelOnly.line = r.line;
    labelOnly.fromInclude = r.fromInclude;
    labelOnly.lineText = r.lineText;
    labelOnly.label = r.label;
    labelOnly.symbol = r.label;
    code.append(labelOnly);
    StatementRecord statement = r;
    statement.lineText = nullptr;
    statement.label = nullptr;
    code.append(statement);
    return;
  }
  // A label with a count of 1 stays in the single record, as for a line holding nothing but `a:`.
  // A count of 0 appends nothing.
  for (int i = 0; i < count; ++i)
    code.append(r);
}

// The note holds for one statement: chk_stmt clears it at the start and reorder_pushm_popm
// consumes it. It must therefore be set while the statement is being handled.
void note_split_statement(int token, StatementRecord *first) {
  g_splitToken = token;
  g_splitFirst = first;
}

// Must run directly after the statement's last record is appended, because everything from the
// first element to the end of the list is taken as part of the statement.
void reorder_pushm_popm() {
  StatementRecord *first = g_splitFirst;
  int token = g_splitToken;
  g_splitFirst = nullptr;
  g_splitToken = 0;
  if (token != 117 && token != 118)
    return;
  // A statement of one register flushed nothing: its record is the last one appended.
  if (!first)
    first = intermediate_code().tail();
  std::vector<StatementRecord *> elements;
  for (StatementRecord *r = first; r; r = r->next)
    elements.push_back(r);
  // Also protects the reversal below, where size() - 1 would wrap around for an empty list.
  if (elements.empty())
    return;
  // Every element knows its place, so that its expansion depends on nothing else.
  for (size_t i = 0; i < elements.size(); ++i)
    intermediate_code().setListPlace(elements[i], static_cast<uint16_t>(i),
                                     static_cast<uint16_t>(elements.size()));
  if (token != 117)
    return;
  // `pushm` saves its registers in reverse order: the operands of its element records are
  // reversed; code words, line text and label stay where they are.
  for (size_t i = 0, j = elements.size() - 1; i < j; ++i, --j) {
    StatementRecord &a = *elements[i];
    StatementRecord &b = *elements[j];
    // With three elements, the first and third trade operands and the middle one stays. Slots are
    // swapped up to the smaller capacity of the two records.
    for (int k = 0; k < a.slotCapacity && k < b.slotCapacity; ++k)
      std::swap(a.slots[k], b.slots[k]);
    uint8_t count = a.operandCount;
    a.operandCount = b.operandCount;
    b.operandCount = count;
  }
}

// The order matters: a statement of one register is found as the tail of the list, which is its
// record only after put_icode.
void record_statement(int count) {
  put_icode(count);
  reorder_pushm_popm();
}

void init_pass_state() {
  g_splitToken = 0;
  g_splitFirst = nullptr;
  g_state = Pass1State();
  source_line_number() = 0;
  intermediate_code().clear();
  release_deferred_lists();
  release_packed_data();
  org_state() = OrgState();
  reset_section_state();
  reset_local_label_names();
}

void clear_file_flags() {
  g_state.fileSeen = false;
  g_state.regModeSeen = false;
}

// Line texts are positions in the source reader's text, not strings of their own. This drops them
// from the current record and the whole list, so that none is followed once the text is gone.
void forget_line_texts() {
  g_lineText = nullptr;
  g_state.labelRecord.lineText = nullptr;
  for (StatementRecord *r = intermediate_code().head(); r; r = r->next)
    r->lineText = nullptr;
}

void release_pass_state() {
  intermediate_code().clear();
  release_deferred_lists();
  release_packed_data();
  reset_section_state();
  org_state() = OrgState();
  g_state = Pass1State();
}

// Returns the term that decides what the statement is. `x:` defines x and returns x, with the
// colon consumed; `x .equ 5` returns .equ and leaves x in attachedName; a lone section name or a
// keyword is returned with the term after it pushed back. Refused forms put a message and return
// an empty term.
OperandTerm read_statement_head() {
  parser().resetForStatement(0);
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(4);
  if (term.kind == 2) {
    uint32_t code = term.code();
    switch (code) {
    // These codes stand for themselves and take no name or colon after them, so they are returned
    // without reading a further term.
    case Tok::MacroName:
    case Tok::Hash:
    case Tok::CommentEnd:
    case Tok::Semicolon:
    case Tok::Eol:
    case Tok::EndOfInput:
    case Tok::DQuote:
    case Tok::Dollar:
      return term;
    default:
      break;
    }
    SymbolEntry *candidate = term.record();
    if (is_section_name_symbol(candidate)) {
      // A section name alone switches to that section; a colon after it is no label.
      OperandTerm after = terms.next(0);
      if (after.isCode(Tok::Colon)) {
        put_message_text(50212, "section name");
        return OperandTerm();
      }
      if (after.kind == 1 && is_name_taking(after.token())) {
        g_state.attachedName = candidate;
        return after;
      }
      terms.pushBack();
      return term;
    }
    OperandTerm after = terms.next(0);
    if (after.isCode(Tok::Colon)) {
      if (candidate->valueRecord) {
        put_message(50249);
        return OperandTerm();
      }
      if (!define_label(candidate))
        return OperandTerm();
      return term;
    }
    if (after.kind == 1 && is_name_taking(after.token())) {
      // The keyword is still returned, but attachedName stays null, so a number such as `5 .equ 1`
      // is not entered as a name.
      if (candidate->valueRecord || (candidate->name[0] >= '0' && candidate->name[0] <= '9')) {
        put_message(51200);
        return after;
      }
      g_state.attachedName = candidate;
      return after;
    }
    if (after.kind == 1) {
      if (candidate->name && candidate->name[0])
        put_message_text(50250, candidate->name);
      else
        put_message(50249);
      return OperandTerm();
    }
    if (after.kind == 0)
      return OperandTerm();
    put_message(50249);
    return OperandTerm();
  }
  if (term.kind == 1) {
    int token = term.token();
    // For these keywords the following term is not read ahead here; what comes next is left
    // entirely to the handler.
    bool exempt = is_mnemonic_token(token) || (token >= 847 && token <= 856) ||
                  (token >= 867 && token <= 874) || (token >= 880 && token <= 890);
    if (!exempt) {
      g_state.attachedName = nullptr;
      // One term is read only to catch a keyword used as a label, such as `.set:`. It is pushed
      // back afterwards, since it is the handler's first operand or the end of the line.
      OperandTerm after = terms.next(token == 897 || token == 898 ? 1 : 0);
      if (after.isCode(Tok::Colon)) {
        put_message_text(50245, term.row()->name);
        return OperandTerm();
      }
      if (after.kind == 0)
        return after;
      terms.pushBack();
    }
    return term;
  }
  if (term.kind == 4) {
    SymbolEntry *text = term.record();
    OperandTerm after = terms.next(0);
    // Quoted text may start a statement only as the name of a .cseg or .dseg; it must pass
    // valid_segment_name before the lookup, which may bring a symbol into being.
    if (after.kind == 1 && (after.token() == Tok::Cseg || after.token() == Tok::Dseg)) {
      if (!valid_segment_name(text->name, text->length)) {
        put_message_text(50250, text->name);
        return OperandTerm();
      }
      SymbolLink link = lookup(text->name, text->length);
      if (link.tag == 1) {
        put_message_text(50245, text->name);
        return OperandTerm();
      }
      g_state.attachedName = link.symbol();
      return after;
    }
    put_message(51225);
    return OperandTerm();
  }
  return term;
}

// Returns the number of records to append, or one of the status values for end of file, failure
// and leaving a macro or repetition. On success the shared record is filled but not yet appended.
int chk_stmt() {
  clear_stmt_records();
  g_state.lineSkipped = false;
  g_state.attachedName = nullptr;
  as_error().savedErrorCount = as_error().errorCount;
  has_new_errors();
  // Replayed macro lines keep the line number of their call (the continuation flag).
  int line = g_state.continuation ? source_line_number() : ++source_line_number();
  if (g_state.continuation)
    ++g_state.expansionLines;
  g_lineText = source_reader().position();
  g_state.labelRecord.line = line;
  g_state.labelRecord.fromInclude = innermost_include_name() != nullptr;
  g_state.labelRecord.lineText = g_lineText;
  // A statement that failed after being split never reached record_statement; without this its
  // note would be applied to the next one.
  note_split_statement(0, nullptr);

  // Tested before the head is read, because read_statement_head defines labels and a skipped line
  // must not define any. The line has been counted already.
  if (is_cond_skipping())
    return skipped_statement();

  OperandTerm head = read_statement_head();
  TokenContainer &terms = token_container();
  int token = 0;
  bool afterLabel = false;
  for (;;) {
    // After a label the file's last line still has to yield the label's record, so the end is
    // pushed back and reported as one record instead of end of file.
    if (head.kind == 2 && head.code() == Tok::EndOfInput)
      return afterLabel ? (terms.pushBack(), 1) : kEndOfFile;
    if (head.kind == 0)
      return kStatementFailed;
    if (head.kind != 1 && head.kind != 2 && head.kind != 4)
      put_message_arg(50808, current_source_line(), "illegal attr(in chk_stmt)");
    if (head.kind == 1) {
      token = head.token();
      if (afterLabel && refuses_label(token)) {
        put_message_text(50245, head.row()->name);
        return kStatementFailed;
      }
      break;
    }
    uint32_t code = head.code();
    if (head.kind == 2 && code == Tok::Hash) {
      check_compiler_version_line();
      skip_rest_of_line();
      return 1;
    }
    if (head.kind == 2 && (code == Tok::Semicolon || code == Tok::Eol || code == Tok::CommentEnd)) {
      g_state.continuation = false;
      return 1;
    }
    if (head.kind == 2 && code == Tok::Dollar) {
      put_message(50249);
      return kStatementFailed;
    }
    SymbolEntry *symbol = head.record();
    // The switch is complete here; the token ChSect makes the code below bypass the handler and
    // only count the records.
    if (head.kind == 2 && is_section_name_symbol(symbol)) {
      switch_section(symbol, false);
      token = Tok::ChSect;
      break;
    }
    // Goes round once more for the statement behind the label. At most one label is taken per
    // statement: with `a: b:` the second fails this test and ends in 50249.
    if (head.kind == 2 && symbol->kind() == 3 && !afterLabel && !symbol->valueRecord &&
        stmt_record().label == nullptr && (symbol->flags & 2)) {
      stmt_record().label = symbol;
      afterLabel = true;
      head = read_statement_head();
      continue;
    }
    if (head.kind == 2 && code == Tok::MacroName) {
      // `m .macro` names a macro again: the definition refuses it.
      OperandTerm next = terms.next(0);
      if (next.kind == 1 && next.token() == Tok::MacroDef)
        return define_macro(symbol);
      terms.pushBack();
      return expand_macro(symbol);
    }
    put_message(50249);
    return kStatementFailed;
  }

  int result;
  if (token == Tok::ChSect) {
    result = record_count();
  } else {
    chk_mnemonic_core(token);
    if (g_state.inlineAsmOpen && token >= 759 && token <= 900 &&
        check_inline_asm_statement(token) == 2)
      return kStatementFailed;
    Mnemonic *handler = get_asm_context()->mnemonicSet().lookup(token);
    if (handler) {
      result = handler->handleStatement(head, token);
    } else {
      result = chk_stmt_directive(token, head);
    }
    // A handler may report an error and still return a count, so both are checked; otherwise a
    // faulty statement would be recorded.
    if (result == kStatementFailed || has_new_errors())
      return kStatementFailed;
  }

  SymbolEntry *section = current_section();
  if (!section || !section->section)
    put_message_arg(50808, current_source_line(), "current section");
  // The section was fetched after the handler ran. Statements that switch sections are therefore
  // exempt: they would be judged by the section they have just entered.
  if (section->section->type == 8 && token != Tok::ChSect && token != Tok::NewSect &&
      !allowed_in_nobits(token)) {
    put_message(50246);
    return kStatementFailed;
  }

  // The rest of the statement must be empty. Extra terms turn the result into a failure, with
  // 50249 only if the handler has reported nothing itself.
  if (token != Tok::Include && token != Tok::Binclude && !g_state.lineSkipped &&
      result != kEndOfFile && result != kExitMacro) {
    OperandTerm end = terms.next(0);
    if (end.kind == 2 &&
        (end.code() == Tok::Eol || end.code() == Tok::CommentEnd || end.code() == Tok::Semicolon)) {
      g_state.continuation = false;
    } else if (end.kind == 2 && end.code() == Tok::EndOfInput) {
    } else if (end.kind != 0) {
      if (!has_new_errors())
        put_message(50249);
      result = kStatementFailed;
    }
  }
  return result;
}

void pass1() {
  AsmContext *context = get_asm_context();
  clear_stmt_records();
  stmt_record().setCode(Tok::NewSect);
  const AssemblyOptions *options = current_options();
  g_state.regMode = assembly_settings().regModeCode;
  context->reset_switches();

  def_sections_qk500();
  open_default_section();
  context->compilerInput = options && !options->db2File.empty();
  // With the compiler's debug input its line-table header names the files.
  if (get_debug_flag() && !context->compilerInput)
    dwarf_generator().addSourceFile(get_original_source_name());
  // Comes before the first line is read, so that the source can already test the symbols given as
  // options.
  apply_define_options();

  // Without a listing or the relocation trace no record reads its line after the statement:
  // the pages of a large source already read are given back as the reading goes on.
  bool releaseText = !assembly_settings().listing && !assembly_settings().relocationTrace;
  for (;;) {
    if (releaseText)
      source_reader().releasePassedText();
    // A line taken by this call is finished; chk_stmt and record_statement are not run for it.
    if (join_plain_data_line())
      continue;
    int result = chk_stmt();
    if (result == kEndOfFile)
      break;
    token_container().clear();
    // The reader never comes back to the places of a finished statement.
    if (lexer())
      lexer()->clearStatementScanPositions();
    // The rest of the faulty line is dropped so that the next statement starts on a fresh line,
    // unless the line was already skipped. One run can thus report errors from many lines.
    if (result == kStatementFailed) {
      if (!g_state.lineSkipped)
        skip_rest_of_line();
      g_state.continuation = false;
      continue;
    }
    // These results are negative answers, not counts: the statement ended a macro or repetition
    // and leaves no record.
    if (result == kExitMacro || result == kExitRepetition)
      continue;
    record_statement(result);
  }
  token_container().clear();
  remember_last_line();

  // A conditional still open at the end of input is reported once, however deeply the blocks are
  // nested.
  if (!context->conditionalStack.empty()) {
    cond_clear();
    put_message_text(50511, "$endif");
  }
  if (g_state.inlineAsmOpen)
    put_message_text(50250, "inline_asm");
  if (!chk_public_defined())
    throw_status(1);
  // Everything below completes the record list, so it is reached only when this call returns.
  stop_on_errors();
  finish_packed_data();
  put_version_info();
  clear_stmt_records();
  // A blank record closes the list. It has to follow the version strings and precede the
  // rewriting, which starts from the head.
  intermediate_code().append(StatementRecord());
  context->rewriteRecords(intermediate_code().head());
}

// Only reports a refusal; chk_stmt notices it through has_new_errors after the handler has run.
// The usage bits are collected even for a refused token, and 769 is the core assumed without
// options.
void chk_mnemonic_core(int token) {
  g_state.instructionUsage |= instruction_usage_bits(token);
  const AssemblyOptions *options = current_options();
  int core = options ? options->coreCode : 769;
  if (core_refuses(core, token))
    put_message_text(50269, get_asm_context()->core_name().c_str());
}

// Collects bits over the whole pass for tokens 35 to 50. Uses of registers 5 and 30 leave 0x4 |
// 0x8 = 0xC; register 3 changes nothing.
void note_register_use(int token, int number) {
  if (token < 35 || token > 50)
    return;
  switch (number) {
  case 2:
    g_state.registerUsage |= 0x1;
    break;
  case 4:
    g_state.registerUsage |= 0x2;
    break;
  case 5:
    g_state.registerUsage |= 0x4;
    break;
  case 30:
    g_state.registerUsage |= 0x8;
    break;
  default:
    break;
  }
}

void apply_define_options() {
  AssemblySettings &s = assembly_settings();
  if (!is_asm_type(get_original_source_name()) || s.defineSymbols.empty())
    return;
  for (const DefineSymbol &d : s.defineSymbols) {
    SymbolLink link = lookup(d.name.c_str(), static_cast<uint32_t>(d.name.size()));
    SymbolEntry *symbol = link.symbol();
    if (!symbol || is_section_kind(symbol->kind()) || symbol->kind() == 843 ||
        symbol->kind() == 844 || symbol->kind() == 846 || is_reserved_word_kind(symbol->kind())) {
      as_error().putMessage(50005, 0, "-define", d.name.c_str());
      continue;
    }
    symbol->value = static_cast<uint32_t>(d.value);
    symbol->attributes = 0xB0000B;
  }
  // Swapping with an empty vector gives the memory back, which clear() need not do. A second call
  // then finds the list empty and returns at once.
  std::vector<DefineSymbol>().swap(s.defineSymbols);
}

} // namespace LibAsm
