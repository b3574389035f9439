#include "OB/ob_map_merge.h"

#include "CD/CDCommandTree.h"
#include "CM/CMErrorList.h"
#include "CM/CMMainFrame.h"
#include "CM/CMUtility.h"
#include "CV/CVMerge.h"
#include "OB/ob_map.h"

#include <cstdio>
#include <vector>

std::string obMergeListText(const CVMerge *merge) {
  static const char title[] = "FILE               START            END              SIZE\n";
  std::string text = "\n*** Entry address ***\n";
  if (merge && merge->entryAddress() != 0)
    text += formatString("%08x\n", merge->entryAddress()).str();
  text += "\n*** Combine information ***\n";
  if (merge) {
    std::vector<const CVMerge::Block *> blocks = merge->blocks();
    text.reserve(text.size() + blocks.size() * 80);
    char line[80];
    for (const CVMerge::Block *b : blocks) {
      if (b == blocks.front())
        text += title;
      text.append(b->file.c_str()).append("\n");
      std::snprintf(line, sizeof line, "%19s%08x%9s%08x%9s%x\n", "", b->start, "", b->end, "",
                    b->length);
      text += line;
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

int obWriteMergeList(const CMMainFrame &frame, const CVMerge *merge, bool now) {
  CMString name = cmListFileName(frame);
  if (name.isEmpty())
    return 0;
  return obWriteListFile(name.c_str(), obListHead(frame) + obMergeListText(merge), now) ? 0 : -1;
}
