// MISRA identifier checks of declared names. The table holds every name entered so far by
// its significant characters, name-space class and scope number; scope numbers are never
// reused, so entries of closed scopes never match later declarations. The linkage and reuse
// check and the typedef and tag uniqueness checks keep their state in the name header.

#include "misra_identifiers.h"

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "fe_options.h"
#include "lexical.h"
#include "macro.h"
#include "misra.h"
#include "misra_info.h"
#include "scope_stk.h"
#include "types.h"

namespace {

// Compares declared names with those declared earlier and reports clashes of spelling, scope,
// linkage and kind. State lives in two places: a map ordered by this key, and bits in the symbol
// header that gather over all declarations of a name. The checks read the state left by earlier
// declarations before adding their own, so they must be called in declaration order. The scope
// check fills and searches the map and then runs the typedef and tag check, while the linkage
// check works from the header bits alone.
struct a_misra_identifier_key {
  std::string text;
  a_name_space_class name_class;
  long scope_number;
  bool operator<(const a_misra_identifier_key &o) const {
    return std::tie(text, name_class, scope_number) <
           std::tie(o.text, o.name_class, o.scope_number);
  }
};

// The value: the declaration has external linkage.
std::map<a_misra_identifier_key, bool> misra_identifiers;

std::string significant_text(const a_symbol *symbol) {
  std::string text(symbol->header->name, symbol->header->length);
  // Outside C99 mode, two names that first differ at character 32 get the same text and so count
  // as one name.
  size_t limit = c99 ? 63 : 31;
  if (text.size() > limit)
    text.resize(limit);
  return text;
}

const a_source_position *report_position(const a_symbol *symbol) {
  // A sequence number of 0 means that the symbol has no position of its own; the current token
  // stands in.
  return symbol->decl_position.seq != 0 ? &symbol->decl_position : &curr_token_pos;
}

// Rule 5.2: another name with the same significant characters in the same scope, unless
// both have external linkage (the same entity declared again).
void record_misra_identifier(a_symbol *symbol, a_storage_class code, a_boolean at_file_scope) {
  // No storage class at file scope counts as external, just like extern.
  a_boolean external = code == sc_extern || (code == sc_unspecified && at_file_scope);
  a_misra_identifier_key key{significant_text(symbol), name_space_class_of(symbol),
                             symbol->scope_number};
  auto found = misra_identifiers.find(key);
  if (found == misra_identifiers.end()) {
    misra_identifiers.emplace(key, external);
    return;
  }
  if (external && found->second)
    return;
  report_misra2012_rule_at_pos(5, 2, report_position(symbol));
  // The entry stops counting as external, so a later external declaration of this name in the same
  // scope is reported too, and an extern one in an inner scope no longer passes rule 5.3.
  found->second = false;
}

// Name-flag bits of the header that these checks keep.
enum {
  // The linkage check copies these flags into a byte, so 0x80 is the highest bit they can use.
  // They are only ever added here, never cleared.
  NF_MISRA_WITH_LINKAGE = 0x04,
  NF_MISRA_EXTERNAL = 0x08,
  NF_MISRA_INTERNAL = 0x10,
  NF_MISRA_NO_LINKAGE = 0x20,
  NF_MISRA_TAG_AGAIN = 0x40,
  NF_MISRA_TYPEDEF_AGAIN = 0x80
};
// Kind bits of other units' information (misra_other_units).
enum { OU_TYPEDEF = 0x08, OU_TAG = 0x10, OU_EXTERNAL = 0x80, OU_INTERNAL = 0x800 };

// Gives each symbol kind one bit of a set; the shift is defined only while the kind is below the
// width of unsigned long, which can be 32.
unsigned long kind_bit(a_symbol_kind kind) { return 1UL << kind; }

const unsigned long tag_bits =
    (1UL << sk_class_or_struct_tag) | (1UL << sk_union_tag) | (1UL << sk_enum_tag);

a_boolean is_tag_kind(a_symbol_kind kind) {
  return kind == sk_class_or_struct_tag || kind == sk_union_tag || kind == sk_enum_tag;
}

// A variable whose IL entry has linkage: declared extern, or declared outside every block.
a_boolean variable_has_linkage(const a_symbol *symbol) {
  a_variable_ptr v = symbol->kind_data.variable;
  return v != nullptr && (v->storage_class == sc_extern || !v->block_local);
}

// The type that a typedef symbol names, one level down.
a_type_ptr named_type_of_typedef(const a_symbol *symbol) {
  a_type_ptr t = symbol->kind_data.type;
  if (t != nullptr && t->kind == tk_typeref && t->variant.typeref.type != nullptr)
    return t->variant.typeref.type;
  return t;
}

// Whether a typedef names a struct, union or enum whose tag has the typedef's own name.
a_boolean typedef_names_its_tag(const a_symbol *symbol) {
  a_type_ptr t = named_type_of_typedef(symbol);
  if (t == nullptr)
    return false;
  // An enumeration is an integer type with a flag, so it needs its own test beside the class
  // kinds.
  a_boolean tagged = t->kind == tk_class || t->kind == tk_struct || t->kind == tk_union ||
                     (t->kind == tk_integer && t->variant.integer.is_enum);
  return tagged && t->source_corresp.name != nullptr &&
         std::string(t->source_corresp.name) ==
             std::string(symbol->header->name, symbol->header->length);
}

// MISRA C:2012 rules 5.6 and 5.7: typedef names and tags are unique.
void check_misra_typedef_and_tag_names(a_symbol *symbol) {
  a_symbol_header *header = symbol->header;
  a_symbol_kind kind = symbol->kind;
  // Holds the kinds of earlier declarations only, because this declaration's bit is added at the
  // very end.
  unsigned long seen = header->misra_name_kinds;
  unsigned long other = header->misra_other_units;
  a_boolean is_typedef = kind == sk_type;
  // The other units' declaration came from the header file this one comes from.
  auto same_header = [&](const char *text) {
    const char *name = text != nullptr ? misra_header_name_of_position(&symbol->decl_position) : nullptr;
    return name != nullptr && std::strcmp(name, text) == 0;
  };
  if (is_typedef) {
    if (seen & kind_bit(sk_type))
      header->name_flags |= NF_MISRA_TYPEDEF_AGAIN;
    // A typedef that reached both units through one header file is a single declaration, so what
    // the other units recorded is dropped.
    if (same_header(header->misra_typedef_text))
      other = 0;
  }
  if (is_tag_kind(kind)) {
    if (same_header(header->misra_tag_text))
      other = 0;
    if (seen & tag_bits)
      header->name_flags |= NF_MISRA_TAG_AGAIN;
  }
  unsigned long declared = seen | other;
  const a_source_position *pos = report_position(symbol);
  if (declared != 0 && (is_typedef || (declared & kind_bit(sk_type)))) {
    a_boolean tag_pair = is_typedef && typedef_names_its_tag(symbol);
    // With nothing from other units, typedef struct S { int a; } S; finds only the tag's bit: it
    // is a tag pair, and all three terms are false. A typedef int S; after struct S makes the
    // first term true and is reported.
    a_boolean report = (is_typedef && !tag_pair) || (is_typedef && (declared & kind_bit(sk_type))) ||
                       (declared & ~tag_bits) != 0;
    // A tag pair that passed is still reported if the tag was declared more than once and the next
    // symbol is a tag.
    if (!report && (declared & ~tag_bits) == 0) {
      a_symbol *next = symbol->next;
      report = next != nullptr && is_tag_kind(next->kind) &&
               (header->name_flags & NF_MISRA_TAG_AGAIN);
    }
    if (report)
      report_misra2012_rule_at_pos(5, 6, pos);
  }
  if (declared & tag_bits) {
    // A typedef may share the name of the tag it names as long as that tag was declared once; then
    // only a tag in another unit is reported.
    if (is_typedef && typedef_names_its_tag(symbol) &&
        !(header->name_flags & NF_MISRA_TAG_AGAIN)) {
      if (other & OU_TAG)
        report_misra2012_rule_at_pos(5, 7, pos);
      header->unit_flags |= UF_TYPEDEF_NAMES_TAG;
    } else {
      report_misra2012_rule_at_pos(5, 7, pos);
    }
  } else if (declared != 0 && is_tag_kind(kind)) {
    // The name is new as a tag but already stands for something else.
    report_misra2012_rule_at_pos(5, 7, pos);
  }
  header->misra_name_kinds |= kind_bit(kind);
}

} // namespace

void reset_misra_identifier_table(void) { misra_identifiers.clear(); }

// Marks the name as an external routine before any declaration, so that a later routine
// declaration counts as the same entity rather than a reuse.
void note_misra_implicit_routine(a_symbol *symbol) {
  if ((!misra2004_checking && !misra2012_checking) || symbol == nullptr || symbol->header == nullptr)
    return;
  symbol->header->misra_linkage_kinds |= kind_bit(sk_routine);
  symbol->header->name_flags |= NF_MISRA_WITH_LINKAGE | NF_MISRA_EXTERNAL;
}

a_boolean misra_identifier_exists(const char *significant_text) {
  // Keys are ordered by text first: the first key not below {text, 0, lowest scope} holds
  // the text when any key does.
  a_misra_identifier_key probe{significant_text, 0, LONG_MIN};
  auto found = misra_identifiers.lower_bound(probe);
  // The search may land on the next greater text, hence the comparison. The argument is not
  // shortened here, so the caller must pass the significant characters only.
  return found != misra_identifiers.end() && found->first.text == significant_text;
}

// Returns true only for a static declaration at file scope. Names the check skips give false.
a_boolean check_misra_linkage_identifier(a_symbol *symbol, a_symbol *next,
                                         a_storage_class code) {
  if ((!misra2004_checking && !misra2012_checking) || symbol == nullptr ||
      symbol->header == nullptr || symbol->kind == sk_keyword || symbol->kind == sk_macro)
    return false;
  a_symbol_header *header = symbol->header;
  a_symbol_kind kind = symbol->kind;
  unsigned long seen = header->misra_linkage_kinds;
  unsigned long other = header->misra_other_units;
  a_byte nf = header->name_flags;
  a_boolean file_scope = symbol->scope_number == 0;
  a_boolean has_linkage = kind == sk_routine || code == sc_extern || code == sc_static ||
                          code == sc_unspecified;
  a_boolean external = code == sc_extern || (code == sc_unspecified && file_scope);
  a_boolean internal = code == sc_static && file_scope;
  const a_source_position *pos = report_position(symbol);
  if (seen == 0) {
    // The first declaration of the name in this unit: compared with other units only.
    if (other != 0 && misra2012_checking) {
      // An external name agrees only if the other units hold exactly the external bit: 0x80
      // agrees, but 0x88 also has a typedef and is reported. A name that is not external agrees
      // when that bit is absent.
      a_boolean agrees = (external && other == OU_EXTERNAL) || (!external && !(other & OU_EXTERNAL));
      if (!agrees)
        report_misra2012_rule_at_pos(5, 8, pos);
      if (kind != sk_routine && ((other & OU_INTERNAL) || internal))
        report_misra2012_rule_at_pos(5, 9, pos);
    }
  } else {
    // Set when this declares again something already known; all reuse reports below except the
    // hiding one depend on it.
    a_boolean same_entity = false;
    a_name_space_class name_class = name_space_class_of(symbol);
    if (symbol->scope_number > 0) {
      a_boolean hidden_reported = false;
      // The walk goes on after a hiding report, since a symbol further along may still prove to be
      // the same entity; the flag keeps it to one report.
      for (a_symbol *p = next; p != nullptr; p = p->next) {
        if (kind == sk_routine && p->kind == sk_routine) {
          same_entity = true;
          break;
        }
        if (kind == sk_variable && code == sc_extern && p->kind == sk_variable &&
            variable_has_linkage(p)) {
          same_entity = true;
          break;
        }
        a_boolean counted = kind == sk_routine || kind == sk_variable ||
                            name_class == nsc_tag || name_class == nsc_ordinary;
        if (counted && !hidden_reported && name_space_class_of(p) == name_class) {
          report_misra2004_rule_at_pos(5, 2, pos);
          hidden_reported = true;
        }
      }
    }
    if (kind == sk_routine && (seen & kind_bit(sk_routine)))
      same_entity = true;
    if (misra2004_checking && kind == sk_variable && has_linkage &&
        (seen & kind_bit(sk_variable)) && (nf & NF_MISRA_WITH_LINKAGE))
      same_entity = true;
    // Both standards set the same flag, so with both enabled a match under either one silences the
    // reports of both.
    if (misra2012_checking && kind == sk_variable && (external || internal) &&
        (seen & kind_bit(sk_variable)) && (nf & (NF_MISRA_EXTERNAL | NF_MISRA_INTERNAL)))
      same_entity = true;
    if (!same_entity && misra2012_checking) {
      // One side with linkage is enough. Under MISRA C:2012 alone, int n; at file scope followed
      // by a local variable n is reported, although the local one has no linkage.
      if ((nf & NF_MISRA_EXTERNAL) || (other & OU_EXTERNAL) || external)
        report_misra2012_rule_at_pos(5, 8, pos);
      if ((nf & NF_MISRA_INTERNAL) || (other & OU_INTERNAL) || internal)
        report_misra2012_rule_at_pos(5, 9, pos);
    }
    if (!same_entity && misra2004_checking) {
      if ((seen & kind_bit(sk_type)) || kind == sk_type)
        report_misra2004_rule_at_pos(5, 3, pos);
      if ((seen & tag_bits) || is_tag_kind(kind))
        report_misra2004_rule_at_pos(5, 4, pos);
      if ((nf & NF_MISRA_WITH_LINKAGE) || has_linkage)
        report_misra2004_rule_at_pos(5, 5, pos);
      // Collects the kinds that belong to other name spaces. Fields are left out for labels and
      // tags, and a member keeps the empty set, so it is never reported here.
      unsigned long other_spaces = 0;
      if (name_class == nsc_label)
        other_spaces = ~(kind_bit(sk_field) | kind_bit(sk_label));
      else if (name_class == nsc_tag)
        other_spaces = ~(tag_bits | kind_bit(sk_field));
      else if (name_class == nsc_ordinary)
        other_spaces = tag_bits | kind_bit(sk_label);
      if (seen & other_spaces)
        report_misra2004_rule_at_pos(5, 6, pos);
    }
  }
  // The flags are stored even after a report, so later declarations are compared with this one as
  // well.
  if (has_linkage)
    header->name_flags |= NF_MISRA_WITH_LINKAGE;
  if (external)
    header->name_flags |= NF_MISRA_EXTERNAL;
  else if (internal)
    header->name_flags |= NF_MISRA_INTERNAL;
  else
    header->name_flags |= NF_MISRA_NO_LINKAGE;
  header->misra_linkage_kinds |= kind_bit(kind);
  return internal;
}

void check_misra_scope_identifier(a_symbol *symbol, int depth, a_storage_class code,
                                  a_boolean record, a_boolean hide, a_boolean macro,
                                  a_boolean reserved) {
  // An empty name has nothing to compare.
  if (!misra2012_checking || symbol == nullptr || symbol->header == nullptr ||
      symbol->header->length == 0)
    return;
  if (record)
    record_misra_identifier(symbol, code, depth == 0);
  a_name_space_class name_class = name_space_class_of(symbol);
  if (hide && depth > 0 && name_class != nsc_label && name_class != nsc_member) {
    std::string text = significant_text(symbol);
    // Goes outwards from the nearest enclosing scope and stops at the first one holding the name,
    // so a declaration gets at most one rule 5.3 report. Starting at depth - 1 skips the entry
    // just recorded for its own scope.
    for (int i = depth - 1; i >= 0; --i) {
      auto found = misra_identifiers.find({text, name_class, scope_entry(i)->number});
      if (found == misra_identifiers.end())
        continue;
      // Inside a block, extern int n; under a file-scope int n; names the same object and passes,
      // while a plain int n; hides it and is reported.
      if (!(found->second && code == sc_extern))
        report_misra2012_rule_at_pos(5, 3, report_position(symbol));
      break;
    }
  }
  if (macro && is_misra_macro_name(symbol->header->name))
    report_misra2012_rule_at_pos(5, 5, report_position(symbol));
  if (symbol->kind == sk_keyword || symbol->kind == sk_macro)
    return;
  if (reserved)
    check_reserved_identifier(symbol->header->name, report_position(symbol));
  // Runs whatever the four flags say, because it also records the kind for later declarations.
  check_misra_typedef_and_tag_names(symbol);
}
