#pragma once
#include <string>

namespace platform {

// Folder that holds the running program (from /proc/self/exe), without a trailing "/".
std::string executableFolder();

} // namespace platform
