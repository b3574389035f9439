#pragma once
#include <string>

// Reads a whole file into `bytes`. False when it cannot be opened or read, and for a
// folder, which cannot be opened as a file.
bool readWholeFile(const std::string &path, std::string &bytes);
