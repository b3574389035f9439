// The object-code dump of a VT link (investigate key CODE_DMP_DEBUG): every instruction of
// the placed code pieces is decoded with the optimiser's pattern table, printed, encoded
// again and compared with its bytes, so that the table's rows can be checked against real
// code.
#pragma once

struct OBModel;
class OBSection;

// The code pieces of every section of the start list, by continue chains and overlays,
// between the dump's start and end lines (standard output).
void obDumpObjectCode(OBModel &model);
// The code pieces of one section.
void obDumpSectionCode(OBModel &model, const OBSection &section);
