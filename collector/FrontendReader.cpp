// Front-end records: MISRA settings of the first C compilation that has them, counts
// of compilations by source kind, and the per-file counts of every file not seen
// before, summed into the collection's source_description_info.
#include "RecordReaders.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/map.h>
#include <google/protobuf/reflection.h>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using namespace UploadData::Frontend;

namespace {

// Adds every singular uint32 field of `from` into `to`, ORs the bool fields and
// descends into the sub-records that `from` has, creating them in `to`. Map fields
// are left to addKeyedCounts; unknown fields are not added.
void addCounters(const Message &from, Message *to) {
  // Walks the descriptor of `from`, so a new uint32 or bool field in the schema is merged without
  // a change here. `to` must be of the same message type, since the same field descriptors are
  // used on both messages.
  const auto *descriptor = from.GetDescriptor();
  const auto *in = from.GetReflection();
  const auto *out = to->GetReflection();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor *field = descriptor->field(i);
    // Reflection presents a map as a repeated field, so this test is what passes over the maps.
    if (field->is_repeated())
      continue;
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_UINT32:
      // The sum is 32 bits wide and wraps on overflow.
      out->SetUInt32(to, field, out->GetUInt32(*to, field) + in->GetUInt32(from, field));
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      // Only true is written, so a flag set by one file is not reset by a later one that lacks it.
      if (in->GetBool(from, field))
        out->SetBool(to, field, true);
      break;
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // Without this test MutableMessage would create an empty sub-record in `to` for one that
      // `from` does not have.
      if (in->HasField(from, field))
        addCounters(in->GetMessage(from, field), out->MutableMessage(to, field));
      break;
    default:
      break;
    }
  }
}

template <class Key>
void addKeyedCounts(const google::protobuf::Map<Key, uint32_t> &from,
                    google::protobuf::Map<Key, uint32_t> *to) {
  for (const auto &entry : from)
    (*to)[entry.first] += entry.second;
}

} // namespace

bool FrontendReader::read(const std::string &bytes) {
  // Parsing replaces the former contents of record_, so nothing of an earlier record is merged
  // twice. Bytes that do not parse leave the collection as it was.
  if (!record_.ParseFromString(bytes))
    return false;
  return merge();
}

bool FrontendReader::merge() {
  auto &collection = collection_.record();
  // The header result is only carried to the return value; the record is merged even when it is
  // false.
  bool result = collection_.checkHeader(record_.header());

  if (record_.has_misra_option()) {
    // This call creates option_info in the collection even when the settings are then not copied,
    // for example because they come from a C++ compilation.
    auto *info = collection.mutable_option_info();
    bool cSource = record_.source_kind() == LANG_C || record_.source_kind() == LANG_C99;
    if (!info->has_misra_option() && cSource)
      info->mutable_misra_option()->CopyFrom(record_.misra_option());
  }
  // Counted once per record and outside the file loop, so a compilation counts even if all its
  // files were seen before.
  countSourceKind();

  for (const auto &entry : record_.src_data()) {
    // On false, none of the counts of this file are added. A header that two compilations share
    // under one key is thus summed once.
    if (!collection_.addSourceKey(entry.first))
      continue;
    const FrontendDataPerSrc &file = entry.second;
    addVariableTypes(file.variable_type_info());
    addQualifiers(file.qualifier_info());
    switch (record_.header().compiler_name()) {
    case UploadData::CC_QK:
      if (file.has_qk_pragma_info())
        addPragmas(file.qk_pragma_info());
      break;
    case UploadData::CC_ZM:
      if (file.has_zm_pragma_info())
        addPragmas(file.zm_pragma_info());
      break;
    case UploadData::CC_VT:
      if (file.has_vt_pragma_info())
        addPragmas(file.vt_pragma_info());
      break;
    default:
      break;
    }
    auto *sum = collection.mutable_source_description_info();
    addKeyedCounts(file.std_library_info(), sum->mutable_std_library_info());
    addKeyedCounts(file.intrinsic_info(), sum->mutable_intrinsic_info());
  }
  return result;
}

void FrontendReader::countSourceKind() {
  auto *kinds = collection_.record().mutable_sourcefile_info();
  switch (record_.source_kind()) {
  case LANG_CPP:
    kinds->set_num_cpp(kinds->num_cpp() + 1);
    break;
  case LANG_C:
    kinds->set_num_c(kinds->num_c() + 1);
    break;
  case LANG_ECPP:
    kinds->set_num_ecpp(kinds->num_ecpp() + 1);
    break;
  case LANG_C99:
    kinds->set_num_c99(kinds->num_c99() + 1);
    break;
  // A source kind without a counter leaves the four counts unchanged.
  default:
    break;
  }
}

void FrontendReader::addVariableTypes(const VariableTypeInfo &types) {
  auto *sum = collection_.record().mutable_source_description_info()->mutable_variable_type_info();
  // Two steps into the same sum: the plain counters through reflection, then the map that
  // reflection passed over.
  addCounters(types, sum);
  addKeyedCounts(types.bit_field_num(), sum->mutable_bit_field_num());
}

void FrontendReader::addQualifiers(const QualifierInfo &qualifiers) {
  addCounters(qualifiers,
              collection_.record().mutable_source_description_info()->mutable_qualifier_info());
}

void FrontendReader::addPragmas(const QKPragmaInfo &pragmas) {
  // Switching the oneof to this family drops another family's counts.
  auto *sum = collection_.record().mutable_source_description_info()->mutable_qk_pragma_info();
  addCounters(pragmas, sum);
  addKeyedCounts(pragmas.pm(), sum->mutable_pm());
  // addCounters has already created and summed the interrupt record when the source has one, so
  // only its three maps remain. The test keeps an empty interrupt record out of the sum when the
  // source has none.
  if (pragmas.has_interrupt()) {
    const auto &from = pragmas.interrupt();
    auto *to = sum->mutable_interrupt();
    addKeyedCounts(from.priority(), to->mutable_priority());
    addKeyedCounts(from.channel(), to->mutable_channel());
    addKeyedCounts(from.param(), to->mutable_param());
  }
}

void FrontendReader::addPragmas(const ZMPragmaInfo &pragmas) {
  // Maps are left out by addCounters at every depth, so the bank maps inside both interrupt
  // records are added separately below.
  auto *sum = collection_.record().mutable_source_description_info()->mutable_zm_pragma_info();
  addCounters(pragmas, sum);
  if (pragmas.has_interrupt())
    addKeyedCounts(pragmas.interrupt().bank(), sum->mutable_interrupt()->mutable_bank());
  if (pragmas.has_interruptbrk())
    addKeyedCounts(pragmas.interruptbrk().bank(), sum->mutable_interruptbrk()->mutable_bank());
}

void FrontendReader::addPragmas(const VTPragmaInfo &pragmas) {
  // The collector's schema has no tfu/no_tfu fields: they stay unknown and are not added.
  auto *sum = collection_.record().mutable_source_description_info()->mutable_vt_pragma_info();
  addCounters(pragmas, sum);
  if (pragmas.has_interrupt())
    addKeyedCounts(pragmas.interrupt().bank(), sum->mutable_interrupt()->mutable_bank());
}
