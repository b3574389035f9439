// Stand-in for the lexer and preprocessor services that the start-up, the wrap-up and the
// diagnostics call and the lexer does not provide yet: the predefined-macro mode table, the
// first-token read of the source start, the unit wrap-up's checks and the source line kept
// for messages (read again from the file).
#include <cstdio>
#include <string>

#include "diag_text.h"
#include "srcpos.h"
#include "stubs.h"

void set_predefined_macro_mode(int, int) {}
extern const char *const predefined_macro_mode_names[];
extern const char *const predefined_macro_mode_names[] = {
    "none", "mode1", "mode2", "mode3", "microsoft", "strict", "cplusplus", "last", nullptr};

int read_source_token(int, int) {
  return 0;
}

void lexical_unit_wrapup() {}

bool source_line_for_diag(const a_source_position *pos, char **line, unsigned long *length) {
  static std::string text;
  const char *name = nullptr;
  const char *full_name = nullptr;
  unsigned long line_number = 0;
  a_boolean at_end = false;
  seq_to_file_names_and_line(pos->seq, &name, &full_name, &line_number, &at_end);
  const char *path = full_name != nullptr && *full_name != '\0' ? full_name : name;
  if (path == nullptr || *path == '\0' || line_number == 0)
    return false;
  FILE *f = std::fopen(path, "rb");
  if (f == nullptr)
    return false;
  text.clear();
  unsigned long current = 1;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      if (current == line_number)
        break;
      ++current;
      continue;
    }
    if (current == line_number)
      text += static_cast<char>(c);
  }
  std::fclose(f);
  if (current != line_number)
    return false;
  *line = &text[0];
  *length = text.size();
  return true;
}
