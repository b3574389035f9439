// The C-text generator's frame: the output name and file, the order of a translation unit,
// the column count with line wrapping, line directives that keep output lines at their
// source lines, and the names entities get in the text.
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "c_gen.h"
#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "il_scopes.h"
#include "mem.h"
#include "platform/AtomicOutputFile.h"
#include "srcpos.h"
#include "types.h"

// Text is built up in one memory buffer through a few primitives that track the output column and
// the source line the output stands for. When a line grows too long or the source position jumps,
// a line directive puts the numbering right again. generate_c_text resets this shared state, has
// the whole unit written and stores the buffer at the end. Type formatting calls back into the
// same primitives through the hooks in the control block. Information mode uses the same buffer
// without line directives, so it cannot overlap with writing a unit.
an_output_control_block c_gen_ocb;
an_il_scope_ptr c_gen_current_scope;
a_routine_ptr c_gen_current_routine;
a_boolean c_gen_information_mode;
std::string c_gen_name_prefix;

namespace {

const unsigned column_limit = 300;

// The text is collected in memory and written at the end under a temporary name, so a run
// that stops half way leaves no half-written file.
std::string output_text;
// curr_source_file and curr_line say which source line the current output line stands for, and
// hold only while line_known is true. last_line and last_source_file keep the latest position as a
// fallback for when it is not.
a_source_file_ptr curr_source_file;
unsigned long curr_line;
unsigned long column;
a_boolean line_known;
unsigned long last_line;
a_source_file_ptr last_source_file;
int no_wrap_count;

// The column grows by the byte count, so a newline must not come through here; line ends are added
// directly, with the column set back to 0.
void append(const char *text, size_t length) {
  output_text.append(text, length);
  column += length;
}

// The break comes before the text, so a token is never split. At column 290 a text of 10 still
// fits and one of 11 moves to the next line; a single text longer than the limit simply overruns
// it.
void wrap_check(size_t length) {
  if (no_wrap_count == 0 && column + length > column_limit)
    break_output_line();
}

void write_escaped_name(const char *name, a_boolean escape) {
  // Reading the bytes as unsigned keeps those above 0x7F positive, so 0xE9 comes out as the three
  // octal digits \351.
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != '\0'; ++p) {
    char text[8];
    if (escape && (*p == '"' || *p == '\\'))
      std::snprintf(text, sizeof text, "\\%c", *p);
    else if (*p < 0x20 || *p >= 0x7F)
      std::snprintf(text, sizeof text, "\\%03o", *p);
    else
      std::snprintf(text, sizeof text, "%c", *p);
    write_raw_text(text);
  }
}

void write_line_directive(unsigned long line, a_source_file_ptr file) {
  // The open line has to end before curr_line is set, because end_output_line advances that
  // counter.
  if (column != 0)
    end_output_line();
  if (c_gen_information_mode)
    return;
  curr_line = line;
  line_known = true;
  char text[48];
  std::snprintf(text, sizeof text, old_line_commands ? "# %lu" : "#line %lu", line);
  write_raw_text(text);
  if (file != curr_source_file && file != nullptr) {
    curr_source_file = file;
    write_raw_text(" \"");
    write_escaped_name(file->file_name != nullptr ? file->file_name : "", !old_line_commands);
    write_raw_text("\"");
  }
  // The newline is added directly, since the number in the directive applies to the line after it;
  // end_output_line would count one line too many.
  output_text += '\n';
  column = 0;
}

// ---------------------------------------------------------------------------------------
// Names.

std::unordered_map<const void *, std::string> hoisted_names;

// The pointer carries no type of its own, so the kind must match the entity exactly; a wrong kind
// would read the wrong structure.
const a_source_correspondence *correspondence(void *entity, an_il_entry_kind kind) {
  switch (kind) {
  case iek_constant: return &static_cast<a_constant_ptr>(entity)->source_corresp;
  case iek_type: return &static_cast<a_type_ptr>(entity)->source_corresp;
  case iek_variable: return &static_cast<a_variable_ptr>(entity)->source_corresp;
  case iek_field: return &static_cast<a_field_ptr>(entity)->source_corresp;
  case iek_routine: return &static_cast<a_routine_ptr>(entity)->source_corresp;
  case iek_label: return &static_cast<a_label_ptr>(entity)->source_corresp;
  default: internal_error("gen_name_reference: bad entry kind");
  }
}

} // namespace

// The number is tied to the entity, so each use of a temporary gives the same name. With
// fixed_auto_variable_name set, all temporaries share one spelling.
void write_temp_name(const void *entity) {
  char text[32];
  if (fixed_auto_variable_name)
    std::snprintf(text, sizeof text, "__T0000000");
  else
    std::snprintf(text, sizeof text, "__T%lu", unique_number_for_entity(const_cast<void *>(entity)));
  write_text(text);
}

namespace {

// Tagged types need their keyword in C, as in "struct s", so they go through write_tag_reference.
// An enum is an integer type with is_enum set, which is why the kind alone does not decide.
void gen_name_reference(void *entity, an_il_entry_kind kind, an_output_control_block *) {
  if (kind == iek_type) {
    a_type_ptr type = static_cast<a_type_ptr>(entity);
    if (type->kind == tk_struct || type->kind == tk_union || type->kind == tk_class ||
        (type->kind == tk_integer && type->variant.integer.is_enum)) {
      write_tag_reference(type);
      return;
    }
  }
  write_entity_name(entity, kind);
}

void gen_output_text(const char *text, an_output_control_block *) {
  write_text(text);
}

void gen_output_literal_text(const char *text, an_output_control_block *) {
  write_raw_text(text);
}

void gen_param_list(a_type_ptr routine_type, an_output_control_block *) {
  write_param_list(routine_type, nullptr);
}

// The hook's flag and the second argument of dump_expr have opposite senses.
void gen_expression(an_expr_node_ptr expr, a_boolean bare, an_output_control_block *) {
  dump_expr(expr, !bare);
}

void gen_temp_name(a_constant_ptr string, an_output_control_block *) {
  write_temp_name(string);
}

// File-scope entities must not look like members or locals, because write_entity_name would then
// give them a different form of name.
void check_membership_info(const a_source_correspondence *sc) {
  if (sc->is_class_member || sc->parent != nullptr || sc->is_local)
    internal_error("check_membership_info: bad membership info");
}

// Writes the entries up to and including the limit and moves the caller's pointer on, so none is
// written twice. It stops at the first later entry and so relies on the list being in source
// order; a null limit writes all that remain.
void write_file_asm_entries_before(an_asm_entry_ptr *next, const a_source_position *limit) {
  while (*next != nullptr &&
         (limit == nullptr || compare_source_positions(&(*next)->position, limit) <= 0)) {
    write_asm_entry(*next);
    *next = (*next)->next;
  }
}

void write_unit() {
  a_source_file_ptr primary = primary_source_file();
  if (debug_info) {
    // One directive per file of the include tree, in pre-order.
    std::vector<a_source_file_ptr> stack;
    for (a_source_file_ptr f = source_file_list; f != nullptr; f = f->next) {
      stack.clear();
      stack.push_back(f);
      while (!stack.empty()) {
        a_source_file_ptr file = stack.back();
        stack.pop_back();
        write_line_directive(1, file);
        std::vector<a_source_file_ptr> children;
        for (a_source_file_ptr c = file->first_child_file; c != nullptr; c = c->next)
          children.push_back(c);
        // The children are pushed in reverse so that the first one is popped first, giving the
        // order in which the list holds them.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
          stack.push_back(*it);
      }
    }
  }
  if (primary != nullptr) {
    unsigned long first = primary->first_line_number != 0 ? primary->first_line_number : 1;
    write_line_directive(first, primary);
    // Gives break_output_line a position to fall back on before any declaration has set one.
    last_line = first;
    last_source_file = primary;
  }
  write_register_group_pragmas();
  an_il_scope_ptr file_scope = il_header.file_scope;
  c_gen_current_scope = file_scope;
  dump_scope_pragmas(file_scope, false);
  for (a_constant_ptr c = file_scope->constants; c != nullptr; c = c->next)
    check_membership_info(&c->source_corresp);
  dump_scope_types(file_scope);
  // Routines are declared ahead of the variables, whose initialisers may take a routine's address.
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next) {
    check_membership_info(&r->source_corresp);
    dump_routine(r, false);
  }
  an_asm_entry_ptr next_asm = file_scope->asm_entries;
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next) {
    check_membership_info(&v->source_corresp);
    write_file_asm_entries_before(&next_asm, &v->source_corresp.decl_position);
    dump_variable_decl(v, true, false);
  }
  write_file_asm_entries_before(&next_asm, nullptr);
  // The initialisers wait until every file-scope variable has been through the declaring pass, so
  // two variables can point at each other. Routine bodies come last for the same reason.
  for (a_variable_ptr v = file_scope->variables; v != nullptr; v = v->next)
    dump_variable_decl(v, false, true);
  for (a_routine_ptr r = file_scope->routines; r != nullptr; r = r->next)
    dump_routine(r, true);
  dump_scope_pragmas(file_scope, true);
  if (column != 0)
    end_output_line();
}

} // namespace

// ---------------------------------------------------------------------------------------
// Primitives.

void write_text(const char *text) {
  size_t length = std::strlen(text);
  wrap_check(length);
  append(text, length);
}

// Never wraps. Line directives depend on this: a wrap inside one would start another directive in
// the middle of it.
void write_raw_text(const char *text) {
  append(text, std::strlen(text));
}

void write_char(char c) {
  if (no_wrap_count == 0 && column > column_limit - 1)
    break_output_line();
  append(&c, 1);
}

void write_unsigned_number(unsigned long long n) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu", n);
  write_text(text);
}

void end_output_line() {
  output_text += '\n';
  column = 0;
  // Keeps step with the way a compiler counts lines after a directive.
  if (line_known)
    ++curr_line;
}

void end_output_line_if_needed() {
  if (column != 0)
    end_output_line();
}

void break_output_line() {
  if (c_gen_information_mode) {
    end_output_line_if_needed();
    return;
  }
  if (line_known)
    write_line_directive(curr_line, curr_source_file);
  else
    write_line_directive(last_line, last_source_file);
}

// Begin and end nest by counting and must be paired, or wrapping stays off for the rest of the
// text.
void begin_no_wrap() {
  ++no_wrap_count;
}

void end_no_wrap() {
  --no_wrap_count;
}

void position_output_at(const a_source_position *position) {
  current_diag_position = *position;
  if (c_gen_information_mode) {
    if (column != 0)
      write_raw_text(" ");
    return;
  }
  // A sequence number of 0 means the entity has no source position, so the output stays on the
  // current line with only a blank as separator.
  if (position->seq == 0) {
    if (!line_known)
      break_output_line();
    else if (column != 0)
      write_raw_text(" ");
    return;
  }
  unsigned long line = 0;
  a_boolean flag = false;
  a_source_file_ptr file = seq_to_source_file_and_line(position->seq, &line, &flag, 0);
  if (file == nullptr)
    internal_error("position_output_at: source file not found");
  if (flag && line == 0)
    line = 1;
  if (file != curr_source_file || !line_known || line < curr_line || line > curr_line + 5) {
    write_line_directive(line, file);
  } else if (line == curr_line) {
    if (column != 0)
      write_raw_text(" ");
  } else {
    // The loop ends only because line_known is true in this branch; end_output_line would not
    // advance curr_line otherwise.
    while (curr_line < line)
      end_output_line();
  }
  last_line = line;
  last_source_file = curr_source_file;
}

// Ends the line first, then drops the position. With no current file, the next positioned entity
// gets a full directive with the file name.
void forget_output_position() {
  if (column != 0)
    end_output_line();
  line_known = false;
  curr_line = 0;
  curr_source_file = nullptr;
  current_diag_position = null_source_position;
}

void write_directive_line(const char *text, const char *extra_text) {
  if (column != 0)
    end_output_line();
  // A directive ends at its newline, so it must stand on one line however long it is.
  begin_no_wrap();
  write_raw_text(text);
  if (extra_text != nullptr)
    write_raw_text(extra_text);
  end_no_wrap();
  end_output_line();
}

// Newlines go through end_output_line to keep the line count right, and carriage returns are
// dropped. There is no wrapping, so the given line structure stays as it is.
void write_multiline_text(const char *text) {
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      end_output_line();
    } else if (*p != '\r') {
      append(p, 1);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Names.

a_boolean is_c_keyword(const char *name) {
  static const char *const words[] = {
      "auto",    "asm",      "break",    "case",   "char",     "const",  "continue",
      "default", "do",       "double",   "else",   "enum",     "extern", "float",
      "for",     "goto",     "if",       "inline", "int",      "long",   "register",
      "restrict", "return",  "short",    "signed", "sizeof",   "static", "struct",
      "switch",  "typedef",  "union",    "unsigned", "void",   "volatile", "while"};
  for (const char *word : words)
    if (std::strcmp(word, name) == 0)
      return true;
  return false;
}

void write_entity_name(void *entity, an_il_entry_kind kind) {
  const a_source_correspondence *sc = correspondence(entity, kind);
  auto hoisted = hoisted_names.find(entity);
  // A hoisted name wins over all other rules, since the type and its enum constants were declared
  // under it at file level.
  if (hoisted != hoisted_names.end()) {
    write_text(hoisted->second.c_str());
    return;
  }
  a_name_linkage_kind linkage = static_cast<a_name_linkage_kind>(sc->name_linkage);
  const char *name = sc->name;
  if (name == nullptr || name[0] == '\0' ||
      (sc->generated_name_on_copy &&
       (linkage == nlk_internal || (linkage == nlk_none && !sc->is_local && !sc->is_class_member))) ||
      (sc->generated_name && !sc->is_class_member)) {
    if (c_gen_information_mode) {
      write_text(c_gen_name_prefix.c_str());
      write_text("$");
    }
    write_temp_name(entity);
    return;
  }
  if (c_gen_information_mode) {
    // Checks prefix and name together, so a line break cannot fall between the two pieces.
    wrap_check(c_gen_name_prefix.size() + std::strlen(name));
    write_text(c_gen_name_prefix.c_str());
    write_text(name);
    return;
  }
  // The C declarations leave the linkage of file-scope variables and routines unset: they
  // are named as entities with linkage.
  if (linkage == nlk_none && (kind == iek_variable || kind == iek_routine) && !sc->is_local &&
      !sc->is_class_member)
    linkage = nlk_c;
  if (linkage == nlk_internal || linkage == nlk_c) {
    if (sc->keyword_as_identifier) {
      write_text("__identifier(");
      write_text(name);
      write_text(")");
    } else if (is_c_keyword(name)) {
      // An ordinary C name that is a keyword gets a prefix: "register" becomes "__xregister". The
      // 3 is the length of that prefix.
      wrap_check(std::strlen(name) + 3);
      write_text("__x");
      write_text(name);
    } else {
      write_text(name);
    }
    return;
  }
  if (!sc->is_class_member && sc->is_local) {
    // Block-scope entities and labels get names unique in the file.
    char text[48];
    // The name comes from the place of declaration, so each reference yields the same text: i
    // declared at sequence number 12, column 7 is "__12_7_i".
    std::snprintf(text, sizeof text, "__%u_%u_", sc->decl_position.seq,
                  static_cast<unsigned>(sc->decl_position.column));
    wrap_check(std::strlen(name) + std::strlen(text));
    write_text(text);
    write_text(name);
    return;
  }
  if (sc->keyword_as_identifier) {
    write_text("__identifier(");
    write_text(name);
    write_text(")");
  } else {
    write_text(name);
  }
}

// The file-level name of a type declared in a block: name "__" routine "__L" scope number.
void hoist_local_type_name(a_type_ptr type, a_routine_ptr routine, unsigned long scope_number) {
  // The first call for a type fixes its name; later calls change nothing, so references already
  // written stay valid.
  if (hoisted_names.count(type) != 0)
    return;
  auto hoist = [&](const void *entity, const char *name) {
    if (name == nullptr || name[0] == '\0')
      return;
    // Type T in routine f with scope number 3 becomes "T__f__L3", or "T__L3" without a routine.
    // Unnamed entities are skipped and keep their temporary name.
    std::string text = name;
    if (routine != nullptr && routine->source_corresp.name != nullptr)
      text += std::string("__") + routine->source_corresp.name;
    text += "__L" + std::to_string(scope_number);
    hoisted_names[entity] = text;
  };
  hoist(type, type->source_corresp.name);
  // The constants of an enum move to file level together with it, so they could clash there just
  // as the tag could.
  if (type->kind == tk_integer && type->variant.integer.is_enum)
    for (a_constant_ptr c = type->variant.integer.enum_constants; c != nullptr; c = c->next)
      hoist(c, c->source_corresp.name);
}

// Passing tk_integer is right only for enums, since the caller is trusted to have checked is_enum.
// tk_class has no C keyword and ends in an internal error.
const char *tag_kind(a_type_kind kind) {
  switch (kind) {
  case tk_integer: return "enum";
  case tk_struct: return "struct";
  case tk_union: return "union";
  default: internal_error("tag_kind: bad type kind");
  }
}

// ---------------------------------------------------------------------------------------
// Entry.

void init_c_gen_output_control() {
  clear_output_control_block(&c_gen_ocb);
  c_gen_ocb.output_text = gen_output_text;
  c_gen_ocb.output_literal_text = gen_output_literal_text;
  c_gen_ocb.form_name_hook = gen_name_reference;
  c_gen_ocb.output_temp_name_hook = gen_temp_name;
  c_gen_ocb.form_param_list_hook = gen_param_list;
  c_gen_ocb.form_expression_hook = gen_expression;
  c_gen_ocb.compilable_output = 1;
  c_gen_ocb.expand_marked_typedefs = 1;
  c_gen_ocb.c_generating_mode = 1;
  c_gen_ocb.old_c_output = language_mode == lm_kr_c;
  c_gen_ocb.bool_as_c99 = target_family == tf_n22d || c99;
}

// Leaves the control block, the information mode flag and the name prefix alone; the callers set
// those themselves.
void reset_c_generator_state() {
  output_text.clear();
  curr_source_file = nullptr;
  curr_line = 0;
  column = 0;
  line_known = false;
  last_line = 0;
  last_source_file = nullptr;
  no_wrap_count = 0;
  hoisted_names.clear();
  c_gen_current_scope = nullptr;
  c_gen_current_routine = nullptr;
  reset_pragma_state();
}

void write_c_text_file(const char *name) {
  write_unit();
  if (name == nullptr) {
    // The flush is part of the check, because a short write may show up only when the buffered
    // data goes out.
    if (std::fwrite(output_text.data(), 1, output_text.size(), stdout) != output_text.size() ||
        std::fflush(stdout) != 0)
      catastrophic_error_with_message_text(189, 1511);
    return;
  }
  platform::AtomicOutputFile out;
  if (!out.open(name))
    catastrophic_error_no_pos_with_str(569, name);
  if (!out.write(output_text) || !out.commit())
    catastrophic_error_with_message_text(189, 1511);
  remove_side_output_on_failure(name);
}

void begin_c_gen_information_mode() {
  init_c_gen_output_control();
  reset_c_generator_state();
  // Set after the reset, and from here until finish_c_gen_information_mode the buffer belongs to
  // the information text.
  c_gen_information_mode = true;
  c_gen_name_prefix.clear();
  line_known = true;
}

void set_c_gen_name_prefix(unsigned part) {
  // Part 0 has no prefix, and part 2 gives "$g2" before each name.
  c_gen_name_prefix = part == 0 ? std::string() : "$g" + std::to_string(part);
}

void finish_c_gen_information_mode(const char *name) {
  c_gen_information_mode = false;
  c_gen_name_prefix.clear();
  end_output_line_if_needed();
  std::string text;
  // The text is moved out first, because the reset clears the shared buffer.
  text.swap(output_text);
  reset_c_generator_state();
  platform::AtomicOutputFile out;
  if (!out.open(name))
    catastrophic_error_at_pos_with_str(920, &null_source_position, name);
  if (!out.write(text) || !out.commit())
    catastrophic_error_with_str(189, name);
  remove_side_output_on_failure(name);
}

void generate_c_text() {
  init_c_gen_output_control();
  const char *name = nullptr;
  char *made = nullptr;
  // With no primary file name, or with "-", the name stays null and the text goes to standard
  // output. Otherwise an explicit output name wins over the source name with its suffix replaced.
  if (primary_source_file_name != nullptr && std::strcmp(primary_source_file_name, "-") != 0) {
    if (gen_c_file_name != nullptr) {
      name = gen_c_file_name;
    } else {
      made = replace_file_suffix(primary_source_file_name, ".int.c");
      name = made;
    }
    // Checked before any text is generated, so a bad name stops the run early.
    if (!is_valid_output_file_name(name))
      catastrophic_error_no_pos_with_str(568, name);
  }
  reset_c_generator_state();
  write_c_text_file(name);
  output_text.clear();
  // clear alone keeps the capacity, so this asks for the memory of the whole unit's text to be
  // given back.
  output_text.shrink_to_fit();
  // The keys are entity addresses, which mean nothing once the unit is done.
  hoisted_names.clear();
  (void)made;
}
