// Internal errors and assertions: one diagnostic of severity 12, then the run ends.
#include <cstdio>
#include <cstring>
#include <string>

#include "diag_text.h"
#include "error.h"
#include "host.h"

namespace {

// Ends the run on an internal error, raised at once or held back as a pending assertion.
// assertion_failed formats its text for internal_error, which writes the message and exits.
// record_pending_assertion stores a failure that check_pending_assertion raises later if
// error_count is still 0. The flag below marks that an internal error is already being written.
int in_internal_error;

struct a_pending_assertion {
  std::string path; // empty: none pending
  int line;
  std::string function;
  std::string message;
};
a_pending_assertion pending;

} // namespace

void reset_internal_error_state() {
  in_internal_error = 0;
}
void clear_pending_assertion() {
  pending = a_pending_assertion();
}

void internal_error(const char *text) {
  // An error raised while another is being written gets one plain line and exits, so a failure in
  // the message code cannot recurse.
  if (in_internal_error) {
    std::fprintf(error_output, "%s: %s\n", error_text(1509), text);
    exit_front_end(status_internal_error);
  }
  in_internal_error = 1;
  clear_diag_fill_ins();
  set_diag_str_fill_in(1, text);
  build_message_segments("%s", &current_diag_position);
  std::string prefix;
  if (current_diag_position.seq != 0) {
    const char *name = nullptr;
    unsigned long line = 0;
    diag_file_and_line(&current_diag_position, &name, &line);
    if (*name != '\0') {
      char buf[64];
      std::snprintf(buf, sizeof buf, "(%lu):", line);
      prefix = std::string(name) + buf;
    }
  }
  ++catastrophe_count;
  prefix += "C0520000:";
  std::fputs(prefix.c_str(), error_output);
  int column = static_cast<int>(prefix.size());
  set_wrap_indentation(0);
  write_message(error_output, &column, !brief_diagnostics && wrap_diagnostics);
  write_diag_to_raw_listing('C', &current_diag_position, 0, es_internal_error);
  if (!brief_diagnostics) {
    if (current_diag_position.seq != 0)
      write_current_source_line(&current_diag_position, 0);
    std::fputc('\n', error_output);
  }
  finish_raw_listing_line();
  exit_front_end(status_internal_error);
}

void assertion_failed(const char *path, int line, const char *function, const char *message) {
  std::string p = path != nullptr ? path : "";
  if (p.size() > 412)
    p = p.substr(p.size() - 412);
  char buf[1024];
  if (function == nullptr) {
    std::snprintf(buf, sizeof buf, "assertion failed at: \"%s\", line %d\n", p.c_str(), line);
  } else {
    const char *m = message != nullptr ? message : "";
    std::snprintf(buf, sizeof buf, "assertion failed: %s%s%s (%s, line %d)\n", function,
                  *m != '\0' ? " " : "", m, p.c_str(), line);
  }
  internal_error(buf);
}

void record_pending_assertion(const char *path, int line, const char *function,
                              const char *message) {
  if (path == nullptr)
    assertion_failed(__FILE__, __LINE__, "record_pending_assertion:", "missing source path");
  // The first failure wins; later ones are ignored until the record is cleared.
  if (!pending.path.empty())
    return;
  pending.path = path;
  pending.line = line;
  pending.function = function != nullptr ? function : "";
  pending.message = message != nullptr ? message : "";
}

void check_pending_assertion() {
  if (pending.path.empty() || error_count != 0)
    return;
  // Copied so that the c_str() pointers stay valid after the record is cleared.
  a_pending_assertion failed = pending;
  pending = a_pending_assertion();
  assertion_failed(failed.path.c_str(), failed.line, failed.function.c_str(),
                   failed.message.c_str());
}
