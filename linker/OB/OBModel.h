// The model of one link: the lists the main frame owns and empties between links.
#pragma once

#include "OB/OBModule.h"
#include "OB/OBObjectFile.h"
#include "OB/OBRelocationList.h"
#include "OB/OBSectionList.h"
#include "OB/OBStartList.h"
#include "OB/OBString.h"
#include "OB/OBSymbolList.h"

struct OBModel {
  OBModel() = default;
  OBModel(const OBModel &) = delete;
  OBModel &operator=(const OBModel &) = delete;
  ~OBModel() { removeAll(); }

  // Empties every list (a new link, or a fresh model for an absolute file or member).
  void removeAll();

  OBString sectionNames;
  OBModuleList modules;
  OBObjectFileList objectFiles;
  OBSymbolList symbols;
  OBSectionSubList pieces{sectionNames, false};
  OBSectionList sections{sectionNames, pieces};
  OBSectionSubList debugPieces{sectionNames, true};
  OBSectionList debugSections{sectionNames, debugPieces};
  OBRelocationList relocations{false};
  OBRelocationList debugRelocations{true};
  OBStartList startList;
};

// The model of the running link.
OBModel &obModel();
