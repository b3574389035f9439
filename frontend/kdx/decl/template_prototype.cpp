#include "template_prototype.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "error.h"
#include "host.h"

namespace {

// Seconds a prototype may take before it is given up.
const unsigned prototype_time_limit = 20;

a_boolean (*independent_at)(an_error_code number, const a_source_position *pos) = nullptr;
a_boolean messages_kept = true;
a_boolean filtering = false;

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

int report_prototype_errors(void (*read)(void *data), void *data,
                            a_boolean (*independent)(an_error_code number,
                                                     const a_source_position *pos)) {
  FILE *captured = std::tmpfile();
  if (captured == nullptr)
    return 0;
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    std::fclose(captured);
    return 0;
  }
  if (child == 0) {
    become_forked_reader();
    alarm(prototype_time_limit);
    error_output = captured;
    raw_listing = nullptr;
    independent_at = independent;
    messages_kept = true;
    diag_kept_in_prototype = kept_in_prototype;
    unsigned long before = total_error_count();
    read(data);
    std::fflush(captured);
    unsigned long reported = total_error_count() - before;
    _exit(reported > 200 ? 200 : static_cast<int>(reported));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int reported = 0;
  if (WIFEXITED(status) && WEXITSTATUS(status) != 255)
    reported = WEXITSTATUS(status);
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
