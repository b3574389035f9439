#include "OB/ob_map_merge.h"

#include "CD/CDCommandTree.h"
#include "CM/CMErrorList.h"
#include "CM/CMMainFrame.h"
#include "CM/CMUtility.h"
#include "CV/CVMerge.h"
#include "OB/ob_map.h"

std::string obMergeListText(const CVMerge *merge) {
  static const char title[] = "FILE               START            END              SIZE\n";
  std::string text = "\n*** Entry address ***\n";
  if (merge && merge->entryAddress() != 0)
    text += formatString("%08x\n", merge->entryAddress()).str();
  text += "\n*** Combine information ***\n";
  if (merge) {
    bool first = true;
    for (const CVMerge::Block *b : merge->blocks()) {
      if (first)
        text += title;
      first = false;
      text += b->file.str() + "\n";
      text += formatString("%19s%08x%9s%08x%9s%x\n", "", b->start, "", b->end, "", b->length).str();
    }
  }
  text += "\n*** Conflict information ***\n";
  if (merge) {
    int number = 0;
    for (const CVMerge::Overlap *o : merge->overlaps()) {
      if (number == 0)
        text += title;
      text += formatString("Conflict %d\n", ++number).str();
      text += formatString("%19s%08x%9s%08x%9s%x\n", "", o->start, "", o->end, "", o->size).str();
      text += o->first.str() + "\n" + o->second.str() + "\n\n";
    }
  }
  text += "\n";
  return text;
}

int obWriteMergeList(const CMMainFrame &frame, const CVMerge *merge) {
  CMString name = cmListFileName(frame);
  if (name.isEmpty())
    return 0;
  return obWriteListFile(name.c_str(), obListHead(frame) + obMergeListText(merge)) ? 0 : -1;
}
