// Definitions of the option settings and their defaults.
#include "fe_options.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "error.h"
#include "host.h"

#define FE_DEFINE_INT_SETTING(name, dflt) int name = dflt;
#define FE_DEFINE_TEXT_SETTING(name, dflt) const char *name = dflt;
FE_INT_SETTINGS(FE_DEFINE_INT_SETTING)
FE_TEXT_SETTINGS(FE_DEFINE_TEXT_SETTING)
#undef FE_DEFINE_INT_SETTING
#undef FE_DEFINE_TEXT_SETTING

unsigned char option_given[option_given_size];
an_optimization_record optimization_record;
a_section_names section_names;
unsigned char section_name_given[5];
int data_model_kind;
int const_model_kind;
uint32_t stack_protector_guard;

a_text_list macro_definitions;
a_text_list predefined_macros;
a_text_list preinclude_macro_files;
a_text_list preinclude_files;
a_text_list backend_options;
a_text_list misra2004_ignore_file_list;

FILE *xref_output;
FILE *navigation_output;
FILE *dependency_output;
FILE *macrodebug_output;
FILE *preprocessing_output;
FILE *tentative_info_output;
FILE *inl_asm_output;

int il_generation_in_progress;
char compilation_time_stamp[26];

void append_to_text_list(a_text_list *list, const char *text, int flag) {
  a_text_list_entry *e = static_cast<a_text_list_entry *>(std::malloc(sizeof(a_text_list_entry)));
  if (e == nullptr)
    catastrophic_error_no_pos(4);
  e->next = nullptr;
  e->text = text;
  e->flag = flag;
  if (list->tail != nullptr)
    list->tail->next = e;
  else
    list->head = e;
  list->tail = e;
}

void push_on_text_list(a_text_list *list, const char *text, int flag) {
  a_text_list_entry *e = static_cast<a_text_list_entry *>(std::malloc(sizeof(a_text_list_entry)));
  if (e == nullptr)
    catastrophic_error_no_pos(4);
  e->next = list->head;
  e->text = text;
  e->flag = flag;
  list->head = e;
  if (list->tail == nullptr)
    list->tail = e;
}

namespace {
void free_text_list(a_text_list *list) {
  for (a_text_list_entry *e = list->head; e != nullptr;) {
    a_text_list_entry *next = e->next;
    std::free(e);
    e = next;
  }
  *list = a_text_list{nullptr, nullptr};
}
} // namespace

void release_option_lists() {
  for (a_text_list *list : {&macro_definitions, &predefined_macros, &preinclude_macro_files,
                            &preinclude_files, &backend_options, &misra2004_ignore_file_list})
    free_text_list(list);
}

void set_option_defaults() {
  std::memset(option_given, 0, sizeof option_given);
  int mode = language_mode; // set by the host's early initialisation
#define FE_RESET_INT_SETTING(name, dflt) name = dflt;
#define FE_RESET_TEXT_SETTING(name, dflt) name = dflt;
  FE_INT_SETTINGS(FE_RESET_INT_SETTING)
  FE_TEXT_SETTINGS(FE_RESET_TEXT_SETTING)
#undef FE_RESET_INT_SETTING
#undef FE_RESET_TEXT_SETTING
  language_mode = mode;
  target_family = tf_j9;
  target_cpu_value = 12;
  j9_address_width = 24;
  j9_m_flag = j9_d_flag = 0;
  non_j9_family = 0;
  zm16_common_core = 0;
  cpu_selected = 1;
  for (int &s : old_j9c_switches)
    s = 1;
  far_constants = 0;
  optimization_record = an_optimization_record{{96, 0, 0}, 2, 1, 0, 0};
  section_names = a_section_names{};
  std::memset(section_name_given, 0, sizeof section_name_given);
  data_model_kind = const_model_kind = 0;
  stack_protector_guard = 0xDEADCCCCu;
  macro_definitions = predefined_macros = preinclude_macro_files = a_text_list{nullptr, nullptr};
  preinclude_files = backend_options = misra2004_ignore_file_list = a_text_list{nullptr, nullptr};
  xref_output = navigation_output = dependency_output = macrodebug_output = nullptr;
  preprocessing_output = tentative_info_output = inl_asm_output = nullptr;
  temporary_directory_option = nullptr;
}
