// The error list: the listing written when a link stops on an error or a fatal message.
#pragma once

#include "CM/CMString.h"

class CMMainFrame;

// First line of every listing: name and version padded to 50 columns, then the time.
CMString cmListBanner();

// The listing file of a link: the list option's name, else the first output's (else the
// first input's) name with the extension "map" ("lbp" for the librarian). Empty when the
// list option is not given.
CMString cmListFileName(const CMMainFrame &frame);

// Writes the banner, the options and the queued messages into the listing file, once per
// link; nothing when the list option is not given or the link is a merge. After a layout
// error the Mapping List follows (and the totals with show total_size): the placed
// sections, or before addresses were resolved the sections laid out from offset 0 (their
// records are changed) without addresses.
void cmWriteErrorList(CMMainFrame &frame);
// A new link may write its own error list.
void cmResetErrorList();
