#include "outside/qkmerge/Container.h"

#include <cstdint>

namespace qkmerge {

namespace {

constexpr char kMagic[] = "QKMERGE1";
constexpr size_t kMagicSize = 8;

void put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool get32(const std::string &in, size_t &pos, uint32_t &v) {
  if (in.size() - pos < 4)
    return false;
  v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
  pos += 4;
  return true;
}

bool getBytes(const std::string &in, size_t &pos, std::string &out) {
  uint32_t size;
  if (!get32(in, pos, size) || in.size() - pos < size)
    return false;
  out = in.substr(pos, size);
  pos += size;
  return true;
}

} // namespace

std::string writeContainer(const std::vector<Member> &members) {
  std::string out(kMagic, kMagicSize);
  put32(out, static_cast<uint32_t>(members.size()));
  for (const auto &m : members) {
    put32(out, static_cast<uint32_t>(m.name.size()));
    out += m.name;
    put32(out, static_cast<uint32_t>(m.data.size()));
    out += m.data;
  }
  return out;
}

bool readContainer(const std::string &bytes, std::vector<Member> &members) {
  members.clear();
  if (bytes.compare(0, kMagicSize, kMagic, kMagicSize) != 0)
    return false;
  size_t pos = kMagicSize;
  uint32_t count;
  if (!get32(bytes, pos, count))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    Member m;
    if (!getBytes(bytes, pos, m.name) || !getBytes(bytes, pos, m.data))
      return false;
    members.push_back(std::move(m));
  }
  return pos == bytes.size();
}

} // namespace qkmerge
