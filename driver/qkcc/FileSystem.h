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
// Deletes a file; false when it could not be deleted.
bool deleteFile(const std::wstring &path);
