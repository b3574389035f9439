/*
 * Reads the /proc/self/exe link and cuts the path at its last slash, giving "." when the link
 * cannot be read.
 */
#include "platform/ExecutableFolder.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string executableFolder() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0)
    return ".";
  // readlink adds no terminator, so the length must come from n.
  std::string path(buf.data(), static_cast<size_t>(n));
  auto slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

} // namespace platform
