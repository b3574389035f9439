/*
 * Finds the temporary folder, makes a work folder in it, reserves uniquely named files and deletes
 * the folder again. Names are claimed by creating them: a candidate counts as free only once its
 * file or folder has been made, and a failure moves the search to the next candidate. Failure is
 * reported as an empty string or false. Relative work names depend on g_baseWorkFolder, so it has
 * to be set before they are reserved.
 */
#include "qkcc/WorkFolder.h"

#include "platform/UniqueFile.h"
#include "qkcc/FileSystem.h"
#include "qkcc/PathUtil.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::wstring g_baseWorkFolder;

namespace {

std::wstring threeDigits(int n) {
  wchar_t buf[8];
  std::swprintf(buf, 8, L"%03d", n);
  return buf;
}

bool createExclusive(const std::wstring &path) {
  return platform::createNewFile(toFsPath(path)).valid();
}

bool createFolder(const std::wstring &path) {
  return !pathExists(path) && platform::createNewFolder(toFsPath(path));
}

} // namespace

std::wstring findTempFolder(const std::wstring &currentFolder) {
  for (const char *name : {"TEMP", "TMP", "TMPDIR"}) {
    const char *value = std::getenv(name);
    if (!value || !*value)
      continue;
    std::wstring folder = normalizePath(fromFsPath(value));
    if (!folder.empty() && isFolder(folder))
      return folder;
  }
  if (isFolder(L"/tmp"))
    return L"/tmp";
  return currentFolder;
}

std::wstring createWorkFolder(const std::wstring &base) {
  PathComponents c = splitPath(base);
  // A trailing "/" component is dropped so that "$qkcc" is joined to the folder's own name; the
  // size test keeps a base of just "/" intact.
  if (c.size() > 1 && c.back() == L"/")
    c.pop_back();
  std::wstring folder = joinPath(c);
  if (!isFolder(folder))
    return std::wstring();
  std::wstring stem = combinePath(folder, L"$qkcc");
  if (createFolder(stem))
    return stem;
  // Any failure moves on to the next number, so a base that cannot be written to costs 1001
  // attempts before the empty result.
  for (int n = 0; n <= 999; ++n) {
    std::wstring candidate = stem + threeDigits(n);
    if (createFolder(candidate))
      return candidate;
  }
  return std::wstring();
}

std::wstring makeUniqueFile(const std::wstring &wanted) {
  PathComponents c = splitPath(wanted);
  if (c.empty() || (c.size() > 1 && c.back() == L"/") || (c.size() == 1 && c[0] == L"/"))
    return std::wstring();
  if (!pathExists(wanted) && createExclusive(wanted))
    return wanted;
  std::wstring folder = folderPart(wanted);
  if (!folder.empty() && !isFolder(folder))
    return std::wstring();
  std::wstring prefix = folder.empty() ? std::wstring() : folder;
  if (!prefix.empty() && prefix.back() != L'/')
    prefix += L'/';
  std::wstring name = fileNamePart(wanted);
  // Only the last dot splits the name: "a.b.c" gives stem "a.b" and extension ".c", so the first
  // variant is "a.b.000.c".
  size_t dot = name.rfind(L'.');
  std::wstring stem = dot == std::wstring::npos ? name : name.substr(0, dot);
  std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
  auto accept = [](const std::wstring &candidate) {
    return !pathExists(candidate) && createExclusive(candidate);
  };
  for (int n = 0; n <= 999; ++n) {
    std::wstring candidate = prefix + stem + L"." + threeDigits(n) + extension;
    if (accept(candidate))
      return candidate;
  }
  for (int n = 0; n <= 999; ++n) {
    std::wstring candidate = prefix + L"$" + threeDigits(n);
    if (accept(candidate))
      return candidate;
  }
  for (wchar_t ch : std::wstring(L"$#~_!")) {
    std::wstring candidate = prefix + ch;
    if (accept(candidate))
      return candidate;
  }
  return std::wstring();
}

bool removeFolder(const std::wstring &path) {
  if (path.empty())
    return false;
  std::string folder = toFsPath(path);
  // An empty folder goes at once; otherwise its files have to be unlinked first.
  if (::rmdir(folder.c_str()) == 0)
    return true;
  DIR *dir = opendir(folder.c_str());
  if (!dir)
    return false;
  bool ok = true;
  while (dirent *entry = readdir(dir)) {
    if (entry->d_name[0] == '.')
      continue;
    std::string full = folder + "/" + entry->d_name;
    struct stat st;
    // lstat does not follow links, so a link to a folder is unlinked itself and its target stays
    // untouched. Files met before a subfolder are already gone when the loop stops.
    if (lstat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || ::unlink(full.c_str()) != 0) {
      ok = false;
      break;
    }
  }
  closedir(dir);
  return ok && ::rmdir(folder.c_str()) == 0;
}

void FileName::setWorkName(const std::wstring &wanted) {
  bool absolute = !wanted.empty() && (wanted[0] == L'/' || wanted[0] == L'\\');
  std::wstring path = absolute ? wanted : combinePath(g_baseWorkFolder, wanted);
  name = wanted;
  // An empty fullPath is the only sign of failure here, as both flags are set regardless.
  fullPath = makeUniqueFile(path);
  nameSet = true;
  workFile = true;
}
