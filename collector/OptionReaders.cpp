// Driver, assembler and library-generator records: the collection keeps the first
// option record of each kind of run, its string lists limited to 40 values.
#include "RecordReaders.h"

#include "usagedata/LbgvtData.pb.h"
#include "usagedata/QKAsmData.pb.h"
#include "usagedata/VTAsmData.pb.h"
#include "usagedata/ZMAsmData.pb.h"

using UploadData::QKUsage::OptionInfo;

namespace {

constexpr int stringListLimit = 40;

// The overloads of limitLists let storeOption pick the right lists by option type. Each has_ test
// comes first because the mutable_ accessor would create a list that the record does not have.
void limitLists(UploadData::Driver::QK::QKOptionInfo *o) {
  if (o->has_xno_warning())
    limitStrings(o->mutable_xno_warning());
  if (o->has_change_message())
    limitStrings(o->mutable_change_message());
}

void limitLists(UploadData::Driver::ZM::ZMOptionInfo *o) {
  if (o->has_no_warning_num())
    limitStrings(o->mutable_no_warning_num());
  if (o->has_change_message())
    limitStrings(o->mutable_change_message());
}

void limitLists(UploadData::Driver::VT::VTOptionInfo *o) {
  if (o->has_message() && o->message().has_numbers())
    limitStrings(o->mutable_message()->mutable_numbers());
  if (o->has_change_message()) {
    auto *c = o->mutable_change_message();
    if (c->has_information())
      limitStrings(c->mutable_information());
    if (c->has_warning())
      limitStrings(c->mutable_warning());
    if (c->has_error())
      limitStrings(c->mutable_error());
  }
  if (o->has_no_warning())
    limitStrings(o->mutable_no_warning());
}

// Looks at the oneof and not at one family, so a stored C option of any compiler family makes this
// false.
bool cOptionEmpty(const OptionInfo &o) {
  return o.C_CompileOption_case() == OptionInfo::C_COMPILEOPTION_NOT_SET;
}
bool cppOptionEmpty(const OptionInfo &o) {
  return o.CPP_CompileOption_case() == OptionInfo::CPP_COMPILEOPTION_NOT_SET;
}

// Stores `source` (or an empty record when it is absent) into the member `target`.
template <class T> void storeOption(T *target, const T *source) {
  // `target` comes from a mutable_ accessor, which has already selected its oneof member. Even an
  // absent source therefore leaves the slot taken, and later records of that language find it
  // filled.
  target->Clear();
  if (source)
    target->MergeFrom(*source);
  limitLists(target);
}

} // namespace

void limitStrings(UploadData::Strings *list) {
  // A list of exactly 40 passes unmarked; one of 43 loses indexes 40 to 42 and gets the overflow
  // flag.
  if (list->values_size() <= stringListLimit)
    return;
  list->mutable_values()->DeleteSubrange(stringListLimit, list->values_size() - stringListLimit);
  list->set_overflow(true);
}

bool DriverReader::read(const std::string &bytes) {
  if (!record_.ParseFromString(bytes))
    return false;
  return merge();
}

bool DriverReader::merge() {
  using UploadData::Driver::DriverData;
  bool result = collection_.checkHeader(record_.header());
  // Returns before mutable_option_info() below, so a record without options does not create an
  // empty option_info in the collection.
  if (record_.Option_case() == DriverData::OPTION_NOT_SET)
    return result;

  OptionInfo *info = collection_.record().mutable_option_info();
  bool isC = record_.source_lang() == DriverData::C_SOURCE;
  // C and C++ have separate slots: after a C record has filled its own, the first C++ record is
  // still stored. Any source language other than C_SOURCE is handled as C++.
  if (isC ? !cOptionEmpty(*info) : !cppOptionEmpty(*info))
    return result;

  // The pointer stays null when the record carries another family than its header names. A header
  // of CC_QK with only zm_option_info gives a null `qk`, and storeOption then stores an empty QK
  // option.
  const auto *qk = record_.has_qk_option_info() ? &record_.qk_option_info() : nullptr;
  const auto *zm = record_.has_zm_option_info() ? &record_.zm_option_info() : nullptr;
  const auto *vt = record_.has_vt_option_info() ? &record_.vt_option_info() : nullptr;
  switch (record_.header().compiler_name()) {
  case UploadData::CC_QK:
    storeOption(isC ? info->mutable_qkcc_c_option() : info->mutable_qkcc_cpp_option(), qk);
    break;
  case UploadData::CC_ZM:
    storeOption(isC ? info->mutable_zmcc_c_option() : info->mutable_zmcc_cpp_option(), zm);
    break;
  case UploadData::CC_VT:
    storeOption(isC ? info->mutable_vtcc_c_option() : info->mutable_vtcc_cpp_option(), vt);
    break;
  default:
    break;
  }
  return result;
}

namespace {

void limitAsmLists(UploadData::AsmData::QK::QKAsmOptionInfo *o) {
  if (o->has_xno_warning())
    limitStrings(o->mutable_xno_warning());
}
void limitAsmLists(UploadData::AsmData::ZM::ZMAsmOptionInfo *o) {
  if (o->has_no_warning())
    limitStrings(o->mutable_no_warning());
  if (o->has_warning())
    limitStrings(o->mutable_warning());
}
// There is no list to cut for this family, but storeAsmOption calls limitAsmLists for its option
// type, so the overload has to exist.
void limitAsmLists(UploadData::AsmData::VT::VTAsmOptionInfo *) {}

// Parses the family record, stores its option record when the assembler oneof is
// still empty and, for the dump, shows it under the family's envelope member.
template <class Family, class Option>
bool storeAsmOption(const std::string &bytes, UploadDataFile &collection, bool dump,
                    const Option &(Family::*get)() const, bool (Family::*has)() const,
                    Option *(OptionInfo::*storeIn)(),
                    Option *(UploadData::AsmData::AssemlerData::*showIn)(),
                    UploadData::AsmData::AssemlerData &envelope) {
  // The same bytes that the caller parsed as the common envelope are parsed again as the family's
  // own message type, which gives access to its option record.
  Family family;
  if (!family.ParseFromString(bytes))
    return false;
  auto &record = collection.record();
  // The check uses only accessors that create nothing; option_info comes into being once there is
  // an option to store.
  bool empty = !record.has_option_info() ||
               record.option_info().AssemblerOption_case() == OptionInfo::ASSEMBLEROPTION_NOT_SET;
  if ((family.*has)() && empty) {
    Option *stored = (record.mutable_option_info()->*storeIn)();
    stored->Clear();
    stored->MergeFrom((family.*get)());
    limitAsmLists(stored);
    // Copied after the limiting, so the dump shows the shortened lists. A record whose option was
    // not stored, because an earlier one holds the slot, gets no such member.
    if (dump)
      (envelope.*showIn)()->CopyFrom(*stored);
  }
  return true;
}

} // namespace

bool AsmReader::read(const std::string &bytes) {
  using namespace UploadData::AsmData;
  // The first parse serves to read the header and its compiler name; the switch then chooses the
  // family type for the second one.
  if (!record_.ParseFromString(bytes))
    return false;
  bool result = collection_.checkHeader(record_.header());
  // Kept apart from `result` so that a failed family parse can override a good header check; it
  // stays true for compilers without a case.
  bool parsed = true;
  switch (record_.header().compiler_name()) {
  case UploadData::CC_QK:
    // Family and Option are deduced from these member pointers, so the getter, the slot and the
    // dump member must share one option type or the call does not compile. The has_ function must
    // be changed along with them.
    parsed = storeAsmOption(bytes, collection_, dump_, &QK::QKAsmData::qkasm_option,
                            &QK::QKAsmData::has_qkasm_option, &OptionInfo::mutable_qkasm_option,
                            &AssemlerData::mutable_qk_option_info, record_);
    break;
  case UploadData::CC_ZM:
    parsed = storeAsmOption(bytes, collection_, dump_, &ZM::ZMAsmData::zmasm_option,
                            &ZM::ZMAsmData::has_zmasm_option, &OptionInfo::mutable_zmasm_option,
                            &AssemlerData::mutable_zm_option_info, record_);
    break;
  case UploadData::CC_VT:
    parsed = storeAsmOption(bytes, collection_, dump_, &VT::VTAsmData::vtasx_option,
                            &VT::VTAsmData::has_vtasx_option, &OptionInfo::mutable_vtasx_option,
                            &AssemlerData::mutable_vt_option_info, record_);
    break;
  default:
    break;
  }
  // False if either the family parse or the header check failed; the option may have been stored
  // even when the header check gave false.
  return parsed ? result : false;
}

bool LibgenReader::read(const std::string &bytes) {
  if (!record_.ParseFromString(bytes))
    return false;
  bool result = collection_.checkHeader(record_.header());
  // For the other compilers only the header is checked, and nothing is stored.
  if (record_.header().compiler_name() != UploadData::CC_VT)
    return result;

  UploadData::LbgData::VT::LbgvtData vt;
  // The second parse of the same bytes, now as the VT message; if it fails, the result is false
  // whatever the header check gave.
  if (!vt.ParseFromString(bytes))
    return false;
  auto &record = collection_.record();
  bool empty = !record.has_option_info() ||
               record.option_info().LbgOption_case() == OptionInfo::LBGOPTION_NOT_SET;
  // The first option record wins here too: once the oneof is set, later ones change neither the
  // collection nor their own dump record.
  if (vt.has_option() && empty) {
    auto *stored = record.mutable_option_info()->mutable_lbgvt_option();
    stored->Clear();
    stored->MergeFrom(vt.option());
    if (dump_)
      record_.mutable_vt_option_info()->CopyFrom(*stored);
  }
  return result;
}
