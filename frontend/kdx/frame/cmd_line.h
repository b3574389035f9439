// The option table of the front end and the processing of its command line.
#pragma once

struct an_option_description {
  int id;              // 1 to 273; rows may share an id
  const char *keyword; // without the leading "--"
  char letter;         // one-letter form, 0 when none
  unsigned char value; // 1 or 0, handed to the option's effect
  unsigned char takes_argument;
  unsigned char accepted_on_command_line;
  int keyword_length;
  int recorded_for_pch;
};

// The option rows in table order (data).
struct an_option_row_source {
  int id;
  const char *keyword;
  char letter;
  unsigned char value;
  unsigned char takes_argument;
  unsigned char recorded_for_pch;
};
extern const an_option_row_source option_row_sources[];
extern const int option_row_source_count;

enum { max_option_rows = 548 };
extern an_option_description option_table[max_option_rows];
extern int option_table_rows;

void build_option_table();
void add_option_description(int id, const char *keyword, char letter, int value, int takes_argument,
                            int recorded_for_pch, int accepted_on_command_line);
char **expand_response_files(int *argc, char **argv);
const an_option_description *next_command_line_option(int argc, char **argv);
const an_option_description *find_option_row(const char *text, int long_form, int length);
int parse_option_number(const char *text);
void process_command_line(int argc, char **argv);
extern const char *current_option_argument;
void init_option_table_state();

// Sub-option parsers.
void parse_optimization_option(const char *arg);
void parse_section_option(const char *arg);
void parse_alignment_option(int id, const char *arg);
void parse_misra_option(int id, const char *arg);
void parse_stack_protector_option(int id, const char *arg);
void parse_navigation_kind_option(const char *arg);

// CPU selection and the target-family defaults.
void select_cpu(const char *arg);
// Name of the selected CPU variant as the "cpu" option spells it ("" when none).
const char *selected_cpu_name();
void apply_target_family_defaults();

void print_version_banner();
