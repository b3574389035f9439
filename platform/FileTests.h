#pragma once
#include <string>

namespace platform {

// Something (file, folder, link, even a dangling one) has this name.
bool pathExists(const std::string &path);
// The name leads (following links) to a folder.
bool isFolder(const std::string &path);
// The name leads (following links) to a regular file.
bool isRegularFile(const std::string &path);

} // namespace platform
