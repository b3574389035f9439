// Microsoft bracketed attributes. The table holds descriptions by name; the system registers
// only the unrecognized one, so every attribute name is reported and kept with its text.
#include "ms_attributes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fe_options.h"
#include "il_alloc.h"
#include "il_scopes.h"
#include "keyword_tokens.h"
#include "lexical.h"
#include "ms_modifiers.h"
#include "scope_stk.h"
#include "symbol_tbl.h"
#include "token_cache.h"
#include "token_text.h"

namespace {

// Scans bracketed lists into a chain of attribute records and later hangs those records on the IL
// entities they belong to. scan_bracketed_attributes copies a list's tokens into a cache together
// with their source spelling; scan_one_attribute then walks the cache and builds a record per
// name, holding the text it was written as. The attach functions look the description up again by
// name, test where it may be used and move or report each record. init_attribute_table has to run
// before a scan, since unrecognized_slot is null until then and an unknown name would leave no
// record.
struct an_attribute_description {
  a_byte kind;
  // A set of atu_ bits. atu_anywhere and atu_standalone_only are compared with the whole mask, so
  // they take effect only as its single bit.
  unsigned short use_mask;
  a_boolean takes_value;
  a_boolean has_parameters;
  // Has to equal the length of name without its terminator, because a lookup compares it before
  // the bytes.
  size_t name_length;
  const char *name;
  an_attribute_description *next;
};

const int attribute_bucket_count = 61;
an_attribute_description *attribute_buckets[attribute_bucket_count];
an_attribute_description unrecognized_description = {
    atk_unrecognized, atu_anywhere, false, false, 14, "<unrecognized>", nullptr};
// Null outside Microsoft mode; a name without a table entry then gets no record, and
// description_of returns null for it.
an_attribute_description *unrecognized_slot;

// Different names can share a bucket, and long ones even a hash, so length and bytes are compared
// in full.
an_attribute_description *find_attribute_description(const char *name) {
  size_t length = std::strlen(name);
  unsigned long bucket = attribute_name_hash(name, length) % attribute_bucket_count;
  for (an_attribute_description *d = attribute_buckets[bucket]; d != nullptr; d = d->next)
    if (d->name_length == length && std::memcmp(d->name, name, length) == 0)
      return d;
  return nullptr;
}

// The description an attribute of the list was scanned with.
an_attribute_description *description_of(an_attribute_ptr attribute) {
  an_attribute_description *d = find_attribute_description(attribute->name);
  return d != nullptr ? d : unrecognized_slot;
}

// The source text of the captured tokens: each token's spelling and the white space before
// it (line breaks become blanks), where the token came from the source stream.
struct a_captured_spelling {
  unsigned long tsn;
  // Both offsets index a_captured_text::text and leave out the white space before the token: in
  // "a, b(1)" the token b has spelling 3 and end 4.
  size_t spelling;
  size_t end;
  a_boolean from_source;
};
struct a_captured_text {
  std::string text;
  std::vector<a_captured_spelling> tokens;
};

// Reads the current token, so it must run before get_token moves on. A token without source
// spelling gets an empty range and from_source false.
void capture_spelling(a_captured_text *captured) {
  a_captured_spelling entry = {curr_tsn, 0, 0, false};
  const char *spelling = curr_token_source_spelling();
  if (spelling != nullptr) {
    entry.from_source = true;
    for (const char *w = curr_token_source_white_space(); *w != '\0'; ++w)
      captured->text += (*w == '\n' || *w == '\r') ? ' ' : *w;
    entry.spelling = captured->text.size();
    captured->text += spelling;
  } else {
    entry.spelling = captured->text.size();
  }
  entry.end = captured->text.size();
  captured->tokens.push_back(entry);
}

// The tokens of one "[" list up to its "]" (left current), or up to a "{" or ";" outside
// parentheses and brackets, or the end of the source.
void capture_attribute_tokens(a_token_cache *cache, a_captured_text *captured) {
  int depth = 0;
  for (;;) {
    a_token_kind t = curr_token;
    if (t == tok_end_of_source)
      return;
    // Tested before the depth changes, so a nested "]" does not end the list: in "a(b[1])]" the
    // depth goes 1, 2, 1, 0 and the last "]" stops the loop.
    if (depth == 0 && (t == tok_rbracket || t == tok_lbrace || t == tok_semicolon))
      return;
    if (t == tok_lparen || t == tok_lbracket)
      ++depth;
    else if ((t == tok_rparen || t == tok_rbracket) && depth > 0)
      --depth;
    cache_curr_token(cache);
    capture_spelling(captured);
    get_token();
  }
}

// The attribute's text: the source spelling of its tokens from first_tsn up to limit_tsn (0:
// to the end), or, when some came from a cache, the tokens written back as text.
const char *attribute_source_text(a_token_cache *cache, const a_captured_text &captured,
                                  const a_source_position *position, unsigned long first_tsn,
                                  unsigned long limit_tsn) {
  // npos means no token has been taken yet; 0 would not do, being the offset of the first token.
  size_t begin = std::string::npos;
  size_t end = 0;
  for (const a_captured_spelling &t : captured.tokens) {
    if (t.tsn < first_tsn || (limit_tsn != 0 && t.tsn >= limit_tsn))
      continue;
    // A single token without source spelling switches the whole attribute to text rebuilt from the
    // cache, so the two forms are never mixed.
    if (!t.from_source) {
      start_token_text(position);
      add_token_list_to_text(cache->first, first_tsn, limit_tsn);
      return finish_token_text();
    }
    if (begin == std::string::npos)
      begin = t.spelling;
    end = t.end;
  }
  // In "a, b(1)" the second attribute has begin 3 and end 7, which gives "b(1)"; the first is
  // limited by the comma's number and gives "a".
  std::string text = begin == std::string::npos ? "" : captured.text.substr(begin, end - begin);
  return copy_string_to_region(file_scope_region_number, text.c_str());
}

// Pragma records ride in the cache as tokens of their own.
a_cached_token *skip_pragma_entries(a_cached_token *t) {
  while (t != nullptr && t->extra_kind == ctk_pragmas)
    t = t->next;
  return t;
}

// The token passed must not be null; the result is null at the end of the list.
a_cached_token *next_token(a_cached_token *t) {
  return skip_pragma_entries(t->next);
}

// Past a balanced token sequence up to a "," outside parentheses and brackets.
a_cached_token *skip_to_attribute_end(a_cached_token *t) {
  int depth = 0;
  for (; t != nullptr; t = next_token(t)) {
    // The comma is returned, not skipped, so that the caller can tell a further attribute from the
    // end of the list.
    if (depth == 0 && t->code == tok_comma)
      break;
    if (t->code == tok_lparen || t->code == tok_lbracket)
      ++depth;
    else if ((t->code == tok_rparen || t->code == tok_rbracket) && depth > 0)
      --depth;
  }
  return t;
}

// Past the parenthesised arguments starting at "(".
a_cached_token *skip_parenthesised(a_cached_token *t) {
  int depth = 0;
  for (; t != nullptr; t = next_token(t)) {
    if (t->code == tok_lparen) {
      ++depth;
    } else if (t->code == tok_rparen && --depth == 0) {
      // The "(" at the start made the depth 1, so 0 is reached at its own partner. Without a
      // partner the loop runs out and null is returned.
      return next_token(t);
    }
  }
  return t;
}

// Past the last cached token the current token, which ended the capture, serves as the place of
// the message.
const a_source_position *position_of(a_cached_token *t) {
  return t != nullptr ? &t->position : &curr_token_pos;
}

// One attribute at *at; *at moves past it (to the "," that follows, or the list's end).
an_attribute_ptr scan_one_attribute(a_token_cache *cache, const a_captured_text &captured,
                                    a_cached_token **at) {
  a_cached_token *t = *at;
  // An empty list or a stray comma ends here too: "[]" has a null token and gives error 1096.
  if (t == nullptr || t->code != tok_identifier || t->extra.locator.header == nullptr) {
    error_at_pos(1096, position_of(t));
    *at = skip_to_attribute_end(t);
    return nullptr;
  }
  const char *name = t->extra.locator.header->name;
  // Copied because the cached tokens are freed once the list is scanned, while the record lives
  // on.
  a_source_position position = t->position;
  unsigned long first_tsn = t->tsn;
  an_attribute_description *description = find_attribute_description(name);
  if (description == nullptr) {
    warning_at_pos_with_str(1276, &position, name);
    description = unrecognized_slot;
  }
  t = next_token(t);
  if (t == nullptr || t->code == tok_comma) {
    // The name alone.
  } else if (t->code == tok_lparen) {
    t = skip_parenthesised(t);
    // Only a comma or the end may follow the closing parenthesis; the rest is skipped so that
    // scanning resumes at the next attribute.
    if (t != nullptr && t->code != tok_comma) {
      error_at_pos(1269, &t->position);
      t = skip_to_attribute_end(t);
    }
  } else if (t->code == tok_assign) {
    // An unrecognized attribute may have any value, as nothing is known about its form.
    if (description != unrecognized_slot && !description->takes_value)
      error_at_pos_with_str(1271, &t->position, name);
    t = skip_to_attribute_end(t);
  } else {
    if (description == unrecognized_slot || description->has_parameters)
      error_at_pos_with_str(1268, &t->position, name);
    else
      error_at_pos(1269, &t->position);
    t = skip_to_attribute_end(t);
  }
  *at = t;
  // Tested after *at has moved, so the caller's loop still advances when no record is made.
  if (description == nullptr)
    return nullptr;
  an_attribute_ptr attribute =
      static_cast<an_attribute_ptr>(alloc_in_current_region(sizeof(an_attribute)));
  attribute->kind = description->kind;
  attribute->name = copy_string_to_region(file_scope_region_number, name);
  attribute->position = position;
  // The number of the token that follows bounds the text; 0 stands for the end of the list.
  attribute->text = attribute_source_text(cache, captured, &position, first_tsn,
                                          t != nullptr ? t->tsn : 0);
  return attribute;
}

// Searches outward from the innermost scope, since some scope entries have no IL scope of their
// own.
an_il_scope_ptr current_il_scope() {
  for (int i = scope_stk_top; i >= 0; --i)
    if (scope_entry(i)->il_scope != nullptr)
      return scope_entry(i)->il_scope;
  return curr_file_scope;
}

// Expects the caller to have saved the old next pointer, which is cut here before the record joins
// another list.
void attach_one(an_attribute_ptr attribute, void *entity, an_il_entry_kind entity_kind) {
  attribute->entity = entity;
  attribute->entity_kind = static_cast<a_byte>(entity_kind);
  attribute->next = nullptr;
  if (entity_kind != iek_param_type)
    add_to_attributes_list_of_scope(attribute, current_il_scope());
  else
    append_bracketed_attributes(&static_cast<a_param_type_ptr>(entity)->attributes, attribute);
  // A scope entity is left out of the step that flags the source correspondence.
  if (entity_kind != iek_scope) {
    a_source_correspondence_ptr header = source_corresp_of_il_entry(entity, entity_kind);
    if (header != nullptr)
      header->has_attributes = 1;
  }
}

} // namespace

// Names of up to 9 bytes are hashed whole, longer ones by nine bytes from start, middle and end.
// For length 10 half is 5 and the picks are 0, 1, 2, 4, 5, 6, 7, 8, 9. The arithmetic wraps at 32
// bits.
unsigned long attribute_name_hash(const char *name, size_t length) {
  const unsigned char *c = reinterpret_cast<const unsigned char *>(name);
  uint32_t h = 0;
  if (length <= 9) {
    for (size_t i = 0; i < length; ++i)
      h = h * 73 + c[i];
  } else {
    size_t half = length / 2;
    const size_t picks[] = {0, 1, 2, half - 1, half, half + 1, length - 3, length - 2, length - 1};
    for (size_t i : picks)
      h = h * 73 + c[i];
  }
  return h;
}

void init_attribute_table() {
  std::memset(attribute_buckets, 0, sizeof attribute_buckets);
  unrecognized_slot = microsoft ? &unrecognized_description : nullptr;
}

// Adjacent lists are joined in source order, so "[a][b]" gives the chain a, b. Null is returned
// when the current token is not "[" or no record was made.
an_attribute_ptr scan_bracketed_attributes(a_boolean standalone_allowed) {
  (void)standalone_allowed; // no registered description is limited to standing alone
  an_attribute_ptr list = nullptr;
  while (curr_token == tok_lbracket) {
    get_token();
    a_token_cache cache;
    init_token_cache(&cache, 0);
    a_captured_text captured;
    capture_attribute_tokens(&cache, &captured);
    a_cached_token *t = skip_pragma_entries(cache.first);
    for (;;) {
      an_attribute_ptr attribute = scan_one_attribute(&cache, captured, &t);
      if (attribute != nullptr)
        append_bracketed_attributes(&list, attribute);
      if (t == nullptr || t->code != tok_comma)
        break;
      t = next_token(t);
    }
    // The records hold copies of name, position and text by now, so the tokens can go.
    free_cached_token_list(cache.first);
    // The capture also stops at "{", ";" or the end of the source; that token stays current for
    // the caller and error 17 is given.
    if (curr_token == tok_rbracket)
      get_token();
    else
      error_at_curr_pos(17);
  }
  return list;
}

// Walks to the end of the list, which may be empty; more may itself be a chain.
void append_bracketed_attributes(an_attribute_ptr *list, an_attribute_ptr more) {
  an_attribute_ptr *tail = list;
  while (*tail != nullptr)
    tail = &(*tail)->next;
  *tail = more;
}

void attach_attributes_to_entity(an_attribute_ptr *list, void *entity,
                                 an_il_entry_kind entity_kind, unsigned use_bit) {
  an_attribute_ptr next = nullptr;
  for (an_attribute_ptr a = *list; a != nullptr; a = next) {
    next = a->next;
    an_attribute_description *description = description_of(a);
    // A mask of atu_class and atu_struct is 6: with the struct bit 4 it matches, with the union
    // bit 8 it gives 0 and the attribute is reported and dropped.
    if (description != nullptr &&
        ((description->use_mask & use_bit) != 0 || description->use_mask == atu_anywhere))
      attach_one(a, entity, entity_kind);
    else if (description != nullptr && description->use_mask == atu_standalone_only)
      error_at_pos_with_str(1274, &a->position, a->name);
    else
      error_at_pos_with_str(1275, &a->position, a->name);
  }
  *list = nullptr;
}

void attach_standalone_attributes(an_attribute_ptr *list) {
  an_attribute_ptr next = nullptr;
  for (an_attribute_ptr a = *list; a != nullptr; a = next) {
    next = a->next;
    an_attribute_description *description = description_of(a);
    if (description != nullptr && (description->use_mask == atu_standalone_only ||
                                   description->use_mask == atu_anywhere))
      attach_one(a, curr_file_scope, iek_scope);
    else
      error_at_pos_with_str(1275, &a->position, a->name);
  }
  *list = nullptr;
}

void reject_attributes(an_attribute_ptr *list, an_error_code number) {
  for (an_attribute_ptr a = *list; a != nullptr; a = a->next)
    error_at_pos(number, &a->position);
  *list = nullptr;
}

// When the type matches no use bit the list stays untouched, so the caller can still hand it to
// the declared symbol.
void attach_attributes_to_tag(an_attribute_ptr *list, a_type_ptr specifier_type) {
  if (*list == nullptr || specifier_type == nullptr)
    return;
  unsigned use_bit = 0;
  switch (specifier_type->kind) {
  case tk_class: use_bit = class_is_interface(specifier_type) ? atu_interface : atu_class; break;
  case tk_struct: use_bit = class_is_interface(specifier_type) ? atu_interface : atu_struct; break;
  case tk_union: use_bit = atu_union; break;
  case tk_integer:
    if (specifier_type->variant.integer.is_enum)
      use_bit = atu_enum;
    break;
  default:
    break;
  }
  if (use_bit != 0)
    attach_attributes_to_entity(list, specifier_type, iek_type, use_bit);
}

// Passes use bit 0, so an attribute is accepted here only if its mask is atu_anywhere. A symbol
// without its IL entity leaves the list as it was.
void attach_attributes_to_symbol(an_attribute_ptr *list, a_symbol *symbol) {
  if (*list == nullptr || symbol == nullptr)
    return;
  switch (symbol->kind) {
  case sk_variable: case sk_static_data_member:
    if (symbol->kind_data.variable != nullptr)
      attach_attributes_to_entity(list, symbol->kind_data.variable, iek_variable, 0);
    break;
  case sk_routine: case sk_member_function:
    if (symbol->kind_data.routine != nullptr)
      attach_attributes_to_entity(list, symbol->kind_data.routine, iek_routine, 0);
    break;
  case sk_field:
    if (symbol->kind_data.field != nullptr)
      attach_attributes_to_entity(list, symbol->kind_data.field, iek_field, 0);
    break;
  case sk_type:
    if (symbol->kind_data.type != nullptr)
      attach_attributes_to_entity(list, symbol->kind_data.type, iek_type, 0);
    break;
  default:
    break;
  }
}
