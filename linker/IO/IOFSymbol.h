// The symbol address definition file (-fsymbol=<section>[,...]): an assembler source that
// defines every global symbol placed in the named sections as a constant of its address,
// for programs assembled apart from this link. One writer per family formats the lines.
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDCommandTree;
class OBSymbol;

class IOFSymbol {
public:
  virtual ~IOFSymbol() = default;

  // The whole file beside the first output ("fsy"); 0, or -1 after a failure.
  int write(const CDCommandTree &commands, const std::string &firstOutput);

  struct SectionEntry {
    CMString name;
    std::vector<CMPosition> symbols; // symbol-list positions, by address
  };
  // One entry per section name of the option (W1100 for a name without a section);
  // anySymbol tells whether an entry got a symbol. 0, or -1 after a failure.
  int setOutputFsymList(const std::vector<CMString> &names, bool *anySymbol);
  const std::vector<SectionEntry> &entries() const { return fs_entries; }

  // The text of the file after the date line.
  std::string optionLine() const;
  std::string sections() const;

protected:
  // The symbol lines of one section; the common form, the ZM16 writer has its own.
  virtual std::string symbolLines(const SectionEntry &entry) const;
  virtual std::string addressString(const OBSymbol &symbol, CMPosition position) const = 0;
  virtual const char *publicDirective() const = 0;
  virtual uint32_t longestHeaderLine() const = 0;
  virtual uint32_t longestSymbolName() const = 0;
  virtual const char *endOfFile() const { return " .end\n"; }

private:
  void collectSectionSymbols(SectionEntry &entry);

  std::vector<SectionEntry> fs_entries;
};

class IOFSymbolQK : public IOFSymbol {
protected:
  std::string addressString(const OBSymbol &symbol, CMPosition position) const override;
  const char *publicDirective() const override { return " .public "; }
  uint32_t longestHeaderLine() const override { return 32760; }
  uint32_t longestSymbolName() const override { return 32744; }
  const char *endOfFile() const override { return ""; }
};

class IOFSymbolVT : public IOFSymbol {
protected:
  std::string addressString(const OBSymbol &symbol, CMPosition position) const override;
  const char *publicDirective() const override { return " .glb "; }
  uint32_t longestHeaderLine() const override { return 32760; }
  uint32_t longestSymbolName() const override { return 32744; }
};

// ZM16: no limit on lines and names; a bit symbol gets its bit position.
class IOFSymbolZM : public IOFSymbol {
protected:
  std::string symbolLines(const SectionEntry &entry) const override;
  std::string addressString(const OBSymbol &symbol, CMPosition position) const override;
  const char *publicDirective() const override { return " .public "; }
  uint32_t longestHeaderLine() const override { return uint32_t(-2); }
  uint32_t longestSymbolName() const override { return uint32_t(-18); }
  const char *endOfFile() const override { return ""; }
};

// The writer of the link's family; internal error 0069 for another machine.
std::unique_ptr<IOFSymbol> ioCreateFSymbol(uint16_t machine);
// The "fsymbol" phase: the file when the option is given; 0, or -1 after a failure.
int ioWriteFSymbolFile(const CDCommandTree &commands, uint16_t machine,
                       const std::string &firstOutput);
