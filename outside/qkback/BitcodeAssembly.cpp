#include "outside/qkback/BitcodeAssembly.h"

#include "lib/Bitcode/Reader/BitcodeReader.h"
#include "lib/VMCore/PragmaDirectiveBase.h"
#include "lib/VMCore/PragmaInfoManager.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DataLayout.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>

#include <fstream>
#include <map>
#include <vector>

using namespace llvm;

namespace qkback {
namespace {

struct Fixup {
  std::string symbol;
  int64_t addend;
  unsigned size;
};

class Writer {
public:
  Writer(const Module &module, const AssemblySink &sink)
      : module_(module), layout_(&module), sink_(sink) {}

  unsigned bareFunctions = 0; // functions written as a return alone
  bool sinkFailed = false;

  bool write(const std::string &inputName, std::string &error) {
    std::string shown;
    for (char c : inputName)
      shown += (c == '\n' || c == '\r') ? '?' : c;
    out_ += "; QK500 assembly written by the qkback stand-in from " + shown + "\n";
    out_ += "; no code is generated for function bodies\n";
    for (const GlobalVariable &global : module_.globals())
      if (!global.hasInitializer() && !skipped(global))
        out_ += "\t.extern\t" + symbol(global) + "\n";
    for (const Function &function : module_)
      if (function.isDeclaration() && !skipped(function) && !function.use_empty())
        out_ += "\t.extern\t" + symbol(function) + "\n";
    for (const GlobalVariable &global : module_.globals())
      if (global.hasInitializer() && !skipped(global) && !writeData(global, error))
        return false;
    if (!spill(0))
      return false;
    for (const Function &function : module_) {
      if (function.isDeclaration() || skipped(function))
        continue;
      switchSection(function, "text", 0);
      if (!function.hasLocalLinkage())
        out_ += "\t.public\t" + symbol(function) + "\n";
      out_ += symbol(function) + ":\n";
      std::string path;
      uint32_t offset = 0;
      if (PragmaDirectiveBase::getInlineAsmFile(&function, path, offset)) {
        std::string body;
        if (!inlineAsmBody(path, offset, body, error))
          return false;
        out_ += body;
      } else {
        ++bareFunctions;
      }
      out_ += "\tjmp\t[lp]\n";
    }
    return spill(0);
  }

private:
  // The body the front end wrote for an inline-assembler function: a 4-byte little-endian
  // length and the text, at the offset its pragma record names.
  static bool inlineAsmBody(const std::string &path, uint32_t offset, std::string &body, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    unsigned char length[4];
    if (!in || !in.seekg(offset) || !in.read(reinterpret_cast<char *>(length), 4)) {
      error = "cannot read the inline-assembler body at offset " + std::to_string(offset) + " of '" + path + "'";
      return false;
    }
    uint32_t n = length[0] | (length[1] << 8) | (length[2] << 16) | (static_cast<uint32_t>(length[3]) << 24);
    body.assign(n, '\0');
    if (n != 0 && !in.read(&body[0], n)) {
      error = "inline-assembler body at offset " + std::to_string(offset) + " of '" + path + "' is cut short";
      return false;
    }
    if (!body.empty() && body.back() != '\n')
      body += '\n';
    return true;
  }

  // Globals of the compiler's own (pragma records, llvm.used, the ".info_" globals that
  // tell the code generator the unit's paths and language) are not part of the program.
  static bool skipped(const GlobalValue &global) {
    if (global.getName().startswith("llvm.") || global.getName().startswith(".info_"))
      return true;
    auto *object = dyn_cast<GlobalObject>(&global);
    return object && object->hasSection() &&
           !descriptor(object->getSection().str(), nullptr, nullptr);
  }

  // A section descriptor "K,E,name,align,kind".
  static bool descriptor(const std::string &section, std::string *name, std::string *kind) {
    std::vector<std::string> fields(1);
    for (char c : section) {
      if (c == ',')
        fields.emplace_back();
      else
        fields.back().push_back(c);
    }
    if (fields.size() != 5 || fields[2].empty() || fields[4].empty())
      return false;
    if (name)
      *name = fields[2];
    if (kind)
      *kind = fields[4];
    return true;
  }

  static bool codeKind(const std::string &kind) {
    return kind.find("text") != std::string::npos || kind.find("const") != std::string::npos;
  }

  // Opens the object's section: the one its descriptor names, else the default section of
  // the fallback kind. A linkonce object (one definition kept for the whole program, as the
  // local statics of inline routines) gets a section of its own in a COMDAT group named
  // by its symbol: the linker keeps the first unit's group and drops the others'.
  void switchSection(const GlobalObject &object, const std::string &fallbackKind, unsigned align) {
    std::string name, kind = fallbackKind;
    bool described = object.hasSection() && descriptor(object.getSection().str(), &name, &kind);
    if (object.hasLinkOnceLinkage()) {
      if (!described)
        name = "." + kind;
      out_ += "\t.section\t" + name + "." + symbol(object) + ", " + kind;
      if (align == 2 || align == 4)
        out_ += ", align=" + std::to_string(align);
      out_ += ", comdat=" + symbol(object) + "\n";
    } else if (described) {
      out_ += name + (codeKind(kind) ? "\t.cseg\t" : "\t.dseg\t") + kind + "\n";
    } else {
      out_ += (codeKind(kind) ? "\t.cseg\t" : "\t.dseg\t") + kind + "\n";
    }
  }

  std::string symbol(const GlobalValue &global) {
    auto it = symbols_.find(&global);
    if (it != symbols_.end())
      return it->second;
    std::string name = "_";
    for (char c : global.getName())
      name += (isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') ? c : '_';
    if (name == "_")
      name = "_qkback_anonymous_" + std::to_string(symbols_.size());
    return symbols_[&global] = name;
  }

  bool writeData(const GlobalVariable &global, std::string &error) {
    const Constant *init = global.getInitializer();
    uint64_t size = layout_.getTypeAllocSize(global.getValueType());
    bool zero = init->isNullValue();
    MaybeAlign align = global.getAlign();
    switchSection(global, zero && !global.isConstant() ? "bss" : global.isConstant() ? "const" : "data",
                  align ? unsigned(align->value()) : 0);
    // Byte alignment needs no directive (the assembler takes even values only).
    if (align && align->value() > 1)
      out_ += "\t.align\t" + std::to_string(align->value()) + "\n";
    if (!global.hasLocalLinkage())
      out_ += "\t.public\t" + symbol(global) + "\n";
    out_ += symbol(global) + ":\n";
    if (zero && !global.isConstant()) {
      out_ += "\t.ds\t" + std::to_string(size) + "\n";
      return true;
    }
    std::vector<uint8_t> bytes(size, 0);
    std::map<uint64_t, Fixup> fixups;
    if (!layOut(init, 0, bytes, fixups)) {
      error = "cannot lay out the initializer of '" + global.getName().str() + "'";
      return false;
    }
    std::string line;
    unsigned count = 0;
    auto flush = [&] {
      if (count)
        out_ += "\t.db\t" + line + "\n";
      line.clear();
      count = 0;
      return spill(kSpillSize);
    };
    for (uint64_t at = 0; at < bytes.size();) {
      auto fixup = fixups.find(at);
      if (fixup != fixups.end()) {
        if (!flush())
          return false;
        const Fixup &f = fixup->second;
        out_ += std::string(f.size == 4 ? "\t.db4\t" : "\t.db2\t") + f.symbol;
        if (f.addend)
          out_ += (f.addend > 0 ? "+" : "") + std::to_string(f.addend);
        out_ += "\n";
        at += f.size;
        continue;
      }
      line += (count ? ", " : "") + std::to_string(bytes[at]);
      ++at;
      if (++count == 16 && !flush())
        return false;
    }
    return flush();
  }

  void putInteger(const APInt &value, uint64_t offset, std::vector<uint8_t> &bytes) {
    unsigned width = (value.getBitWidth() + 7) / 8;
    for (unsigned i = 0; i < width && offset + i < bytes.size(); ++i) {
      uint8_t byte = static_cast<uint8_t>(
          value.extractBitsAsZExtValue(std::min(8u, value.getBitWidth() - i * 8), i * 8));
      bytes[offset + (layout_.isLittleEndian() ? i : width - 1 - i)] = byte;
    }
  }

  bool layOut(const Constant *c, uint64_t offset, std::vector<uint8_t> &bytes,
              std::map<uint64_t, Fixup> &fixups) {
    if (c->isNullValue() || isa<UndefValue>(c))
      return true;
    if (auto *integer = dyn_cast<ConstantInt>(c))
      return putInteger(integer->getValue(), offset, bytes), true;
    if (auto *real = dyn_cast<ConstantFP>(c))
      return putInteger(real->getValueAPF().bitcastToAPInt(), offset, bytes), true;
    if (auto *data = dyn_cast<ConstantDataSequential>(c)) {
      uint64_t step = layout_.getTypeAllocSize(data->getElementType());
      for (unsigned i = 0; i < data->getNumElements(); ++i)
        if (!layOut(data->getElementAsConstant(i), offset + i * step, bytes, fixups))
          return false;
      return true;
    }
    if (auto *s = dyn_cast<ConstantStruct>(c)) {
      const StructLayout *sl = layout_.getStructLayout(s->getType());
      for (unsigned i = 0; i < s->getNumOperands(); ++i)
        if (!layOut(s->getOperand(i), offset + sl->getElementOffset(i), bytes, fixups))
          return false;
      return true;
    }
    if (isa<ConstantArray>(c) || isa<ConstantVector>(c)) {
      Type *element = c->getType()->isArrayTy() ? c->getType()->getArrayElementType()
                                                : cast<VectorType>(c->getType())->getElementType();
      uint64_t step = layout_.getTypeAllocSize(element);
      for (unsigned i = 0; i < c->getNumOperands(); ++i)
        if (!layOut(cast<Constant>(c->getOperand(i)), offset + i * step, bytes, fixups))
          return false;
      return true;
    }
    // An address: a global plus a constant offset, through casts and address computations.
    const Value *base = c;
    while (auto *expr = dyn_cast<ConstantExpr>(base)) {
      if (expr->getOpcode() != Instruction::PtrToInt &&
          expr->getOpcode() != Instruction::IntToPtr && expr->getOpcode() != Instruction::BitCast)
        break;
      base = expr->getOperand(0);
    }
    if (!base->getType()->isPointerTy())
      return false;
    APInt delta(layout_.getIndexTypeSizeInBits(base->getType()), 0);
    base = base->stripAndAccumulateConstantOffsets(layout_, delta, true);
    auto *global = dyn_cast<GlobalValue>(base);
    uint64_t size = layout_.getTypeAllocSize(c->getType());
    if (!global || (size != 2 && size != 4) || offset + size > bytes.size())
      return false;
    fixups[offset] = Fixup{symbol(*global), delta.getSExtValue(), static_cast<unsigned>(size)};
    return true;
  }

  const Module &module_;
  // The text goes to the sink whenever this much of it is held, so that a large initialiser
  // is never held as text in full.
  static constexpr size_t kSpillSize = 1 << 20;

  // Hands the text held to the sink once it holds at least `least` bytes; false when the
  // sink refused it.
  bool spill(size_t least) {
    if (out_.size() < least || out_.empty())
      return true;
    if (!sink_(out_)) {
      sinkFailed = true;
      return false;
    }
    out_.clear();
    return true;
  }

  DataLayout layout_;
  const AssemblySink &sink_;
  std::string out_;
  std::map<const GlobalValue *, std::string> symbols_;
};

} // namespace

bool looksLikeBitcode(const std::string &bytes) {
  return bytes.size() >= 4 && bytes.compare(0, 4, "BC\xC0\xDE", 4) == 0;
}

bool assemblyFromBitcode(const uint8_t *data, size_t size, const std::string &inputName,
                         const AssemblySink &sink, unsigned &bareFunctions, std::string &error,
                         bool &sinkFailed) {
  sinkFailed = false;
  try {
    LLVMContext context;
    bitcode::ReadModule read = bitcode::readBitcode(data, size, context, inputName);
    // The pragma records say which functions carry inline-assembler bodies.
    struct Release {
      Module *module;
      ~Release() { releasePragmaInfoManager(module); }
    } release{read.module.get()};
    getPragmaInfoManager(read.module.get())->load(read.module.get());
    Writer writer(*read.module, sink);
    bool written = writer.write(inputName, error);
    bareFunctions = writer.bareFunctions;
    sinkFailed = writer.sinkFailed;
    return written;
  } catch (const PragmaFormatError &e) {
    error = "'" + inputName + "': malformed pragma records: " + e.what();
    return false;
  } catch (const bitcode::BitcodeReadError &e) {
    error = "'" + inputName + "': malformed bitcode: " + e.what();
    return false;
  }
}

} // namespace qkback
