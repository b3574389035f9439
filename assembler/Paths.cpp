/*
 * Takes path texts apart into components, edits the component lists and writes them back with "/".
 * split_path and join_path are the two ends of that route, and normalize_components resolves the
 * dots in between; the combining, folder and extension functions build on them. The later
 * functions ask the file system: work_file_candidate computes a name from an attempt number, and
 * unique_near walks the attempts until create_new_file claims one. The start folder is state
 * shared by the whole process.
 */
#include "Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "CodePage.h"

namespace LibAsm {

namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}
// Tests the first character alone, which is enough because split_path never leaves a "/" at the
// start of a name.
bool is_marker(const std::string &component) {
  return !component.empty() && component[0] == '/';
}

std::string g_startFolder;

} // namespace

PathComponents split_path(const std::string &text) {
  PathComponents list;
  if (text.empty())
    return list;
  size_t i = 0;
  // A run of leading separators becomes one root marker, so "//a" and "/a" give the same list.
  if (is_separator(text[0])) {
    list.push_back("/");
    while (i < text.size() && is_separator(text[i]))
      ++i;
  }
  std::string piece;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Both bytes of a double-byte character are copied together. Its second byte can have the
    // value of "\", and the separator test below would then cut the character in two.
    if (is_lead_byte(c) && i + 1 < text.size()) {
      piece += text[i];
      piece += text[i + 1];
      i += 2;
      continue;
    }
    if (is_separator(text[i])) {
      if (!piece.empty())
        list.push_back(piece);
      piece.clear();
      // Only a separator at the very end leaves a marker; inner runs vanish because an empty piece
      // is not stored. "a//b/" gives "a", "b", "/".
      if (i + 1 == text.size()) {
        if (!list.empty() && !is_marker(list.back()))
          list.push_back("/");
        return list;
      }
      ++i;
      continue;
    }
    piece += text[i];
    ++i;
  }
  if (!piece.empty())
    list.push_back(piece);
  return list;
}

std::string join_path(const PathComponents &components) {
  std::string out;
  size_t i = 0;
  while (i < components.size() && components[i].empty())
    ++i;
  // A slash goes between two names only. A marker brings its own, so "/", "a", "b", "/" becomes
  // "/a/b/" without doubled slashes.
  bool previousWasName = false;
  for (; i < components.size(); ++i) {
    const std::string &c = components[i];
    if (c.empty())
      continue;
    if (is_marker(c)) {
      out += '/';
      previousWasName = false;
      continue;
    }
    if (previousWasName)
      out += '/';
    out += c;
    previousWasName = true;
  }
  return out;
}

void normalize_components(PathComponents &list) {
  while (!list.empty() && list.front().empty())
    list.erase(list.begin());
  size_t i = 0;
  bool absolute = false;
  if (i < list.size() && is_marker(list[i])) {
    absolute = true;
    ++i;
  } else {
    // Leading ".." of a relative path have nothing to cancel and must stay.
    while (i < list.size() && list[i] == "..")
      ++i;
  }
  // Counts the names in front of i that a later ".." may still cancel. In "a/../../b" the first
  // ".." removes "a" and brings the count back to 0, so the second one stays: "../b".
  int kept = 0;
  while (i < list.size()) {
    const std::string c = list[i];
    if (is_marker(c)) {
      if (i + 1 < list.size()) {
        list.erase(list.begin() + static_cast<long>(i));
        continue;
      }
      // With no name left, a trailing marker would turn "./" into the root, or write the root
      // twice for "/a/../".
      if (kept == 0)
        list.erase(list.begin() + static_cast<long>(i));
      break;
    }
    if (c == ".") {
      list.erase(list.begin() + static_cast<long>(i));
      continue;
    }
    if (c == "..") {
      if (kept > 0) {
        list.erase(list.begin() + static_cast<long>(i) - 1,
                   list.begin() + static_cast<long>(i) + 1);
        --i;
        // At the root there is no parent, so the branch below drops the "..": "/../a" becomes
        // "/a".
        --kept;
      } else if (absolute) {
        list.erase(list.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
      continue;
    }
    ++kept;
    ++i;
  }
}

void normalize_path(std::string &path) {
  if (path.empty())
    return;
  PathComponents list = split_path(path);
  normalize_components(list);
  path = join_path(list);
}

std::string normalized_copy(const std::string &path) {
  std::string copy = path;
  normalize_path(copy);
  return copy;
}

std::string combine_path(const std::string &base, const std::string &name) {
  if (name.empty())
    return normalized_copy(base);
  if (base.empty())
    return normalized_copy(name);
  PathComponents nameList = split_path(name);
  // An absolute name wins and the base is ignored.
  if (!nameList.empty() && nameList.front() == "/")
    return normalized_copy(name);
  PathComponents result = split_path(base);
  // Drops the base's trailing marker but keeps a base that is just the root. "/src/" with
  // "../inc/a.h" gives "/inc/a.h".
  if (!result.empty() && result.size() > 1 && is_marker(result.back()))
    result.pop_back();
  result.insert(result.end(), nameList.begin(), nameList.end());
  normalize_components(result);
  return join_path(result);
}

std::string get_folder_name(const std::string &path) {
  if (path.empty())
    return std::string();
  PathComponents list = split_path(path);
  if (list.empty())
    return std::string();
  // A path that ends in a separator already names a folder and comes back as written. Otherwise
  // the last name goes: "/a" gives "/", and a bare "a" gives an empty text.
  if (is_marker(list.back()))
    return path;
  list.pop_back();
  return join_path(list);
}

std::string get_file_name(const std::string &path) {
  if (path.empty())
    return std::string();
  PathComponents list = split_path(path);
  if (list.empty() || is_marker(list.back()))
    return std::string();
  return list.back();
}

std::string get_extension(const std::string &path) {
  std::string name = get_file_name(path);
  size_t dot = name.rfind('.');
  // A dot in first place starts a name, not an extension, so ".profile" has none; "a.tar.gz" gives
  // "gz".
  if (dot == std::string::npos || dot == 0)
    return std::string();
  return name.substr(dot + 1);
}

bool remove_extension(std::string &path, const char *extension) {
  PathComponents list = split_path(path);
  if (list.empty() || is_marker(list.back()))
    return false;
  std::string &last = list.back();
  size_t dot = last.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return false;
  if (extension) {
    std::string ext = last.substr(dot + 1);
    std::string wanted = extension;
    if (ext.size() != wanted.size())
      return false;
    for (size_t i = 0; i < ext.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(ext[i])) !=
          std::tolower(static_cast<unsigned char>(wanted[i])))
        return false;
  }
  last.erase(dot);
  // Only a successful removal rewrites the path, and then with "/" throughout; every false return
  // leaves it untouched.
  path = join_path(list);
  return true;
}

int path_kind(const std::string &text) {
  if (text.empty())
    return -1;
  return is_separator(text[0]) ? 1 : 0;
}

bool same_path(const std::string &a, const std::string &b) {
  if (a.empty() || b.empty())
    return a.empty() && b.empty();
  // Compares spelling by component, without the file system: "a\b" equals "a//b", but "./a"
  // differs from "a", and "a/" from "a".
  return split_path(a) == split_path(b);
}

std::string escape_blanks(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (is_lead_byte(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (c == ' ')
      out += '\\';
    out += text[i];
  }
  return out;
}

bool path_exists(const std::string &name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

bool is_file(const std::string &name) {
  struct stat st;
  // Anything that exists and is not a folder counts, devices included; stat follows links.
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool is_folder(const std::string &name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool create_new_file(const std::string &name) {
  if (name.empty())
    return false;
  // O_EXCL makes the test and the creation one step, so true means that this call made the file
  // and two processes cannot both claim the name.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
}

bool remove_folder(const std::string &name) {
  return !name.empty() && ::rmdir(name.c_str()) == 0;
}

namespace {

std::string numbered(int n, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, n);
  return buffer;
}

std::string unique_near(const std::string &path, int digits, bool allowPathItself) {
  PathComponents list = split_path(path);
  if (list.empty() || is_marker(list.back()))
    return std::string();
  if (allowPathItself && create_new_file(path))
    return path;
  // A failed creation counts as a taken name whatever its cause. The loop ends because the
  // candidates run out, after 2005 attempts for 3 digits.
  for (unsigned attempt = 0;; ++attempt) {
    std::string candidate = work_file_candidate(path, digits, attempt);
    if (candidate.empty())
      return std::string();
    if (create_new_file(candidate))
      return candidate;
  }
}

} // namespace

std::string work_file_candidate(const std::string &path, int digits, unsigned attempt) {
  PathComponents list = split_path(path);
  if (list.empty() || is_marker(list.back()))
    return std::string();
  std::string last = list.back();
  list.pop_back();
  std::string folder = join_path(list);
  if (!folder.empty() && !is_folder(folder))
    return std::string();
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  size_t dot = last.rfind('.');
  std::string stem = dot == std::string::npos ? last : last.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : last.substr(dot);
  unsigned count = 10;
  for (int i = 1; i < digits; ++i)
    count *= 10;
  // When the longer name would not fit the limit, this stage is skipped without using up attempts,
  // so attempt 0 is already "$000". Otherwise, for 3 digits, "out.obj" gives "out.000.obj" at 0,
  // "$000" at 1000 and "$" at 2000.
  if (digits + path.size() + 1 < 4096) {
    if (attempt < count)
      return folder + stem + "." + numbered(static_cast<int>(attempt), digits) + extension;
    attempt -= count;
  }
  if (attempt < count)
    return folder + "$" + numbered(static_cast<int>(attempt), digits);
  attempt -= count;
  static const char *const kLast[] = {"$", "#", "~", "_", "!"};
  return attempt < 5 ? folder + kLast[attempt] : std::string();
}

std::string make_unique_file(const std::string &path, int digits) {
  return unique_near(path, digits, true);
}

std::string make_work_file(const std::string &path, int digits) {
  return unique_near(path, digits, false);
}

const std::string &start_folder() {
  return g_startFolder;
}
void set_start_folder(const std::string &folder) {
  g_startFolder = folder;
}

} // namespace LibAsm
