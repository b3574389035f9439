// The macro table: #define and #undef, command-line macros, the macro listing, and the
// expansion of macro invocations with argument substitution, "#" and "##".
#include "macro.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <cctype>

#include "error.h"
#include "fe_options.h"
#include "host.h"
#include "lexical.h"
#include "misra.h"
#include "misra_identifiers.h"
#include "precompiled_header.h"
#include "srcpos.h"
#include "scope_stk.h"
#include "symbol_tbl.h"
#include "uploaddata/usage_record.h"

int expand_macros = 1;
int if_expression_mode;

namespace {

// Macro symbols in the order they were entered (the listing's order).
std::vector<a_symbol *> definition_order;
// The definitions, owned here: their symbols live in the memory regions, which are released
// in bulk at the end of the run; an #undef removes only the symbol. Never destroyed: the
// process ends without freeing them one by one.
std::vector<std::unique_ptr<a_macro_definition>> &installed_definitions =
    *new std::vector<std::unique_ptr<a_macro_definition>>;
std::deque<an_expansion_context> contexts;
// The depths at which each macro was expanded are the only depths where an enclosing
// expansion can block it: the definition keeps them (bits below this depth, a list beyond).
// They are never forgotten; a depth no expansion of the macro holds any more costs a look.
constexpr unsigned depth_bits = 64;
bool file_scope_started;
unsigned long counter_value;
int invocation_depth;
// MISRA-2012 rules 5.4 and 5.5: the macro and parameter names by their significant
// characters.
std::map<std::string, std::set<std::string>> misra_macro_names;
// Expansions carried out so far (tells whether an argument held a macro invocation).
unsigned long expansion_count;
// The definitions are filled again from a precompiled header's table of them; the expansion
// records are a cache.
const a_pch_rebuilt_variables definition_state = {
    PCH_REBUILT(definition_order), PCH_REBUILT(installed_definitions), PCH_REBUILT(contexts)};

a_macro_definition *definition_of(const a_symbol *sym) {
  return sym != nullptr ? static_cast<a_macro_definition *>(sym->kind_data.macro) : nullptr;
}

// The macro symbol of a name, special symbols included. A spelling never entered as a macro
// name in the run (the mark stays after #undef) is no macro: the symbol table is not asked,
// which spares it a header for each identifier of the source.
a_symbol *any_macro_symbol(a_pp_text name) {
  name = identifier_lookup_spelling(name);
  if (!name.was_macro_name())
    return nullptr;
  return lookup_macro_name(name.data(), name.size(), nullptr);
}

bool is_special_symbol(const a_macro_definition *m) {
  return m->special == sm_defined || m->special == sm_pragma_operator;
}

a_pp_token make_token(a_token_kind kind, a_pp_text text) {
  a_pp_token t;
  t.kind = kind;
  t.text = text;
  return t;
}

bool same_definition(const a_macro_definition *a, const a_macro_definition *b) {
  return (a->flags & (mdf_object_like | mdf_variadic)) ==
             (b->flags & (mdf_object_like | mdf_variadic)) &&
         a->has_list == b->has_list && a->items == b->items && a->params == b->params;
}

// Enters a macro symbol: without a scope while the predefined and command-line macros are
// entered, else in the file scope.
a_symbol *install_macro(a_macro_definition *m) {
  installed_definitions.emplace_back(m);
  m->before_file_scope = !file_scope_started;
  a_symbol_header *header = find_symbol_header(m->name.data(), m->name.size(), nullptr);
  a_pp_text(m->name).note_macro_name();
  a_symbol *sym = make_symbol(sk_macro, header, &m->pos);
  int depth = file_scope_started && scope_stk_top >= 0 ? 0 : -1;
  a_boolean quiet = true;
  add_symbol_to_scope_list(sym, depth, &quiet);
  link_symbol_into_symbol_table(sym, depth, quiet);
  sym->kind_data.macro = m;
  definition_order.push_back(sym);
  if (pch_recording && curr_include != nullptr)
    note_pch_macro_defined(m);
  return sym;
}

size_t significant_length() {
  return c99 ? 63 : 31;
}

std::string significant_part(const std::string &name) {
  return name.substr(0, std::min(name.size(), significant_length()));
}

bool is_reserved_macro_name(const std::string &name) {
  return (!name.empty() && name[0] == '_') || name == "defined";
}

bool names_a_keyword(const std::string &name) {
  a_symbol_header *header = find_symbol_header(name.data(), name.size(), nullptr);
  for (a_symbol *s = header->symbols; s != nullptr; s = s->next)
    if (s->kind == sk_keyword)
      return true;
  return false;
}

// The MISRA checks of a name being defined or undefined.
void check_misra_macro_name(const a_pp_token &name, bool defining, bool is_new) {
  if (!misra2012_checking)
    return;
  if (defining && names_a_keyword(name.text))
    report_misra2012_rule_at_pos(20, 4, &name.pos);
  if (is_reserved_macro_name(name.text) || is_reserved_library_name(name.text))
    report_misra2012_rule_at_pos(21, 1, &name.pos);
  if (!defining || !is_new)
    return;
  a_pp_text key = identifier_lookup_spelling(name.text);
  a_symbol_header *header = find_symbol_header(key.data(), key.size(), nullptr);
  if ((header->unit_flags & UF_DECLARED_NAME) ||
      misra_identifier_exists(significant_part(name.text).c_str()))
    report_misra2012_rule_at_pos(5, 5, &name.pos);
  std::set<std::string> &same = misra_macro_names[significant_part(name.text)];
  if (!same.empty() && same.count(name.text) == 0)
    report_misra2012_rule_at_pos(5, 4, &name.pos);
  same.insert(name.text);
}

} // namespace

bool is_misra_macro_name(const char *text) {
  auto found = misra_macro_names.find(significant_part(text));
  return found != misra_macro_names.end() && !found->second.empty();
}

namespace {

int special_name_kind(const std::string &name) {
  if (!misra2012_checking)
    return 0;
  return name == "false" ? mdf_named_false
         : name == "true" ? mdf_named_true
         : name == "NULL" ? mdf_named_null
                          : 0;
}

void remove_macro(a_symbol *sym) {
  if (pch_recording && curr_include != nullptr && definition_of(sym) != nullptr)
    note_pch_macro_removed(definition_of(sym)->name.c_str());
  mark_symbol_referenced(sym);
  remove_symbol(sym);
}

} // namespace

a_symbol *find_macro_symbol(const a_locator *locator) {
  if (locator == nullptr || locator->header == nullptr)
    return nullptr;
  a_symbol *sym = find_macro_symbol(locator->header);
  if (sym == nullptr || is_special_symbol(definition_of(sym)))
    return nullptr;
  return sym;
}

bool lookup_macro_by_text(const char *text, size_t length, a_symbol **symbol,
                          a_locator *locator) {
  *symbol = nullptr;
  if (length == 0 || (text[0] >= '0' && text[0] <= '9'))
    return false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!(std::isalnum(c) || c == '_' || (c == '$' && dollar) || c >= 0x80))
      return false;
  }
  a_locator local = empty_locator;
  a_locator *l = locator != nullptr ? locator : &local;
  *l = empty_locator;
  find_symbol_header(text, length, l);
  *symbol = find_macro_symbol(l);
  return true;
}

a_macro_definition *find_macro(a_pp_text name) {
  return definition_of(any_macro_symbol(name));
}

bool macro_is_defined(const char *name) {
  return macro_is_defined(a_pp_text(name));
}

bool macro_is_defined(a_pp_text name) {
  a_macro_definition *m = find_macro(name);
  return m != nullptr && !is_special_symbol(m);
}

// ---------------------------------------------------------------------------------------
// Definitions
// ---------------------------------------------------------------------------------------

namespace {

// The macro line of the browse file (when "macro" is among its kinds) and of the macro
// debug file: macro=L,func|obj,"NAME(params)","replacement" with quotes doubled.
void write_macro_definition_lines(const a_macro_definition *m) {
  FILE *browse = navigation_kinds & 0x1 ? navigation_output : nullptr;
  if ((browse == nullptr && macrodebug_output == nullptr) || m->pos.seq == 0)
    return;
  bool function_like = !(m->flags & mdf_object_like);
  std::string head = m->name;
  if (function_like) {
    head += '(';
    for (size_t i = 0; i < m->params.size(); ++i) {
      if (i != 0)
        head += ',';
      bool variadic = (m->flags & mdf_variadic) && i + 1 == m->params.size();
      if (!(variadic && m->params[i] == "__VA_ARGS__"))
        head += m->params[i];
      if (variadic)
        head += "...";
    }
    head += ')';
  }
  std::string body;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const a_macro_item &item = m->items[i];
    if (item.ws_before && !body.empty())
      body += ' ';
    auto param_name = [&]() -> std::string {
      return item.param >= 0 && static_cast<size_t>(item.param) < m->params.size()
                 ? m->params[item.param]
                 : std::string();
    };
    switch (item.kind) {
    case mik_text:
      for (char c : item.text) {
        body += c;
        if (c == '"')
          body += '"';
      }
      break;
    case mik_paste: body += "##"; break;
    case mik_unexpanded:
    case mik_expanded: body += param_name(); break;
    case mik_stringize: body += "#" + param_name(); break;
    case mik_charize: body += "#@" + param_name(); break;
    default: break;
    }
  }
  FILE *outs[] = {browse, macrodebug_output};
  for (FILE *out : outs)
    if (out != nullptr)
      std::fprintf(out, "macro=%lu,%s,\"%s\",\"%s\"\n", curr_user_line(),
                   function_like ? "func" : "obj", head.c_str(), body.c_str());
}

} // namespace

void scan_macro_definition(const std::vector<a_pp_token> &line, const char *command_line_text) {
  size_t i = 0;
  if (line.empty() || line[0].kind != tok_identifier) {
    if (command_line_text != nullptr)
      catastrophic_error_no_pos_with_str(992, command_line_text);
    error_at_pos(40, line.empty() ? &curr_token_pos : &line[0].pos);
    return;
  }
  const a_pp_token &name = line[0];
  if (variadic_macros && name.text == "__VA_ARGS__") {
    error_at_pos(969, &name.pos);
    return;
  }
  check_misra_macro_name(name, true, find_macro(name.text) == nullptr);
  std::unique_ptr<a_macro_definition> m(new a_macro_definition());
  // Parameter numbers by the stored spelling they are looked up by: a definition of many
  // parameters stays linear to scan.
  std::unordered_map<const char *, int> param_index;
  std::unordered_set<std::string> significant_params;
  auto is_param_name = [&param_index](a_pp_text text, int *index) {
    auto found = param_index.find(identifier_lookup_spelling(text).data());
    if (found == param_index.end())
      return false;
    *index = found->second;
    return true;
  };
  auto add_param = [&](a_pp_text text) {
    param_index.emplace(identifier_lookup_spelling(text).data(), static_cast<int>(m->params.size()));
    m->params.push_back(text);
  };
  m->name = identifier_lookup_spelling(name.text);
  m->pos = name.pos;
  m->flags |= special_name_kind(name.text);
  i = 1;
  if (i < line.size() && line[i].kind == tok_lparen && line[i].ws.empty()) {
    report_misra2004_rule_at_pos(19, 7, &name.pos);
    ++i;
    // At most one parameter per comma before the ")": the list is not copied as it grows.
    size_t most_params = 1;
    for (size_t j = i; j < line.size() && line[j].kind != tok_rparen; ++j)
      most_params += line[j].kind == tok_comma;
    m->params.reserve(most_params);
    param_index.reserve(most_params);
    bool expect_param = true;
    bool closed = false;
    while (i < line.size()) {
      const a_pp_token &t = line[i];
      if (t.kind == tok_rparen && (!expect_param || m->params.empty())) {
        closed = true;
        ++i;
        break;
      }
      if (expect_param) {
        if (t.kind == tok_ellipsis && variadic_macros) {
          add_param("__VA_ARGS__");
          m->flags |= mdf_variadic;
        } else if (t.kind == tok_identifier) {
          if (t.text == "__VA_ARGS__" && variadic_macros) {
            error_at_pos(969, &t.pos);
            return;
          }
          int dummy;
          if (is_param_name(t.text, &dummy)) {
            error_at_pos(49, &t.pos);
            return;
          }
          if (misra2012_checking && !significant_params.insert(significant_part(t.text)).second)
            report_misra2012_rule_at_pos(5, 4, &t.pos);
          add_param(t.text);
          if (i + 1 < line.size() && line[i + 1].kind == tok_ellipsis && extended_variadic_macros) {
            m->flags |= mdf_variadic;
            ++i;
          }
        } else {
          error_at_pos(40, &t.pos);
          return;
        }
        expect_param = false;
      } else {
        if (t.kind != tok_comma || (m->flags & mdf_variadic)) {
          error_at_pos(18, &t.pos);
          return;
        }
        expect_param = true;
      }
      ++i;
    }
    if (!closed) {
      error_at_pos(18, i < line.size() ? &line[i].pos : &name.pos);
      return;
    }
  } else {
    m->flags |= mdf_object_like;
    if (strict && language_mode != lm_cplusplus && i < line.size() && line[i].ws.empty() &&
        !line[i].text.empty() && is_nonstandard_char(static_cast<unsigned char>(line[i].text[0]))) {
      error_at_pos(765, &line[i].pos);
      return;
    }
    if (command_line_text == nullptr && i < line.size() && line[i].ws.empty())
      diag_at_pos_with_sym(strict && c99 ? strict_severity : es_warning, 1649, &line[i].pos,
                           any_macro_symbol(name.text));
  }
  // The replacement list: about one item per token.
  bool function_like = !(m->flags & mdf_object_like);
  size_t first = i;
  m->items.reserve(line.size() - i);
  for (; i < line.size(); ++i) {
    const a_pp_token &t = line[i];
    bool ws = !t.ws.empty() && i != first;
    bool misra_operator = t.kind == tok_hash_hash || t.kind == tok_hash || t.kind == 138;
    if (misra_operator) {
      report_misra2004_rule_at_pos(19, 13, &t.pos);
      if (function_like || t.kind == tok_hash_hash)
        report_misra2012_rule_at_pos(20, 10, &t.pos);
    }
    if (t.kind == tok_hash_hash) {
      if (i == first) {
        error_at_pos(50, &t.pos);
        return;
      }
      if (i + 1 == line.size()) {
        error_at_pos(51, &t.pos);
        return;
      }
      a_macro_item item{mik_paste, "", false, 0};
      m->items.push_back(item);
      const a_pp_token &next = line[i + 1];
      int p;
      if (next.kind == tok_identifier && function_like && is_param_name(next.text, &p)) {
        // From Microsoft version 1400 a variadic parameter after "##" is still expanded.
        bool variadic_param =
            (m->flags & mdf_variadic) && p + 1 == static_cast<int>(m->params.size());
        bool expanded = variadic_param && microsoft && microsoft_version >= 1400 &&
                        !old_style_preprocessing;
        m->items.push_back(a_macro_item{expanded ? mik_expanded : mik_unexpanded, "", false, p});
        ++i;
      } else {
        m->items.push_back(a_macro_item{mik_text, next.text, false, 0});
        ++i;
      }
      continue;
    }
    if (function_like && (t.kind == tok_hash || (t.kind == 138 && microsoft))) {
      int p;
      if (i + 1 >= line.size() || line[i + 1].kind != tok_identifier ||
          !is_param_name(line[i + 1].text, &p)) {
        error_at_pos(52, &t.pos);
        return;
      }
      m->items.push_back(a_macro_item{t.kind == tok_hash ? mik_stringize : mik_charize, "", ws, p});
      ++i;
      if (t.kind == tok_hash && i + 1 < line.size() && line[i + 1].kind == tok_hash_hash)
        report_misra2012_rule_at_pos(20, 11, &t.pos);
      continue;
    }
    int p;
    if (function_like && t.kind == tok_identifier && is_param_name(t.text, &p)) {
      bool before_paste = i + 1 < line.size() && line[i + 1].kind == tok_hash_hash;
      bool variadic_param =
          (m->flags & mdf_variadic) && p + 1 == static_cast<int>(m->params.size());
      if (variadic_param && microsoft && microsoft_version >= 1400 && !m->items.empty() &&
          m->items.back().kind != mik_paste)
        m->items.push_back(a_macro_item{mik_ms_marker, "", false, 0});
      a_macro_item item{before_paste || old_style_preprocessing ? mik_unexpanded : mik_expanded,
                        "", ws, p};
      bool enclosed = i > first && line[i - 1].kind == tok_lparen && i + 1 < line.size() &&
                      line[i + 1].kind == tok_rparen;
      item.unparenthesized = misra2012_checking && item.kind == mik_expanded && !enclosed;
      m->items.push_back(item);
      continue;
    }
    m->items.push_back(a_macro_item{mik_text, t.text, ws, 0});
  }
  a_symbol *old_sym = any_macro_symbol(m->name);
  a_macro_definition *old = definition_of(old_sym);
  if (old != nullptr) {
    if (old->flags & mdf_protected) {
      a_diag_severity severity = command_line_text != nullptr ? es_error
                                 : microsoft                  ? es_warning
                                                              : es_discretionary_error;
      diag_at_pos_with_sym(severity, 46, &name.pos, old_sym);
      return;
    }
    if (command_line_text == nullptr) {
      if (same_definition(old, m.get()))
        return;
      warning_at_pos_with_sym(47, &name.pos, old_sym);
    }
    int kept = old->flags & (mdf_protected | mdf_not_listed | mdf_predefined);
    old->flags = (m->flags & ~(mdf_protected | mdf_not_listed | mdf_predefined)) | kept;
    old->params = m->params;
    old->items = m->items;
    old->has_list = true;
    old->special = sm_none;
    old->pos = m->pos;
    write_macro_definition_lines(old);
    return;
  }
  write_macro_definition_lines(m.get());
  install_macro(m.release());
}

void do_undef_directive(const std::vector<a_pp_token> &line, const a_source_position &pos) {
  if (line.empty() || line[0].kind != tok_identifier) {
    error_at_pos(40, line.empty() ? &pos : &line[0].pos);
    return;
  }
  const a_pp_token &name = line[0];
  report_misra2004_rule_at_pos(19, 6, &name.pos);
  report_misra2012_rule_at_pos(20, 5, &name.pos);
  check_misra_macro_name(name, false, false);
  if (variadic_macros && name.text == "__VA_ARGS__") {
    error_at_pos(969, &name.pos);
    return;
  }
  a_symbol *sym = any_macro_symbol(name.text);
  a_macro_definition *m = definition_of(sym);
  if (m != nullptr) {
    if (m->flags & mdf_protected) {
      if (!microsoft) {
        diag_at_pos(es_discretionary_error, 45, &name.pos);
        return;
      }
      warning_at_pos(45, &name.pos);
    }
    remove_macro(sym);
    // Only names the MISRA checks entered are there: a lookup, not an insertion.
    auto same = misra_macro_names.find(significant_part(name.text));
    if (same != misra_macro_names.end())
      same->second.erase(name.text);
    FILE *outs[] = {navigation_output, macrodebug_output};
    for (FILE *out : outs)
      if (out != nullptr)
        std::fprintf(out, "macro=%lu,undef,\"%s\"\n", curr_user_line(), name.text.c_str());
  }
  if (line.size() > 1)
    diag_at_pos(microsoft ? es_warning : es_discretionary_error, 14, &line[1].pos);
}

namespace {

void add_to_vector(const a_pp_token &t, void *data) {
  static_cast<std::vector<a_pp_token> *>(data)->push_back(t);
}

void define_from_text(const char *text) {
  if (std::strchr(text, '\n') != nullptr)
    catastrophic_error_no_pos_with_str(561, text);
  std::string definition = text;
  size_t eq = definition.find('=');
  std::string name_part = eq == std::string::npos ? definition : definition.substr(0, eq);
  std::string value = eq == std::string::npos ? "1" : definition.substr(eq + 1);
  std::vector<a_pp_token> tokens;
  split_text_into_pp_tokens(name_part, nullptr, add_to_vector, &tokens);
  size_t name_tokens = tokens.size();
  std::vector<a_pp_token> value_tokens;
  split_text_into_pp_tokens(value, nullptr, add_to_vector, &value_tokens);
  if (name_tokens == 0 || tokens[0].kind != tok_identifier)
    catastrophic_error_no_pos_with_str(992, text);
  if (!value_tokens.empty() && value_tokens[0].ws.empty())
    value_tokens[0].ws = " ";
  for (a_pp_token &t : value_tokens)
    tokens.push_back(t);
  for (a_pp_token &t : tokens)
    t.pos = a_source_position{0, 0};
  // While the option's definition is parsed, an error on it becomes error 992 with the
  // option's text, and remarks and warnings on it are not shown: it is not the user's source.
  command_line_macro_text = text;
  scan_macro_definition(tokens, text);
  command_line_macro_text = nullptr;
}

void undefine_from_text(const char *text) {
  std::vector<a_pp_token> tokens;
  split_text_into_pp_tokens(text, nullptr, add_to_vector, &tokens);
  if (tokens.size() != 1 || tokens[0].kind != tok_identifier) {
    if (microsoft)
      return;
    catastrophic_error_no_pos_with_str(562, text);
  }
  a_symbol *sym = any_macro_symbol(tokens[0].text);
  if (sym == nullptr)
    return;
  if (definition_of(sym)->flags & mdf_protected)
    catastrophic_error_no_pos_with_str(562, text);
  remove_macro(sym);
}

} // namespace

a_symbol *enter_special_macro(const char *name, a_special_macro kind) {
  a_macro_definition *m = new a_macro_definition();
  m->name = name;
  m->flags = mdf_object_like | mdf_protected | mdf_predefined;
  m->has_list = false;
  m->special = kind;
  return install_macro(m);
}

void end_of_predefined_macros() {
  file_scope_started = true;
}

void process_command_line_macros() {
  bool one_pass = microsoft && microsoft_version >= 1300;
  for (int pass = one_pass ? 2 : 0; pass < (one_pass ? 3 : 2); ++pass) {
    for (a_text_list_entry *e = macro_definitions.head; e != nullptr; e = e->next) {
      bool undef = e->flag != 0;
      if (pass == 0 && undef)
        continue;
      if (pass == 1 && !undef)
        continue;
      if (undef)
        undefine_from_text(e->text);
      else
        define_from_text(e->text);
    }
  }
}

a_symbol *enter_predefined_macro(const char *value, const char *name, bool protect,
                                 bool time_dependent) {
  a_macro_definition *m = new a_macro_definition();
  m->name = name;
  m->flags = mdf_object_like | mdf_predefined | (protect ? mdf_protected : 0) |
             (time_dependent ? mdf_not_listed : 0);
  if (value != nullptr) {
    std::vector<a_pp_token> tokens;
    split_text_into_pp_tokens(value, nullptr, add_to_vector, &tokens);
    for (size_t i = 0; i < tokens.size(); ++i)
      m->items.push_back(
          a_macro_item{mik_text, tokens[i].text, i != 0 && !tokens[i].ws.empty(), 0});
  }
  a_symbol *old_sym = any_macro_symbol(name);
  a_macro_definition *old = definition_of(old_sym);
  if (old != nullptr) {
    if (!old->has_list || !(old->items == m->items))
      catastrophic_error_at_pos_with_str(1338, &null_source_position, name);
    delete m;
    return old_sym;
  }
  return install_macro(m);
}

std::string form_macro_definition_text(const a_macro_definition *m) {
  std::string text = "#define " + m->name;
  if (!(m->flags & mdf_object_like)) {
    text += "(";
    for (size_t i = 0; i < m->params.size(); ++i) {
      if (i != 0)
        text += ",";
      bool last_variadic = i + 1 == m->params.size() && (m->flags & mdf_variadic);
      if (last_variadic && m->params[i] == "__VA_ARGS__")
        text += "...";
      else if (last_variadic)
        text += m->params[i] + "...";
      else
        text += m->params[i];
    }
    text += ")";
  }
  text += " ";
  for (size_t i = 0; i < m->items.size(); ++i) {
    const a_macro_item &item = m->items[i];
    if (item.ws_before && i != 0)
      text += " ";
    switch (item.kind) {
    case mik_text:
      text += item.text;
      break;
    case mik_paste:
      text += "##";
      break;
    case mik_unexpanded:
    case mik_expanded:
      text += m->params[item.param];
      break;
    case mik_stringize:
      text += "#" + m->params[item.param];
      break;
    case mik_charize:
      text += "#@" + m->params[item.param];
      break;
    case mik_ms_marker:
      break;
    }
  }
  return text;
}

void list_macro_definitions() {
  FILE *out = preprocessing_output != nullptr ? preprocessing_output : stdout;
  for (int pass = 0; pass < 2; ++pass) {
    for (a_symbol *sym : definition_order) {
      const a_macro_definition *m = definition_of(sym);
      if (m->before_file_scope != (pass == 0))
        continue;
      if (any_macro_symbol(m->name) != sym || !m->has_list)
        continue;
      if (pass == 0 && (m->flags & mdf_not_listed))
        continue;
      std::fprintf(out, "%s\n", form_macro_definition_text(m).c_str());
    }
  }
}

// ---------------------------------------------------------------------------------------
// Expansion
// ---------------------------------------------------------------------------------------

bool stream_next_raw(a_pp_stream *s, a_pp_token *t) {
  if (!s->queue.empty()) {
    *t = std::move(s->queue.front());
    s->queue.pop_front();
  } else if (s->list != nullptr) {
    if (s->list == s->list_end)
      return false;
    *t = *s->list++;
    if (s->sep_at_source && t->kind != tok_newline && t->kind != tok_file_mark)
      t->sep = true;
    s->sep_at_source = false;
    if (!s->ws_at_source.empty()) {
      if (t->kind != tok_newline && t->kind != tok_file_mark)
        t->ws = s->ws_at_source + t->ws;
      s->ws_at_source.clear();
    }
  } else if (s->from_source) {
    lex_pp_token(t);
    if (s->sep_at_source && t->kind != tok_newline && t->kind != tok_file_mark)
      t->sep = true;
    s->sep_at_source = false;
    if (!s->ws_at_source.empty()) {
      t->ws = s->ws_at_source + t->ws;
      s->ws_at_source.clear();
    }
  } else {
    return false;
  }
  return true;
}

namespace {

an_expansion_context *new_expansion_context(const a_macro_definition *m,
                                            an_expansion_context *parent) {
  contexts.push_back(an_expansion_context{m, parent, parent, nullptr, 0});
  an_expansion_context *c = &contexts.back();
  if (parent == nullptr) {
    c->jump = c->root = c;
  } else {
    c->root = parent->root;
    c->depth = parent->depth + 1;
    const an_expansion_context *j = parent->jump;
    if (parent->depth - j->depth == j->depth - j->jump->depth)
      c->jump = j->jump;
  }
  if (c->depth < depth_bits) {
    m->expanded_at_depths |= uint64_t(1) << c->depth;
  } else {
    // Deeper expansions mostly come in ascending order; one out of order is put in place
    // (the list is no longer than the chain of expansions that reached it).
    std::vector<unsigned> &depths = m->expanded_at_deep_depths;
    if (depths.empty() || depths.back() < c->depth) {
      depths.push_back(c->depth);
    } else {
      auto at = std::lower_bound(depths.begin(), depths.end(), c->depth);
      if (*at != c->depth)
        depths.insert(at, c->depth);
    }
  }
  return c;
}

// The innermost expansion of m among c and the expansions enclosing it, or null. Only the
// depths where m was ever expanded are looked at.
const an_expansion_context *enclosing_expansion(const an_expansion_context *c,
                                                const a_macro_definition *m) {
  if (c == nullptr)
    return nullptr;
  // Steps out to the expansion at depth (not deeper than c): whether it is one of m.
  auto is_m_at = [&c, m](unsigned depth) {
    while (c->depth > depth)
      c = c->jump->depth < depth ? c->parent : c->jump;
    return c->macro == m;
  };
  if (c->depth >= depth_bits) {
    const std::vector<unsigned> &depths = m->expanded_at_deep_depths;
    for (auto it = std::upper_bound(depths.begin(), depths.end(), c->depth); it != depths.begin();)
      if (is_m_at(*--it))
        return c;
  }
  uint64_t depths = m->expanded_at_depths;
  if (c->depth + 1 < depth_bits)
    depths &= (uint64_t(2) << c->depth) - 1;
  while (depths != 0) {
    unsigned depth = depth_bits - 1 - static_cast<unsigned>(__builtin_clzll(depths));
    if (is_m_at(depth))
      return c;
    depths &= ~(uint64_t(1) << depth);
  }
  return nullptr;
}

bool context_blocks(const an_expansion_context *c, const a_macro_definition *m) {
  return enclosing_expansion(c, m) != nullptr;
}

// The expansions of m enclosing c (c included), counted up to limit.
int expansions_of(const an_expansion_context *c, const a_macro_definition *m, int limit) {
  int n = 0;
  for (c = enclosing_expansion(c, m); c != nullptr && n < limit;
       c = enclosing_expansion(c->parent, m))
    ++n;
  return n;
}

std::string string_literal_of(const std::string &name) {
  std::string text = name;
  if (target_family == tf_n22d) {
    size_t slash = text.find_last_of("/\\");
    if (slash != std::string::npos)
      text.erase(0, slash + 1);
  }
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\')
      out += '\\', out += static_cast<char>(c);
    else if (c == '\n')
      out += "\\n";
    else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else
      out += static_cast<char>(c);
  }
  return out + "\"";
}

// A macro argument: a run of tokens, either of the list the invocation was read from or of
// the tokens collected for it. Invocations nested in arguments thus refer to the enclosing
// argument instead of copying it at every level.
struct a_token_run {
  const a_pp_token *first = nullptr;
  size_t count = 0;
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const a_pp_token &operator[](size_t i) const { return first[i]; }
  const a_pp_token *begin() const { return first; }
  const a_pp_token *end() const { return first + count; }
  std::vector<a_pp_token> copy() const { return std::vector<a_pp_token>(begin(), end()); }
};

// "#" and "#@" applied to an argument as written.
std::string stringized_arg(const a_token_run &arg, bool charize) {
  char quote = charize ? '\'' : '"';
  std::string out(1, quote);
  for (size_t i = 0; i < arg.size(); ++i) {
    const a_pp_token &t = arg[i];
    if (i != 0 && !t.ws.empty())
      out += ' ';
    bool literal = t.kind == tok_string_literal || t.kind == tok_char_constant;
    for (char c : t.text) {
      if (literal && (c == quote || c == '\\'))
        out += '\\';
      out += c;
    }
  }
  out += quote;
  return out;
}

// Argument text: one blank where white space preceded a token, none before the first.
void normalise_arg(a_pp_token *first, size_t count) {
  const a_pp_text blank(" ");
  for (size_t i = 0; i < count; ++i) {
    a_pp_token &t = first[i];
    t.ws = i == 0 || t.ws.empty() ? a_pp_text() : blank;
    t.sep = i != 0;
    t.line_start = false;
  }
}

void normalise_arg(std::vector<a_pp_token> *arg) {
  normalise_arg(arg->data(), arg->size());
}

std::vector<a_pp_token> paste_tokens(const a_pp_token &left, const a_pp_token &right) {
  std::vector<a_pp_token> result;
  split_text_into_pp_tokens(left.text + right.text, nullptr, add_to_vector, &result);
  for (size_t i = 0; i < result.size(); ++i) {
    result[i].ws = i == 0 ? left.ws : (result[i].ws.empty() ? "" : " ");
    result[i].sep = i == 0 ? left.sep : true;
    result[i].pos = left.pos;
    result[i].context = left.context;
    result[i].line_seq = left.line_seq;
  }
  return result;
}

std::string file_name_of_position(const a_source_position &pos, unsigned long *line) {
  const char *name = nullptr;
  const char *full = nullptr;
  unsigned long l = 0;
  a_boolean at_end = false;
  if (pos.seq != 0)
    seq_to_file_names_and_line(pos.seq, &name, &full, &l, &at_end);
  if (line != nullptr)
    *line = l;
  return name != nullptr ? name : "";
}

// Text of a special macro.
std::vector<a_pp_token> special_expansion(const a_macro_definition *m, const a_pp_token &name) {
  std::vector<a_pp_token> out;
  unsigned long line = 0;
  std::string file = file_name_of_position(name.pos, &line);
  char buf[32];
  switch (m->special) {
  case sm_line:
    std::snprintf(buf, sizeof buf, "%lu", line);
    out.push_back(make_token(tok_pp_number, buf));
    break;
  case sm_file:
    out.push_back(make_token(tok_string_literal, string_literal_of(file)));
    break;
  case sm_base_file:
    out.push_back(make_token(tok_string_literal, string_literal_of(primary_source_file_name)));
    break;
  case sm_stdc: {
    bool system = name.pos.seq != 0 && seq_is_in_system_header(name.pos.seq);
    out.push_back(make_token(tok_pp_number, system ? "0" : "1"));
    break;
  }
  case sm_counter:
    std::snprintf(buf, sizeof buf, "%lu", counter_value++);
    out.push_back(make_token(tok_pp_number, buf));
    break;
  case sm_timestamp: {
    const char *text = file_modification_time_text(file.c_str(), 1);
    if (text == nullptr)
      text = "<unknown>";
    out.push_back(make_token(tok_string_literal, std::string("\"") + text + "\""));
    break;
  }
  default:
    internal_error("macro_invocation: unknown special predefined macro");
  }
  return out;
}

} // namespace

// Compatibility check with the older QK500 compiler: __STDC__ tested while undefined.
void check_undefined_stdc(const a_pp_token &name) {
  if (check == 3 && target_family == tf_qk500 && name.text == "__STDC__")
    warning_at_pos_with_str(3042, &name.pos, "__STDC__");
}

namespace {

// Reads "defined X" or "defined ( X )" in an #if expression.
bool scan_defined_operator(a_pp_stream *s, const a_pp_token &name, a_pp_token *result) {
  a_pp_token t;
  if (!stream_next_raw(s, &t)) {
    report_misra2004_rule_at_pos(19, 14, &name.pos);
    return false;
  }
  bool paren = t.kind == tok_lparen;
  if (paren && !stream_next_raw(s, &t)) {
    error_at_pos(40, &name.pos);
    *result = make_token(tok_pp_number, "0L");
    return true;
  }
  if (t.kind != tok_identifier) {
    if (!paren) {
      // Not an operator: an identifier that counts as 0.
      report_misra2004_rule_at_pos(19, 14, &name.pos);
      s->queue.push_front(t);
      return false;
    }
    error_at_pos(40, &t.pos);
    s->queue.push_front(t);
    *result = make_token(tok_pp_number, "0L");
    result->pos = name.pos;
    return true;
  }
  if (variadic_macros && t.text == "__VA_ARGS__")
    error_at_pos(969, &t.pos);
  if (name.context != nullptr)
    report_misra2004_rule_at_pos(19, 14, &name.pos);
  a_symbol *sym = any_macro_symbol(t.text);
  bool defined = sym != nullptr && !is_special_symbol(definition_of(sym));
  if (defined)
    mark_symbol_referenced(sym);
  else
    check_undefined_stdc(t);
  if (paren) {
    a_pp_token close;
    if (!stream_next_raw(s, &close)) {
      // The line ended: only a remark in Microsoft mode.
      diag_at_pos(microsoft ? es_remark : es_error, 18, &t.pos);
      if (microsoft)
        report_misra2004_rule_at_pos(19, 14, &name.pos);
    } else if (close.kind != tok_rparen) {
      error_at_pos(18, &t.pos);
      s->queue.push_front(close);
    }
  }
  *result = make_token(tok_pp_number, defined ? "1L" : "0L");
  result->pos = name.pos;
  result->ws = name.ws;
  return true;
}

bool in_list(const std::string &name, int list) {
  return misra_library_name_in_list(name.c_str(), list);
}

// MISRA checks of an invocation of an object-like macro.
void check_misra_object_like_use(const a_pp_token &name) {
  if (!misra2012_checking)
    return;
  if (in_list(name.text, 2))
    report_misra2012_rule_at_pos(21, 5, &name.pos);
  else if (in_list(name.text, 10))
    report_misra2012_rule_at_pos(21, 10, &name.pos);
  else if (c99 && in_list(name.text, 20))
    report_misra2012_rule_at_pos(21, 12, &name.pos);
}

// MISRA checks of a function-like macro named like a standard-library function.
void check_misra_library_macro(const a_pp_token &name) {
  if (!misra2004_checking && !misra2012_checking)
    return;
  const std::string &n = name.text;
  const a_source_position *pos = &name.pos;
  bool extensions = misra2004_check_language_extension != 0;
  bool qk500 = target_family == tf_qk500;
  bool zm16 = target_family == tf_zm16;
  if (n == "atoi" || n == "atof" || n == "atol") {
    report_misra2004_rule_at_pos(20, 10, pos);
    report_misra2012_rule_at_pos(21, 7, pos);
  } else if ((c99 && n == "atoll") || (extensions && (qk500 || zm16) && n == "atoff") ||
             (extensions && zm16 && in_list(n, 12))) {
    report_misra2012_rule_at_pos(21, 7, pos);
  }
  if (!misra2012_checking)
    return;
  if (n == "va_start" || n == "va_end" || (!c99 && n == "va_arg"))
    report_misra2012_rule_at_pos(17, 1, pos);
  else if (in_list(n, 3))
    report_misra2012_rule_at_pos(21, 3, pos);
  else if (in_list(n, 4))
    report_misra2012_rule_at_pos(21, 4, pos);
  else if (in_list(n, 5))
    report_misra2012_rule_at_pos(21, 5, pos);
  else if (in_list(n, 6) || in_list(n, 15) || (c99 && (in_list(n, 7) || in_list(n, 16))) ||
           (extensions && qk500 && in_list(n, 17)) || (extensions && zm16 && in_list(n, 18)))
    report_misra2012_rule_at_pos(21, 6, pos);
  else if (in_list(n, 8))
    report_misra2012_rule_at_pos(21, 8, pos);
  else if (in_list(n, 9) || (extensions && zm16 && in_list(n, 13)))
    report_misra2012_rule_at_pos(21, 9, pos);
  else if (in_list(n, 14) || (c99 && in_list(n, 11)))
    report_misra2012_rule_at_pos(21, 10, pos);
  else if (c99 && in_list(n, 22))
    report_misra2012_rule_at_pos(21, 11, pos);
  else if (c99 && in_list(n, 19))
    report_misra2012_rule_at_pos(21, 12, pos);
}

// MISRA-2012: a parameter used both expanded and as an operand of "#" or "##" whose
// argument held a macro invocation.
void check_misra_mixed_parameter_use(const a_macro_definition *m, size_t param,
                                     const a_pp_token &name) {
  bool expanded = false, unexpanded = false;
  for (const a_macro_item &item : m->items) {
    if (item.param != static_cast<int>(param) || item.kind == mik_text ||
        item.kind == mik_paste || item.kind == mik_ms_marker)
      continue;
    if (item.kind == mik_expanded)
      expanded = true;
    else
      unexpanded = true;
  }
  if (expanded && unexpanded)
    report_misra2012_rule_at_pos(20, 12, &name.pos);
}

void report_too_many(a_source_position pos) {
  bool soft = old_style_preprocessing || svr4 || microsoft || non_j9_family;
  diag_at_pos(soft ? es_warning : es_discretionary_error, 55, &pos);
}

// Where each "(" of a long list being expanded is closed, so that collecting arguments in
// place steps over a nested group instead of walking its tokens again at each level of
// nesting. Groups holding a line end, a file mark or a line-start "#" are not indexed.
struct a_group_index {
  const a_pp_token *first = nullptr;
  const a_pp_token *end = nullptr;
  std::vector<uint32_t> close; // distance from a "(" to its ")", 0 when not indexed
};
a_group_index *active_group_index;

bool breaks_group(const a_pp_token &t) {
  return t.kind == tok_newline || t.kind == tok_file_mark || t.kind == tok_end_of_source ||
         (t.kind == tok_hash && t.line_start);
}

void build_group_index(a_group_index *index, const a_pp_token *first, const a_pp_token *end) {
  size_t count = static_cast<size_t>(end - first);
  index->first = first;
  index->end = end;
  index->close.assign(count, 0);
  std::vector<size_t> open;
  size_t last_break = 0; // one past the last token that breaks a group
  for (size_t i = 0; i < count; ++i) {
    const a_pp_token &t = first[i];
    if (t.kind == tok_lparen) {
      open.push_back(i);
    } else if (t.kind == tok_rparen && !open.empty()) {
      size_t at = open.back();
      open.pop_back();
      if (last_break <= at)
        index->close[at] = static_cast<uint32_t>(i - at);
    } else if (breaks_group(t)) {
      last_break = i + 1;
    }
  }
}

// The ")" that closes the "(" at lparen, when the group is indexed.
const a_pp_token *indexed_group_close(const a_pp_token *lparen) {
  const a_group_index *index = active_group_index;
  if (index == nullptr || std::less<const a_pp_token *>()(lparen, index->first) ||
      !std::less<const a_pp_token *>()(lparen, index->end))
    return nullptr;
  uint32_t distance = index->close[static_cast<size_t>(lparen - index->first)];
  return distance == 0 ? nullptr : lparen + distance;
}

// Collects the arguments of a function-like macro after its "(". Read from a list (an
// enclosing argument or a directive line) the arguments are runs of that list, which
// outlives them; otherwise their tokens are collected one after the other into owned.
bool collect_macro_args(a_pp_stream *s, const a_macro_definition *m, const a_pp_token &name,
                        std::vector<a_token_run> *args,
                        std::vector<a_pp_token> *owned, a_pp_token *close,
                        std::vector<a_pp_token> *held_marks) {
  int depth = 0;
  // Runs of the list: the white space and boundary of the first token after an expansion
  // are kept on the token itself, so that case is collected.
  bool in_place = s->list != nullptr && s->queue.empty() && !s->sep_at_source &&
                  s->ws_at_source.empty();
  args->assign(1, a_token_run());
  args->reserve(m->params.size());
  owned->clear();
  // Arguments read from the source are mostly on the invocation's line: room for them there.
  if (!in_place && s->from_source && s->queue.empty())
    owned->reserve(std::min<size_t>(chars_left_on_line(), 1 << 18));
  // Where each argument starts in owned.
  std::vector<size_t> owned_start(1, 0);
  owned_start.reserve(m->params.size());
  auto current_empty = [&] {
    return in_place ? args->back().empty() : owned->size() == owned_start.back();
  };
  auto start_argument = [&] {
    args->push_back(a_token_run());
    owned_start.push_back(owned->size());
  };
  bool too_many_reported = false;
  bool too_many_pending = false;
  a_source_position too_many_pos{0, 0};
  bool pending_ws = false;
  size_t nparams = m->params.size();
  bool variadic = (m->flags & mdf_variadic) != 0;
  for (;;) {
    a_pp_token t;
    const a_pp_token *at = s->list;
    if (in_place && at != s->list_end &&
        (at->kind == tok_newline || at->kind == tok_file_mark || at->kind == tok_end_of_source)) {
      // Not found in argument or directive lists; collected as from the source.
      for (size_t i = 0; i < args->size(); ++i) {
        owned_start[i] = owned->size();
        owned->insert(owned->end(), (*args)[i].begin(), (*args)[i].end());
      }
      in_place = false;
    }
    if (in_place && at != s->list_end && at->kind == tok_lparen && !too_many_pending) {
      // A nested group joins the argument whole.
      const a_pp_token *closer = indexed_group_close(at);
      if (closer != nullptr && closer < s->list_end) {
        size_t length = static_cast<size_t>(closer - at) + 1;
        if (args->back().empty())
          args->back() = a_token_run{at, length};
        else
          args->back().count += length;
        s->list = closer + 1;
        continue;
      }
    }
    if (in_place) {
      if (at == s->list_end) {
        error_at_pos(18, &name.pos);
        error_at_pos(274, &name.pos);
        return false;
      }
      ++s->list;
      t.kind = at->kind;
      t.ms_comma = at->ms_comma;
      t.line_start = at->line_start;
      t.context = at->context;
      t.pos = at->pos;
      if (t.kind == tok_rparen && depth == 0)
        t = *at;
    } else if (!stream_next_raw(s, &t) || t.kind == tok_end_of_source) {
      error_at_pos(18, &name.pos);
      error_at_pos(274, &name.pos);
      if (t.kind == tok_end_of_source)
        s->queue.push_front(t);
      return false;
    }
    if (t.kind == tok_newline) {
      pending_ws = true;
      continue;
    }
    if (t.kind == tok_file_mark) {
      held_marks->push_back(t);
      continue;
    }
    if (pending_ws && t.ws.empty())
      t.ws = " ";
    pending_ws = false;
    if (t.kind == tok_hash && t.line_start && t.context == nullptr)
      report_misra2012_rule_at_pos(20, 6, &t.pos);
    if (t.kind == tok_lparen)
      ++depth;
    if (t.kind == tok_rparen) {
      if (depth == 0) {
        *close = t;
        break;
      }
      --depth;
    }
    // microsoft_bugs: a "," or ")" that follows a surplus comma does not make an argument.
    if (too_many_pending && !(depth == 0 && (t.kind == tok_comma || t.kind == tok_rparen))) {
      too_many_pending = false;
      report_too_many(too_many_pos);
    }
    if (t.kind == tok_comma && depth == 0 && !t.ms_comma &&
        !(variadic && args->size() == nparams && nparams > 0)) {
      // microsoft_bugs before version 1310: an empty argument followed by "," is dropped.
      if (microsoft_bugs && microsoft_version < 1310 && current_empty())
        continue;
      start_argument();
      if (args->size() > nparams && !too_many_reported) {
        too_many_reported = true;
        if (microsoft_bugs) {
          too_many_pending = true;
          too_many_pos = t.pos;
        } else {
          report_too_many(t.pos);
        }
      }
      continue;
    }
    if (!in_place) {
      owned->push_back(std::move(t));
    } else if (args->back().empty()) {
      args->back() = a_token_run{at, 1};
    } else {
      ++args->back().count;
    }
  }
  if (!in_place) {
    // Runs of the arguments collected: white space and boundaries as in argument text (runs
    // of a list are used as they are: the white space and boundary of their first token reach
    // the output only through pieces, which are normalised again).
    for (size_t i = 0; i < args->size(); ++i) {
      size_t end = i + 1 < owned_start.size() ? owned_start[i + 1] : owned->size();
      (*args)[i] = a_token_run{owned->data() + owned_start[i], end - owned_start[i]};
      normalise_arg(owned->data() + owned_start[i], end - owned_start[i]);
    }
  }
  if (nparams == 0 && args->size() == 1 && args->back().empty())
    args->clear();
  // An argument given to a macro without parameters is one too many as well.
  if (nparams == 0 && !args->empty() && !args->front().empty() && !too_many_reported)
    report_too_many(args->front()[0].pos);
  bool misra_empty_or_count = args->size() != nparams;
  for (const auto &arg : *args)
    misra_empty_or_count = misra_empty_or_count || arg.empty();
  if (misra_empty_or_count)
    report_misra2004_rule_at_pos(19, 8, &name.pos);
  if (args->size() > nparams)
    args->resize(nparams);
  if (args->size() < nparams) {
    bool only_variadic_missing =
        variadic && args->size() + 1 == nparams && (extended_variadic_macros || microsoft);
    if (!only_variadic_missing) {
      bool soft = old_style_preprocessing || svr4 || microsoft;
      diag_at_pos(soft ? es_warning : es_discretionary_error, 54, &close->pos);
    }
    args->resize(nparams);
  }
  if (strict && !c99 && language_mode != lm_cplusplus)
    for (const auto &arg : *args)
      if (arg.empty()) {
        warning_at_pos(76, &close->pos);
        break;
      }
  return true;
}

// Arguments read past the end of expansions are expanded where the ")" was read: the macros
// of the expansions that ended before it may expand in them again, but a name blocked where
// it was read stays blocked. The runs of such arguments move to copies in *rebased. (Runs of
// a list, an argument or a directive line, share the context of the list's ")".)
void rebase_args(std::vector<a_token_run> *args, an_expansion_context *at,
                 std::vector<a_pp_token> *rebased) {
  if (old_style_preprocessing)
    return;
  size_t total = 0;
  bool needed = false;
  for (const a_token_run &arg : *args) {
    total += arg.size();
    for (const a_pp_token &t : arg)
      needed = needed || t.context != at;
  }
  if (!needed)
    return;
  rebased->reserve(total);
  for (a_token_run &arg : *args) {
    const a_pp_token *first = rebased->data() + rebased->size();
    for (const a_pp_token &t : arg) {
      rebased->push_back(t);
      a_pp_token &r = rebased->back();
      if (r.context == at)
        continue;
      if (r.kind == tok_identifier && !r.no_expand) {
        const a_macro_definition *m = find_macro(r.text);
        if (m != nullptr && context_blocks(r.context, m))
          r.no_expand = true;
      }
      r.context = at;
    }
    arg = a_token_run{first, arg.size()};
  }
}

// Microsoft mode: the commas at parenthesis depth 0 of an expanded argument.
void mark_top_level_commas(a_pp_token *first, a_pp_token *end) {
  int depth = 0;
  for (a_pp_token *p = first; p != end; ++p) {
    a_pp_token &t = *p;
    if (t.kind == tok_lparen)
      ++depth;
    else if (t.kind == tok_rparen)
      --depth;
    else if (t.kind == tok_comma && depth == 0)
      t.ms_comma = true;
  }
}

// Microsoft mode from version 1300: "L" pasted with a function-name token becomes
// __LPREFIX(name), which the parser widens.
bool is_function_name_argument(const a_token_run &arg) {
  if (arg.size() != 1 || arg[0].kind != tok_identifier)
    return false;
  const std::string &n = arg[0].text;
  return n == "__FUNCTION__" || n == "__FUNCDNAME__" || n == "__PRETTY_FUNCTION__";
}

// The argument is exactly one parenthesised group.
bool is_parenthesised_group(const a_token_run &arg) {
  if (arg.size() < 2 || arg[0].kind != tok_lparen || arg[arg.size() - 1].kind != tok_rparen)
    return false;
  int depth = 0;
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i].kind == tok_lparen)
      ++depth;
    else if (arg[i].kind == tok_rparen && --depth == 0 && i + 1 != arg.size())
      return false;
  }
  return true;
}

std::vector<a_pp_token> substitute(const a_macro_definition *m,
                                   const std::vector<a_token_run> &args,
                                   std::vector<std::vector<a_pp_token>> *expanded) {
  std::vector<a_pp_token> out;
  out.reserve(m->items.size());
  bool after_paste = false;
  bool after_marker = false;
  bool left_empty = false;
  // The tokens of one item; its room is used again by the next.
  std::vector<a_pp_token> piece;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const a_macro_item &item = m->items[i];
    if (item.kind == mik_paste) {
      after_paste = true;
      continue;
    }
    if (item.kind == mik_ms_marker) {
      after_marker = true;
      continue;
    }
    bool follows_marker = after_marker;
    after_marker = false;
    piece.clear();
    switch (item.kind) {
    case mik_text:
      if (item.lexed_state == 0 && !asm_text_mode)
        item.lexed_state = text_is_one_pp_token(item.text, &item.lexed_kind) ? 1 : -1;
      if (item.lexed_state == 1 && !asm_text_mode)
        piece.push_back(make_token(item.lexed_kind, item.text));
      else
        split_text_into_pp_tokens(item.text, nullptr, add_to_vector, &piece);
      break;
    case mik_unexpanded:
      piece = args[item.param].copy();
      normalise_arg(&piece);
      break;
    case mik_expanded:
      if ((*expanded)[item.param].empty() && !args[item.param].empty()) {
        unsigned long before = expansion_count;
        (*expanded)[item.param] =
            expand_token_list(args[item.param].begin(), args[item.param].end());
        if (misra2012_checking && expansion_count != before)
          check_misra_mixed_parameter_use(m, static_cast<size_t>(item.param), args[item.param][0]);
      }
      piece = (*expanded)[item.param];
      normalise_arg(&piece);
      if (microsoft && !cpu_family_macros_defined())
        mark_top_level_commas(piece.data(), piece.data() + piece.size());
      // MISRA-2012: an argument that is not one parenthesised group, used unparenthesised.
      if (item.unparenthesized && !piece.empty() && !is_parenthesised_group(args[item.param]))
        piece[0].after_mark = true;
      break;
    case mik_stringize:
    case mik_charize:
      piece.push_back(
          make_token(item.kind == mik_stringize ? tok_string_literal : tok_char_constant,
                     stringized_arg(args[item.param], item.kind == mik_charize)));
      break;
    default:
      internal_error("macro_invocation: expansion section unknown");
    }
    // Microsoft mode: a comma before an empty variadic argument goes away.
    if (follows_marker && piece.empty() && !out.empty() && out.back().text == ",") {
      out.pop_back();
      continue;
    }
    if (after_paste && item.kind == mik_unexpanded && microsoft && microsoft_version >= 1300 &&
        !out.empty() && out.back().text == "L" && !left_empty &&
        is_function_name_argument(args[item.param])) {
      a_pp_token prefix = out.back();
      out.pop_back();
      prefix.text = "__LPREFIX";
      out.push_back(prefix);
      out.push_back(make_token(tok_lparen, "("));
      a_pp_token name = piece[0];
      name.ws.clear();
      name.sep = false;
      out.push_back(name);
      out.push_back(make_token(tok_rparen, ")"));
      after_paste = false;
      left_empty = false;
      continue;
    }
    // Comma elision before an empty variadic argument pasted with ",".
    bool elidable_kind = item.kind == mik_unexpanded || (microsoft && item.kind == mik_expanded);
    if (after_paste && elidable_kind && piece.empty() && (m->flags & mdf_variadic) &&
        item.param + 1 == static_cast<int>(m->params.size()) &&
        (extended_variadic_macros || microsoft) && !out.empty() && out.back().text == "," &&
        !left_empty) {
      out.pop_back();
      after_paste = false;
      continue;
    }
    if (!piece.empty()) {
      piece[0].ws = item.ws_before && !after_paste ? " " : "";
      piece[0].sep = !out.empty() && !after_paste;
    }
    if (after_paste && !piece.empty() && !out.empty() && !left_empty) {
      a_pp_token left = out.back();
      out.pop_back();
      piece[0].no_expand = false;
      std::vector<a_pp_token> joined = paste_tokens(left, piece[0]);
      for (a_pp_token &j : joined)
        out.push_back(j);
      for (size_t k = 1; k < piece.size(); ++k)
        out.push_back(piece[k]);
    } else {
      for (a_pp_token &p : piece)
        out.push_back(std::move(p));
    }
    left_empty = piece.empty() && !(after_paste && !left_empty);
    if (!piece.empty())
      left_empty = false;
    after_paste = false;
  }
  return out;
}

} // namespace

namespace {

// Old-style preprocessing: an expansion is text, so tokens written together without white
// space between them (a comment counts as none) form one token again, as in a/**/b.
void rescan_as_text(std::vector<a_pp_token> *result) {
  bool adjacent = false;
  for (size_t i = 1; i < result->size() && !adjacent; ++i)
    adjacent = (*result)[i].ws.empty();
  if (!adjacent)
    return;
  std::string text;
  for (size_t i = 0; i < result->size(); ++i) {
    if (i != 0)
      text += (*result)[i].ws.empty() ? "" : " ";
    text += (*result)[i].text;
  }
  std::vector<a_pp_token> relexed;
  split_text_into_pp_tokens(text, nullptr, add_to_vector, &relexed);
  if (relexed.size() == result->size())
    return;
  for (a_pp_token &r : relexed)
    r.ws = r.ws.empty() ? "" : " ";
  *result = relexed;
}

// Old-style preprocessing: a "/" directly followed by "*" in an expansion starts a comment,
// which may run past the invocation into the text that follows. Its tokens are dropped up
// to a "*" directly followed by a "/" (error 6 at the "/*" when the source ends first).
void scan_comment_in_replacement_text(a_pp_stream *s, std::vector<a_pp_token> *result,
                                      const a_source_position &invocation) {
  size_t start = 0;
  while (start + 1 < result->size() &&
         !((*result)[start].kind == tok_slash && (*result)[start + 1].kind == tok_star &&
           (*result)[start + 1].ws.empty()))
    ++start;
  if (start + 1 >= result->size())
    return;
  a_source_position open = (*result)[start].pos.seq != 0 ? (*result)[start].pos : invocation;
  std::vector<a_pp_token> kept(result->begin(), result->begin() + static_cast<long>(start));
  // The rest of a token that starts with the closing "/" ("*/=" leaves "=").
  auto keep_rest_of_closer = [](const a_pp_token &closer, std::vector<a_pp_token> *out) {
    if (closer.text.size() > 1)
      split_text_into_pp_tokens(std::string(closer.text.c_str() + 1, closer.text.size() - 1), nullptr, add_to_vector, out);
  };
  bool after_star = false;
  for (size_t i = start + 2; i < result->size(); ++i) {
    const a_pp_token &t = (*result)[i];
    if (after_star && t.ws.empty() && !t.text.empty() && t.text.c_str()[0] == '/') {
      keep_rest_of_closer(t, &kept);
      kept.insert(kept.end(), result->begin() + static_cast<long>(i) + 1, result->end());
      *result = kept;
      return;
    }
    after_star = t.kind == tok_star;
  }
  // On into the text after the invocation.
  a_pp_token t;
  for (;;) {
    if (!stream_next_raw(s, &t) || t.kind == tok_end_of_source) {
      error_at_pos(6, &open);
      if (t.kind == tok_end_of_source)
        s->queue.push_front(t);
      break;
    }
    if (after_star && t.ws.empty() && t.kind != tok_newline && !t.text.empty() &&
        t.text.c_str()[0] == '/') {
      std::vector<a_pp_token> rest;
      keep_rest_of_closer(t, &rest);
      for (auto it = rest.rbegin(); it != rest.rend(); ++it)
        s->queue.push_front(*it);
      break;
    }
    after_star = t.kind == tok_star;
  }
  *result = kept;
}

} // namespace

bool expand_next(a_pp_stream *s, a_pp_token *t) {
  for (;;) {
    if (!stream_next_raw(s, t))
      return false;
    if (t->kind != tok_identifier || t->no_expand || !expand_macros)
      return true;
    a_macro_definition *m = find_macro(t->text);
    if (m == nullptr)
      return true;
    if (m->special == sm_defined) {
      if (!if_expression_mode)
        return true;
      a_pp_token result;
      if (!scan_defined_operator(s, *t, &result))
        return true;
      *t = result;
      return true;
    }
    if (m->special == sm_pragma_operator)
      return true;
    if (old_style_preprocessing) {
      // Old-style preprocessing counts the enclosing expansions of the macro instead.
      if (expansions_of(t->context, m, 300) >= 300) {
        error_at_pos(227, &t->pos);
        continue;
      }
    } else if (context_blocks(t->context, m)) {
      t->no_expand = true;
      return true;
    }
    a_pp_token name = *t;
    std::vector<a_pp_token> result;
    std::vector<a_pp_token> held_marks;
    a_seq_number line_seq = name.line_seq;
    // The expansion nests in the expansions still open after the invocation: arguments read
    // past the end of those that held the name have ended them.
    an_expansion_context *parent = name.context;
    if (name.text == "errno")
      report_misra2004_rule_at_pos(20, 5, &name.pos);
    else if (name.text == "offsetof")
      report_misra2004_rule_at_pos(20, 6, &name.pos);
    if (m->special != sm_none) {
      result = special_expansion(m, name);
    } else if (m->flags & mdf_object_like) {
      check_misra_object_like_use(name);
      std::vector<a_token_run> none;
      std::vector<std::vector<a_pp_token>> none_expanded;
      result = substitute(m, none, &none_expanded);
    } else {
      // Look for "(" past white space and line ends.
      std::vector<a_pp_token> skipped;
      a_pp_token next;
      bool found = false;
      while (stream_next_raw(s, &next)) {
        if ((next.kind == tok_newline && !in_directive) || next.kind == tok_file_mark) {
          skipped.push_back(next);
          continue;
        }
        found = next.kind == tok_lparen && !(next.line_start && false);
        if (next.kind == tok_hash && next.line_start)
          found = false;
        break;
      }
      if (!found) {
        if (next.kind != tok_error || !next.text.empty())
          s->queue.push_front(next);
        for (auto it = skipped.rbegin(); it != skipped.rend(); ++it)
          s->queue.push_front(*it);
        return true;
      }
      check_misra_library_macro(name);
      std::vector<a_token_run> args;
      std::vector<a_pp_token> owned;
      a_pp_token close;
      ++invocation_depth;
      bool ok = collect_macro_args(s, m, name, &args, &owned, &close, &held_marks);
      --invocation_depth;
      if (!ok)
        return true;
      record_library_name_use(name.text.c_str());
      line_seq = close.line_seq;
      parent = close.context;
      std::vector<a_pp_token> rebased;
      if (!owned.empty())
        rebase_args(&args, parent, &rebased);
      std::vector<std::vector<a_pp_token>> expanded(args.size());
      result = substitute(m, args, &expanded);
      if (misra2012_checking && target_family == tf_qk500 && name.text == "isascii" &&
          !result.empty())
        result[0].after_mark_8 = true;
      for (a_pp_token &mark : skipped)
        if (mark.kind == tok_file_mark)
          held_marks.push_back(mark);
    }
    if (old_style_preprocessing) {
      rescan_as_text(&result);
      scan_comment_in_replacement_text(s, &result, name.pos);
    }
    ++expansion_count;
    an_expansion_context *ctx = new_expansion_context(m, parent);
    for (size_t i = 0; i < result.size(); ++i) {
      a_pp_token &r = result[i];
      r.context = ctx;
      r.line_seq = line_seq;
      r.line_start = false;
      if (r.pos.seq == 0)
        r.pos = name.pos;
      if (i == 0) {
        r.ws = name.ws;
        r.sep = true;
      }
    }
    for (auto it = held_marks.rbegin(); it != held_marks.rend(); ++it)
      s->queue.push_front(*it);
    for (auto it = result.rbegin(); it != result.rend(); ++it)
      s->queue.push_front(*it);
    size_t count = result.size() + held_marks.size();
    if (s->queue.size() > count) {
      a_pp_token &after = s->queue[count];
      if (after.kind != tok_newline && after.kind != tok_file_mark) {
        after.sep = true;
        // The invocation vanished: its white space stays before the next token.
        if (result.empty())
          after.ws = name.ws + after.ws;
      }
    } else if (s->list != nullptr) {
      // The next token of the list gets the marks when it is read.
      s->sep_at_source = true;
      if (result.empty())
        s->ws_at_source = name.ws + s->ws_at_source;
    } else {
      s->sep_at_source = true;
      if (result.empty())
        s->ws_at_source = name.ws;
    }
  }
}

namespace {

// Arguments are expanded before substitution, by recursion: the nesting of invocations
// inside arguments is limited well below what the stack holds.
constexpr int argument_expansion_limit = 256;
int argument_expansion_depth = 0;

void expand_list_into(const a_pp_token *first, const a_pp_token *end,
                      std::vector<a_pp_token> *out);

// A function-like macro whose list is text and parameters each used once, expanded.
bool has_plain_substitution(const a_macro_definition *m) {
  if (m->plain_substitution == 0) {
    std::vector<bool> used(m->params.size());
    bool plain = (m->flags & mdf_object_like) == 0 && m->special == sm_none && m->has_list;
    for (const a_macro_item &item : m->items) {
      if (!plain || item.kind == mik_text)
        continue;
      plain = item.kind == mik_expanded && !used[static_cast<size_t>(item.param)];
      if (plain)
        used[static_cast<size_t>(item.param)] = true;
    }
    m->plain_substitution = plain ? 1 : -1;
  }
  return m->plain_substitution == 1;
}

// A token of a rescanned expansion that expand_next would hand on unchanged, the token after
// it being next (painted when the expansion blocks it, as expand_next does).
bool passes_rescan(a_pp_token *t, const a_pp_token *next) {
  if (t->kind != tok_identifier || t->no_expand)
    return true;
  a_macro_definition *m = find_macro(t->text);
  if (m == nullptr || m->special == sm_defined || m->special == sm_pragma_operator)
    return true;
  if (context_blocks(t->context, m)) {
    t->no_expand = true;
    return true;
  }
  // A function-like name not followed by "(" stays as it is (errno and offsetof are reported
  // by expand_next).
  return m->special == sm_none && (m->flags & mdf_object_like) == 0 && next != nullptr &&
         next->kind != tok_lparen && next->kind != tok_newline &&
         next->kind != tok_file_mark && t->text != "errno" && t->text != "offsetof";
}

// An invocation at the head of a list, of a macro with a plain substitution, is expanded
// straight into out: its arguments are expanded in place there, and its tokens rescanned
// there up to the first one that may expand again (that one and the rest go back to the
// stream). What expand_next would do, without copying an argument's expansion at each level
// of nesting. False (nothing read) when the head is no such invocation.
bool expand_invocation_into(a_pp_stream *s, std::vector<a_pp_token> *out) {
  if (!s->queue.empty() || s->list == nullptr || s->list_end - s->list < 2 || !expand_macros ||
      old_style_preprocessing || if_expression_mode)
    return false;
  const a_pp_token &head = s->list[0];
  if (head.kind != tok_identifier || head.no_expand || s->list[1].kind != tok_lparen)
    return false;
  const a_macro_definition *m = find_macro(head.text);
  if (m == nullptr || !has_plain_substitution(m) || context_blocks(head.context, m))
    return false;
  a_pp_token name, paren;
  stream_next_raw(s, &name);
  stream_next_raw(s, &paren);
  if (name.text == "errno")
    report_misra2004_rule_at_pos(20, 5, &name.pos);
  else if (name.text == "offsetof")
    report_misra2004_rule_at_pos(20, 6, &name.pos);
  check_misra_library_macro(name);
  std::vector<a_token_run> args;
  std::vector<a_pp_token> owned;
  std::vector<a_pp_token> held_marks;
  a_pp_token close;
  ++invocation_depth;
  bool ok = collect_macro_args(s, m, name, &args, &owned, &close, &held_marks);
  --invocation_depth;
  if (!ok) {
    out->push_back(name);
    return true;
  }
  record_library_name_use(name.text.c_str());
  std::vector<a_pp_token> rebased;
  if (!owned.empty())
    rebase_args(&args, close.context, &rebased);
  // Substitution (as substitute does it for such a list: no pasting, no Microsoft marker).
  const a_pp_text blank(" ");
  size_t start = out->size();
  // Expanded arguments in out, but for their first tokens: normalised as argument text.
  std::vector<std::pair<size_t, size_t>> expanded_pieces;
  for (const a_macro_item &item : m->items) {
    size_t piece = out->size();
    if (item.kind == mik_text) {
      if (item.lexed_state == 0 && !asm_text_mode)
        item.lexed_state = text_is_one_pp_token(item.text, &item.lexed_kind) ? 1 : -1;
      if (item.lexed_state == 1 && !asm_text_mode)
        out->push_back(make_token(item.lexed_kind, item.text));
      else
        split_text_into_pp_tokens(item.text, nullptr, add_to_vector, out);
    } else {
      const a_token_run &arg = args[static_cast<size_t>(item.param)];
      if (!arg.empty()) {
        unsigned long before = expansion_count;
        expand_list_into(arg.begin(), arg.end(), out);
        if (misra2012_checking && expansion_count != before)
          check_misra_mixed_parameter_use(m, static_cast<size_t>(item.param), arg[0]);
        if (out->size() != piece)
          expanded_pieces.push_back(std::make_pair(piece + 1, out->size()));
        if (microsoft && !cpu_family_macros_defined())
          mark_top_level_commas(out->data() + piece, out->data() + out->size());
        if (item.unparenthesized && out->size() != piece && !is_parenthesised_group(arg))
          (*out)[piece].after_mark = true;
      }
    }
    if (out->size() != piece) {
      (*out)[piece].ws = item.ws_before ? blank : a_pp_text();
      (*out)[piece].sep = piece != start;
    }
  }
  size_t end = out->size();
  if (misra2012_checking && target_family == tf_qk500 && name.text == "isascii" && end != start)
    (*out)[start].after_mark_8 = true;
  ++expansion_count;
  an_expansion_context *ctx = new_expansion_context(m, close.context);
  // Rescan: the tokens stay in out up to the first that may expand.
  size_t stop = end;
  size_t piece_index = 0;
  for (size_t i = start; i < end; ++i) {
    a_pp_token &r = (*out)[i];
    while (piece_index < expanded_pieces.size() && expanded_pieces[piece_index].second <= i)
      ++piece_index;
    if (piece_index < expanded_pieces.size() && expanded_pieces[piece_index].first <= i) {
      if (!r.ws.empty())
        r.ws = blank;
      r.sep = true;
    }
    r.context = ctx;
    r.line_seq = close.line_seq;
    r.line_start = false;
    if (r.pos.seq == 0)
      r.pos = name.pos;
    if (i == start) {
      r.ws = name.ws;
      r.sep = true;
    }
    if (stop == end && !passes_rescan(&r, i + 1 < end ? &(*out)[i + 1] : nullptr))
      stop = i;
  }
  for (size_t i = stop; i < end; ++i)
    s->queue.push_back(std::move((*out)[i]));
  out->resize(stop);
  for (a_pp_token &mark : held_marks)
    s->queue.push_back(std::move(mark));
  // The next token of the list gets the marks of an expansion's end when it is read.
  s->sep_at_source = true;
  if (end == start)
    s->ws_at_source = name.ws + s->ws_at_source;
  return true;
}

void expand_list_into(const a_pp_token *first, const a_pp_token *end,
                      std::vector<a_pp_token> *out) {
  struct a_depth_guard {
    ~a_depth_guard() { --argument_expansion_depth; }
  } guard;
  if (++argument_expansion_depth > argument_expansion_limit)
    catastrophic_error_at_pos_with_str(1673, first == end ? &curr_token_pos : &first->pos,
                                       std::to_string(argument_expansion_limit).c_str());
  a_pp_stream s;
  s.list = first;
  s.list_end = end;
  a_pp_token t;
  for (;;) {
    if (expand_invocation_into(&s, out))
      continue;
    if (!expand_next(&s, &t))
      break;
    out->push_back(std::move(t));
  }
}

} // namespace

std::vector<a_pp_token> expand_token_list(const a_pp_token *first, const a_pp_token *end) {
  std::vector<a_pp_token> out;
  out.reserve(static_cast<size_t>(end - first));
  // A long list not within one already indexed gets its groups indexed while it is expanded.
  const size_t index_from = 64;
  a_group_index index;
  a_group_index *outer = active_group_index;
  bool covered = outer != nullptr && !std::less<const a_pp_token *>()(first, outer->first) &&
                 !std::less<const a_pp_token *>()(outer->end, end);
  if (!covered && static_cast<size_t>(end - first) >= index_from &&
      static_cast<size_t>(end - first) < UINT32_MAX) {
    build_group_index(&index, first, end);
    active_group_index = &index;
  }
  struct a_restore {
    a_group_index *outer;
    ~a_restore() { active_group_index = outer; }
  } restore{outer};
  expand_list_into(first, end, &out);
  return out;
}

a_symbol *define_intrinsic_alias_macro(const char *intrinsic, const char *alias,
                                       bool multiply_accumulate) {
  a_symbol *existing = any_macro_symbol(alias);
  if (existing != nullptr) {
    if (!(definition_of(existing)->flags & mdf_intrinsic_alias))
      diag_at_pos_with_sym(es_discretionary_error, 46, &curr_token_pos, existing);
    return existing;
  }
  a_macro_definition *m = new a_macro_definition();
  m->name = alias;
  m->pos = curr_token_pos;
  m->flags = mdf_protected | mdf_intrinsic_alias;
  m->items.push_back(a_macro_item{mik_text, intrinsic, false, 0});
  if (!multiply_accumulate) {
    m->flags |= mdf_object_like;
  } else {
    // alias(x, y, z) -> intrinsic(y, z, x)
    m->params = {"x", "y", "z"};
    const int order[] = {1, 2, 0};
    m->items.push_back(a_macro_item{mik_text, "(", false, 0});
    for (int k = 0; k < 3; ++k) {
      if (k != 0)
        m->items.push_back(a_macro_item{mik_text, ",", false, 0});
      m->items.push_back(a_macro_item{mik_expanded, "", false, order[k]});
    }
    m->items.push_back(a_macro_item{mik_text, ")", false, 0});
  }
  return install_macro(m);
}

int macro_invocations_in_progress() {
  return invocation_depth;
}

void macro_one_time_init() {}

void macro_init() {
  // __COUNTER__, and where the header's file scope began.
  static const a_pch_saved_variable saved[] = {
      {&counter_value, sizeof counter_value, false},
      {&file_scope_started, sizeof file_scope_started, false},
      {&expansion_count, sizeof expansion_count, false},
      {nullptr, 0, false}};
  if (pch_mode != 0)
    register_pch_saved_variables(saved);
  active_group_index = nullptr;
  definition_order.clear();
  contexts.clear();
  file_scope_started = false;
  counter_value = 0;
  invocation_depth = 0;
  misra_macro_names.clear();
  expansion_count = 0;
}

void restore_pushed_macro(const std::string &name, const a_macro_definition &saved) {
  a_symbol *current = any_macro_symbol(name);
  if (current != nullptr)
    remove_macro(current);
  if (!saved.has_list && saved.special == sm_none)
    return;
  a_macro_definition *m = new a_macro_definition(saved);
  m->name = name;
  install_macro(m);
}

std::vector<std::pair<a_symbol *, const a_macro_definition *>> macro_symbols_in_order() {
  std::vector<std::pair<a_symbol *, const a_macro_definition *>> out;
  out.reserve(definition_order.size());
  for (a_symbol *sym : definition_order)
    out.emplace_back(sym, definition_of(sym));
  return out;
}

void reattach_macro_definitions(
    std::vector<std::pair<a_symbol *, std::unique_ptr<a_macro_definition>>> *macros) {
  contexts.clear();
  definition_order.clear();
  installed_definitions.clear();
  for (auto &m : *macros) {
    a_pp_text(m.second->name).note_macro_name();
    m.first->kind_data.macro = m.second.get();
    definition_order.push_back(m.first);
    installed_definitions.push_back(std::move(m.second));
  }
}

unsigned long macro_counter() {
  return counter_value;
}

void set_macro_counter(unsigned long value) {
  counter_value = value;
}

void macro_unit_init() {
  macro_init();
}

void remove_unit_macros() {
  std::vector<a_symbol *> symbols = definition_order;
  for (a_symbol *sym : symbols) {
    a_macro_definition *m = definition_of(sym);
    if (m != nullptr && !is_special_symbol(m) &&
        lookup_macro_name(m->name.data(), m->name.size(), nullptr) == sym)
      remove_macro(sym);
  }
}

void release_macro_definitions() {
  installed_definitions.clear();
  definition_order.clear();
  contexts.clear();
}
