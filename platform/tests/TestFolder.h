#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A fresh private folder per test, removed with everything in it afterwards.
class TestFolder {
public:
  TestFolder() {
    std::string pattern = "/tmp/qkplatform_test_XXXXXX";
    char *made = mkdtemp(pattern.data());
    if (made)
      path_ = made;
  }
  ~TestFolder() {
    if (!path_.empty())
      std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// The bytes of a file (empty when it cannot be read).
inline std::string fileContents(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The directory entry itself (a link is not followed).
inline struct stat entryOf(const std::string &path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}
