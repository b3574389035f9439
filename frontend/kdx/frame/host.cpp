// Host services of the front end on Linux.
#include "host.h"

#include "code_pages.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "error.h"
#include "fe_options.h"
#include "filename.h"
#include "platform/CodePage.h"
#include "platform/ExecutableFolder.h"
#include "platform/Signals.h"
#include "stubs.h"
#include "trans_unit.h"
#include "precompiled_header.h"

// Gives the front end its Linux services: ending a run, reading sources, writing output and
// temporary files, timing, and naming the translation unit. host_envir_early_init comes first,
// since it installs the signal handlers and sets the start-up directory that relative names are
// normalized against. Sources are read whole into a stream that close_source_stream frees. Outputs
// and temporary files are registered as cleanup paths for the signal handlers, while
// exit_with_status does the removal for ordinary failures. Texts that must outlast a call come
// from copy_for_run and end together in release_run_copies.
int skip_byte_order_marks;
const char *temporary_directory_option;
const char *startup_directory;
const char *kdx_base_directory = "";
const char *installation_directory;
const char *(*first_external_definition_name)();

// ---------------------------------------------------------------------------------------
// Exit status and signals
// ---------------------------------------------------------------------------------------
int exit_code_for_status(int status) {
  // Statuses not listed give 3. exit_with_status removes outputs from code 3 upward, so
  // status_errors with its code 2 leaves them in place.
  switch (status) {
  case status_ok:
  case status_ok_version:
    return 0;
  case status_warnings:
    return 1;
  case status_errors:
    return 2;
  case status_exit_4:
    return 4;
  case status_exit_5:
    return 5;
  default:
    return 3;
  }
}

namespace {
// The one main output: the name serves exit_with_status, the slot withdraws the cleanup path. A
// slot of -1 means nothing is registered.
std::string failure_output_name;
int failure_output_slot = -1;
void (*exit_hook)(int) = nullptr;
} // namespace

// The hook receives the exit code, not the status, and runs after the outputs are dealt with; null
// takes it out again.
void set_exit_hook(void (*hook)(int exit_code)) {
  exit_hook = hook;
}

namespace {
// A deque does not move its strings when one is added at the end. In a vector, growth would move
// short strings and leave the pointers from copy_for_run dangling.
std::deque<std::string> run_copies;
// Copies for the run: nothing in the saved state points at them.
const a_pch_rebuilt_variables run_copy_state = {PCH_REBUILT(run_copies)};
} // namespace

// text must not be null. The copy may be changed in place but not lengthened, and it lives until
// release_run_copies.
char *copy_for_run(const char *text) {
  run_copies.emplace_back(text);
  return &run_copies.back()[0];
}


// Only regular files are removed: an output named /dev/null or a pipe stays.
void remove_output_on_failure(const char *name) {
  // One main output is tracked at a time, so the earlier one is given up even when the new name
  // turns out not to be a regular file.
  forget_output_on_failure();
  if (!is_regular_file(name))
    return;
  failure_output_name = name;
  failure_output_slot = platform::addCleanupPath(failure_output_name);
}

// Harmless when nothing is registered, so callers need not check.
void forget_output_on_failure() {
  if (failure_output_slot >= 0)
    platform::removeCleanupPath(failure_output_slot);
  failure_output_slot = -1;
  failure_output_name.clear();
}

namespace {
std::vector<std::string> side_outputs;
} // namespace

void remove_side_output_on_failure(const char *name) {
  if (!is_regular_file(name))
    return;
  // A name given twice is registered once.
  for (const std::string &known : side_outputs)
    if (known == name)
      return;
  side_outputs.emplace_back(name);
  platform::addCleanupPath(name);
}

namespace {
bool forked_reader = false;
} // namespace

// Meant for a forked child: the default signal actions keep it from running the cleanup inherited
// from its parent, whose files are still in use.
void become_forked_reader() {
  forked_reader = true;
  for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGABRT, SIGILL, SIGSEGV, SIGBUS, SIGFPE, SIGALRM})
    signal(sig, SIG_DFL);
}

void exit_with_status(int status) {
  // _exit skips the atexit functions and the flushing of stdio buffers, so the child neither
  // removes the parent's temporary files nor writes its buffered output a second time. The status
  // is ignored and 255 returned.
  if (forked_reader)
    _exit(255);
  if (error_output != nullptr)
    std::fflush(error_output);
  int code = exit_code_for_status(status);
  if (code >= 3 && !failure_output_name.empty())
    std::remove(failure_output_name.c_str());
  if (code >= 3)
    for (const std::string &name : side_outputs)
      std::remove(name.c_str());
  // From here on the outputs are settled; withdrawing the main output's cleanup path keeps a late
  // signal from removing a finished file.
  side_outputs.clear();
  forget_output_on_failure();
  if (exit_hook != nullptr)
    exit_hook(code);
  // std::exit runs remove_all_temp_files, registered by set_signal_handlers.
  std::exit(code);
}

void exit_front_end(int status) {
  exit_with_status(status);
}

void set_signal_handlers() {
  // The handlers only unlink the open temporary files and call _exit. SIGINT stays
  // ignored when the program was started with it ignored; SIGQUIT is the break key.
  platform::installExitHandlers({SIGINT}, 4, true);
  // The numbers 4 and 5 match the codes exit_code_for_status gives for status_exit_4 and
  // status_exit_5.
  platform::installExitHandlers({SIGTERM, SIGQUIT}, 4);
  platform::installExitHandlers({SIGABRT, SIGILL, SIGSEGV}, 5);
  // atexit keeps every registration, so the flag prevents a second one when this is called again.
  static bool at_exit_set = false;
  if (!at_exit_set && std::atexit(remove_all_temp_files) != 0)
    internal_error("set_signal_handlers: could not set atexit handler");
  at_exit_set = true;
}

// ---------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------
namespace {

// stat follows links, so a link to a regular file counts as one.
bool stat_regular(const char *name, struct stat *st) {
  return stat(name, st) == 0 && S_ISREG(st->st_mode);
}

} // namespace

namespace {

// Reads the rest of fd into s: one read for a regular file whose size fstat gave (a short
// read is its end), more only when it grew or is no regular file. False on a read error.
bool read_whole_file(int fd, size_t expected, a_source_stream *s) {
  // The spare byte tells a file of the expected size from one that grew. For 100 bytes the
  // capacity is 101: a read of 100 ends the loop, while a read of 101 fills the buffer, which
  // doubles to 202 and goes on.
  size_t capacity = expected + 1;
  unsigned char *text = static_cast<unsigned char *>(std::malloc(capacity));
  if (text == nullptr)
    catastrophic_error_at_curr_pos(4);
  size_t size = 0;
  for (;;) {
    if (size == capacity) {
      capacity *= 2;
      unsigned char *bigger = static_cast<unsigned char *>(std::realloc(text, capacity));
      if (bigger == nullptr)
        catastrophic_error_at_curr_pos(4);
      text = bigger;
    }
    ssize_t got = read(fd, text + size, capacity - size);
    // A read interrupted by a signal transferred nothing and is simply repeated.
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      // The stream is still untouched here, so on failure the caller has only the stream object to
      // delete.
      std::free(text);
      return false;
    }
    if (got == 0)
      break;
    size += static_cast<size_t>(got);
    // With expected 0, as for a pipe, the size is unknown and only a read of 0 bytes ends the
    // loop.
    if (expected != 0 && size < capacity && size >= expected)
      break;
  }
  s->text = text;
  s->size = size;
  s->pos = 0;
  return true;
}

// Opens and reads name; with regular_only, anything but a regular file sets *not_a_file.
a_source_stream *read_source_file(const char *name, bool regular_only, int *not_found,
                                  int *not_a_file) {
  // The flags are only ever set to 1 in this function, so callers clear them first.
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *not_found = 1;
    return nullptr;
  }
  struct stat st;
  // Type and size come from the open descriptor, so they belong to the very file that is read even
  // if the name is replaced meanwhile.
  if (fstat(fd, &st) != 0 || (regular_only && !S_ISREG(st.st_mode))) {
    close(fd);
    *not_a_file = 1;
    return nullptr;
  }
  a_source_stream *s = new a_source_stream();
  size_t expected = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  bool read_ok = read_whole_file(fd, expected, s);
  close(fd);
  if (!read_ok) {
    // A read error is reported the same way as a missing file.
    delete s;
    *not_found = 1;
    return nullptr;
  }
  return s;
}

} // namespace

// Only the position moves; the mark stays in the text, so positions still equal offsets in the
// file. A stream already advanced is left alone.
void skip_byte_order_mark(a_source_stream *s) {
  static const unsigned char mark[] = {0xEF, 0xBB, 0xBF};
  if (s->pos == 0 && s->size >= 3 && std::memcmp(s->text, mark, 3) == 0)
    s->pos = 3;
}

// A null result comes with exactly one flag set, and a stream with none.
a_source_stream *open_source_file(const char *name, int *not_found, int *not_a_file,
                                  int *bad_name) {
  *not_found = *not_a_file = *bad_name = 0;
  if (name == nullptr || *name == '\0') {
    *bad_name = 1;
    return nullptr;
  }
  a_source_stream *s = read_source_file(name, true, not_found, not_a_file);
  if (s != nullptr && skip_byte_order_marks)
    skip_byte_order_mark(s);
  return s;
}

// Accepts pipes and devices too, unlike open_source_file. A directory opens but cannot be read, so
// it also gives null; the cause is not passed on.
a_source_stream *open_include_file(const char *name) {
  int not_found = 0, not_a_file = 0;
  a_source_stream *s = read_source_file(name, false, &not_found, &not_a_file);
  if (s != nullptr && skip_byte_order_marks)
    skip_byte_order_mark(s);
  return s;
}

// offset counts from the first byte of the file, including a byte order mark, so none is skipped
// here. A negative offset means the start.
a_source_stream *reopen_source_file(const char *name, long offset) {
  int not_found = 0, not_a_file = 0;
  a_source_stream *s = read_source_file(name, true, &not_found, &not_a_file);
  if (s != nullptr)
    s->pos = offset < 0 ? 0 : static_cast<size_t>(offset);
  return s;
}

// Reads to the end of input at once; seekable is cleared because standard input cannot be opened
// again by name.
a_source_stream *open_standard_input_stream() {
  a_source_stream *s = new a_source_stream();
  if (!read_whole_file(STDIN_FILENO, 0, s)) {
    delete s;
    return nullptr;
  }
  s->seekable = false;
  return s;
}

// The text came from malloc and the stream from new, so each is released its own way. Null is
// accepted.
void close_source_stream(a_source_stream *s) {
  if (s == nullptr)
    return;
  std::free(s->text);
  delete s;
}

// Really opens the file, which tests read permission as well as existence; a directory gives 0.
int source_file_opens(const char *name) {
  if (name == nullptr || *name == '\0')
    return 0;
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  struct stat st;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  return regular;
}

FILE *open_existing_file_for_reading(const char *name) {
  struct stat st;
  // On Linux fopen succeeds for a directory in read mode, so the type is checked beforehand.
  if (!stat_regular(name, &st))
    return nullptr;
  return std::fopen(name, "rb");
}

// Keeps output from replacing a source: the primary source's own name and the suffixes ".a", ".f"
// and ".c" are refused, except for names ending in ".int.c".
int is_valid_output_file_name(const char *name) {
  if (primary_source_file_name != nullptr && std::strcmp(name, primary_source_file_name) == 0)
    return 0;
  const char *base = strip_directory(name);
  const char *dot = std::strrchr(base, '.');
  if (dot == nullptr)
    return 1;
  if (std::strcmp(dot, ".a") == 0 || std::strcmp(dot, ".f") == 0)
    return 0;
  if (std::strcmp(dot, ".c") == 0) {
    size_t n = std::strlen(name);
    // At least one character must stand before ".int.c": "a.int.c" has 7 and passes, ".int.c" has
    // 6 and does not.
    return n >= 7 && std::strcmp(name + n - 6, ".int.c") == 0;
  }
  return 1;
}

FILE *open_file(const char *name, int binary, int update, int *open_failed, int *bad_name) {
  *open_failed = *bad_name = 0;
  if (!is_valid_output_file_name(name)) {
    *bad_name = 1;
    return nullptr;
  }
  const char *mode = binary ? (update ? "w+b" : "wb") : (update ? "w+" : "w");
  // Both modes truncate an existing file, which is why the name had to be checked first.
  FILE *f = std::fopen(name, mode);
  if (f == nullptr)
    *open_failed = 1;
  else if (is_regular_file(name))
    platform::addCleanupPath(name); // an interrupted run leaves no side output behind
  return f;
}

// A file that is already gone also counts as a failure.
void remove_file(const char *name) {
  if (std::remove(name) != 0)
    catastrophic_error_with_str(219, name);
}

// The line is in a static buffer that the next call overwrites. Null means the end of the file; an
// empty line gives an empty string.
char *read_line_from_file(FILE *f) {
  static char *buffer = nullptr;
  static size_t size = 0;
  if (buffer == nullptr) {
    size = 1024;
    buffer = static_cast<char *>(std::malloc(size));
    if (buffer == nullptr)
      catastrophic_error_at_curr_pos(4);
  }
  size_t length = 0;
  int c;
  // Tells an empty line, where a newline was read, from the end of the file, where nothing was.
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n')
      break;
    // Room is needed for this character and the terminator: with 1024 bytes the buffer grows once
    // length reaches 1023.
    if (length + 2 > size) {
      size *= 2;
      char *bigger = static_cast<char *>(std::realloc(buffer, size));
      if (bigger == nullptr)
        catastrophic_error_at_curr_pos(4);
      buffer = bigger;
    }
    buffer[length++] = static_cast<char>(c);
  }
  if (!any)
    return nullptr;
  // Only blanks are trimmed; tabs and carriage returns stay.
  while (length > 0 && buffer[length - 1] == ' ')
    --length;
  buffer[length] = '\0';
  return buffer;
}

// modification_time may be null, and it is left unwritten when the result is 0.
int is_regular_file_with_time(const char *name, int64_t *modification_time) {
  struct stat st;
  if (!stat_regular(name, &st))
    return 0;
  if (modification_time != nullptr)
    *modification_time = static_cast<int64_t>(st.st_mtime);
  return 1;
}

int is_regular_file(const char *name) {
  return is_regular_file_with_time(name, nullptr);
}

int is_directory(const char *name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

// The text is static and lasts until the next call. ctime_r ends it with a newline, which
// get_unique_translation_unit_id keeps and feeds into its checksum, so dropping it there would
// change the ids.
const char *file_modification_time_text(const char *name, int drop_newline) {
  static char text[32];
  struct stat st;
  if (!stat_regular(name, &st))
    return nullptr;
  time_t t = st.st_mtime;
  char buf[32];
  if (ctime_r(&t, buf) == nullptr)
    return nullptr;
  std::snprintf(text, sizeof text, "%s", buf);
  if (drop_newline) {
    size_t n = std::strlen(text);
    if (n > 0 && text[n - 1] == '\n')
      text[n - 1] = '\0';
  }
  return text;
}

void change_directory(const char *name) {
  if (chdir(name) != 0)
    catastrophic_error_with_str(641, name);
}

void close_output_file_checked(FILE **f, const char *file_kind) {
  if (*f == nullptr)
    return;
  // Flushing brings out write errors that are still hidden in the buffer, such as a full disk.
  bool failed = std::fflush(*f) != 0 || std::ferror(*f) != 0;
  // The standard streams are flushed but stay open. fclose stands first in the condition so that
  // the stream is closed even after a failed flush.
  if (*f != stdout && *f != stderr)
    failed = std::fclose(*f) != 0 || failed;
  *f = nullptr;
  // The caller's pointer is already null here, so a later attempt to close the same stream during
  // the exit does nothing.
  if (failed)
    catastrophic_error_with_str(189, file_kind);
}

// ---------------------------------------------------------------------------------------
// Temporary files
// ---------------------------------------------------------------------------------------
namespace {

// A node owns its name, made by strdup, and its stream. A negative signal_slot means there is no
// cleanup path to withdraw.
struct a_temp_file {
  a_temp_file *next;
  char *name;
  FILE *stream;
  int signal_slot;
};
a_temp_file *temp_files;
std::string temp_directory;
bool temp_directory_chosen;
unsigned long temp_counter;

// The option comes before TMP, then TMPDIR, then "/tmp/"; an empty value counts as unset. The
// choice holds until host_envir_early_init clears the flag.
void choose_temp_directory() {
  const char *dir = temporary_directory_option;
  if (dir == nullptr || *dir == '\0')
    dir = std::getenv("TMP");
  if (dir == nullptr || *dir == '\0')
    dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0')
    dir = "/tmp/";
  temp_directory = dir;
  temp_directory_chosen = true;
}

} // namespace

FILE *open_temp_file(int binary) {
  if (!temp_directory_chosen)
    choose_temp_directory();
  const char *separator =
      (!temp_directory.empty() && (temp_directory.back() == '/' || temp_directory.back() == '\\'))
          ? ""
          : "/";
  // Fails early for a directory that is too long: 235 bytes plus "/" plus 24 is exactly 260 and
  // passes, 236 does not.
  if (temp_directory.size() + std::strlen(separator) + 24 > 260)
    catastrophic_error_with_str(164, temp_directory.c_str());
  std::string candidate;
  // Each attempt uses up a counter value, so a name that exists already is followed by a different
  // one; the process id keeps parallel runs apart.
  for (int attempt = 0; attempt < 21; ++attempt) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "kdx%lu_%ld", temp_counter++, static_cast<long>(getpid()));
    candidate = temp_directory + separator + tail;
    // Created exclusively and never through a link, so a planted name cannot redirect it.
    int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Every failure is retried, not only an existing name, so a missing directory shows up as
    // error 163 after 21 attempts, with the last name tried.
    if (fd < 0)
      continue;
    FILE *f = fdopen(fd, binary ? "w+b" : "w+");
    if (f == nullptr) {
      // fdopen did not take over the descriptor, so it is closed and the empty file removed here.
      close(fd);
      unlink(candidate.c_str());
      continue;
    }
    a_temp_file *node = new a_temp_file{temp_files, strdup(candidate.c_str()), f,
                                        platform::addCleanupPath(candidate)};
    temp_files = node;
    return f;
  }
  catastrophic_error_with_str(163, candidate.c_str());
}

// The name belongs to the list node and ends with close_temp_file.
const char *temp_file_name(FILE *f) {
  for (a_temp_file *node = temp_files; node != nullptr; node = node->next)
    if (node->stream == f)
      return node->name;
  return nullptr;
}

void close_temp_file(FILE *f) {
  // link addresses the pointer that leads to the node, so the first node is unlinked like any
  // other.
  a_temp_file **link = &temp_files;
  while (*link != nullptr && (*link)->stream != f)
    link = &(*link)->next;
  if (*link == nullptr)
    internal_error("close_temp_file: file not on list");
  a_temp_file *node = *link;
  *link = node->next;
  std::fclose(node->stream);
  if (node->signal_slot >= 0)
    platform::removeCleanupPath(node->signal_slot);
  std::remove(node->name);
  std::free(node->name);
  delete node;
}

// Each call takes the first node off the list, so the loop ends. It also runs at exit, when the
// list may already be empty.
void remove_all_temp_files() {
  while (temp_files != nullptr)
    close_temp_file(temp_files->stream);
}

// ---------------------------------------------------------------------------------------
// Timing
// ---------------------------------------------------------------------------------------
void record_time(a_timer_record *timer) {
  // CLOCKS_PER_SEC is 1000000 on POSIX systems, so dividing by 1000 gives milliseconds.
  timer->cpu_ms = static_cast<unsigned long>(std::clock() / (CLOCKS_PER_SEC / 1000));
  timer->wall = std::time(nullptr);
}

void print_elapsed_time(const char *label, const a_timer_record *start, const a_timer_record *end) {
  double cpu = static_cast<double>(end->cpu_ms - start->cpu_ms) / 1000.0;
  // Wall time is kept in whole seconds, so the two decimals printed for it are zeros.
  double elapsed = std::difftime(end->wall, start->wall);
  std::fprintf(error_output, "%-30s %10.2f (CPU) %10.2f (elapsed)\n", label, cpu, elapsed);
}

// ---------------------------------------------------------------------------------------
// Environment and identity
// ---------------------------------------------------------------------------------------
const char *current_directory() {
  static char *buffer = nullptr;
  static size_t size = 0;
  for (;;) {
    // The first pass has no buffer and goes straight to the allocation; each later one adds 256
    // bytes until the path fits. Any error but ERANGE gives an empty string.
    if (buffer != nullptr && getcwd(buffer, size) != nullptr)
      return buffer;
    if (buffer != nullptr && errno != ERANGE)
      return "";
    size += 256;
    char *bigger = static_cast<char *>(std::realloc(buffer, size));
    if (bigger == nullptr)
      return "";
    buffer = bigger;
  }
}

namespace {
const char *unique_unit_id;
bool signals_installed_once;
} // namespace

void host_envir_early_init() {
  // The handlers are installed once per process, while everything below is set afresh for each
  // run.
  if (!signals_installed_once) {
    set_signal_handlers();
    signals_installed_once = true;
  }
  // current_directory returns a static buffer that its next call overwrites, hence the copy.
  startup_directory = copy_for_run(current_directory());
  reset_file_name_lists();
  temp_directory.clear();
  temp_directory_chosen = false;
  // Restarting the counter can repeat names of an earlier run in this process; exclusive creation
  // in open_temp_file steps past files that still exist.
  temp_counter = 0;
  unique_unit_id = nullptr;
  language_mode = lm_cplusplus;
  const char *base = std::getenv("KDX_BASE");
  kdx_base_directory = base != nullptr ? base : "";
  skip_byte_order_marks = 1;
  // Checks that the table of names is filled up to its "last" entry; a null found before it stops
  // the run.
  int i = 0;
  while (predefined_macro_mode_names[i] != nullptr &&
         std::strcmp(predefined_macro_mode_names[i], "last") != 0)
    ++i;
  if (predefined_macro_mode_names[i] == nullptr)
    assertion_failed(__FILE__, __LINE__, "host_envir_early_init",
                     "predefined_macro_mode_names not initialized properly");
}

// input_code and output_code must have their final values by now.
void host_envir_unit_init() {
  select_character_handlers(input_code, output_code);
}

void host_envir_compilation_init() {
  clear_unit_directory_names();
}

const char *find_installation_directory() {
  // The two ".." take away "qkfront" and the last part of the executable's folder: "/opt/kdx/bin"
  // gives "/opt/kdx". As the path is only normalized as text, "qkfront" need not exist.
  std::string program = platform::executableFolder() + "/qkfront/../..";
  installation_directory = copy_for_run(normalized_path_name(program.c_str()));
  return installation_directory;
}

// The common CRC-32, worked bit by bit: "123456789" gives cbf43926. Pass 0 to start, or an earlier
// result to continue; the inversions at both ends cancel, so two chained calls equal one call on
// the joined text.
unsigned long crc32_of_text(const char *text, unsigned long previous) {
  uint32_t crc = static_cast<uint32_t>(previous) ^ 0xFFFFFFFFu;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p) {
    crc ^= *p;
    // The subtraction gives all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch.
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

const char *get_unique_translation_unit_id() {
  // The first call fixes the id; a later change of the source name or its time has no effect until
  // it is reset.
  if (unique_unit_id != nullptr)
    return unique_unit_id;
  const char *source = primary_source_file_name != nullptr ? primary_source_file_name : "";
  std::string key;
  std::string directory;
  const char *definition =
      first_external_definition_name != nullptr ? first_external_definition_name() : nullptr;
  // A definition's name gives the same id wherever the source is compiled. Without one, the file's
  // time, or failing that the compilation's time stamp, and the start-up directory have to tell
  // units apart.
  if (definition != nullptr) {
    key = definition;
  } else {
    const char *time_text = file_modification_time_text(source, 0);
    key = time_text != nullptr ? time_text : compilation_time_stamp;
    directory = startup_directory != nullptr ? startup_directory : "";
  }
  // More than 8 characters are replaced by 8 hexadecimal digits, the directory continuing the
  // checksum of the key.
  if (key.size() + directory.size() > 8) {
    unsigned long crc = crc32_of_text(key.c_str(), 0);
    if (!directory.empty())
      crc = crc32_of_text(directory.c_str(), crc);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08lx", crc);
    key = buf;
  } else {
    key += directory;
  }
  const char *base = strip_directory(source);
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "_%lu_", static_cast<unsigned long>(std::strlen(base)));
  // For "a.cpp" and the key "main" this gives "_5_a.cppmain", and the loop below turns it into
  // "_5_a_cppmain". The length shows where the file name ends.
  std::string id = std::string(prefix) + base + key;
  for (auto &c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  unique_unit_id = copy_for_run(id.c_str());
  return unique_unit_id;
}

// Must come before the first get_unique_translation_unit_id, which would otherwise have made an
// id. The pointer is kept as it is, so its text has to stay alive.
void set_unique_translation_unit_id(const char *id) {
  if (unique_unit_id != nullptr)
    internal_error("set_unique_translation_unit_id: already set");
  unique_unit_id = id;
}

// Ends every pointer copy_for_run gave out. The ones held here are cleared, but the interned
// directory names of filename.cpp point there too, so those sets must be emptied before they are
// looked up again.
void release_run_copies() {
  std::deque<std::string>().swap(run_copies);
  startup_directory = nullptr;
  installation_directory = nullptr;
  unique_unit_id = nullptr;
}

void reset_unique_translation_unit_id() {
  unique_unit_id = nullptr;
}

// For a temporary change: handing the returned id back restores the former state. Unlike
// set_unique_translation_unit_id, it replaces an existing id without complaint.
const char *swap_unique_translation_unit_id(const char *id) {
  const char *previous = unique_unit_id;
  unique_unit_id = id;
  return previous;
}

void register_unique_translation_unit_id() {
  f_register_trans_unit_variable(&unique_unit_id, sizeof unique_unit_id, trans_unit_unique_id_field);
}

// ---------------------------------------------------------------------------------------
// Code page and small utilities
// ---------------------------------------------------------------------------------------
int host_code_page() {
  return static_cast<int>(platform::ansiCodePage());
}

// Characters the code page lacks are replaced. If the conversion fails as a whole, the text comes
// back unchanged, still in UTF-8.
std::string convert_utf8_to_code_page(const char *text, int code_page) {
  std::optional<std::string> converted =
      platform::convertCodePage(platform::kCodePageUtf8, static_cast<unsigned>(code_page), text,
                                platform::Unconvertible::Replace);
  return converted ? *converted : std::string(text);
}

// The result is the difference of the first unequal bytes taken as unsigned: 0x41 against 0x43
// gives -2. A count of 0 gives 0.
int compare_bytes(const void *a, const void *b, unsigned long count) {
  const unsigned char *p = static_cast<const unsigned char *>(a);
  const unsigned char *q = static_cast<const unsigned char *>(b);
  for (unsigned long i = 0; i < count; ++i)
    if (p[i] != q[i])
      return static_cast<int>(p[i]) - static_cast<int>(q[i]);
  return 0;
}
