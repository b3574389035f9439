// The directives that pass 1 runs itself.
#include <cstdio>
#include <cstring>
#include <numeric>
#include <strings.h>

#include "AsmContext.h"
#include "Files.h"
#include "Lexer.h"
#include "Macro.h"
#include "Messages.h"
#include "Options.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Paths.h"
#include "Sections.h"
#include "SourceReader.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

int do_include();
int do_equ(SymbolEntry *name);
int do_dbl_size();

namespace {

// Evaluates one operand that must be absolute: 50202 for any other result (50249 for a term
// that is no symbol).
bool absolute_operand(int token, int64_t &value) {
  // A term of kind 0 fails without a message here, so callers can return kStatementFailed on false
  // without adding one of their own.
  OperandTerm term = evaluateOperandExpression(token);
  if (term.kind == 0)
    return false;
  if (!absolute_value(term, value)) {
    put_message(term.kind == 2 || term.kind == 3 ? 50202 : 50249);
    return false;
  }
  return true;
}

// Null when no section is current.
SectionRecord *current_section_record() {
  SymbolEntry *section = current_section();
  return section ? section->section : nullptr;
}

// Moves the current section's location to an absolute value and records the move. The operand is
// checked in full before the section changes, so a rejected value leaves the location as it was.
int do_offset(int token) {
  int64_t value;
  if (!absolute_operand(token, value))
    return kStatementFailed;
  // The accepted range is 0 to 0x7FFFFFFF.
  if (value < 0 || static_cast<uint64_t>(value) >= 0x80000000u) {
    put_message(50249);
    return kStatementFailed;
  }
  SymbolEntry *section = current_section();
  section->location = static_cast<uint32_t>(value);
  // do_align adds its gaps to this count. The new location is set outright and no longer contains
  // them, so the count starts again.
  section->padding = 0;
  StatementRecord &r = stmt_record();
  r.setCode(Tok::Offset);
  r.word0 = static_cast<uint32_t>(value);
  r.symbol = section;
  return record_count();
}

// The largest `.align` value: the object places a section at a multiple of its alignment, so
// a larger one would make a file of that size around a few bytes.
const int64_t kMaxAlignment = 0x100000;

// Rounds the location up to a multiple of the operand, with an optional fill byte after a comma.
// The section is changed only after the value, the rounded location and the fill have passed, so a
// failed statement moves nothing.
int do_align(int token) {
  int64_t value;
  if (!absolute_operand(token, value))
    return kStatementFailed;
  SectionRecord *record = current_section_record();
  // The object's section alignment becomes the least common multiple of every `.align` in
  // the section: that must stay within the bound too.
  if (value <= 0 || (value & 1) || (record->alignment && value > record->alignment) ||
      value > kMaxAlignment || std::lcm<int64_t>(record->alignedTo, value) > kMaxAlignment) {
    put_message(50200);
    return kStatementFailed;
  }
  // The rounded location must stay inside the 32-bit address space.
  uint64_t location = current_section()->location;
  // Computed in 64 bits so that a carry out of the address space shows. Location 0xFFFFFFFE with
  // value 8 rounds to 0x100000000 and is rejected, where 32-bit arithmetic would have wrapped to
  // 0.
  if ((location + value - 1) / value * value > 0xFFFFFFFFu) {
    put_message(50200);
    return kStatementFailed;
  }
  StatementRecord &r = stmt_record();
  TokenContainer &terms = token_container();
  if (terms.expect(Tok::Comma, true)) {
    // A section of type 8 is uninitialised, as do_ds marks it, so there are no bytes for a fill
    // value to go into.
    if (record->type == 8) {
      put_message(51233);
      return kStatementFailed;
    }
    int64_t fill;
    if (!absolute_operand(token, fill))
      return kStatementFailed;
    // Only the low byte is kept: a fill of 0x1FF becomes 0xFF. The count of 2 shows that a fill
    // was given.
    r.word1 = static_cast<uint32_t>(fill & 0xFF);
    r.operandCount = 2;
  }
  record->alignedTo = static_cast<uint32_t>(std::lcm<int64_t>(record->alignedTo, value));
  SymbolEntry *section = current_section();
  uint32_t a = static_cast<uint32_t>(value);
  // Location 10 with value 8 gives (10 + 7) / 8 * 8 = 16, so padding grows by 6. The division
  // works for values that are no power of two, where a bit mask would not.
  uint32_t rounded = (section->location + a - 1) / a * a;
  section->padding += rounded - section->location;
  section->location = rounded;
  r.setCode(Tok::Align);
  r.word0 = a;
  r.symbol = section;
  return record_count();
}

// Reserves the given number of bytes by moving the location. The directive's own token becomes the
// record's code, so the two directives that share this function stay apart in the record.
int do_ds(int token) {
  int64_t value;
  if (!absolute_operand(token, value))
    return kStatementFailed;
  if (value < 0) {
    put_message(50247);
    return kStatementFailed;
  }
  SymbolEntry *section = current_section();
  SectionRecord *record = section->section;
  // Marks the section as used even when the size is 0.
  record->used = 1;
  StatementRecord &r = stmt_record();
  r.setCode(static_cast<uint32_t>(token));
  r.word0 = static_cast<uint32_t>(value);
  r.symbol = section;
  if (record->type == 8)
    r.token |= 1u << 22; // uninitialised
  section->location += static_cast<uint32_t>(value);
  TokenContainer &terms = token_container();
  // Looks one term ahead for the end of the statement and puts it back, so the caller still finds
  // it. Anything else after the size gets 51233.
  OperandTerm next = terms.next(0);
  terms.pushBack();
  if (next.kind != 2 || !is_statement_end_term(next)) {
    put_message(51233);
    return kStatementFailed;
  }
  return record_count();
}

// Gives a name a value that a later `.set` may replace. Names already bound as public, extern or
// weak are refused, and do_public and do_weak refuse a `.set` name in turn, so the order of the
// directives does not matter.
int do_set(int token, SymbolEntry *name) {
  if (!name) {
    put_message(50249);
    return kStatementFailed;
  }
  if (is_global_binding(name) && name->binding() == 1) {
    put_message_text(50212, "public/extern");
    return kStatementFailed;
  }
  if (is_weak_binding(name)) {
    put_message_text(50212, ".weak");
    return kStatementFailed;
  }
  // Binding 11 is what this function stores below. A name that has it was made by an earlier
  // `.set` and skips the redefinition check.
  if (name->binding() != 11 && check_redefinition(name, AllowSet) == 2)
    return kStatementFailed;
  OperandTerm term = evaluateOperandExpression(token);
  if (term.kind == 0)
    return kStatementFailed;
  StatementRecord &r = stmt_record();
  SymbolEntry *section = current_section();
  // The term has a plain value: its kind and the low 32 bits are copied to the name. Kinds 25 to
  // 32 are folded into 11, and IntZero is stored as Int32.
  if (term.kind == 2 && (is_value_kind(term.record()->kind()) || term.record()->kind() <= 3)) {
    uint32_t kind = term.record()->kind();
    if (kind >= 25 && kind <= 32)
      kind = 11;
    name->setKind(kind == Tok::IntZero ? Tok::Int32 : kind);
    name->value = term.record()->value & 0xFFFFFFFFu;
  } else if (term.kind == 3) {
    // A term of kind 3 is kept whole in the record together with its deferred list, instead of
    // being copied into the name as a value. The prefix kind picks the marker put into the token
    // from bit 16 up: 2 or 3 gives 0x11, 5 gives 0x3, the rest 0x9.
    int marker = parser().prefixKind() == 2 || parser().prefixKind() == 3 ? 0x11
                 : parser().prefixKind() == 5                             ? 0x3
                                                                          : 0x9;
    r.token |= static_cast<uint32_t>(marker) << 16;
    r.slots[0].term = term;
    r.slots[0].deferred = parser().takeDeferredList();
    name->setKind(3);
  } else {
    put_message(50202);
    return kStatementFailed;
  }
  // The binding sits above the low 20 attribute bits, which must survive. 0xB is the 11 tested
  // above.
  name->attributes = (name->attributes & 0x000FFFFFu) | (0xBu << 20);
  // Only a kind 3 term ties the name to the current section. A plain value clears a tie left by an
  // earlier `.set`.
  name->section = term.kind == 3 ? section->section : nullptr;
  r.setCode(Tok::Set);
  r.symbol = name;
  r.word0 = static_cast<uint32_t>(name->value);
  return record_count();
}

// Takes an optional quoted file name and a comma, then a line number. Slot 0 is filled only when a
// name was given, slot 1 holds the number, and the operand count is 2 in both forms.
int do_line(int token) {
  TokenContainer &terms = token_container();
  StatementRecord &r = stmt_record();
  OperandTerm first = terms.next(0);
  if (first.kind == 4) {
    std::string name(first.record()->name, first.record()->length);
    // A name of any path kind but 1 is resolved against the full path of the current source file.
    if (path_kind(name) != 1)
      name = combine_path(get_fullpath_filename(nullptr, false), name);
    SymbolEntry *text = new_symbol_entry();
    // The record outlives the local string, so the text it refers to is placed in the arena.
    text->name = arena_string(name.c_str(), static_cast<uint32_t>(name.size()));
    text->length = static_cast<uint32_t>(name.size());
    r.slots[0].term = OperandTerm::text(text);
    if (!terms.expect(Tok::Comma, false)) {
      put_message(50249);
      return kStatementFailed;
    }
  } else {
    // The term read was the start of the number, so it goes back for the expression to begin with.
    terms.pushBack();
  }
  int64_t number;
  OperandTerm value = evaluateOperandExpression(token);
  if (!absolute_value(value, number)) {
    if (value.kind != 0)
      put_message(50249);
    return kStatementFailed;
  }
  r.slots[1].term = value;
  r.word0 = static_cast<uint32_t>(number);
  r.operandCount = 2;
  r.setCode(Tok::Line);
  return record_count();
}

// The symbol a directive names first; null after its message (50245 for a reserved word,
// 50249 for anything else but an empty operand).
SymbolEntry *directive_symbol(TokenContainer &terms) {
  OperandTerm term = terms.next(0);
  if (term.kind == 1) {
    put_message_text(50245, term.row()->name);
    return nullptr;
  }
  // Besides kind 2, the term must have no value record, which would make it a value and not a
  // name.
  if (term.kind != 2 || term.record()->valueRecord) {
    if (term.kind != 0)
      put_message(50249);
    return nullptr;
  }
  return term.record();
}

// Serves public and extern alike, and the token tells them apart in the record and in the publics
// list. An optional size may follow a comma and is 0 when left out.
int do_public(int token) {
  TokenContainer &terms = token_container();
  SymbolEntry *symbol = directive_symbol(terms);
  if (symbol == nullptr)
    return kStatementFailed;
  if (symbol->binding() == 11) {
    put_message_text(50212, ".set");
    return kStatementFailed;
  }
  if (is_weak_binding(symbol)) {
    put_message_text(50212, ".weak");
    return kStatementFailed;
  }
  // Symbols of kind below 4 and `.equ` symbols take the binding at once, 5 for `.equ` and 1
  // otherwise. Other kinds go through the redefinition check, where 2 means failure, and keep
  // their binding if it passes.
  if (symbol->kind() < 4 || is_equ_symbol(symbol)) {
    uint32_t binding = is_equ_symbol(symbol) ? 5 : 1;
    symbol->attributes = (symbol->attributes & 0x000FFFFFu) | (binding << 20);
  } else if (check_redefinition(symbol, 0) == 2) {
    return kStatementFailed;
  }
  uint32_t size = 0;
  if (terms.expect(Tok::Comma, true)) {
    int64_t value;
    if (!absolute_operand(token, value))
      return kStatementFailed;
    if (value < 0) {
      put_message(50247);
      return kStatementFailed;
    }
    size = static_cast<uint32_t>(value);
  }
  // File, line and inline state are captured now, while the reader is still at this statement.
  // When there is no include name, the original source name is used.
  const char *file = innermost_include_name();
  get_asm_context()->publics.push_back({symbol, size, token == Tok::Public,
                                        file ? file : get_original_source_name(),
                                        source_line_number(), pass1_state().inlineAsmOpen});
  StatementRecord &r = stmt_record();
  r.setCode(static_cast<uint32_t>(token));
  r.symbol = symbol;
  r.word0 = size;
  return record_count();
}

// `.weak name`: the symbol gets weak binding (2; 6 for an `.equ` symbol).
int do_weak(int token) {
  SymbolEntry *symbol = directive_symbol(token_container());
  if (symbol == nullptr)
    return kStatementFailed;
  if (symbol->binding() == 11) {
    put_message_text(50212, ".set");
    return kStatementFailed;
  }
  // 1 and 5 are the bindings do_public writes. It refuses weak symbols in the same way, so a
  // symbol cannot be given both.
  if (symbol->binding() == 1 || symbol->binding() == 5) {
    put_message_text(50212, "public/extern");
    return kStatementFailed;
  }
  if (symbol->kind() < 4 || is_equ_symbol(symbol)) {
    uint32_t binding = is_equ_symbol(symbol) ? 6 : 2;
    symbol->attributes = (symbol->attributes & 0x000FFFFFu) | (binding << 20);
  } else if (check_redefinition(symbol, 0) == 2) {
    return kStatementFailed;
  }
  StatementRecord &r = stmt_record();
  r.setCode(static_cast<uint32_t>(token));
  r.symbol = symbol;
  return record_count();
}

// `.type name, size`: the size travels in the record's first term for the object's symbol.
int do_type(int token) {
  TokenContainer &terms = token_container();
  SymbolEntry *symbol = directive_symbol(terms);
  if (symbol == nullptr)
    return kStatementFailed;
  if (!terms.expect(Tok::Comma, false)) {
    put_message(50249);
    return kStatementFailed;
  }
  OperandTerm size = evaluateOperandExpression(token);
  int64_t value = 0;
  if (size.kind == 0)
    return kStatementFailed;
  if (!absolute_value(size, value)) {
    put_message(50202);
    return kStatementFailed;
  }
  if (value < 0) {
    put_message(50247);
    return kStatementFailed;
  }
  StatementRecord &r = stmt_record();
  r.setCode(static_cast<uint32_t>(token));
  r.symbol = symbol;
  r.slots[0].term = size;
  r.word0 = static_cast<uint32_t>(value);
  return record_count();
}

// Reads `name = size`, where size is an absolute value of at least 0, and may enter it in the
// context's list of stack sizes.
int do_stack(int token) {
  TokenContainer &terms = token_container();
  SymbolEntry *symbol = directive_symbol(terms);
  if (symbol == nullptr)
    return kStatementFailed;
  if (!terms.expect(Tok::Assign, false)) {
    put_message(50249);
    return kStatementFailed;
  }
  int64_t size;
  OperandTerm value = evaluateOperandExpression(token);
  if (value.kind == 0)
    return kStatementFailed;
  if (!absolute_value(value, size)) {
    put_message(50202);
    return kStatementFailed;
  }
  if (size < 0) {
    put_message(50247);
    return kStatementFailed;
  }
  AsmContext *context = get_asm_context();
  // The list takes a size only for input not marked as compiler input, and only a multiple of 4.
  // With 6 the statement is still recorded and no message is given.
  if (!context->compilerInput && size % 4 == 0) {
    bool listed = false;
    // The first size for a symbol stays: after 8, a second statement with 16 adds no entry.
    for (const StackSize &entry : context->stackSizes)
      listed = listed || entry.symbol == symbol;
    if (!listed)
      context->stackSizes.push_back({symbol, static_cast<uint32_t>(size)});
  }
  StatementRecord &r = stmt_record();
  r.setCode(Tok::Stack);
  r.symbol = symbol;
  r.word0 = static_cast<uint32_t>(size);
  return record_count();
}

// Sets the register mode from one word, read either as a string or as a named term. Letter case
// does not matter, and an operand without text leaves the word empty, which ends in 50250.
int do_reg_mode() {
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(1);
  std::string word;
  // A string is taken by its stored length. A name, or a string whose length is 0, is measured up
  // to its terminating null.
  if (term.kind == 4 || (term.kind == 2 && term.record()->name))
    word.assign(term.record()->name, term.kind == 4 && term.record()->length
                                         ? term.record()->length
                                         : std::strlen(term.record()->name));
  for (char &c : word)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  int mode;
  if (word == "common")
    mode = 0;
  else if (word == "22")
    mode = 5;
  else if (word == "32")
    mode = 10;
  else {
    put_message_text(50250, "$REG_MODE");
    return kStatementFailed;
  }
  Pass1State &state = pass1_state();
  // The first statement wins over the mode in force, with 50028 if they differ. Later ones cannot
  // change it. With mode 5 in force, "32" gives 50028 and mode 10; a following "22" gives 50021
  // and the mode stays 10.
  if (!state.regModeSeen) {
    if (mode != state.regMode)
      put_message(50028);
    state.regMode = mode;
    state.regModeSeen = true;
  } else if (mode != state.regMode) {
    put_message_text(50021, "$REG_MODE");
  }
  stmt_record().setCode(Tok::RegMode);
  return 1;
}

// Assigns a global symbol to the small or the normal data area. The symbol must already have a
// global binding, so the directive that gives it one has to come first.
int do_data_placement(int token) {
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(0);
  if (term.kind != 2 || term.record()->valueRecord) {
    if (term.kind != 0)
      put_message(50249);
    return kStatementFailed;
  }
  if (term.record()->kind() >= 4) {
    put_message_text(50250, term.record()->name);
    return kStatementFailed;
  }
  SymbolEntry *symbol = term.record();
  // Kind 0 gets a message, but the statement goes on.
  if (symbol->kind() == 0)
    put_message_text(50508, symbol->name);
  if (!is_global_binding(symbol)) {
    put_message_text(50250, symbol->name);
    return kStatementFailed;
  }
  bool small = token == Tok::SData;
  // With no section yet, the symbol gets a detached record that belongs to `.sdata` or `.data`.
  // Flag 0x10000000 marks the small area, and a later statement for the same symbol is compared
  // with it.
  if (!symbol->section) {
    SymbolLink owner = lookup(small ? ".sdata" : ".data", 0);
    SectionRecord *record = new_detached_section_record();
    record->flags = small ? 0x10000000u : 0;
    record->owner = owner.symbol();
    symbol->section = record;
  } else if (((symbol->section->flags & 0x10000000u) != 0) != small) {
    // The message names the area the symbol is already in, not the one asked for.
    put_message_text(50242, small ? "data/bss" : "sdata/sbss");
    return kStatementFailed;
  }
  symbol->attributes = (symbol->attributes & 0x000FFFFFu) | (1u << 20);
  StatementRecord &r = stmt_record();
  r.setCode(static_cast<uint32_t>(token));
  // A label already on the statement is kept; otherwise the symbol stands in for it.
  r.label = r.label ? r.label.get() : symbol;
  r.symbol = symbol;
  return 1;
}

// Replaces the source name with the quoted one and notes that the directive was seen. The same
// string term stays in slot 0 of the record.
int do_file() {
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(0);
  if (term.kind != 4) {
    if (term.kind != 0)
      put_message(50249);
    return kStatementFailed;
  }
  set_source_name(std::string(term.record()->name, term.record()->length));
  pass1_state().fileSeen = true;
  StatementRecord &r = stmt_record();
  r.setCode(Tok::File);
  r.slots[0].term = term;
  return record_count();
}

// Opens or closes an inline assembly block, according to the token. Blocks do not nest and a close
// needs an open one. A label on the statement is refused before the operand is read.
int do_inline_asm(int token) {
  Pass1State &state = pass1_state();
  if (stmt_record().label) {
    put_message_text(50250, "inline_asm");
    return kStatementFailed;
  }
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(1);
  if (term.kind != 4 && term.kind != 2) {
    put_message(50249);
    return kStatementFailed;
  }
  const char *name = term.record()->name;
  if (!name || strcasecmp(name, "inline_asm") != 0) {
    // An operand that is missing altogether gets 50249, a wrong word 50250.
    if (term.kind == 2 && is_statement_end_term(term))
      put_message(50249);
    else
      put_message_text(50250, "inline_asm");
    return kStatementFailed;
  }
  if (token == Tok::LineTop) {
    if (state.inlineAsmOpen) {
      put_message_text(50250, "inline_asm");
      return kStatementFailed;
    }
    state.inlineAsmOpen = true;
  } else {
    if (!state.inlineAsmOpen) {
      put_message_text(50250, "inline_asm");
      return kStatementFailed;
    }
    state.inlineAsmOpen = false;
    // Names local to the block end with it, so the next block starts without them.
    clear_inline_locals();
  }
  // Reached only after the open and close tests, so an unpaired directive does not touch the
  // context's switches.
  get_asm_context()->apply_switch_directive(token);
  stmt_record().setCode(static_cast<uint32_t>(token));
  return 1;
}

// Includes a file as raw bytes. Only the size is needed here, to move the location; the record
// carries the path and the bytes are not read.
int do_binclude() {
  TokenContainer &terms = token_container();
  OperandTerm term = terms.next(0);
  if (term.kind != 4) {
    if (term.kind != 0)
      put_message(50249);
    return kStatementFailed;
  }
  std::string name(term.record()->name, term.record()->length);
  IncludeName found = find_include_file(name, source_line_number());
  // Written before the file is opened, so a file that cannot be opened is listed as a dependency
  // too.
  if (assembly_settings().dependency)
    write_dependency_line(found.asWritten, assembly_settings().dependencyPhony);
  // Binary mode makes the position at the end of the file its size in bytes.
  std::FILE *file = std::fopen(found.path.c_str(), "rb");
  if (!file) {
    put_message_text(50503, name.c_str());
    return kStatementFailed;
  }
  if (std::fseek(file, 0, SEEK_END) != 0) {
    std::fclose(file);
    put_message_text(50808, "fseek error(chk_stmt())");
    return kStatementFailed;
  }
  long size = std::ftell(file);
  // Closed before the size is tested, so that the failing path does not leak the handle.
  std::fclose(file);
  if (size < 0) {
    put_message_text(50540, name.c_str());
    return kStatementFailed;
  }
  StatementRecord &r = stmt_record();
  r.setCode(Tok::Binclude);
  r.word0 = static_cast<uint32_t>(size);
  SymbolEntry *path = new_symbol_entry();
  path->name = arena_string(found.path.c_str(), static_cast<uint32_t>(found.path.size()));
  path->length = static_cast<uint32_t>(found.path.size());
  r.slots[0].term = OperandTerm::text(path);
  r.symbol = current_section();
  // Labels after the statement must lie behind the included bytes.
  current_section()->location += static_cast<uint32_t>(size);
  skip_rest_of_line();
  return record_count();
}

} // namespace

// Runs the directive that token names. The result is kStatementFailed after an error, otherwise a
// record count or 1. The name before the directive can be null, and the functions that receive it
// have to allow for that.
int chk_stmt_directive(int token, const OperandTerm &head) {
  SymbolEntry *name = pass1_state().attachedName;
  switch (token) {
  case Tok::Offset:
    return do_offset(token);
  case Tok::Align:
    return do_align(token);
  case Tok::Size840:
  case Tok::Ds:
    return do_ds(token);
  case Tok::Set:
    return do_set(token, name);
  case Tok::Line:
    return do_line(token);
  case Tok::Extern:
  case Tok::Public:
    return do_public(token);
  case Tok::Stack:
    return do_stack(token);
  case Tok::RegMode:
    return do_reg_mode();
  case Tok::Data:
  case Tok::SData:
    return do_data_placement(token);
  case Tok::File:
    return do_file();
  case Tok::Org:
    return do_org(token);
  case Tok::Vseg:
    return do_vseg(token, name);
  case Tok::Section:
  case Tok::Cseg:
  case Tok::Dseg:
    return section_statement(token, name);
  case Tok::Equ:
    // Without an attached name, the statement's label is the name to define.
    return do_equ(name ? name : stmt_record().label.get());
  case Tok::DblSize:
    return do_dbl_size();
  case Tok::Endm:
    // An `.endm` that arrives here as a statement of its own has no definition to close.
    put_message_text(50510, ".endm");
    return kStatementFailed;
  case Tok::MacroDef:
    return define_macro(name);
  case Tok::Rept:
    return do_rept(token);
  case Tok::Irp:
    return do_irp(token);
  case Tok::Local:
    return do_local();
  case Tok::Exitm:
  case Tok::Exitma:
    return check_exit(token);
  case Tok::LineTop:
  case Tok::LineEnd:
    return do_inline_asm(token);
  case Tok::Include:
    note_irregular_statement();
    return do_include();
  case Tok::Binclude:
    return do_binclude();
  case Tok::Weak:
    return do_weak(token);
  case Tok::Type:
    return do_type(token);
  default:
    break;
  }
  // Tokens with no case of their own may still be switches of the context. The range is tested
  // first, so the context is asked about 823 to 890 only, and a switch it does not accept ends in
  // 50249 like an unknown directive.
  if (token >= 823 && token <= 890 && get_asm_context()->apply_switch_directive(token)) {
    stmt_record().setCode(static_cast<uint32_t>(token));
    return 1;
  }
  put_message(50249);
  return kStatementFailed;
}

} // namespace LibAsm
