// qkbcdump: prints a bitcode file of the front end as LLVM 14 textual IR.
#include "lib/Bitcode/Reader/BitcodeReader.h"

#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/raw_ostream.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <string>

namespace {

constexpr const char *kUsage = "usage: qkbcdump [--no-struct-alignment] FILE.bc\n";

int failWith(const std::string &message) {
  std::cerr << "qkbcdump: error: " << message << "\n";
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  std::string path;
  bool structAlignment = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-struct-alignment") == 0) {
      structAlignment = false;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      std::cerr << kUsage;
      return failWith(std::string("unknown option '") + argv[i] + "'");
    } else if (!path.empty()) {
      return failWith("more than one input file");
    } else {
      path = argv[i];
    }
  }
  if (path.empty()) {
    std::cerr << kUsage;
    return failWith("no input file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return failWith("cannot open '" + path + "': " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return failWith("cannot read '" + path + "'");
  try {
    llvm::LLVMContext context;
    bitcode::ReadModule read = bitcode::readBitcode(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                    bytes.size(), context, path, structAlignment);
    bitcode::upgradeIntrinsics(*read.module, read.notes);
    std::string text;
    llvm::raw_string_ostream out(text);
    bitcode::printModule(*read.module, read.notes, out);
    out.flush();
    std::cout << text;
    std::cout.flush();
    return std::cout ? 0 : failWith("cannot write the output");
  } catch (const bitcode::BitcodeReadError &e) {
    return failWith(path + ": malformed bitcode: " + e.what());
  } catch (const std::bad_alloc &) {
    return failWith(path + ": out of memory");
  }
}
