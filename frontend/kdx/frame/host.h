// Host services of the front end: files, temporary files, timing, exit status, signals,
// early host initialisation, directories and the unique translation-unit identifier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// ---------------------------------------------------------------------------------------
// Internal statuses handed to exit_with_status and the exit codes they give
// ---------------------------------------------------------------------------------------
enum {
  status_ok = 2,                 // exit code 0
  status_ok_version = 3,         // exit code 0
  status_warnings = 4,           // exit code 1
  status_errors = 7,             // exit code 2
  status_catastrophe = 8,        // exit code 3 (also the error limit)
  status_command_line_error = 9, // exit code 3
  status_exit_4 = 10,            // exit code 4
  status_exit_5 = 11,            // exit code 5
  status_internal_error = 12     // exit code 3
};
int exit_code_for_status(int status);
[[noreturn]] void exit_with_status(int status);
[[noreturn]] void exit_front_end(int status);
// In a forked child that reads on the unit's behalf: any exit leaves at once with status 255,
// touching no file of the compilation, and a signal ends it without the cleanup handlers.
void become_forked_reader();
// A harness that runs the front end many times in one process (the fuzz targets) ends a
// run here instead of ending the process; the hook must not return.
void set_exit_hook(void (*hook)(int exit_code));
// A copy of text that lasts until the end of the run, for names that records in the memory
// regions point to: the regions are released in bulk, without what they point to.
char *copy_for_run(const char *text);
// Gives the copies back; only a harness that runs the front end again calls it, once the
// run is over.
void release_run_copies();
// An output file that a run ending in a catastrophe or a signal must not leave behind
// half-written; forget_output_on_failure once it is complete.
void remove_output_on_failure(const char *name);
void forget_output_on_failure();
// A complete output other than the primary one (C text, side files, browse files, the
// usage record) that a run ending in failure (exit code 3 or more) or by a signal removes
// again. Called once the file exists.
void remove_side_output_on_failure(const char *name);
void set_signal_handlers();

// ---------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------
// A source file read whole into memory with one read: the lexer takes its bytes from here,
// with no stdio layer in between. Offsets are byte offsets in the file.
struct a_source_stream {
  unsigned char *text = nullptr;
  size_t size = 0;
  size_t pos = 0;         // the next byte to read
  bool seekable = true;   // false for standard input, whose offsets are no file offsets
};
inline int source_stream_getc(a_source_stream *s) {
  return s->pos < s->size ? s->text[s->pos++] : EOF;
}
// Puts back the byte just read.
inline void source_stream_ungetc(a_source_stream *s) { --s->pos; }
// The offset of the next byte; -1 when the stream has no file offsets.
inline long source_stream_tell(const a_source_stream *s) {
  return s->seekable ? static_cast<long>(s->pos) : -1L;
}
// The file's bytes (byte-order mark skipped when "skip_byte_order_marks" is on); null with
// the reason set when it cannot be opened or read, or is no regular file.
a_source_stream *open_source_file(const char *name, int *not_found, int *not_a_file, int *bad_name);
// The same without the reason and the regular-file test.
a_source_stream *open_include_file(const char *name);
// The file again, positioned at offset (a file closed while deeper includes were read).
a_source_stream *reopen_source_file(const char *name, long offset);
// Standard input read to its end (taken as it is: no byte-order mark is skipped).
a_source_stream *open_standard_input_stream();
void close_source_stream(a_source_stream *s);
// Whether name opens as a regular file, without reading it.
int source_file_opens(const char *name);
FILE *open_existing_file_for_reading(const char *name);
FILE *open_file(const char *name, int binary, int update, int *open_failed, int *bad_name);
int is_valid_output_file_name(const char *name);
void remove_file(const char *name);
char *read_line_from_file(FILE *f);
int is_regular_file_with_time(const char *name, int64_t *modification_time);
int is_regular_file(const char *name);
int is_directory(const char *name);
const char *file_modification_time_text(const char *name, int drop_newline);
void change_directory(const char *name);
void skip_byte_order_mark(a_source_stream *s);
extern int skip_byte_order_marks; // on after host_envir_early_init

// Flushes and closes an output stream (not the standard streams, which are only
// flushed); a failure is the catastrophic error 189 naming the file kind.
void close_output_file_checked(FILE **f, const char *file_kind);

// ---------------------------------------------------------------------------------------
// Temporary files
// ---------------------------------------------------------------------------------------
extern const char *temporary_directory_option; // "temporary_directory"
FILE *open_temp_file(int binary);
void close_temp_file(FILE *f);
void remove_all_temp_files();
const char *temp_file_name(FILE *f); // name of a listed temporary file, or null

// ---------------------------------------------------------------------------------------
// Timing
// ---------------------------------------------------------------------------------------
struct a_timer_record {
  unsigned long cpu_ms;
  time_t wall;
};
void record_time(a_timer_record *timer);
void print_elapsed_time(const char *label, const a_timer_record *start, const a_timer_record *end);

// ---------------------------------------------------------------------------------------
// Environment and identity
// ---------------------------------------------------------------------------------------
void host_envir_early_init();
void host_envir_unit_init();
void host_envir_compilation_init();
const char *find_installation_directory();
const char *current_directory();
extern const char *startup_directory;      // current directory at early initialisation
extern const char *kdx_base_directory;     // "KDX_BASE" or "kdx_base_dir"; "" when none
extern const char *installation_directory; // set by find_installation_directory

const char *get_unique_translation_unit_id();
void set_unique_translation_unit_id(const char *id);
void reset_unique_translation_unit_id();
// Puts another identifier in place for a while (names of another unit's entities) and gives
// back the one in place, null when none was made yet.
const char *swap_unique_translation_unit_id(const char *id);
// Each translation unit keeps its own identifier.
void register_unique_translation_unit_id();
// Names the first external definition of the unit for the identifier (set by the
// lowering; null when there is none).
extern const char *(*first_external_definition_name)();

// ---------------------------------------------------------------------------------------
// Small utilities
// ---------------------------------------------------------------------------------------
// Host code page (65001 unless the locale's codeset is SJIS/CP932, GBK/CP936, BIG5/CP950
// or Latin-1) and the conversion of UTF-8 texts into it.
int host_code_page();
std::string convert_utf8_to_code_page(const char *text, int code_page);

int compare_bytes(const void *a, const void *b, unsigned long count);
unsigned long crc32_of_text(const char *text, unsigned long previous);
