#include "CM/CMErrorList.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CD/CDShowCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "OB/OBModel.h"
#include "OB/ob_map.h"
#include "OB/ob_map_merge.h"
#include "CV/CVMerge.h"

#include <ctime>

static bool s_errorListWritten = false;

CMString cmListBanner() {
  CMString line("Corvane Optimizing Linker (V3.05.00 )");
  while (line.length() < 50)
    line.append(' ');
  char date[21] = {};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local) || !std::strftime(date, sizeof date, "%d-%b-%Y %H:%M:%S", &local))
    CM_INTERNAL_ERROR(7813, "Illegal time", "outHeaderMessage()");
  line.append(date);
  line.append('\n');
  return line;
}

CMString cmListFileName(const CMMainFrame &frame) {
  const CDCommandTree &c = frame.commands();
  if (!c[CD_LIST].isSpecified())
    return CMString();
  if (const char *given = c[CD_LIST].lastValue())
    return CMString(given);
  bool library = frame.mf_process == PROC_LIBRARY || frame.mf_process == PROC_EXTRACT ||
                 frame.mf_process == PROC_EXTRACT_OBJECT;
  CMString name(c.output().firstFileName());
  if (name.isEmpty() && c.input().getCount())
    name = c.input().files().front().fileName;
  // The librarian's output is the first library it edits when nothing else names it.
  if (name.isEmpty() && library && !c[CD_LIBRARY].values().empty())
    name = c[CD_LIBRARY].values().front();
  if (name.isEmpty())
    return CMString();
  changeExtension(name, library ? "lbp" : "map");
  return name;
}

void cmResetErrorList() {
  s_errorListWritten = false;
}

void cmWriteErrorList(CMMainFrame &frame) {
  if (s_errorListWritten)
    return;
  s_errorListWritten = true;
  // A merge lists its own way: its blocks and overlaps so far.
  if (frame.mf_process == PROC_MERGE_STYPE || frame.mf_process == PROC_MERGE_HEX) {
    obWriteMergeList(frame, cvCurrentMerge(), true);
    return;
  }
  CMString name = cmListFileName(frame);
  if (name.isEmpty())
    return;
  IOFileWithErrorHandler list;
  list.io_str_command = "list";
  if (!list.ioOpen(name.c_str(), "wb"))
    return;
  CMString head = cmListBanner();
  head.append("\n*** Options ***\n\n");
  bool ok = list.ioWriteString(head.c_str()) && frame.writeOptionList(list) &&
            list.ioWriteString("\n*** Error information ***\n") &&
            CMMessage::instance().writeQueuedMessages(list);
  // After a layout error the sections show where the layout went wrong.
  if (ok && CMMessage::instance().layoutError()) {
    OBMapManage sections(frame);
    ok = list.ioWriteString(sections.errorListSections().c_str());
  }
  if (ok) {
    list.ioClose();
    return;
  }
  // A listing cut short is not left behind as if it were whole.
  removeTemporaryFiles();
}
