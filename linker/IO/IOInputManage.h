// Drives the object loader over the inputs of a link.
#pragma once

#include "IO/IOLoadObject.h"

class CDInputCommand;

class IOInputManage {
public:
  IOInputManage();
  ~IOInputManage();

  int decideProcType(int processCode);
  int loadFiles(int processCode);
  int loadLinkFilesElfForm(CDInputCommand *input, int &processCode);
  int loadBinaryFile(CDInputFile &entry);
  // The original file of the absolute update: loaded first, its sections renamed
  // "_$OTA_" + name. 0 on success, non-zero after a message.
  int loadAbsFileForAbsUpdate();
  void dump() const;

  IOLoadObject &loader() { return m_loader; }

  int64_t m_posNextAbsFile = -1;

private:
  void dropSymbolIndexes(CMPosition lastBefore);

  IOLoadObject m_loader;
};
