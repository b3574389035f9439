#pragma once
#include <string>

// File-system access of the driver: wide paths become bytes through UTF-8 (bytes
// that are not UTF-8 survive the round trip as U+DC80..U+DCFF).
std::string toFsPath(const std::wstring &path);
std::wstring fromFsPath(const std::string &path);

bool pathExists(const std::wstring &path);
bool isFolder(const std::wstring &path);
bool isFile(const std::string &path);
bool isFile(const std::wstring &path);
// Writes bytes into a new or truncated file, never through a link: 0, or the
// message number of the failure (11139 open, 11141 write).
unsigned writeOutputFile(const std::wstring &path, const std::string &bytes);
// Deletes a file; false when it could not be deleted.
bool deleteFile(const std::wstring &path);
