/*
 * Lists a folder by filtering the names from readdir through the wildcard matcher, testing each
 * match for being a folder, and sorting the result, since readdir promises no order.
 */
#include "platform/FolderListing.h"

#include "platform/FileTests.h"

#include <dirent.h>

#include <algorithm>

namespace platform {

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  // Greedy match with one backtrack point: the position after the last "*".
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // The last "*" takes one more character and matching restarts behind it. With "*ab" and
      // "aab", "b" fails against the second "a", so the star takes the first "a" and "ab" matches
      // the rest.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  // The name is used up, so only stars can still match: "ab*" accepts "ab".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

std::vector<FolderEntry> listFolder(const std::string &folder, std::string_view pattern) {
  std::vector<FolderEntry> entries;
  DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir)
    return entries;
  // An empty folder keeps the prefix empty, so isFolder resolves names against the current
  // directory, the one opened above.
  std::string prefix = folder.empty() ? "" : folder;
  if (!prefix.empty() && prefix.back() != '/')
    prefix += '/';
  while (dirent *entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !matchesWildcard(pattern, name))
      continue;
    entries.push_back({std::string(name), isFolder(prefix + std::string(name))});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
  return entries;
}

} // namespace platform
