// The front end's command line: the option table, "@file" expansion, reading options one
// at a time and the fixed sequence of checks after the last option.
#include "cmd_line.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "host.h"
#include "option_effects.h"
#include "precompiled_header.h"
#include "stubs.h"

an_option_description option_table[max_option_rows];
int option_table_rows;
const char *current_option_argument;

namespace {

int argument_index;
const char *letter_cursor; // inside a word of grouped one-letter options

} // namespace

void init_option_table_state() {
  set_option_defaults();
  option_table_rows = 0;
  argument_index = 1;
  letter_cursor = nullptr;
  current_option_argument = nullptr;
  for (int i = 0; i <= 6; ++i)
    set_predefined_macro_mode(i, 0);
}

void add_option_description(int id, const char *keyword, char letter, int value, int takes_argument,
                            int recorded_for_pch, int accepted_on_command_line) {
  // Keywords and letters already in the table, kept beside it (the table is built at the
  // start of every run; a scan of the rows per new row would be quadratic).
  static std::unordered_set<std::string_view> keywords_in_table;
  static std::bitset<256> letters_in_table;
  if (option_table_rows == 0) {
    keywords_in_table.clear();
    letters_in_table.reset();
  }
  unsigned char letter_code = static_cast<unsigned char>(letter);
  if (!keywords_in_table.insert(keyword).second || (letter != 0 && letters_in_table[letter_code]))
    assertion_failed(__FILE__, __LINE__,
                     "add_option_description:", "duplicate option keyword or letter");
  if (letter != 0)
    letters_in_table.set(letter_code);
  if (option_table_rows >= max_option_rows)
    assertion_failed(__FILE__, __LINE__, "add_option_description:", "option table full");
  an_option_description &row = option_table[option_table_rows++];
  row.id = id;
  row.keyword = keyword;
  row.letter = letter;
  row.value = static_cast<unsigned char>(value);
  row.takes_argument = static_cast<unsigned char>(takes_argument);
  row.accepted_on_command_line = static_cast<unsigned char>(accepted_on_command_line);
  row.keyword_length = static_cast<int>(std::strlen(keyword));
  row.recorded_for_pch = recorded_for_pch;
}

void build_option_table() {
  // The rows come from a constant table: they are built and checked once a process and
  // copied for every later run of the same process (the fuzz targets run many).
  static std::vector<an_option_description> built;
  if (!built.empty() && option_table_rows == 0) {
    std::copy(built.begin(), built.end(), option_table);
    option_table_rows = static_cast<int>(built.size());
    return;
  }
  for (int i = 0; i < option_row_source_count; ++i) {
    const an_option_row_source &r = option_row_sources[i];
    add_option_description(r.id, r.keyword, r.letter, r.value, r.takes_argument, r.recorded_for_pch,
                           1);
  }
  if (built.empty())
    built.assign(option_table, option_table + option_table_rows);
}

// ---------------------------------------------------------------------------------------
// Response files
// ---------------------------------------------------------------------------------------
namespace {

void split_response_buffer(const char *buffer, std::vector<char *> *words) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(buffer);
  for (;;) {
    while (*p != 0 && *p < 128 && std::isspace(*p))
      ++p;
    if (*p == 0)
      return;
    std::string word;
    bool quoted = false;
    while (*p != 0) {
      if (*p == '\n' || (*p == '\r' && p[1] == '\n'))
        break;
      if (*p < 128 && std::isspace(*p) && !quoted)
        break;
      if (*p == '"') {
        quoted = !quoted;
        ++p;
        continue;
      }
      word += static_cast<char>(*p++);
    }
    words->push_back(copy_for_run(word.c_str()));
  }
}

} // namespace

char **expand_response_files(int *argc, char **argv) {
  std::vector<char *> words;
  for (int i = 0; i < *argc; ++i) {
    const char *word = argv[i];
    if (i == 0 || word[0] != '@') {
      words.push_back(argv[i]);
      continue;
    }
    const char *name = word + 1;
    FILE *f = open_existing_file_for_reading(name);
    if (f == nullptr)
      catastrophic_error_no_pos_with_str(3001, name);
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
      size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
      std::fclose(f);
      catastrophic_error_no_pos_with_str(3001, name);
    }
    std::vector<char> buffer(static_cast<size_t>(size) + 2);
    size_t got = std::fread(buffer.data(), 1, static_cast<size_t>(size), f);
    std::fclose(f);
    if (got != static_cast<size_t>(size))
      catastrophic_error_no_pos_with_str(3001, name);
    buffer[got] = '\n';
    buffer[got + 1] = '\0';
    split_response_buffer(buffer.data(), &words);
  }
  char **result = static_cast<char **>(std::malloc((words.size() + 1) * sizeof(char *)));
  if (result == nullptr)
    catastrophic_error_no_pos(4);
  for (size_t i = 0; i < words.size(); ++i)
    result[i] = words[i];
  result[words.size()] = nullptr;
  *argc = static_cast<int>(words.size());
  return result;
}

// ---------------------------------------------------------------------------------------
// Reading options
// ---------------------------------------------------------------------------------------
const an_option_description *find_option_row(const char *text, int long_form, int length) {
  if (!long_form) {
    for (int i = 0; i < option_table_rows; ++i)
      if (option_table[i].letter == text[0])
        return &option_table[i];
    return nullptr;
  }
  for (int i = 0; i < option_table_rows; ++i) {
    const an_option_description &row = option_table[i];
    if (row.keyword_length == length &&
        std::strncmp(row.keyword, text, static_cast<size_t>(length)) == 0)
      return &row;
  }
  std::vector<const an_option_description *> matches;
  for (int i = 0; i < option_table_rows; ++i)
    if (option_table[i].keyword_length >= length &&
        std::strncmp(option_table[i].keyword, text, static_cast<size_t>(length)) == 0)
      matches.push_back(&option_table[i]);
  if (matches.size() == 1)
    return matches[0];
  if (matches.size() > 1) {
    std::string abbreviation(text, static_cast<size_t>(length));
    start_command_line_error_with_str(923, abbreviation.c_str());
    for (const an_option_description *row : matches)
      add_diag_note_with_str(924, row->keyword);
    end_grouped_diag();
  }
  return nullptr;
}

const an_option_description *next_command_line_option(int argc, char **argv) {
  if (letter_cursor != nullptr && *letter_cursor == '\0') {
    letter_cursor = nullptr;
    ++argument_index;
  }
  const char *word = nullptr;
  const an_option_description *row = nullptr;
  bool long_form = false;
  const char *equals = nullptr;
  if (letter_cursor == nullptr) {
    if (argument_index >= argc)
      return nullptr;
    word = argv[argument_index];
    if (word[0] != '-')
      return nullptr;
    if (std::strcmp(word, "--") == 0) {
      ++argument_index;
      return nullptr;
    }
    if (std::strcmp(word, "-") == 0)
      return nullptr;
    if (word[1] == '-') {
      long_form = true;
      const char *keyword = word + 2;
      equals = std::strchr(keyword, '=');
      int length = equals != nullptr ? static_cast<int>(equals - keyword)
                                     : static_cast<int>(std::strlen(keyword));
      row = find_option_row(keyword, 1, length);
    } else {
      letter_cursor = word + 1;
    }
  } else {
    word = argv[argument_index];
  }
  const char *letter = letter_cursor;
  if (!long_form)
    row = find_option_row(letter, 0, 1);
  if (row == nullptr || !row->accepted_on_command_line)
    catastrophic_error_no_pos_with_str(571, word);
  option_given[row->id] = 1;

  if (row->takes_argument) {
    if (long_form && equals != nullptr) {
      if (equals[1] == '\0')
        catastrophic_error_no_pos_with_str(571, word);
      current_option_argument = equals + 1;
      ++argument_index;
    } else if (!long_form && letter[1] != '\0') {
      current_option_argument = letter + 1;
      ++argument_index;
    } else {
      if (argument_index + 1 >= argc)
        catastrophic_error_no_pos_with_str(571, argv[argc - 1]);
      current_option_argument = argv[argument_index + 1];
      argument_index += 2;
    }
    letter_cursor = nullptr;
  } else {
    current_option_argument = nullptr;
    if (long_form)
      ++argument_index;
    else
      ++letter_cursor;
  }
  return row;
}

int parse_option_number(const char *text) {
  long value = 0;
  for (const char *p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9')
      catastrophic_error_no_pos_with_str(574, text);
    value = value * 10 + (*p - '0');
    if (value > 2147483647L)
      catastrophic_error_no_pos_with_str(574, text);
  }
  return static_cast<int>(value);
}

// ---------------------------------------------------------------------------------------
// The whole processing
// ---------------------------------------------------------------------------------------
void print_version_banner() {
  std::fprintf(error_output, "KDX C/C++ Front End, version %s (%s %s)\n", "3.10.1", __DATE__,
               __TIME__);
  std::fputs("Copyright (C) the QK500 toolchain project.\n", error_output);
  std::fputs("\n", error_output);
}

void process_command_line(int argc, char **argv) {
  current_diag_position.seq = 0;
  current_diag_position.column = 1;
  build_option_table();
  // Option values point into the words for the rest of the run.
  static char **words = nullptr;
  std::free(words);
  words = expand_response_files(&argc, argv);
  argv = words;
  set_message_severity(1257, es_remark, 1);
  set_message_severity(1373, es_suppressed, 1);
  set_message_severity(1374, es_suppressed, 1);
  set_message_severity(1375, es_suppressed, 1);
  set_message_severity(1633, es_remark, 1);
  add_template_directory(startup_directory);

  const an_option_description *row;
  while ((row = next_command_line_option(argc, argv)) != nullptr) {
    if (row->id < 1 || row->id > last_option_id)
      internal_error("process_command_line: bad option id");
    if (row->recorded_for_pch)
      add_command_line_pch_event(pch_command_line_event, row->id, row->value,
                                 current_option_argument);
    apply_option(row->id, row->value, current_option_argument);
  }
  if (letter_cursor != nullptr) {
    letter_cursor = nullptr;
    ++argument_index;
  }

  check_language_mode_compatibility();
  if (language_mode != lm_cplusplus) {
    apply_c_mode_adjustments();
  } else {
    if (cfront_2_1 || cfront_3_0)
      apply_cfront_adjustments();
    apply_cplusplus_adjustments();
  }
  if (strict)
    apply_strict_mode_adjustments();
  if (microsoft) {
    apply_microsoft_adjustments();
    if (import_dir == nullptr)
      import_dir = ".";
  } else {
    microsoft_bugs = 0;
    if (was_given(102))
      catastrophic_error_no_pos(933);
    import_dir = ".";
  }
  if (cpu_selected)
    apply_target_family_defaults();
  if (was_given(65))
    check_pack_alignment();
  apply_feature_dependencies();

  angle_include_start =
      include_split_given
          ? (include_split_mark != nullptr ? include_split_mark->next : include_directories.head)
          : include_directories.head;

  if (argument_index >= argc) {
    if (version)
      exit_front_end(status_ok);
    catastrophic_error_no_pos(593);
  }
  primary_source_file_name = argv[argument_index++];
  if (argument_index < argc)
    catastrophic_error_no_pos(595);

  if (output_file_name != nullptr) {
    if (preprocessing_only) {
      // Opened by the per-compilation initialisation.
    } else if (!cif) {
      catastrophic_error_no_pos(596);
    }
  }
  if (list_macros)
    preprocessed_text = 0;
  if (preprocessing_only) {
    if (no_preproc_only) {
      preprocessing_only = 0;
    } else {
      no_code_gen = 1;
      cif = 0;
      debug_info = 0;
      if ((dependencies || trace_includes || list_macros) && min_severity == es_warning)
        min_severity = es_discretionary_error;
    }
  }
  // The conversion into bitcode writes the bitcode and its side files and records the source's
  // and the object's full paths (the first of their options that is missing), and it is for the
  // families with a code generator.
  if (cif) {
    const std::pair<const char *, const char *> needed[] = {
        {"-o", output_file_name},           {"--init_data", init_data_file},
        {"--blk", blk_file},                {"--src_full_path", src_full_path},
        {"--obj_full_path", obj_full_path},
    };
    for (const auto &option : needed)
      if (option.second == nullptr)
        catastrophic_error_at_pos_with_strs(3129, option.first, "--cif", &current_diag_position);
    if (target_family != tf_qk500 && target_family != tf_vt && target_family != tf_zm16 &&
        target_family != tf_gkp)
      catastrophic_error_at_pos_with_strs(3129, "--cpu", "--cif", &current_diag_position);
  }
  for (int i = 1; i <= 3; ++i)
    set_predefined_macro_mode(i, 0);
  set_predefined_macro_mode(4, microsoft);
  set_predefined_macro_mode(5, strict);
  set_predefined_macro_mode(6, language_mode == lm_cplusplus ? 1 : 0);
}
