#pragma once
#include <cstddef>
#include <cstdint>

// Merges the bytes as one input record (twice, as a repeated input would be) into a
// fresh collection and checks that the collection file image reads back. Returns 0;
// aborts on an inconsistency. The fuzz target and its smoke test call it.
int fuzzRecordReader(const uint8_t *data, size_t size);
