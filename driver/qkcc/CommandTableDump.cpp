// The command-line table dump of "dump_command_table_phase1" and "..._phase2".
#include "COMMON/CommandLineTable.h"
#include "qkcc/Driver.h"

namespace {

// The value is quoted but not escaped: name "option name" and value "-c" give `option name "-c" :
// `.
std::wstring field(const std::wstring &name, const std::wstring &value) {
  return name + L" \"" + value + L"\" : ";
}

// A kind without a case, such as 1 or 4, yields the text "internal error" and the dump goes on.
const wchar_t *kindLabel(int kind) {
  switch (kind) {
  case 0:
    return L"c source file";
  case 2:
    return L"asm source file";
  case 3:
    return L"object file";
  case 5:
    return L"in bit link file";
  case 6:
    return L"in back end file";
  case 7:
    return L"option";
  case 8:
    return L"short_option";
  case 9:
    return L"driver option";
  case 10:
    return L"front option";
  case 12:
    return L"adj option";
  case 13:
    return L"bit link option";
  case 14:
    return L"back-end option";
  case 16:
    return L"obj link option";
  case 17:
    return L"debug info";
  default:
    return L"internal error";
  }
}

} // namespace

// Only reads the table, so a run can dump it both before and after planning, as long as
// commandLine_ still exists.
std::wstring dumpCommandTable(const CommandLineTable &table) {
  std::wstring out = L"#### dump command line list ####\n";
  for (const auto &item : table.items()) {
    out += field(L"argment_type", kindLabel(item->kind));
    if (item->isFile())
      out += field(L"input file", item->fileText) + field(L"absolute_path", item->fullPath);
    else
      out += field(L"option name", item->name) + field(L"option value", item->value);
    if (item->origin)
      out += field(L"cmd file", item->origin->path);
    out += L"\n";
  }
  out += L"#### dump command file list ####\n";
  for (const auto &file : table.commandFiles()) {
    out += L"file \"" + file->path + L"\" ";
    // Follows the `next` links outward and counts them to close as many brackets. A file a with
    // the chain b, c gives `file "a" (in "b" (in "c" ))`; without an outer file the depth is 0 and
    // no bracket appears.
    int depth = 0;
    for (const CommandFileItem *outer = file->next; outer; outer = outer->next, ++depth)
      out += L"(in \"" + outer->path + L"\" ";
    out += std::wstring(static_cast<size_t>(depth), L')');
    out += L"\n";
  }
  return out;
}
