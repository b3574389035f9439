// Objects with DWARF 3 debug information as this toolchain's compiler writes it: inline
// names, references between entries as DW_FORM_ref_addr with a relocation against the
// ".debug_info" section symbol, addresses relocated against the functions and variables.
// The tests and the fuzz corpus of the linker's debug processing build their inputs here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ElfBuilder;

struct DwarfModule {
  struct Member {
    std::string name = "";
    std::string type = ""; // a type of the module
    uint32_t offset = 0;
  };
  // kind: "base", "struct", "union", "pointer" (to type, "" void), "array" (of type,
  // count), "typedef" (of type), "const" (of type).
  struct Type {
    std::string name;
    std::string kind = "base";
    uint32_t size = 4;
    std::string of = "";
    uint32_t count = 0;
    std::vector<Member> members = {};
    // A structure's DW_AT_decl_file (written when the module has files).
    uint32_t file = 1;
  };
  // Files of the line program after the module's own (number 1) and the include
  // directories they name (1 the first); with files a structure names its file.
  struct File {
    std::string name;
    uint32_t directory = 0;
  };
  struct Function {
    std::string name = "";
    uint32_t size = 8;
    uint32_t line = 1;
    bool global = true;
  };
  struct Variable {
    std::string name = "";
    std::string type = "";
    uint32_t size = 4;
    bool global = true;
    // A function of the module: the location is a list in ".debug_loc" with one entry
    // over that function's code (in a register), in place of the variable's address.
    std::string liveIn = "";
  };

  std::string name = "m.c";
  std::string producer = "Corvane Electronics CC-QK Compiler V1.00";
  uint16_t version = 3;
  std::vector<Type> types;
  std::vector<Function> functions;
  std::vector<Variable> variables;
  std::vector<File> files;
  std::vector<std::string> directories;
  // Names the module refers to without defining them.
  std::vector<std::string> externs;
  bool pubnames = true;
  bool aranges = true;
  bool frames = true;
  uint32_t frameAlignment = 4;
  // References between entries as DW_FORM_ref4 unit offsets (no relocation), the types
  // after the functions and variables that use them.
  bool unitReferences = false;
  // The line program and the address ranges relative to the ".text" section symbol, as
  // the assembler writes them: one sequence and one range for the whole section.
  bool sectionRelative = false;
  // The unit's code as a list in ".debug_ranges" (one entry per function) in place of
  // its low and high address.
  bool ranges = false;
  // Changes a debug section's bytes (name, bytes) before the object is written.
  std::function<void(const std::string &, std::string &)> damage;
  // Adds to the object (sections, relocations) before it is written; ".text" is section 1.
  std::function<void(ElfBuilder &)> finish;

  // The object file's bytes (QK500, little-endian).
  std::string object() const;
  bool lists() const {
    for (const Variable &v : variables)
      if (!v.liveIn.empty())
        return true;
    return false;
  }
};

// The C source names as the compiler writes them ("_" + name).
std::string dwarfSymbolName(const std::string &name);
