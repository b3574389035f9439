#pragma once
#include <string>

// Reads a whole file into `bytes`. False when it cannot be opened or read, and for a
// folder or a device: only regular files and pipes are read.
bool readWholeFile(const std::string &path, std::string &bytes);
