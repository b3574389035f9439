// The phase-table dump of the debug keywords "dump_phase_before" and "dump_phase_after".
#include "qkcc/PhaseTable.h"

namespace {

std::wstring field(const std::wstring &name, const std::wstring &value) {
  return name + L" \"" + value + L"\" : ";
}

std::wstring entry(const std::wstring &value) {
  return L" \"" + value + L"\"";
}

// References are shown with "|" in place of the internal mark.
std::wstring shown(std::wstring text) {
  for (wchar_t &c : text)
    if (c == kFileReferenceMark)
      c = L'|';
  return text;
}

// True for the two kinds that have no real path yet. nameWorkOutputs turns both into
// KindNamedWork, after which the name itself is shown.
bool unnamed(const PhaseFile *f) {
  return f->kind == KindWork || f->kind == KindContentWork;
}

// Files without a path appear by their reference letters, the same form that shown() gives to
// references in the command lines, so a reader can match the two.
std::wstring fileEntries(const std::vector<PhaseFile *> &files) {
  std::wstring out;
  for (const PhaseFile *f : files)
    out += entry(unnamed(f) ? f->dumpPlaceholder() : f->name);
  return out;
}

// Returns null for a state without a text, such as StateRunning; dump then leaves the state field
// out.
const wchar_t *stateText(int state) {
  switch (state) {
  case StateWait:
    return L"wait";
  case StateReady:
    return L"ready";
  case StateSuccess:
    return L"success";
  case StateFailure:
    return L"faiilure";
  case StateImpossible:
    return L"inpossible";
  default:
    return nullptr;
  }
}

} // namespace

// Phases hold their program, folder and argument words as indexes into the name table, hence the
// nameAt calls. A phase whose currentPath is still 0 shows an empty text.
std::wstring RealPhaseTable::dump() const {
  std::wstring out = L"#### dump phase list ####\n";
  for (int i = 0; i < phaseCount(); ++i) {
    const PhaseItem *p = phase(i);
    out += field(L"No", std::to_wstring(p->index)) + L" after :";
    for (int a : p->after)
      out += L" " + std::to_wstring(a);
    out += L" before :";
    for (int b : p->before)
      out += L" " + std::to_wstring(b);
    out += L" :  ";
    if (const wchar_t *state = stateText(p->state))
      out += field(L"state", state);
    out += L"\n";
    out += field(L" exe file", nameAt(p->exeFile)) + L"\n";
    out += field(L" cureent path", nameAt(p->currentPath)) + L"\n";
    out += L" command line :";
    for (int a : p->commandLine)
      out += entry(shown(nameAt(a)));
    out += L"\n sub command line :";
    for (int a : p->subCommandLine)
      out += entry(shown(nameAt(a)));
    out += L"\n input files :" + fileEntries(p->inputFiles);
    out += L"\n output files :" + fileEntries(p->outputFiles);
    out += L"\n delete files :" + fileEntries(p->deleteFiles);
    out += L"\n--------\n";
  }
  out += L"#### dump use file list ####\n";
  for (int i = 0; i < fileCount(); ++i) {
    const PhaseFile *f = file(i);
    // For a work file this is the planned name; the dummy name after it ties the file to the
    // references in the phase list above.
    out += field(L"file name", shown(f->name));
    if (unnamed(f))
      out += field(L"dummy name", f->dumpPlaceholder());
    out += L"\n";
  }
  return out;
}
