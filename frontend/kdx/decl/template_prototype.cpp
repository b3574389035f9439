#include "template_prototype.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "error.h"
#include "host.h"
#include "lookup.h"
#include "symbol_tbl.h"
#include "templates.h"

namespace {

// Seconds a prototype may take before it is given up.
const unsigned prototype_time_limit = 20;

a_boolean (*independent_at)(an_error_code number, const a_source_position *pos) = nullptr;
a_boolean messages_kept = true;
a_boolean filtering = false;

// In the child: where the bindings its reading found go, and the lowest declaration
// sequence number the reading itself may give (a function from there on is not the unit's).
FILE *bindings_output = nullptr;
unsigned long first_child_seq = 0;
// The number of function templates the unit had declared when the reading began.
size_t first_child_templates = 0;

// A binding as it crosses from the child to the unit.
struct a_passed_binding {
  a_symbol *function;
  unsigned long site;
  unsigned long detail;
};

// Syntax errors: the tokens alone decide them, whatever the parameters stand for.
a_boolean is_syntax_error(an_error_code number) {
  switch (number) {
  case 17:  // expected a "]"
  case 18:  // expected a ")"
  case 29:  // expected an expression
  case 53:  // expected a ":"
  case 65:  // expected a ";"
  case 67:  // expected a "}"
  case 112: // expected "while"
  case 125: // expected a "("
  case 127: // expected a statement
  case 130: // expected a "{"
    return true;
  default:
    return false;
  }
}

// Syntax errors, and errors where nothing the parameters decide is involved. A message
// given while that is being found out is not kept.
a_boolean kept_in_prototype(an_error_code number, a_diag_severity sev,
                            const a_source_position *pos) {
  if (sev < es_discretionary_error || !messages_kept || filtering)
    return false;
  if (is_syntax_error(number))
    return true;
  // A parameter's name after a class key: the tokens alone decide it too.
  if (number == 794)
    return true;
  if (independent_at == nullptr || pos == nullptr)
    return false;
  filtering = true;
  a_boolean kept = independent_at(number, pos);
  filtering = false;
  return kept;
}

} // namespace

void keep_prototype_messages(a_boolean keep) { messages_kept = keep; }

void keep_binding_from_prototype(a_symbol *function, unsigned long site, unsigned long detail,
                                 a_symbol *made_from) {
  if (bindings_output == nullptr) {
    record_dependent_lookup_result(function, site, detail);
    return;
  }
  if (function->decl_seq_number == 0 || function->decl_seq_number >= first_child_seq) {
    if (made_from == nullptr || (made_from != left_operand_member_binding() &&
                                 !among_first_function_templates(made_from, first_child_templates)))
      return;
    function = made_from;
  }
  a_passed_binding binding = {function, site, detail};
  std::fwrite(&binding, sizeof binding, 1, bindings_output);
}

int report_prototype_errors(void (*read)(void *data), void *data,
                            a_boolean (*independent)(an_error_code number,
                                                     const a_source_position *pos)) {
  FILE *captured = std::tmpfile();
  if (captured == nullptr)
    return 0;
  FILE *bindings = std::tmpfile();
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    std::fclose(captured);
    if (bindings != nullptr)
      std::fclose(bindings);
    return 0;
  }
  if (child == 0) {
    become_forked_reader();
    bindings_output = bindings;
    first_child_seq = ++decl_seq_counter; // above every number the unit gave
    first_child_templates = function_template_count();
    alarm(prototype_time_limit);
    error_output = captured;
    raw_listing = nullptr;
    independent_at = independent;
    messages_kept = true;
    diag_kept_in_prototype = kept_in_prototype;
    unsigned long before = total_error_count();
    read(data);
    std::fflush(captured);
    if (bindings != nullptr)
      std::fflush(bindings);
    unsigned long reported = total_error_count() - before;
    _exit(reported > 200 ? 200 : static_cast<int>(reported));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int reported = 0;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 255)
    reported = WEXITSTATUS(status);
  // The functions the reading chose where they are bound at the definition: kept only from
  // a reading that ended by itself.
  if (bindings != nullptr) {
    if (WIFEXITED(status) && WEXITSTATUS(status) != 255) {
      std::rewind(bindings);
      a_passed_binding binding;
      while (std::fread(&binding, sizeof binding, 1, bindings) == 1)
        keep_binding_from_prototype(binding.function, binding.site, binding.detail);
    }
    std::fclose(bindings);
  }
  if (reported > 0) {
    std::rewind(captured);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, captured)) > 0)
      std::fwrite(buffer, 1, n, error_output);
    count_errors_written_elsewhere(reported);
  }
  std::fclose(captured);
  return reported;
}
