#pragma once
// Ordered -D/-U entries of the driver, with the states the translation emits per program.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class MacroDB {
public:
  // 0 defined for all, 1 assembler only, 2 user value of a predefined name (assembler only),
  // 3 predefined by the driver, 4 undefined for the assembler only, 5 undefinition of a
  // predefined name (assembler only), 6 undefined for all. 7 = the call created the entry.
  enum State {
    DEFINED = 0,
    DEFINED_ASM = 1,
    PREDEF_USER_VALUE = 2,
    PREDEFINED = 3,
    UNDEFINED_ASM = 4,
    PREDEF_USER_UNDEF = 5,
    UNDEFINED = 6,
    CREATED = 7
  };

  struct Entry {
    int state = 0;
    bool hasValue = false;
    std::wstring name;
    std::wstring value;
  };

  Entry *find(const std::wstring &name);
  const Entry *find(const std::wstring &name) const;
  int define(const std::wstring &name, const std::wstring &value, bool hasValue, bool asmOnly);
  int addDefault(const std::wstring &name, const std::wstring *value = nullptr);
  int addDefaultUndefine(const std::wstring &name);
  int undefine(const std::wstring &name, bool asmOnly);
  void clear() {
    entries_.clear();
    positions_.clear();
  }

  const std::vector<Entry> &entries() const { return entries_; }

private:
  Entry &findOrAppend(const std::wstring &name, int &previous);
  Entry &append(Entry entry);
  std::vector<Entry> entries_;
  std::unordered_map<std::wstring, size_t> positions_; // name -> index in entries_
};
