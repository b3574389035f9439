/*
 * Classifies a name with lstat, which sees a link itself, or stat, which follows it; an empty path
 * answers false throughout.
 */
#include "platform/FileTests.h"

#include <sys/stat.h>

namespace platform {

bool pathExists(const std::string &path) {
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool isFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace platform
