#include "CM/CMErrorList.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CD/CDShowCommand.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "IO/IOFile.h"
#include "OB/OBModel.h"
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

// Sections of a link stopped before addresses were given: each section's pieces are laid
// out from offset 0 and the address columns show "--------".
static CMString mappingListBeforeAddresses(OBModel &model, bool attributes) {
  CMString text("\n*** Mapping List ***\n"
                "\nSECTION                            START      END         SIZE   ALIGN");
  text.append(attributes ? " ATTRIBUTE\n" : "\n");
  OBSectionList &sections = model.sections;
  for (CMPosition sp = sections.getHeadPosition(); sp; sp = sp->next) {
    OBSection *section = OBSectionList::at(sp);
    uint64_t offset = 0;
    uint32_t alignment = 0;
    for (CMPosition pp = section->getHeadPosition(); pp; pp = pp->next) {
      auto *piece = static_cast<OBSectionSub *>(pp->data);
      uint64_t align = piece->sb_alignment > 1 ? piece->sb_alignment : 1;
      offset = (offset + align - 1) / align * align;
      piece->sb_address = offset;
      offset += piece->sb_size;
      if (piece->sb_alignment > alignment)
        alignment = piece->sb_alignment;
    }
    section->sb_size = static_cast<uint32_t>(offset);
    section->sb_alignment = alignment;
    text.append(section->getName());
    CMString align = formatString("%x", section->sb_alignment);
    text.append(formatString("\n%34s--------  --------  %8x   %s", "", section->sb_size,
                             align.c_str())
                    .c_str());
    if (attributes) {
      for (int n = align.length(); n < 6; ++n)
        text.append(' ');
      text.append(section->getAttributeName().c_str());
    }
    text.append('\n');
  }
  return text;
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
  uint16_t showBits = static_cast<const CDShowCommand &>(frame.commands()[CD_SHOW]).getValue();
  if (ok && CMMessage::instance().layoutError())
    ok = list.ioWriteString(
        mappingListBeforeAddresses(frame.model(), showBits & CDShowCommand::SHOW_RELOCATION_ATTRIBUTE)
            .c_str());
  if (ok) {
    list.ioClose();
    return;
  }
  // A listing cut short is not left behind as if it were whole.
  removeTemporaryFiles();
}
