#pragma once
// One command-line item bound to the option-table row that handles it, with what
// the row's check and action derive from its argument.
#include <cstdint>
#include <string>
#include <vector>

#include "COMMON/CommandLineTable.h"
#include "COMMON/OptionTables.h"
#include "COMMON/ParameterList.h"

struct NameAndValuePlus {
  std::wstring name;
  std::wstring value;
  bool hasValue = false;
};

class OptionItem {
public:
  // Binds to the first row whose name equals the item's name from position `skip` on;
  // the terminating row when none does or the name is not longer than `skip`.
  OptionItem(const CommandLineItem &item, const OptionRow *table, size_t skip);

  const std::wstring &optionName() const { return item->name; }
  const std::wstring &argument() const { return item->value; }
  const wchar_t *rowName() const { return row->name ? row->name : L""; }

  void addMessage(const std::wstring &text) { messages += text + L"\n"; }
  bool splitValues();
  bool readNameValues();
  bool readItemNumber();

  static bool isCIdentifier(const std::wstring &text);
  static bool isAssemblerSymbol(const std::wstring &text);

  const CommandLineItem *item;
  const OptionRow *row;
  std::wstring messages;
  std::vector<std::wstring> values;
  std::vector<FilePath> paths;
  std::vector<NameAndValuePlus> macros;
  bool flagValue = true;
  uint32_t number = 0;
};
