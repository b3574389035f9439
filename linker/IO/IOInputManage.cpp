#include "IO/IOInputManage.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTree.h"
#include "CD/CDInputCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CD/CDOriginalAbsCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOLibraryInput.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"
#include "OB/OBModule.h"

#include <cstdio>
#include <string>
#include <vector>

IOInputManage::IOInputManage() = default;

IOInputManage::~IOInputManage() {
  if (m_loader.isOpen() && !m_loader.ioClose())
    CMMessage::putMessage(3301, m_loader.io_full_name.c_str());
}

int IOInputManage::decideProcType(int processCode) {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(5081, "no input option", "IOInputManage::decideProcType()");
  CDInputCommand &input = frame->commands().input();
  if (input.getCount() == 0)
    return -1;
  const CDInputFile &first = input.files().front();
  if (first.kind == 0) {
    m_loader.io_str_command = input.getName();
    m_loader.m_bReadStatus = 0;
    int kind = m_loader.checkFileType(first.fileName.c_str());
    m_loader.m_bReadStatus = 0;
    if (kind == IO_KIND_UNREADABLE)
      return -1;
    if (kind == IO_KIND_ABSOLUTE)
      m_posNextAbsFile = 0;
  }
  return processCode;
}

int IOInputManage::loadFiles(int processCode) {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame)
    CM_INTERNAL_ERROR(5020, "no input option", "IOInputManage::loadFiles()");
  CDInputCommand &input = frame->commands().input();
  m_loader.io_str_command = input.getName();
  int code = processCode;
  int result = loadLinkFilesElfForm(&input, code);
  return m_loader.checkAbsoluteSectionOrNot() && result;
}

int IOInputManage::loadBinaryFile(CDInputFile &entry) {
  CMString command = m_loader.io_str_command;
  m_loader.io_str_command = "binary";
  int loaded = m_loader.loadBinary(entry);
  m_loader.io_str_command = command;
  return loaded;
}

int IOInputManage::loadAbsFileForAbsUpdate() {
  CMMainFrame *frame = CMMainFrame::current();
  if (!frame || !frame->commands().has(85))
    CM_INTERNAL_ERROR(5029, "no original_abs option", "IOInputManage::loadAbsFileForAbsUpdate()");
  auto &original = static_cast<CDOriginalAbsCommand &>(frame->commands()[85]);
  if (!original.fileName())
    CM_INTERNAL_ERROR(5030, "no original_abs file", "IOInputManage::loadAbsFileForAbsUpdate()");
  m_loader.io_str_command = original.getName();
  if (!m_loader.loadAbsoluteForUpdate(original.fileName()))
    return 1;
  original.setModule(m_loader.currentModule());
  original.clearPairs();
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const char *name = OBSectionList::at(p)->getName();
    if (!original.getPairedSectionName(name))
      original.addPair(name, (std::string("_$OTA_") + name).c_str());
  }
  return original.renameSectionPairs(0);
}

// The relocations of an object file are made while it loads, and nothing reads its
// symbol-index table after: the tables go, so that the next file's fill the room. With
// "memory=low" the relocations are made later from the same tables, which stay.
void IOInputManage::dropSymbolIndexes(CMPosition lastBefore) {
  OBModel &model = obModel();
  if (model.relocations.reloadable() || model.debugRelocations.reloadable())
    return;
  for (CMPosition p = lastBefore ? lastBefore->next : model.modules.getHeadPosition(); p;
       p = p->next)
    OBModuleList::at(p)->dropSymbolIndex();
}

int IOInputManage::loadLinkFilesElfForm(CDInputCommand *input, int &processCode) {
  if (!input)
    CM_INTERNAL_ERROR(5027, "no input option", "IOInputManage::loadLinkFilesElfForm()");
  CMMainFrame *frame = CMMainFrame::current();
  CDInvestigateCommand &investigate = frame->commands().investigate();
  uint32_t counted = 0;
  std::vector<CDInputFile *> waiting;
  bool librariesGiven = frame->commands()[CD_LIBRARY].isSpecified();
  m_loader.ioReserveReadFiles(input->files().size());
  for (const CDInputFile &constEntry : input->files()) {
    checkInterrupt();
    CDInputFile &entry = const_cast<CDInputFile &>(constEntry);
    if (investigate.checkRegistrationLevel("IO", 2))
      std::printf("===== NOW LOADING %s ...\n", entry.fileName.c_str());
    switch (entry.kind) {
    case 0: {
      m_loader.m_bReadStatus = 0;
      int kind = m_loader.checkFileType(entry.fileName.c_str());
      if (kind == IO_KIND_UNREADABLE) {
        processCode = -1;
        break;
      }
      if (kind == IO_KIND_ABSOLUTE) {
        CMMessage::putMessage(2211, CDCommandExecutor::toolName(frame->mf_process),
                              entry.fileName.c_str(), "Absolute");
        processCode = -1;
        break;
      }
      CMPosition before = obModel().modules.getTailPosition();
      if (m_loader.loadObject(entry, kind)) {
        ++counted;
        dropSymbolIndexes(before);
      }
      break;
    }
    case 2:
      if (IOLibraryInput::loadInputMembers(m_loader, entry))
        ++counted;
      break;
    case 3:
      // A binary file takes the family of the link: one met before the first object waits
      // for it.
      if (obElfHeader().isSet())
        loadBinaryFile(entry);
      else
        waiting.push_back(&entry);
      break;
    default:
      CM_INTERNAL_ERROR(5072, "Specified illegal file type",
                        "IOInputManage::loadLinkFilesElfForm()");
    }
    if (investigate.checkRegistrationLevel("IO", 3))
      std::printf("----- finished. follows are current status. -----\n"
                  "IOFileWithErrorHandler class object dump\n  io_file_type = 0x%02x\n"
                  "  io_str_command = %s\n\n",
                  m_loader.io_file_type, m_loader.io_str_command.c_str());
  }
  if (counted)
    for (CDInputFile *entry : waiting)
      loadBinaryFile(*entry);
  // Binary files cannot wait for a library member to bring the family.
  if (counted || (librariesGiven && waiting.empty()))
    return 1;
  CMMessage::putMessage(3000);
  return 0;
}

void IOInputManage::dump() const {
  std::printf("IOInputManage class object dump\n  m_posNextAbsFile = 0x%08x\n",
              static_cast<unsigned>(m_posNextAbsFile));
}
