// The options of the absolute update (form=abs_update):
//   -original_abs=<file>                     the absolute file to update
//   -update_function=<function>[(<base>)][,...]
//                                            functions whose old entries are replaced
// The original file's sections are renamed "_$OTA_" + name while the new link is placed,
// so that each new section of the same name can follow its original partner.
#pragma once

#include "CD/CDBuiltinCommand.h"
#include "CM/CMList.h"

#include <utility>
#include <vector>

class CDOriginalAbsCommand : public CDBuiltinCommand {
public:
  CDOriginalAbsCommand() : CDBuiltinCommand(85, "original_abs") {}
  void initialize() override;

  const char *fileName() const { return lastValue(); }
  // The module of the loaded original file.
  CMPosition module() const { return oa_module; }
  void setModule(CMPosition module) { oa_module = module; }

  // The partner of a section name (the original's renamed section), or null.
  const char *getPairedSectionName(const char *name) const;
  void addPair(const char *name, const char *partner);
  void clearPairs() { oa_pairs.clear(); }
  const std::vector<std::pair<CMString, CMString>> &pairs() const { return oa_pairs; }
  // Renames the original's sections: direction 0 each name to its partner, 1 back. 0, or
  // non-zero at the first failing rename.
  int renameSectionPairs(int direction);

private:
  CMPosition oa_module = nullptr;
  std::vector<std::pair<CMString, CMString>> oa_pairs;
};

struct CDUpdateFunction {
  CMString name;
  CMString base; // address or section name in parentheses; empty when none
};

class CDUpdateFunctionCommand : public CDBuiltinCommand {
public:
  CDUpdateFunctionCommand() : CDBuiltinCommand(86, "update_function") {}
  // Each comma-separated item is "<name>" or "<name>(<base>)"; E0562011 otherwise.
  bool store(const CDCommandRow &row, const CMString &value) override;
  void initialize() override;

  const std::vector<CDUpdateFunction> &functions() const { return uf_functions; }
  // Whether the option lists the name.
  bool lists(const char *name) const;

private:
  std::vector<CDUpdateFunction> uf_functions;
};
