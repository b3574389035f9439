// Records built with the generated setters only, so that the same source compiles against
// the full-runtime and the lite-runtime classes: the wire bytes of the two builds are
// compared by LiteRuntimeWireTest.
#pragma once

#include "usagedata/LinkerData.pb.h"
#include "usagedata/QKAsmData.pb.h"

namespace qkud_sample {

// An assembler record with every option set, non-ASCII text and an overflowed list.
void fillAssemblerRecord(UploadData::AsmData::QK::QKAsmData *record);

// A linker record of two link runs: large and zero numbers, packed lists, message lists.
void fillLinkerRecord(UploadData::Linker::LinkerData *record);

} // namespace qkud_sample
