// Stand-in for pass 2 until instruction and data encoding land: it numbers the sections,
// walks the directive records to give labels their locations and enters the symbols into
// the object's symbol lists. A statement that needs encoding (an instruction or a data
// directive) ends the assembly with a numbered message, so no object lacks its code bytes.
#include <cstring>

#include "AsmContext.h"
#include "AssemblerCore.h"
#include "Messages.h"
#include "OutputTables.h"
#include "Pass1.h"
#include "PassControl.h"
#include "Sections.h"
#include "TokenContainer.h"
#include "Tokens.h"

namespace LibAsm {

namespace {

uint32_t g_location = 0;
SymbolEntry *g_section = nullptr;

bool has_size(const SymbolEntry *owner) {
  return owner && (owner->size != 0 || owner->location != 0);
}

void number_sections() {
  AsmContext *context = get_asm_context();
  bool notes = context && context->note_maker().writesNote();
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    const char *name = s->owner && s->owner->name ? s->owner->name : "";
    if ((s->owner && (s->owner->kind() & 0xFFF) == 820) || std::strcmp(name, ".version") == 0) {
      if (assembly_settings().noVersionRecord) {
        s->used = 0;
        s->owner->size = 0;
        s->owner->location = 0;
      }
      continue;
    }
    if (std::strcmp(name, "$iop") == 0)
      s->used = 1;
    else if (std::strcmp(name, ".note.corvane") == 0)
      s->used = notes ? 1 : 0;
    if (s->group && (s->used || has_size(s->owner)))
      s->group->used = 1;
  }
  uint32_t number = 0;
  const SectionNames &names = section_names();
  for (SectionRecord *s = first_section_record(); s; s = s->next) {
    const char *name = s->owner && s->owner->name ? s->owner->name : "";
    if (s->used || has_size(s->owner) || !names.predefined.count(name)) {
      s->used = static_cast<uint16_t>(++number);
      put_section_symbol(s->owner);
    } else {
      s->used = 0;
    }
  }
}

void enter_symbol(SymbolEntry *s, uint32_t index) {
  if (!s || (s->flags & 1))
    return;
  uint32_t list = 0;
  uint32_t shndx = 0;
  bool global = is_global_binding(s) || is_weak_binding(s);
  if (index) {
    shndx = index;
  } else if (s->kind() == 0) {
    s->value = 0;
  } else {
    s->flags |= 2;
    if (s->kind() <= 3)
      s->value = g_location;
    uint32_t number = section_number(s->section);
    if (global) {
      shndx = number;
    } else {
      if (s->name && s->name[0] == '.')
        return;
      shndx = list = number;
    }
  }
  uint32_t binding = s->binding();
  uint8_t entry[16] = {};
  bool valued = (s->kind() >= 1 && s->kind() <= 3) || binding == 4 || binding == 5 ||
                binding == 6 || binding == 12;
  uint32_t value = valued ? static_cast<uint32_t>(s->value) : 0;
  if (s->type() == 15)
    value &= 0xFFFFF;
  for (int i = 0; i < 4; ++i) {
    entry[4 + i] = static_cast<uint8_t>(value >> (8 * i));
    entry[8 + i] = static_cast<uint8_t>(s->size >> (8 * i));
  }
  entry[12] = static_cast<uint8_t>(s->attributes >> 16);
  entry[14] = static_cast<uint8_t>(shndx);
  entry[15] = static_cast<uint8_t>(shndx >> 8);
  s->flags |= 1;
  put_symbol(s->name, entry, list);
}

void leave_section() {
  if (g_section)
    g_section->size = g_location;
}

void refuse_encoding(const StatementRecord &r) {
  put_message_arg(50250, r.line, "(instruction and data encoding are not built)");
}

} // namespace

void pass2_expand() {
  number_sections();
  g_location = 0;
  g_section = nullptr;
  AsmContext *context = get_asm_context();
  for (StatementRecord *r = intermediate_code().head(); r; r = r->next) {
    if (r->line > 0)
      source_line_number() = r->line;
    uint32_t c = r->code();
    if (is_mnemonic_token(static_cast<int>(c)) || (c >= Tok::Db && c <= Tok::DoubleDir) ||
        c == 825) {
      refuse_encoding(*r);
      continue;
    }
    if (context && context->apply_switch_directive(static_cast<int>(c)))
      continue;
    switch (c) {
    case Tok::NewSect:
      if (r->symbol && section_number(r->symbol->section)) {
        r->symbol->size = 0;
        r->symbol->padding = 0;
      }
      leave_section();
      g_section = r->symbol;
      g_location = 0;
      if (g_section && g_section->section && g_section->section->group &&
          section_number(g_section->section->group)) {
        SectionRecord *group = g_section->section->group;
        SymbolEntry *signature = group->comdatSymbol;
        if (signature && signature->name && signature->name[0] == '.' && signature->kind() <= 3 &&
            is_local_binding(signature)) {
          put_message_at(50249, r->line);
        } else if (signature && !(signature->flags & 1) && signature->kind() == 0) {
          if (is_global_binding(signature) || is_weak_binding(signature))
            signature->setKind(3);
          else
            signature->attributes = 3;
          signature->section = group;
          uint32_t saved = g_location;
          enter_symbol(signature, 0);
          g_location = saved;
        }
      }
      break;
    case Tok::ChSect:
      leave_section();
      g_section = r->symbol;
      g_location = g_section ? g_section->size : 0;
      break;
    case Tok::Offset:
      if (static_cast<int32_t>(r->word0) < static_cast<int32_t>(g_location)) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", r->word0);
        put_message_arg(50250, r->line, text);
      } else {
        g_location = r->word0;
      }
      break;
    case Tok::Align:
      if (r->word0)
        g_location = (g_location + r->word0 - 1) / r->word0 * r->word0;
      break;
    case Tok::String826:
    case Tok::Size840:
    case Tok::Binclude:
    case Tok::Ds:
      enter_symbol(r->label, 0);
      g_location += r->word0;
      break;
    case Tok::Extern:
    case Tok::Public:
      if (r->symbol && r->symbol->kind() == 0)
        enter_symbol(r->symbol, 0);
      break;
    case Tok::EquStatement:
      if (r->symbol && (is_global_binding(r->symbol) || is_weak_binding(r->symbol)))
        enter_symbol(r->symbol, 0xFFF1);
      break;
    default:
      break;
    }
    if (r->label)
      enter_symbol(r->label, 0);
  }
  leave_section();
  stop_on_errors();
}

} // namespace LibAsm
