// -lib_rename=<library>(<member>)(<old>=<new>[,...])[,...]: symbols and sections of one
// library member take new names. The library search finds the member under a symbol's new
// name; a member the search pulls in gets its names changed as soon as it is loaded (one
// that an input names explicitly keeps them).
#pragma once

#include "CM/CMList.h"
#include "CM/CMString.h"

#include <string>
#include <vector>

class CDCommandTree;

struct CDLibRenameEntry {
  struct Pair {
    std::string from, to;
    bool done = false;
  };
  std::string library, member;
  std::vector<Pair> pairs;
  bool libraryRead = false; // the link read a library of that name
  bool memberFound = false; // ... and it has the member
  bool memberLoaded = false;
};

// The option's values as entries; every malformed entry or item is reported (E0562011).
// False when one was.
bool cdParseLibRenameEntries(const std::vector<CMString> &values,
                             std::vector<CDLibRenameEntry> &out);

class CDLibRenameCommand {
public:
  // The entries of a new link (none outside the link processes); false after E0562011.
  bool prepare(const CDCommandTree &commands, bool link);
  bool empty() const { return lr_entries.empty(); }
  // The new name of that symbol of that member, or null.
  const char *findRename(const char *library, const char *member, const char *symbol) const;
  // A library the link read, with the names of its members.
  void noteLibrary(const char *library, const std::vector<std::string> &members);
  // The modules after `before` (all with null) were loaded from the member: each pair of its
  // entries renames a section or the global symbols of that name there. 0 after a message.
  int applyToModules(const char *library, const char *member, CMPosition before);
  // After the library search: the entries that named nothing are reported (E0562130,
  // E0562131, E0562132) and the renamed symbols' debug information goes. 0 after an error.
  int finish(const CDCommandTree &commands);

private:
  int renameInModule(CDLibRenameEntry::Pair &pair, CMPosition module, uint16_t machine);

  std::vector<CDLibRenameEntry> lr_entries;
  struct Renamed {
    CMPosition symbol;
    std::string oldName;
  };
  std::vector<Renamed> lr_renamed;
};

// The link's lib_rename option.
CDLibRenameCommand &cdLibRename();
// Whether the library named in the option (as given, or a file name alone) is that file.
bool cdSameLibrary(const std::string &given, const char *path);
