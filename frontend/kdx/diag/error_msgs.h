// The front end's message catalogue tables (data).
#pragma once

enum { message_catalogue_size = 3134 };
extern const char *const english_message_texts[message_catalogue_size];
extern const char *const japanese_message_texts[message_catalogue_size]; // UTF-8

struct a_diag_tag {
  const char *tag;
  int number;
};
extern const a_diag_tag diag_tags[]; // sorted by tag in byte order
extern const int diag_tag_count;
