// The strip process: the debug information of absolute files is removed in place, the old
// file kept as a backup with the extension "abk".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMMainFrame;

// The image without its debug sections, their relocation sections and the symbols of
// those sections. Program headers and the allocated sections keep their bytes and
// offsets; the other sections follow them again, the section header table last. False
// when a header, table or offset does not hold together inside the image.
bool ioStripAbsoluteImage(const uint8_t *image, size_t size, std::vector<uint8_t> &out);

// Strips every input file of the run (one named output takes the result of a single
// input); 0 after a message.
int ioStripAbsoluteFiles(CMMainFrame &frame);
