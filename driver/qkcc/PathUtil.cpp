/*
 * Cuts path text into components, works on those and joins them again. splitPath and joinPath are
 * the two ends: normalizePath, combinePath, folderPart and deriveName change a component list
 * between them, while samePath and fileNamePart just read one. Joined results come out with "/"
 * and without repeated separators. expandWildcards is the one function here that reads a folder.
 * No state is shared beyond the constant separator text.
 */
#include "qkcc/PathUtil.h"

#include "qkcc/FileSystem.h"

#include "platform/FolderListing.h"

namespace {

bool isSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

const std::wstring kSeparator = L"/";

// A "/" at index 0 is the root, so a trailing component needs i > 0. Callers may pass size() - 1
// only for a non-empty list.
bool isTrailing(const PathComponents &c, size_t i) {
  return i > 0 && i + 1 == c.size() && c[i] == kSeparator;
}

bool hasWildcard(const std::wstring &s) {
  return s.find_first_of(L"*?") != std::wstring::npos;
}

} // namespace

// Runs of separators collapse: "//a\\b//" gives "/", "a", "b", "/". A path of separators alone
// gives just the root, and any non-empty path gives at least one component, which combinePath
// relies on.
PathComponents splitPath(const std::wstring &path) {
  PathComponents out;
  if (path.empty())
    return out;
  size_t pos = 0;
  if (isSeparator(path[0])) {
    out.push_back(kSeparator);
    while (pos < path.size() && isSeparator(path[pos]))
      ++pos;
  }
  while (pos < path.size()) {
    size_t next = pos;
    while (next < path.size() && !isSeparator(path[next]))
      ++next;
    if (next > pos)
      out.push_back(path.substr(pos, next - pos));
    if (next >= path.size())
      break;
    if (next + 1 == path.size()) {
      out.push_back(kSeparator);
      break;
    }
    pos = next + 1;
  }
  return out;
}

std::wstring joinPath(const PathComponents &c) {
  std::wstring out;
  size_t i = 0;
  if (!c.empty() && c[0] == kSeparator) {
    out = kSeparator;
    i = 1;
  }
  // Keeps the first name from getting a separator of its own: root plus "a" is "/a", not "//a".
  bool written = false;
  for (; i < c.size(); ++i) {
    if (c[i].empty())
      continue;
    if (isTrailing(c, i)) {
      if (!out.empty() && out.back() != L'/')
        out += kSeparator;
      break;
    }
    if (written)
      out += kSeparator;
    out += c[i];
    written = true;
  }
  return out;
}

void normalizeComponents(PathComponents &c) {
  size_t start = 0;
  bool absolute = false;
  if (!c.empty() && c[0] == kSeparator) {
    absolute = true;
    start = 1;
  }
  bool trailing = c.size() > start && isTrailing(c, c.size() - 1);
  size_t end = trailing ? c.size() - 1 : c.size();
  PathComponents kept(c.begin(), c.begin() + start);
  // Counts the real names in kept that a ".." may remove. A ".." that was kept is not counted, so
  // "a/../../b" becomes "../b", while "/../b" becomes "/b".
  int depth = 0;
  for (size_t i = start; i < end; ++i) {
    const std::wstring &part = c[i];
    if (part.empty() || part == L".")
      continue;
    if (part == L"..") {
      if (depth > 0) {
        kept.pop_back();
        --depth;
      } else if (!absolute) {
        kept.push_back(part);
      }
      continue;
    }
    kept.push_back(part);
    ++depth;
  }
  // When nothing but the root is left, the trailing mark is dropped: "a/../" becomes an empty list
  // and "/a/../" becomes "/".
  if (trailing && kept.size() > start)
    kept.push_back(kSeparator);
  c.swap(kept);
}

std::wstring normalizePath(const std::wstring &path) {
  PathComponents c = splitPath(path);
  normalizeComponents(c);
  return joinPath(c);
}

std::wstring combinePath(const std::wstring &base, const std::wstring &path) {
  if (path.empty())
    return normalizePath(base);
  if (base.empty())
    return normalizePath(path);
  PathComponents b = splitPath(base);
  PathComponents p = splitPath(path);
  PathComponents result;
  if (p[0] == kSeparator) {
    result = p;
  } else {
    result = b;
    // The base's final "/" must go before the insert, or it would stand as a component in the
    // middle. A base of "/" keeps its root, as isTrailing is false at index 0.
    if (isTrailing(result, result.size() - 1))
      result.pop_back();
    result.insert(result.end(), p.begin(), p.end());
  }
  normalizeComponents(result);
  return joinPath(result);
}

bool samePath(const std::wstring &a, const std::wstring &b) {
  if (a.empty() || b.empty())
    return a.empty() && b.empty();
  // Compares without normalizing: "a//b" equals "a\b", but "./a" differs from "a", and "a/" from
  // "a".
  return splitPath(a) == splitPath(b);
}

// "a/b.c" gives "a", "/b.c" gives "/" and a bare "b.c" gives the empty text. A path that ends in a
// separator is already a folder and comes back unchanged.
std::wstring folderPart(const std::wstring &path) {
  PathComponents c = splitPath(path);
  if (c.empty() || isTrailing(c, c.size() - 1))
    return path;
  if (c.size() == 1 && c[0] == kSeparator)
    return path;
  c.pop_back();
  return joinPath(c);
}

std::wstring fileNamePart(const std::wstring &path) {
  PathComponents c = splitPath(path);
  if (c.empty() || c.back() == kSeparator)
    return std::wstring();
  return c.back();
}

// "a.tar.gz" gives "gz"; ".profile" and "a." both give the empty text.
std::wstring extensionPart(const std::wstring &path) {
  std::wstring name = fileNamePart(path);
  size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || dot == 0)
    return std::wstring();
  return name.substr(dot + 1);
}

void expandWildcards(const std::wstring &path, std::vector<std::wstring> &list) {
  list.clear();
  std::wstring folder = folderPart(path);
  std::wstring name = fileNamePart(path);
  if (hasWildcard(folder))
    return;
  // A plain name is passed on as typed, without a check that the file exists.
  if (!hasWildcard(name)) {
    list.push_back(path);
    return;
  }
  std::string dirPath = toFsPath(folder.empty() ? std::wstring(L".") : folder);
  for (const platform::FolderEntry &entry : platform::listFolder(dirPath, toFsPath(name))) {
    if (entry.isFolder)
      continue;
    std::wstring found = fromFsPath(entry.name);
    list.push_back(folder.empty() ? found : combinePath(folder, found));
  }
}

int splitNameValue(const std::wstring &text, std::wstring &name, std::wstring &value) {
  if (text.empty())
    return 0;
  // The first "=" divides, so "A=b=c" gives the value "b=c".
  size_t eq = text.find(L'=');
  if (eq == std::wstring::npos) {
    name = text;
    return 1;
  }
  name = text.substr(0, eq);
  if (eq + 1 == text.size())
    return 2;
  value = text.substr(eq + 1);
  return 3;
}

// Appends to list without clearing it, unlike expandWildcards. "a,,b," adds "a" and "b".
void splitCommaList(const std::wstring &text, std::vector<std::wstring> &list) {
  size_t pos = 0;
  while (true) {
    bool quoted = false;
    if (pos < text.size() && text[pos] == L'"') {
      quoted = true;
      ++pos;
    }
    size_t comma = text.find(L',', pos);
    size_t end = comma == std::wstring::npos ? text.size() : comma;
    std::wstring item = text.substr(pos, end - pos);
    if (quoted) {
      size_t q = item.find(L'"');
      if (q != std::wstring::npos)
        item.resize(q);
    }
    if (comma == std::wstring::npos) {
      if (!item.empty() || quoted)
        list.push_back(item);
      return;
    }
    if (!item.empty())
      list.push_back(item);
    pos = comma + 1;
    if (pos >= text.size())
      return;
  }
}

void deriveName(std::wstring &path, const wchar_t *extension) {
  PathComponents c = splitPath(path);
  // With no file name to change, the extension goes onto the raw text: "out/" with "cmd" becomes
  // "out/.cmd".
  if (c.empty() || c.back() == kSeparator) {
    if (extension) {
      path += L".";
      path += extension;
    }
    return;
  }
  std::wstring &last = c.back();
  size_t dot = last.rfind(L'.');
  if (dot != std::wstring::npos && dot != 0)
    last.resize(dot);
  if (extension) {
    last += L".";
    last += extension;
  }
  // Joining rewrites the whole path, so "\" turns into "/" here even when the extension stays the
  // same.
  path = joinPath(c);
}
