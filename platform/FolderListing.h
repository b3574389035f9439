#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderEntry {
  std::string name;      // name within the folder, no path
  bool isFolder = false; // following links
};

// True when the text holds "*" or "?".
bool hasWildcards(std::string_view text);

// Matches a name against a pattern where "*" stands for any run of characters (also none,
// also a leading ".") and "?" for exactly one byte; every other byte matches itself.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// The entries of a folder whose names match the pattern (use "*" for all), sorted by name
// bytewise; "." and ".." are never listed. An unreadable or missing folder lists nothing.
std::vector<FolderEntry> listFolder(const std::string &folder, std::string_view pattern);

} // namespace platform
