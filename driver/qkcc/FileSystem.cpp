/*
 * Wraps the platform file calls for the driver's wide paths, converting each path with toFsPath
 * just before the system call.
 */
#include "qkcc/FileSystem.h"

#include "platform/FileTests.h"
#include "platform/Utf8.h"

#include "platform/UniqueFile.h"

#include <fcntl.h>
#include <unistd.h>

std::string toFsPath(const std::wstring &path) {
  return platform::wideToUtf8(path);
}
std::wstring fromFsPath(const std::string &path) {
  return platform::utf8ToWide(path);
}

bool pathExists(const std::wstring &path) {
  return !path.empty() && platform::pathExists(toFsPath(path));
}

bool isFolder(const std::wstring &path) {
  return !path.empty() && platform::isFolder(toFsPath(path));
}

bool isFile(const std::string &path) {
  // Whatever exists and is not a folder counts as a file, devices included.
  return !path.empty() && platform::pathExists(path) && !platform::isFolder(path);
}

bool isFile(const std::wstring &path) {
  return isFile(toFsPath(path));
}

bool deleteFile(const std::wstring &path) {
  return ::unlink(toFsPath(path).c_str()) == 0;
}

unsigned writeOutputFile(const std::wstring &path, const std::string &bytes) {
  if (path.empty())
    return 11139;
  // Mode 0600 applies only when the call creates the file; an existing one keeps its permissions.
  platform::FileDescriptor fd(
      ::open(toFsPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid())
    return 11139;
  if (!platform::writeAll(fd.get(), bytes))
    return 11141;
  // The descriptor is given up explicitly so that a failure at this point is still reported as a
  // write error.
  return fd.reset() ? 0 : 11141;
}
