// The list file of the merge process: banner, options and messages, then the entry
// address, the merged blocks ("Combine information") and the overlaps ("Conflict
// information").
#pragma once

#include <string>

class CMMainFrame;
class CVMerge;

// The blocks after the messages; a merge that has not read anything lists no block.
std::string obMergeListText(const CVMerge *merge);
// Writes the list of the merge (the list option's file), with `now` at once (a merge that
// failed); 0 when the option is not given or the list was written, -1 after a message.
int obWriteMergeList(const CMMainFrame &frame, const CVMerge *merge, bool now);
