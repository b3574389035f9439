// Prints a module as textual IR that llvm-as-14 accepts, with the file's values that
// LLVM 14 cannot hold as comments.
#include "lib/Bitcode/Reader/BitcodeReader.h"

#include "lib/Bitcode/Writer/IRAccess.h"
#include "lib/Bitcode/Writer/WriterParts.h"

#include <llvm/IR/AssemblyAnnotationWriter.h>
#include <llvm/IR/DataLayout.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>
#include <llvm/IR/ModuleSlotTracker.h>
#include <llvm/IR/TypeFinder.h>
#include <llvm/Support/Error.h>
#include <llvm/Support/Format.h>
#include <llvm/Support/FormattedStream.h>
#include <llvm/Support/raw_ostream.h>

using namespace llvm;

namespace bitcode {
namespace {

// Writes the pairs as index:word, the word as 0x and at least eight hex digits: index 0 with word
// 0x20 comes out as "attribute words 0:0x00000020".
void printSlots(raw_ostream &out, const AttributeSlots &slots) {
  out << "attribute words";
  for (auto [index, word] : slots)
    out << " " << index << ":" << format_hex(word, 10);
}

// Module::print calls these hooks while it writes. They look notes up by the address of the
// function or instruction, and the notes are held by reference, so they must outlive the print.
class NotesAnnotator : public AssemblyAnnotationWriter {
public:
  explicit NotesAnnotator(const PrintNotes &notes) : notes_(notes) {}

  // Runs ahead of the function's own text, so the note takes a whole line and ends it itself.
  void emitFunctionAnnot(const Function *function, formatted_raw_ostream &out) override {
    auto it = notes_.attributes.find(function);
    if (it == notes_.attributes.end())
      return;
    out << "; ";
    printSlots(out, it->second);
    out << "\n";
  }

  // Runs at the end of a line that is already begun, so it adds no newline. LLVM calls it for
  // global variables too, hence the cast check. With both kinds of note the line ends like " ;
  // evenaccess ; attribute words 0:0x00000020".
  void printInfoComment(const Value &value, formatted_raw_ostream &out) override {
    auto *inst = dyn_cast<Instruction>(&value);
    if (!inst)
      return;
    auto flags = notes_.accessFlags.find(inst);
    if (flags != notes_.accessFlags.end()) {
      out << " ;";
      if (flags->second.evenAccess)
        out << " evenaccess";
      if (flags->second.typeChanged)
        out << " typechanged";
    }
    auto attributes = notes_.attributes.find(inst);
    if (attributes != notes_.attributes.end()) {
      out << " ; ";
      printSlots(out, attributes->second);
    }
  }

private:
  const PrintNotes &notes_;
};

} // namespace

// Builds the layout greedily: each component is parsed together with those already accepted, and a
// refused one is dropped while later ones are still tried. "e-q9-p:32:32" gives "e-p:32:32", as q9
// is no known specifier. The result is empty if nothing parses.
std::string acceptedDataLayout(const std::string &layout) {
  std::string accepted;
  StringRef rest(layout);
  while (!rest.empty()) {
    auto [component, tail] = rest.split('-');
    rest = tail;
    if (component.empty())
      continue;
    std::string candidate = accepted.empty() ? component.str() : accepted + "-" + component.str();
    Expected<DataLayout> parsed = DataLayout::parse(candidate);
    // The error has to be consumed, since an Expected destroyed with an unhandled error aborts in
    // checked builds.
    if (parsed)
      accepted = candidate;
    else
      consumeError(parsed.takeError());
  }
  return accepted;
}

// The keys are addresses inside `module`, so whoever replaces or erases a value must move or erase
// its notes as well.
PrintNotes notesOfModule(const Module &module, const ModuleSideTable &side) {
  IRAccess ir(module, side);
  PrintNotes notes;
  notes.dataLayout = ir.dataLayout();
  notes.dependentLibraries = side.dependentLibraries;
  for (const GlobalValue &global : module.global_values())
    notes.linkageCodes[&global] = linkageCode(ir.linkage(global));
  for (const Function &function : module) {
    AttributeSlots slots = ir.attributeSlots(function);
    if (!slots.empty())
      notes.attributes[&function] = slots;
    for (const BasicBlock &block : function)
      for (const Instruction &inst : block) {
        if (auto *call = dyn_cast<CallBase>(&inst)) {
          AttributeSlots callSlots = ir.attributeSlots(*call);
          if (!callSlots.empty())
            notes.attributes[&inst] = callSlots;
        }
        AccessFlags flags = ir.accessFlags(inst);
        // Entries with neither flag set are left out, which spares the printer a bare ";".
        if (flags.evenAccess || flags.typeChanged)
          notes.accessFlags[&inst] = flags;
      }
  }
  for (auto &[type, alignment] : side.structAlignments)
    if (alignment)
      notes.structAlignments[type] = alignment;
  return notes;
}

void printModule(const Module &module, const PrintNotes &notes, raw_ostream &out) {
  if (!notes.dataLayout.empty() && notes.dataLayout != module.getDataLayoutStr())
    out << "; data layout of the file: \"" << notes.dataLayout << "\"\n";
  for (const std::string &library : notes.dependentLibraries)
    out << "; dependent library: \"" << library << "\"\n";
  TypeFinder types;
  // False asks for unnamed structs as well, since those can have an alignment note too.
  types.run(module, false);
  for (StructType *type : types) {
    auto it = notes.structAlignments.find(type);
    if (it == notes.structAlignments.end())
      continue;
    out << "; struct alignment " << it->second << ": ";
    // The last argument leaves out the body of a named struct, so the comment stays on one line.
    type->print(out, false, true);
    out << "\n";
  }
  // One tracker serves all the globals, so unnamed ones get their numbers, such as @0, without
  // numbering the module again for each.
  ModuleSlotTracker slots(&module);
  for (const GlobalValue &global : module.global_values()) {
    auto it = notes.linkageCodes.find(&global);
    if (it == notes.linkageCodes.end())
      continue;
    out << "; linkage code " << it->second << ": ";
    global.printAsOperand(out, false, slots);
    out << "\n";
  }
  NotesAnnotator annotator(notes);
  module.print(out, &annotator);
}

} // namespace bitcode
