#include "qkcc/FileSystem.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

std::string toFsPath(const std::wstring &path) {
  std::string out;
  for (wchar_t wc : path) {
    auto c = static_cast<unsigned long>(wc);
    if (c >= 0xDC80 && c <= 0xDCFF) {
      out += static_cast<char>(c - 0xDC00);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring fromFsPath(const std::string &path) {
  std::wstring out;
  size_t i = 0;
  auto cont = [&](size_t k) {
    return k < path.size() && (static_cast<unsigned char>(path[k]) & 0xC0) == 0x80;
  };
  while (i < path.size()) {
    unsigned char b = static_cast<unsigned char>(path[i]);
    unsigned long c = 0;
    size_t len = 0;
    if (b < 0x80) {
      c = b, len = 1;
    } else if ((b & 0xE0) == 0xC0 && cont(i + 1)) {
      c = ((b & 0x1F) << 6) | (path[i + 1] & 0x3F), len = 2;
      if (c < 0x80)
        len = 0;
    } else if ((b & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      c = ((b & 0x0F) << 12) | ((path[i + 1] & 0x3F) << 6) | (path[i + 2] & 0x3F), len = 3;
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
        len = 0;
    } else if ((b & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      c = ((b & 0x07) << 18) | ((path[i + 1] & 0x3F) << 12) | ((path[i + 2] & 0x3F) << 6) |
          (path[i + 3] & 0x3F);
      len = 4;
      if (c < 0x10000 || c > 0x10FFFF)
        len = 0;
    }
    if (len == 0) {
      out += static_cast<wchar_t>(0xDC00 + b);
      ++i;
    } else {
      out += static_cast<wchar_t>(c);
      i += len;
    }
  }
  return out;
}

bool pathExists(const std::wstring &path) {
  struct stat st;
  return !path.empty() && lstat(toFsPath(path).c_str(), &st) == 0;
}

bool isFolder(const std::wstring &path) {
  struct stat st;
  return !path.empty() && stat(toFsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isFile(const std::wstring &path) { return isFile(toFsPath(path)); }

bool deleteFile(const std::wstring &path) { return ::unlink(toFsPath(path).c_str()) == 0; }
