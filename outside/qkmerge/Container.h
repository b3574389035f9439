#pragma once
#include <string>
#include <vector>

namespace qkmerge {

struct Member {
  std::string name; // the input path as given
  std::string data; // the file's bytes
};

// The merged file: "QKMERGE1", a 32-bit little-endian member count, then per member a
// 32-bit name length, the name, a 32-bit data length and the data.
std::string writeContainer(const std::vector<Member> &members);

// Reads a container back; false when the bytes are not one.
bool readContainer(const std::string &bytes, std::vector<Member> &members);

} // namespace qkmerge
