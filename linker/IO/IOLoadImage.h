// One input image through the object loader and the symbol steps, as a link would read it:
// the entry of the loader's fuzz target and of its corpus test. The caller owns the main
// frame and an exit handler that does not return (a fatal message ends the image's run).
#pragma once

#include <cstddef>
#include <cstdint>

// 1 when the image was loaded as a module (copies times, as files of different names), 0
// when it was refused with a message.
int ioLoadObjectImage(const uint8_t *data, size_t size, unsigned copies = 1);
// Gives back what the last image left in the link: the model, the messages, the loader's
// files and COMDAT signatures. A fuzz run calls it after every image, so no image's state
// outlives it.
void ioReleaseObjectImage();
