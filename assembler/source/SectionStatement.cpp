// `.section`, `.cseg` and `.dseg`: open a section or switch back to one, with the optional
// ALIGN and COMDAT attributes.
#include <cstring>
#include <string>
#include <strings.h>

#include "Messages.h"
#include "Options.h"
#include "Parser.h"
#include "Pass1.h"
#include "PassControl.h"
#include "SectionTables.h"
#include "Sections.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

// These are the words of kinds 759-765 and 791-794 in sectionKindTable. A new code kind has to be
// added in both places, as a word missing here counts as data.
const char *const kCodeWords[] = {"text",      "zconst",    "zconst23", "const",
                                  "sconst",    "sconst23",  "sconst32", "pctext",
                                  "pcconst32", "pcconst23", "pcconst16"};

// Null gives an empty string. Only ASCII letters are changed, so the result does not depend on the
// locale; the table lookup compares exactly and needs lower case.
std::string lower_text(const char *text) {
  std::string s = text ? text : "";
  for (char &c : s)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool is_code_word(const std::string &word) {
  for (const char *w : kCodeWords)
    if (word == w)
      return true;
  return false;
}

// Without options all three flags count as off, so the With... rows pass and the Without... rows
// are refused. `sdata32`, for instance, needs pid.
bool refused(PicRefusal r) {
  const AssemblyOptions *o = current_options();
  bool pic = o && o->pic, pirod = o && o->pirod, pid = o && o->pid;
  switch (r) {
  case PicRefusal::WithPic:
    return pic;
  case PicRefusal::WithPirod:
    return pirod;
  case PicRefusal::WithPid:
    return pid;
  case PicRefusal::WithoutPic:
    return !pic;
  case PicRefusal::WithoutPirod:
    return !pirod;
  case PicRefusal::WithoutPid:
    return !pid;
  default:
    return false;
  }
}

// The kind of a code or data word; 0 for an unknown or refused word.
uint16_t kind_of(const std::string &word, bool code, const SectionKindRow **rowOut) {
  // A word of the wrong class is refused before the table is searched: `.cseg` with `data` gives 0
  // although `data` has a row.
  if (is_code_word(word) != code)
    return 0;
  const SectionKindRow *row = section_kind_row(word.c_str());
  if (!row || refused(row->refusal))
    return 0;
  *rowOut = row;
  return row->kind;
}

// Kind 1 terms yield the name from their table row, so callers that want a free name must refuse
// kind 1 themselves. Values and other terms give null.
const char *term_name(const OperandTerm &t) {
  if ((t.kind == 2 && !t.record()->valueRecord) || t.kind == 4)
    return t.record()->name;
  if (t.kind == 1)
    return t.row()->name;
  return nullptr;
}

// 0 absent, 1 present and good, 2 refused.
int parse_attribute(int firstToken, const char *word, OperandTerm &valueOut) {
  TokenContainer &terms = token_container();
  if (!terms.expect(Tok::Comma, true))
    return 0;
  OperandTerm name = terms.next(0);
  const char *text = term_name(name);
  if (!text || name.kind == 1) {
    put_message(50249);
    return 2;
  }
  if (strcasecmp(text, word) != 0) {
    terms.pushBack();
    terms.pushBack();
    return 0;
  }
  if (!terms.expect(Tok::Assign, false)) {
    put_message(50249);
    return 2;
  }
  std::string attribute = lower_text(word) + "=";
  if (std::strcmp(word, "ALIGN") == 0) {
    // firstToken is the directive as written. By this time section_statement has replaced its own
    // token with Cseg or Dseg, which could no longer tell `.section` apart.
    if (firstToken != Tok::Section) {
      put_message_text(51207, attribute.c_str());
      return 2;
    }
    OperandTerm value = evaluateOperandExpression(firstToken);
    if (value.kind == 0)
      return 2;
    if (value.kind != 2 || !is_value_kind(value.record()->kind())) {
      put_message(50249);
      return 2;
    }
    valueOut = value;
    return 1;
  }
  OperandTerm symbol = terms.next(0);
  // The statement end is refused explicitly, so `comdat=` with nothing after it is an error rather
  // than a group symbol.
  if (symbol.kind != 2 || symbol.record()->valueRecord || is_statement_end_term(symbol)) {
    put_message(50249);
    return 2;
  }
  valueOut = symbol;
  return 1;
}

// The group of symbol `foo` is the section `.groupfoo`. Each member sharing the symbol gets the
// same record, because new_section_record keeps one record per owner.
void make_comdat_group(SymbolEntry *symbol, SectionRecord *member) {
  std::string name = std::string(".group") + symbol->name;
  SymbolEntry *group = lookup(name.c_str(), static_cast<uint32_t>(name.size())).symbol();
  if (!group)
    return;
  SectionRecord *record = new_section_record(group);
  group->section = record;
  member->group = record;
  // The group is set up only once; later members find the name in the object set and just link to
  // the record.
  if (!section_names().object.count(name)) {
    group->attributes = 0x31000;
    record->used = 0;
    record->type = 17;
    record->comdatSymbol = symbol;
    section_names().object.insert(name);
  }
}

} // namespace

// Returns kStatementFailed or the record count. The steps run in a fixed order: name, kind word,
// switch to the section, kind check, then attributes. Only alignment and group wait until the end
// of the statement has been seen.
int section_statement(int token, SymbolEntry *label) {
  TokenContainer &terms = token_container();
  const int firstToken = token;
  SymbolEntry *current = nullptr;

  if (token == Tok::Section) {
    OperandTerm name = terms.next(0);
    // A kind 4 name is free text, so its characters are checked here before it may become a
    // symbol: letters, digits, `.`, `@` and `_`, with no digit in front. `1abc` is refused with
    // 50250, `abc1` is accepted.
    if (name.kind == 4) {
      SymbolEntry *text = name.record();
      if (text->length == 0 || !text->name[0]) {
        put_message(51225);
        return kStatementFailed;
      }
      bool ok = !(text->name[0] >= '0' && text->name[0] <= '9');
      for (uint32_t i = 0; i < text->length; ++i) {
        char c = text->name[i];
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '@' || c == '_');
      }
      if (!ok) {
        put_message_text(50250, text->name);
        return kStatementFailed;
      }
      current = lookup(text->name, text->length).symbol();
    } else if (name.kind == 2 && !name.record()->valueRecord && !is_statement_end_term(name)) {
      current = name.record();
    } else {
      put_message(51200);
      return kStatementFailed;
    }
    if (!terms.expect(Tok::Comma, false)) {
      put_message(51200);
      return kStatementFailed;
    }
  } else {
    // `.cseg` and `.dseg` take the section name from the label. With no label, the default section
    // of the kind is used.
    current = label;
  }

  // The kind word.
  std::string kindText;
  OperandTerm kindTerm = terms.next(0);
  if (kindTerm.kind == 0)
    return kStatementFailed;
  if (is_statement_end_term(kindTerm)) {
    terms.pushBack();
    const AssemblyOptions *o = current_options();
    // The default depends on the options because `text` is refused with pic and `data` with pid;
    // the alternatives `pctext` and `sdata32` are refused without them. The default is therefore a
    // kind the current options accept.
    if (token == Tok::Cseg)
      kindText = o && o->pic ? "pctext" : "text";
    else if (token == Tok::Dseg)
      kindText = o && o->pid ? "sdata32" : "data";
    else
      put_message(50504);
  } else {
    const char *text = term_name(kindTerm);
    if (!text || kindTerm.kind == 1)
      put_message(50504);
    kindText = text;
  }
  std::string lowerKind = lower_text(kindText.c_str());
  // From here on `.section` is treated as `.cseg` or `.dseg`. An unknown word lands on the data
  // side and is caught when the table has no row for it.
  if (token == Tok::Section)
    token = is_code_word(lowerKind) ? Tok::Cseg : Tok::Dseg;

  // The checks print their own message. A refused name is dropped and work continues with the
  // default section of the kind.
  if (current) {
    int refusedName = token == Tok::Cseg ? chk_def_name_cseg(current) : chk_def_name_dseg(current);
    if (refusedName)
      current = nullptr;
  }
  std::string name;
  if (current) {
    name = current->name;
  } else {
    const SectionKindRow *row = section_kind_row(lowerKind.c_str());
    if (!row || is_code_word(lowerKind) != (token == Tok::Cseg))
      put_message(50504);
    name = row->defaultSection;
  }

  // The section symbol.
  SymbolLink link = lookup(name.c_str(), static_cast<uint32_t>(name.size()));
  // Tag 1 means the name is already taken by something other than a symbol, so link.symbol() must
  // not be used.
  if (link.tag == 1) {
    put_message_text(50245, name.c_str());
    return kStatementFailed;
  }
  SymbolEntry *section = link.symbol();
  if (name.compare(0, 3, ".LL") == 0) {
    put_message_text(50212, ".local symbol");
    return kStatementFailed;
  }
  bool isNew = false;
  uint32_t kind = section->kind();
  // No kind and no record means the symbol has not been used yet. The value 0x31000 leaves the low
  // twelve bits zero; the kind is put there further down.
  if (kind == 0 && !section->section) {
    section->attributes = 0x31000;
    section->section = new_section_record(section);
    section_names().object.insert(name);
    isNew = true;
    switch_section(section, true);
  } else if (is_section_kind(kind) || ((kind >> 12) & 0xF) == 1 || kind == 31) {
    SymbolEntry *before = current_section();
    switch_section(section, false);
    // Two symbols can share one record. If the section being left has the same record, the second
    // switch makes it current again and the named section becomes the previous one, so the
    // statement record ends up with the old symbol.
    if (before && before->section == section->section && before != section)
      switch_section(before, false);
  } else {
    put_message_text(50214, name.c_str());
    return kStatementFailed;
  }
  // kindText is a local string, so the symbol is given arena text instead. It keeps the spelling
  // of the source, not the lower-case form.
  set_section_kind_text(
      section, arena_string(kindText.c_str(), static_cast<uint32_t>(kindText.size())));

  // The kind of the section.
  const SectionKindRow *row = nullptr;
  uint16_t sectionKind = kind_of(lowerKind, token == Tok::Cseg, &row);
  if (sectionKind == 0)
    put_message(50504);
  SectionRecord *record = section->section;
  // A known section must keep its flags and type: naming `.data` with `bss` matches flags 3 but
  // not type, 1 against 8. Flags of 0 count as not yet set.
  if (!isNew && record->flags != 0 && (record->flags != row->flags || record->type != row->type))
    put_message(50504);
  record->flags = row->flags;
  record->type = row->type;
  // The 0x1000 flag is masked off to get the bare kind. A section just created has 0 here and is
  // not compared. Until the record is marked used, a kind with the same flags and type may still
  // replace the earlier one.
  uint32_t earlier = section->kind() & ~0x1000u & 0xFFFF;
  if (record->used && earlier != 0 && earlier != sectionKind)
    put_message(50504);
  section->attributes = (section->attributes & ~0xFFFu) | sectionKind;

  // ALIGN and COMDAT.
  OperandTerm alignTerm, comdatTerm;
  int align = parse_attribute(firstToken, "ALIGN", alignTerm);
  if (align == 2)
    return kStatementFailed;
  // 0 stands for no ALIGN attribute and is stored and compared like a real value. org_forbidden
  // also relies on it: any other value rules out `.org`.
  uint32_t alignment = 0;
  if (align == 1) {
    int64_t value;
    absolute_value(alignTerm, value);
    if (value != 1 && value != 2 && value != 4) {
      std::string text = "align=" + std::to_string(value);
      put_message_text(51207, text.c_str());
      return kStatementFailed;
    }
    uint32_t k = section->kind() & ~0x1000u & 0xFFFF;
    // Kinds 759 and 791, `text` and `pctext`, take no ALIGN at all, not even a permitted value.
    if (k == 759 || k == 791) {
      put_message_text(51207, "align=");
      return kStatementFailed;
    }
    alignment = static_cast<uint32_t>(value);
  }
  int comdat = parse_attribute(firstToken, "COMDAT", comdatTerm);
  if (comdat == 2)
    return kStatementFailed;
  SymbolEntry *comdatSymbol = nullptr;
  if (comdat == 1) {
    comdatSymbol = comdatTerm.record();
    if (check_redefinition(comdatSymbol, AllowLabel) == 2)
      return kStatementFailed;
    if (comdatSymbol->kind() == Tok::MacroName) {
      put_message_text(50212, "macro name");
      return kStatementFailed;
    }
    if (comdatSymbol->type() == 15) {
      put_message_text(50212, ".dbit");
      return kStatementFailed;
    }
  }
  OperandTerm end = terms.next(0);
  if (!is_statement_end_term(end)) {
    put_message(50249);
    return kStatementFailed;
  }
  // The end term is given back, so the caller still finds the end of the statement.
  terms.pushBack();
  if (comdatSymbol && section_names().debug.count(name)) {
    put_message_text(51207, "comdat=");
    return kStatementFailed;
  }
  // The first complete statement for a section fixes alignment and group, and later ones must
  // repeat them. After `align=4`, reopening the section without ALIGN compares 0 with 4 and fails
  // with 50271.
  if (!record->attributesFixed) {
    record->alignment = alignment;
    if (comdatSymbol)
      make_comdat_group(comdatSymbol, record);
  } else {
    if (alignment != record->alignment) {
      std::string now = "align=" + std::to_string(alignment);
      std::string before = "align=" + std::to_string(record->alignment);
      put_message_args(50271, current_source_line(), now.c_str(), before.c_str());
      return kStatementFailed;
    }
    // Leaving out an established COMDAT has its own message; a different symbol, or a COMDAT added
    // later, is handled below.
    if (!comdatSymbol && record->group) {
      std::string text = std::string("comdat=") + record->group->comdatSymbol->name;
      put_message_text(50272, text.c_str());
      return kStatementFailed;
    }
    if (comdatSymbol && (!record->group || record->group->comdatSymbol != comdatSymbol)) {
      std::string now = std::string("comdat=") + comdatSymbol->name;
      std::string before = std::string(".section ") + name;
      put_message_args(50271, current_source_line(), now.c_str(), before.c_str());
      return kStatementFailed;
    }
  }
  record->attributesFixed = 1;
  return record_count();
}

} // namespace LibAsm
