#include "ReadobjSupport.h"
#include "LinkerTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string ReadobjBlock::word(const std::string &key) const {
  auto it = fields.find(key);
  if (it == fields.end())
    return std::string();
  return it->second.substr(0, it->second.find(' '));
}

long long ReadobjBlock::number(const std::string &key) const {
  std::string w = word(key);
  if (w.empty())
    return -1;
  return std::strtoll(w.c_str(), nullptr, 0);
}

std::vector<const ReadobjBlock *> Readobj::all(const std::string &kind) const {
  std::vector<const ReadobjBlock *> out;
  for (const ReadobjBlock &b : blocks)
    if (b.kind == kind)
      out.push_back(&b);
  return out;
}

const ReadobjBlock *Readobj::named(const std::string &kind, const std::string &name) const {
  for (const ReadobjBlock &b : blocks)
    if (b.kind == kind && b.word("Name") == name)
      return &b;
  return nullptr;
}

bool haveReadobj() {
  return std::system("command -v llvm-readobj-14 >/dev/null 2>&1") == 0;
}

Readobj readobj(const std::string &path) {
  Readobj r;
  if (!haveReadobj())
    return r;
  r.available = true;
  std::string err = path + ".readobj.err";
  std::string command = "llvm-readobj-14 --file-headers --sections --program-headers --symbols '" +
                        path + "' 2>'" + err + "'";
  int status = 0;
  std::string text = shell(command, &status);
  if (status == -1)
    return r;
  std::ifstream in(err);
  std::stringstream ss;
  ss << in.rdbuf();
  r.warnings = ss.str();
  std::remove(err.c_str());
  // Blocks open with "Kind {" and close with "}"; fields are "Key: value" inside them.
  std::istringstream lines(text);
  std::string line;
  std::vector<size_t> open;
  while (std::getline(lines, line)) {
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos)
      continue;
    std::string t = line.substr(first);
    if (t.size() > 2 && t.compare(t.size() - 2, 2, " {") == 0) {
      r.blocks.push_back(ReadobjBlock{t.substr(0, t.size() - 2), {}});
      open.push_back(r.blocks.size() - 1);
    } else if (t.rfind("Flags [ (", 0) == 0 && !open.empty()) {
      r.blocks[open.back()].fields["Flags"] = t.substr(9, t.find(')') - 9);
    } else if (t == "}" || t == "]") {
      if (!open.empty() && t == "}")
        open.pop_back();
    } else if (!open.empty()) {
      size_t colon = t.find(": ");
      auto &fields = r.blocks[open.back()].fields;
      if (colon != std::string::npos && !fields.count(t.substr(0, colon)))
        fields[t.substr(0, colon)] = t.substr(colon + 2);
    }
  }
  return r;
}

std::string readelfWarnings(const std::string &path) {
  std::string command = "llvm-readelf-14 -a -W '" + path + "' 2>&1 >/dev/null";
  int status = 0;
  std::string text = shell(command, &status);
  return status == -1 ? "cannot run llvm-readelf-14" : text;
}
