/*
 * Collects the options of a run into a protobuf record and writes that record to the registered
 * paths. The constructor fills the header, gatherOptions adds the options and writeFiles
 * serializes the result, so the calls belong in that order. A process-wide pointer gives other
 * code access to the current gatherer.
 */
#include "UsageRecord.h"

#include <google/protobuf/stubs/logging.h>

#include "Paths.h"
#include "platform/AtomicOutputFile.h"

namespace LibAsm {

namespace {

// Not owned here: nothing deletes it, so whoever sets it keeps the object alive or resets the
// pointer. Null until the first set.
GatherAsmInfo *g_gatherer = nullptr;

void discard_log(google::protobuf::LogLevel, const char *, int, const std::string &) {}

} // namespace

void set_current_gatherer(GatherAsmInfo *gatherer) {
  g_gatherer = gatherer;
}
GatherAsmInfo *current_gatherer() {
  return g_gatherer;
}

QKGatherAsmInfo::QKGatherAsmInfo(const AssemblyOptions &assembly, const RunOptions &run)
    : GatherAsmInfo(assembly, run) {
  // The handler applies to the whole process, so protobuf's own messages are dropped for other
  // users of the library as well.
  google::protobuf::SetLogHandler(discard_log);
  UploadData::Header *header = record_.mutable_header();
  header->set_format_version(1);
  header->set_out_module(UploadData::OUT_ASSEMBLER);
  header->set_compiler_name(UploadData::CC_QK);
  header->set_compiler_version("V2.05.00.04 [10 Nov 2022]");
}

// Fields are set only for options in use. Call it once per record, since a second call would
// append the no-warning items again.
void QKGatherAsmInfo::gatherOptions() {
  using namespace UploadData::AsmData::QK;
  // mutable_qkasm_option() creates the sub-message at the first field that is set.
  auto option = [this]() { return record_.mutable_qkasm_option(); };
  if (!run_.listingFile.empty() || !run_.listingFolder.empty() || !run_.prnPath.empty())
    option()->set_xprn_path(true);
  if (assembly_.debugInformation)
    option()->set_g(true);
  // Maps the consecutive core codes 769 to 773 to the enumeration values 0 to 4, so 771 becomes 2.
  // Other codes leave the field unset.
  if (assembly_.coreSpecified && assembly_.coreCode >= 769 && assembly_.coreCode <= 773)
    option()->set_xcpu(static_cast<XcpuOp>(assembly_.coreCode - 769));
  if (assembly_.goptimize)
    option()->set_goptimize(true);
  if (assembly_.characterSetSpecified) {
    static const XcharacterSetOp sets[] = {XCHARACTER_SET_NONE, XCHARACTER_SET_SJIS,
                                           XCHARACTER_SET_EUC,  XCHARACTER_SET_UTF8,
                                           XCHARACTER_SET_BIG5, XCHARACTER_SET_GB2312};
    if (assembly_.characterSet >= 0 && assembly_.characterSet <= 5)
      option()->set_xcharacter_set(sets[assembly_.characterSet]);
  }
  if (assembly_.regModeSpecified) {
    // A mode that is neither 0 nor 22 is recorded as 32.
    XregModeOp mode = assembly_.regMode == 0    ? XREG_MODE_COMMON
                      : assembly_.regMode == 22 ? XREG_MODE_22
                                                : XREG_MODE_32;
    option()->set_xreg_mode(mode);
  }
  if (assembly_.reserveR2)
    option()->set_xreserve_r2(true);
  // Sets the field to false as well, so an explicit other mode differs from an option that was not
  // given.
  if (assembly_.epModeSpecified)
    option()->set_xep(assembly_.epMode == 1);
  if (assembly_.pic)
    option()->set_pic(true);
  if (assembly_.pirod)
    option()->set_pirod(true);
  if (assembly_.pid)
    option()->set_pid(true);
  if (assembly_.farJump)
    option()->set_xasm_far_jump(true);
  if (!run_.errorFile.empty())
    option()->set_xerror_file(true);
  for (const std::string &item : assembly_.noWarningItems)
    option()->mutable_xno_warning()->add_values(item);
}

void QKGatherAsmInfo::writeFiles() {
  std::string bytes;
  if (!record_.SerializeToString(&bytes))
    return;
  // Each file is written under a work name and renamed, so a reader never sees half a
  // record; the first file that cannot be written ends the loop, silently.
  for (const std::string &path : recordPaths_)
    if (!platform::writeFileAtomically(path, bytes))
      return;
}

std::string usage_record_path(const std::string &usageFolder, const std::string &objectPath) {
  std::string name = get_file_name(objectPath);
  // The test keeps a name such as "a." whole, which remove_extension with null would shorten to
  // "a".
  if (!get_extension(name).empty())
    remove_extension(name, nullptr);
  return combine_path(usageFolder, name + ".asm.ud");
}

} // namespace LibAsm
