// The MISRA-2012 cross-unit information file: the groups of the old file as it is read,
// the merge of its stub unions into the names' other-unit marks, and the writer.
#include "misra_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "c_gen.h"
#include "fe_options.h"
#include "ide_info.h"
#include "il_scopes.h"
#include "lexical.h"
#include "macro.h"
#include "srcpos.h"
#include "symbol_tbl.h"

// Carries facts about identifiers from one compilation to the next through a C header that is read
// back at the start and rewritten at the end. Between begin_misra_info_preinclude and
// end_misra_info_preinclude, the line sequence range of the old text is fixed and each "file" line
// opens a group; stub unions add marks to the symbol headers. Later code uses that range to tell
// old declarations from the unit's own. The writer first distributes the old declarations over the
// groups, then writes the groups in order, putting fresh text in place of the current unit's group
// or at the end when there is none.
a_boolean misra_info_being_read;

namespace {

// One "file" line of the old file and what was declared after it.
struct a_misra_info_group {
  // False for the current unit's old part, whose "file" line arrives with a null name; file_name
  // is then empty and the writer substitutes fresh text for the group.
  bool named;
  std::string file_name;
  a_seq_number first_seq;
  // Stays empty while the file is read; record_group_entities fills it just before writing. The
  // pointers refer to entries of the file scope and are not owned here.
  std::vector<std::pair<void *, an_il_entry_kind>> entities;
};

std::vector<a_misra_info_group> misra_info_groups;
std::vector<a_type_ptr> misra_info_stubs;
// Keyed by the name without its "$g<digits>" prefix.
std::unordered_map<std::string, a_type_ptr> misra_prefix_table;
std::string misra_guard_buffer;
// Both ends are inclusive. The range is only consulted once misra_info_read is set, because the
// last line is unknown until the pre-include ends.
a_seq_number misra_info_first_seq, misra_info_last_seq;
a_boolean misra_info_read;
struct a_misra_external_declaration {
  // Where the first declaration stood; later ones only set the flag and leave this unchanged.
  a_source_position position;
  bool more_than_once;
};
std::unordered_map<const void *, a_misra_external_declaration> misra_external_declarations;
int misra_info_saved_dollar;

// Other-unit marks of a name (misra_other_units).
enum { OUM_TYPEDEF = 0x08, OUM_TAG = 0x10, OUM_EXTERNAL = 0x80, OUM_FURTHER = 0x100, OUM_INTERNAL = 0x800 };
// Name-flag marks of the MISRA identifier checks.
enum {
  NFM_EXTERNAL = 0x08,
  NFM_INTERNAL = 0x10,
  NFM_NO_LINKAGE = 0x20,
  NFM_TAG_CONFLICT = 0x40,
  NFM_TYPEDEF_CONFLICT = 0x80
};

// Symbol kinds are handled as bit sets here, one bit per kind value, so a set can be tested
// against a header's recorded kinds with a single AND.
const unsigned long misra_tag_kinds =
    (1UL << sk_class_or_struct_tag) | (1UL << sk_union_tag) | (1UL << sk_enum_tag);

// False for every position until the old file has been read completely, so a compilation without
// one treats all declarations as its own.
a_boolean from_info_file(const a_source_position &position) {
  return misra_info_read && position.seq >= misra_info_first_seq &&
         position.seq <= misra_info_last_seq;
}

// The kind must match the entity's real type, since the pointer is cast unchecked. Callers pass
// types, variables and routines only, so the default case stands for routines.
const a_source_correspondence *info_correspondence(void *entity, an_il_entry_kind kind) {
  switch (kind) {
  case iek_type: return &static_cast<a_type_ptr>(entity)->source_corresp;
  case iek_variable: return &static_cast<a_variable_ptr>(entity)->source_corresp;
  default: return &static_cast<a_routine_ptr>(entity)->source_corresp;
  }
}

// The group whose lines hold a position: the last one that starts at or before it.
a_misra_info_group *group_of_position(const a_source_position &position) {
  a_misra_info_group *found = nullptr;
  for (a_misra_info_group &g : misra_info_groups)
    if (g.first_seq <= position.seq)
      found = &g;
  return found;
}

// "$g<digits>name" declares the other unit's "name".
void enter_prefixed_name(const char *name, a_type_ptr type) {
  if (name == nullptr || std::strncmp(name, "$g", 2) != 0)
    return;
  const char *rest = name + 2;
  while (*rest >= '0' && *rest <= '9')
    ++rest;
  // emplace keeps an existing entry, so when several units declared the same name the type entered
  // first stays.
  misra_prefix_table.emplace(rest, type);
}

void record_group_entity(void *entity, an_il_entry_kind kind) {
  const a_source_correspondence *sc = info_correspondence(entity, kind);
  if (!from_info_file(sc->decl_position))
    return;
  a_misra_info_group *group = group_of_position(sc->decl_position);
  if (group != nullptr)
    group->entities.push_back({entity, kind});
}

// The groups' declarations, by the lines that hold them (the last group's "file" line is
// read only once its declaration is complete, which may be after the file's end).
void record_group_entities() {
  an_il_scope_ptr file_scope = il_header.file_scope;
  if (file_scope == nullptr)
    return;
  for (a_type_ptr t = file_scope->types; t != nullptr; t = t->next)
    record_group_entity(t, iek_type);
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next)
    record_group_entity(v, iek_variable);
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
    record_group_entity(r, iek_routine);
}

a_source_position entity_position(const std::pair<void *, an_il_entry_kind> &e) {
  return info_correspondence(e.first, e.second)->decl_position;
}

// ---------------------------------------------------------------------------------------
// Writing.

// The text is collected by the C generator; its line ends come from end_output_line.
void info_line(const std::string &text) {
  write_raw_text(text.c_str());
  end_output_line();
}

std::string quoted(const char *text) {
  return " \"" + escaped_file_name(text, true) + "\"";
}

// Opens a part; write_part_end must close the #ifndef. The guard is the macro that
// begin_misra_info_preinclude defines for the unit being compiled, which is how a unit skips its
// own old part.
void write_file_pragma(const char *name) {
  info_line("#pragma __misra2012_info file" + quoted(name));
  info_line(std::string("#ifndef ") + misra_guard_name(name));
}

// When the guard is defined, the #else branch still supplies one declaration after the "file"
// line, so the group is not left without any.
void write_part_end() {
  info_line("#else");
  info_line("extern int $dummy;");
  info_line("#endif");
}

// Text slot 0 is shared by the type, external and internal lines, while the tag has slot 1, so a
// name that is both typedef and tag keeps two texts. MIF_EXTERNAL and MIF_DEF with text "a.h"
// give: external def "a.h".
void write_field_info_lines(a_field_ptr f) {
  if (f->misra_flags & MIF_TYPE)
    info_line(std::string("#pragma __misra2012_info type") +
              (f->misra_texts[0] != nullptr ? quoted(f->misra_texts[0]) : ""));
  if (f->misra_flags & MIF_TAG)
    info_line(std::string("#pragma __misra2012_info tag") +
              (f->misra_texts[1] != nullptr ? quoted(f->misra_texts[1]) : ""));
  if (f->misra_flags & MIF_EXTERNAL)
    info_line(std::string("#pragma __misra2012_info external") +
              ((f->misra_flags & MIF_PLUS) ? " +" : "") + ((f->misra_flags & MIF_DEF) ? " def" : "") +
              (f->misra_texts[0] != nullptr ? quoted(f->misra_texts[0]) : ""));
  if (f->misra_flags & MIF_INTERNAL)
    info_line(std::string("#pragma __misra2012_info internal") +
              (f->misra_texts[0] != nullptr ? quoted(f->misra_texts[0]) : ""));
}

// A stub read from the old file, written as it was.
void write_stub(a_type_ptr stub) {
  info_line("union {");
  a_boolean any = false;
  for (a_field_ptr f = stub->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    if (f->source_corresp.name == nullptr)
      continue;
    write_field_info_lines(f);
    info_line(std::string("  int ") + f->source_corresp.name + ";");
    any = true;
  }
  // A union without members is not valid standard C, so a placeholder keeps the stub parsable.
  if (!any)
    info_line("  int $dummy;");
  // No line end here: write_old_group ends the line after each entity, whatever its kind.
  write_raw_text("};");
}

void write_old_group(const a_misra_info_group &group) {
  write_file_pragma(group.file_name.c_str());
  std::vector<std::pair<void *, an_il_entry_kind>> entities = group.entities;
  // Restores the order of the old text, so that a declaration still follows the ones it depends
  // on. Stability keeps types ahead of variables and routines that share a position.
  std::stable_sort(entities.begin(), entities.end(), [](const auto &a, const auto &b) {
    a_source_position pa = entity_position(a), pb = entity_position(b);
    return compare_source_positions(&pa, &pb) < 0;
  });
  for (const auto &e : entities) {
    if (e.second == iek_type) {
      a_type_ptr type = static_cast<a_type_ptr>(e.first);
      // A stub needs its own writer, because its info lines must be repeated in front of the
      // fields they describe.
      if (std::find(misra_info_stubs.begin(), misra_info_stubs.end(), type) != misra_info_stubs.end())
        write_stub(type);
      else
        write_info_type_declaration(type);
    } else if (e.second == iek_variable) {
      write_info_variable_declaration(static_cast<a_variable_ptr>(e.first));
    } else {
      write_info_routine_declaration(static_cast<a_routine_ptr>(e.first));
    }
    end_output_line();
  }
  write_part_end();
}

// Searches the active symbols first, then the inactive and the unscoped ones, so a symbol whose
// scope has ended is still found. Null if no symbol has one of the kinds.
const a_symbol *first_symbol_of(const a_symbol_header *header, unsigned long kinds) {
  for (const a_symbol *list : {header->symbols, header->inactive_symbols, header->unscoped_symbols})
    for (const a_symbol *s = list; s != nullptr; s = s->next)
      if (kinds & (1UL << s->kind))
        return s;
  return nullptr;
}

// Null also when the symbol was declared in the primary file, so a non-null result means it came
// from an included file.
const char *header_name_of_first(const a_symbol_header *header, unsigned long kinds) {
  const a_symbol *s = first_symbol_of(header, kinds);
  return s != nullptr ? misra_header_name_of_position(&s->decl_position) : nullptr;
}

void write_identifier_info_lines(const a_symbol_header *h) {
  const unsigned long typedef_kind = 1UL << sk_type;
  const unsigned long object_kinds = (1UL << sk_variable) | (1UL << sk_routine);
  unsigned long kinds = (h->misra_name_kinds | h->misra_linkage_kinds) &
                        (typedef_kind | misra_tag_kinds | object_kinds);
  unsigned marks = h->name_flags;
  a_boolean has_typedef = (kinds & typedef_kind) != 0;
  a_boolean has_tag = (kinds & misra_tag_kinds) != 0;
  // True when the typedef and the tag belong together, as in "typedef struct S S;", and the name
  // has no other use or conflict. Only then may a name that is both keep header names.
  a_boolean single = (h->unit_flags & UF_TYPEDEF_NAMES_TAG) &&
                     (kinds & ~(typedef_kind | misra_tag_kinds)) == 0 &&
                     !(marks & (NFM_TAG_CONFLICT | NFM_TYPEDEF_CONFLICT));
  const char *typedef_file = nullptr;
  const char *tag_file = nullptr;
  if (has_typedef && (single || (kinds == typedef_kind && !(marks & NFM_TYPEDEF_CONFLICT))))
    typedef_file = header_name_of_first(h, typedef_kind);
  if (has_tag && (single || ((kinds & ~misra_tag_kinds) == 0 && !(marks & NFM_TAG_CONFLICT))))
    tag_file = header_name_of_first(h, misra_tag_kinds);
  if (has_typedef) {
    std::string line = "#pragma __misra2012_info type";
    // With both uses, the header names are written as a pair or not at all. If the typedef is in
    // a.h but the tag was first declared in the primary file, both lines appear without a file
    // name.
    if (has_tag && tag_file == nullptr)
      typedef_file = nullptr;
    else if (typedef_file != nullptr)
      line += quoted(typedef_file);
    info_line(line);
  }
  if (has_tag) {
    std::string line = "#pragma __misra2012_info tag";
    if (tag_file != nullptr && (!has_typedef || typedef_file != nullptr))
      line += quoted(tag_file);
    info_line(line);
  }
  if (marks & NFM_EXTERNAL) {
    std::string line = "#pragma __misra2012_info external";
    if (marks & NFM_NO_LINKAGE)
      line += " +";
    const a_symbol *s = first_symbol_of(h, object_kinds);
    if (s != nullptr) {
      // A definition: a variable without storage class, a routine with its body.
      a_boolean definition =
          s->kind == sk_variable
              ? s->kind_data.variable != nullptr && s->kind_data.variable->storage_class == sc_unspecified
              : s->kind_data.routine != nullptr && s->kind_data.routine->has_definition;
      if (definition)
        line += " def";
      // The lookup key is the entity pointer given to note_misra_external_declaration. An entity
      // with no recorded declaration gets no text at all, which differs from "*".
      auto found = misra_external_declarations.find(s->kind_data.ptr);
      if (found != misra_external_declarations.end()) {
        const char *name = misra_header_name_of_position(&found->second.position);
        // "*" also covers a single declaration located in the primary file, for which there is no
        // header name. One declaration in a.h gives "a.h".
        line += found->second.more_than_once || name == nullptr ? std::string(" \"*\"") : quoted(name);
      }
    }
    info_line(line);
  }
  if (marks & NFM_INTERNAL) {
    std::string line = "#pragma __misra2012_info internal";
    // Only an inline routine from an included file gets a header name, and only if the identifier
    // is not also used without linkage.
    if (!(marks & NFM_NO_LINKAGE)) {
      const a_symbol *s = first_symbol_of(h, 1UL << sk_routine);
      if (s != nullptr && s->kind_data.routine != nullptr && s->kind_data.routine->is_inline) {
        const char *name = misra_header_name_of_position(&s->decl_position);
        if (name != nullptr)
          line += quoted(name);
      }
    }
    info_line(line);
  }
}

// Selects variables for both the "$G" lines and the full declarations, so the two lists agree.
// Names starting with '#' or '$' are left out, as is whatever came from the old file, which its
// own group already carries.
a_boolean variable_goes_to_info(a_variable_ptr v) {
  const char *name = v->source_corresp.name;
  return v->storage_class != sc_static && name != nullptr && name[0] != '#' && name[0] != '$' &&
         !from_info_file(v->source_corresp.decl_position);
}

a_boolean routine_goes_to_info(a_routine_ptr r) {
  const char *name = r->source_corresp.name;
  return r->storage_class != sc_static && name != nullptr && name[0] != '$' &&
         !routine_omitted_from_info(r) && !from_info_file(r->source_corresp.decl_position);
}

// Writes the stub union first, then a plain int declaration under "$G" for each external name,
// then the real declarations. The number is the group's place in the file and is set as the name
// prefix for the real declarations only.
void write_current_unit_part(unsigned number) {
  write_file_pragma(primary_source_file_name);
  info_line("union {");
  a_boolean any = false;
  for (a_symbol_header *h = first_created_header; h != nullptr; h = h->next_created) {
    if (!(h->unit_flags & UF_DECLARED_NAME) || h->length == 0)
      continue;
    write_identifier_info_lines(h);
    info_line(std::string("  int ") + h->name + ";");
    any = true;
  }
  if (!any)
    info_line("  int $dummy;");
  info_line("};");
  an_il_scope_ptr file_scope = il_header.file_scope;
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next)
    if (variable_goes_to_info(v))
      info_line(std::string("extern int $G") + v->source_corresp.name + ";");
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
    if (routine_goes_to_info(r))
      info_line(std::string("extern int $G") + r->source_corresp.name + ";");
  set_c_gen_name_prefix(number);
  for (a_type_ptr t = file_scope->types; t != nullptr; t = t->next) {
    if (from_info_file(t->source_corresp.decl_position) || t->source_corresp.is_local)
      continue;
    write_info_type_declaration(t);
    end_output_line_if_needed();
  }
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next) {
    if (!variable_goes_to_info(v))
      continue;
    write_info_variable_declaration(v);
    end_output_line();
  }
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next) {
    if (!routine_goes_to_info(r))
      continue;
    write_info_routine_declaration(r);
    end_output_line();
  }
  // The prefix is shared generator state, so it is cleared before old groups that may follow are
  // written.
  set_c_gen_name_prefix(0);
  write_part_end();
}

} // namespace

const char *misra_guard_name(const char *file_name) {
  misra_guard_buffer.assign("$S");
  // Bytes are read as unsigned so that values from 0x80 up give two hex digits instead of a
  // sign-extended number. "src/a.c" becomes "$Ssrc$2fa$2ec"; a '$' in the name is itself encoded,
  // so different names cannot share a guard.
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(file_name); *p != 0; ++p) {
    if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_') {
      misra_guard_buffer += static_cast<char>(*p);
    } else {
      char text[8];
      std::snprintf(text, sizeof text, "$%02x", *p);
      misra_guard_buffer += text;
    }
  }
  return misra_guard_buffer.c_str();
}

// Null for a missing position, sequence number 0, an unresolvable line or the primary file.
// Callers use that null to decide whether a header can be named.
const char *misra_header_name_of_position(const a_source_position *position) {
  if (position == nullptr || position->seq == 0)
    return nullptr;
  unsigned long line = 0;
  a_source_file_ptr file = seq_to_source_file_and_line(position->seq, &line, nullptr, 1);
  if (file == nullptr || !(file->flags & SFF_OTHER_THAN_PRIMARY))
    return nullptr;
  return file->file_name;
}

// Must run before the first line of the old file is read: the range starts at the next line, and
// the guard has to be defined before its #ifndef is met.
void begin_misra_info_preinclude() {
  misra_info_being_read = true;
  misra_info_first_seq = last_line_seq + 1;
  if (curr_include != nullptr && curr_include->source_file != nullptr)
    curr_include->source_file->flags2 |= SFF2_MISRA_IGNORED;
  enter_predefined_macro("1", misra_guard_name(primary_source_file_name), false, false);
  // Names in the old file contain '$', which the current options may not allow in identifiers, so
  // the setting is saved and put back at the end.
  misra_info_saved_dollar = identifier_char_table[static_cast<unsigned char>('$')];
  set_dollar_identifier_char(true);
  declared_name_marking = false;
  suspend_ide_information(true);
}

void end_misra_info_preinclude() {
  misra_info_being_read = false;
  misra_info_read = true;
  // The range must be complete and misra_info_read set before the loops below, which depend on
  // from_info_file.
  misra_info_last_seq = last_line_seq;
  set_dollar_identifier_char(misra_info_saved_dollar != 0);
  declared_name_marking = true;
  suspend_ide_information(false);
  an_il_scope_ptr file_scope = il_header.file_scope;
  if (file_scope != nullptr) {
    for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next)
      if (from_info_file(v->source_corresp.decl_position))
        enter_prefixed_name(v->source_corresp.name, v->type);
    for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
      if (from_info_file(r->source_corresp.decl_position))
        enter_prefixed_name(r->source_corresp.name, r->type);
  }
  // What the file declared is no declaration of this unit.
  for (a_symbol_header *h = first_created_header; h != nullptr; h = h->next_created) {
    h->misra_linkage_kinds = h->misra_name_kinds = 0;
    h->name_flags &= ~NFM_NO_LINKAGE;
  }
}

void new_misra_info_group(const char *file_name, const a_source_position *position) {
  a_misra_info_group group;
  group.named = file_name != nullptr;
  if (file_name != nullptr)
    group.file_name = file_name;
  // Without a position, the last line read so far serves as the start.
  group.first_seq = position != nullptr ? position->seq : last_line_seq;
  misra_info_groups.push_back(group);
}

// Marks accumulate over all stubs, while a text from a later stub replaces an earlier one. Fields
// without a text leave the stored text alone.
void mark_misra_info_stub(a_type_ptr union_type) {
  misra_info_stubs.push_back(union_type);
  for (a_field_ptr f = union_type->variant.class_struct_union.field_list; f != nullptr; f = f->next) {
    const char *name = f->source_corresp.name;
    if (name == nullptr)
      continue;
    a_symbol_header *h = find_symbol_header(name, std::strlen(name), nullptr);
    if (h == nullptr)
      continue;
    unsigned long marks = 0;
    if (f->misra_flags & MIF_TYPE)
      marks |= OUM_TYPEDEF;
    if (f->misra_flags & MIF_TAG)
      marks |= OUM_TAG;
    if (f->misra_flags & MIF_EXTERNAL)
      marks |= OUM_EXTERNAL;
    if (f->misra_flags & MIF_PLUS)
      marks |= OUM_FURTHER;
    if (f->misra_flags & MIF_INTERNAL)
      marks |= OUM_INTERNAL;
    // A field with no info lines still shows that another unit declared the name, so it gets the
    // same mark as "+".
    if (marks == 0)
      marks = OUM_FURTHER;
    h->misra_other_units |= marks;
    if ((f->misra_flags & MIF_TYPE) && f->misra_texts[0] != nullptr)
      h->misra_typedef_text = f->misra_texts[0];
    if ((f->misra_flags & MIF_TAG) && f->misra_texts[1] != nullptr)
      h->misra_tag_text = f->misra_texts[1];
    if ((f->misra_flags & MIF_EXTERNAL) && f->misra_texts[0] != nullptr)
      h->misra_external_text = f->misra_texts[0];
    if ((f->misra_flags & MIF_INTERNAL) && f->misra_texts[0] != nullptr)
      h->misra_internal_text = f->misra_texts[0];
  }
}

void note_misra_external_declaration(const void *entity, const a_source_position *position) {
  // Declarations read from the old file are ignored, as they would otherwise count towards the
  // unit's own and turn a single declaration into "*".
  if (misra2012_info_file == nullptr || misra_info_being_read || entity == nullptr)
    return;
  auto inserted = misra_external_declarations.insert({entity, {*position, false}});
  // insert fails for an entity already present, which marks this as at least the second
  // declaration while keeping the first position.
  if (!inserted.second)
    inserted.first->second.more_than_once = true;
}

// Takes the plain name, without prefix, and returns null if no other unit declared it.
a_type_ptr misra_prefixed_type(const char *name) {
  auto found = misra_prefix_table.find(name);
  return found != misra_prefix_table.end() ? found->second : nullptr;
}

void write_misra2012_information() {
  record_group_entities();
  begin_c_gen_information_mode();
  unsigned number = 0;
  a_boolean own_written = false;
  for (const a_misra_info_group &group : misra_info_groups) {
    // Named groups count too, so the current unit keeps its number when rewritten in place: as the
    // second of three groups it gets 2. With three named groups and no old part of its own, it is
    // appended as 4.
    ++number;
    if (group.named) {
      write_old_group(group);
    } else if (!own_written) {
      write_current_unit_part(number);
      own_written = true;
    }
    info_line("");
  }
  if (!own_written)
    write_current_unit_part(number + 1);
  finish_c_gen_information_mode(misra2012_info_file);
}

// Also lifts the IDE suspension, in case the compilation stopped while the old file was still
// being read.
void reset_misra_info() {
  misra_info_being_read = misra_info_read = false;
  suspend_ide_information(false);
  misra_info_groups.clear();
  misra_info_stubs.clear();
  misra_prefix_table.clear();
  misra_external_declarations.clear();
  misra_info_first_seq = misra_info_last_seq = 0;
}
