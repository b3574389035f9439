#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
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
