// The least reader of an absolute ELF file that the image conversions need: its header
// becomes the link's header and every allocated PROGBITS or NOBITS section (or, without
// section headers, every loadable segment) a section of one piece at its own address.
// Of the symbols only those that bound unfilled areas are read; debug sections are not.
#pragma once

#include <cstddef>
#include <cstdint>

class CMMainFrame;

// Loads the file into the emptied model; 1, or 0 after a message (3300, 3303, 2200, 3110).
int ioLoadAbsoluteForConvert(CMMainFrame &frame, const char *path);
// The same over bytes already read (name: the file's name in messages).
int ioLoadAbsoluteImage(CMMainFrame &frame, const uint8_t *data, size_t size, const char *name);
