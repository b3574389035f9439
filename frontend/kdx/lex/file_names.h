// Source file numbers and the file-name file.
#pragma once

// The number of a file name, entered when new (names compared as file names).
unsigned long enter_file_name(const char *name, const char **stored, bool host_form);
void write_file_name_list(unsigned first_count, unsigned second_count);
void clear_file_name_list();
