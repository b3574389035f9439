// Source positions: the source-file tree, the sequence lookup table that maps a
// source sequence number back to a file and a line, the shared text buffer and the
// unique numbers of unnamed entities.
#ifndef KDX_SRCPOS_H
#define KDX_SRCPOS_H

#include "il.h"

// The block of positions a declaration-specifier parser fills in.
struct a_source_position_block {
  a_source_position start;
  a_source_position end;
  unsigned long words[4];
};

// Source files.
a_source_file_ptr add_source_file(a_source_file_ptr parent, a_seq_number first_seq,
                                  unsigned long first_line, const char *name,
                                  const char *second_name, const char *third_text,
                                  a_source_file_ptr *new_record, a_boolean flag_bit2,
                                  a_boolean flag_bit3, a_boolean flag_bit4, a_boolean flag_bit5,
                                  a_boolean flag_bit1, a_boolean flag_bit6);
void start_seq_lookup_entry(a_source_file_ptr file, a_seq_number first_seq,
                            unsigned long first_line);
void add_seq_lookup_record(a_source_file_ptr file, a_seq_number first_seq,
                           unsigned long line_base);
void close_source_file(a_source_file_ptr file, a_seq_number last_seq);
void rebuild_seq_lookup_table(void);
void clear_seq_position_cache(void);

// Mapping sequence numbers.  Mode 0 is the user view (after #line), any other mode
// the physical view of the source-file tree.
a_source_file_ptr source_file_for_seq(a_seq_number seq);
a_source_file_ptr seq_to_source_file_and_line(a_seq_number seq, unsigned long *line,
                                              a_boolean *at_end_of_file, int mode);
void seq_to_file_names_and_line(a_seq_number seq, const char **name, const char **full_name,
                                unsigned long *line, a_boolean *at_end_of_file);
a_source_file_ptr seq_to_source_file_entry(a_seq_number seq, a_source_file_ptr *holder,
                                           unsigned long *line, a_boolean *at_end_of_file);
a_source_file_ptr find_seq_in_lookup_table(a_seq_number seq, unsigned long *line,
                                           a_boolean *at_end_of_file);
a_source_file_ptr find_seq_in_source_files(a_seq_number seq, unsigned long *line,
                                           a_boolean *at_end_of_file, int mode);
a_source_file_ptr primary_source_file(void);
a_boolean seq_is_outside_primary_file(a_seq_number seq);
// A system file: found through a "sys_include" folder, or included from one.
a_boolean seq_is_in_system_header(a_seq_number seq);
a_boolean position_in_system_file(a_seq_number seq);
// A file included with angle brackets, or from such a file.
a_boolean seq_is_in_angle_bracket_include(a_seq_number seq);
const char *included_file_name_of_position(const a_source_position *pos);

// The list of top-level source-file records of the compilation.
extern a_source_file_ptr source_file_list;

// Positions.
void init_null_source_positions(a_source_position_block *block);
int compare_source_positions(const a_source_position *a, const a_source_position *b);

// The shared text buffer.
extern char *text_buffer;
extern size_t text_buffer_size;
extern size_t text_buffer_used;
void expand_text_buffer(size_t minimum_size);
void add_to_text_buffer(const char *text);
void add_char_to_text_buffer(char c);

// Unique numbers for generated "__T%lu" names, counting from 1000000.
unsigned long unique_number_for_entity(void *entity);

// Hooks of the file-name table and the debug-information file table; null until
// installed.  Each returns the number of the file's name.
extern unsigned long (*enter_file_name_hook)(a_source_file_ptr file, const char *name,
                                             a_boolean host_form);
extern unsigned long (*debug_file_table_hook)(const char *name);

// Tables checked by il_one_time_init.
extern const char *const name_linkage_kind_names[];
extern const a_byte unsigned_int_kind_of[number_of_integer_kinds + 1];

// One-time initialisation of the IL module (consistency checks of its tables, the
// allocation template, the unique numbers); before any translation unit.
void il_one_time_init(void);
// Per-unit reset of the source-position state.
void srcpos_unit_init(void);
void register_seq_lookup_cache(void);

#endif
