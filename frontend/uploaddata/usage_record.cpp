// The recorder's frame: activation, the source entries that follow the lexer's input
// stack, the MISRA options, and the record built and written at the end.
#include "usage_record.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include <cstdio>
#include <vector>

#include "fe_options.h"
#include "host.h"
#include "platform/AtomicOutputFile.h"
#include "usage_internal.h"

namespace usage {

// Set back to the null position by qualifier_block whenever a source entry gets its first
// qualifier block.
a_source_position last_storage_class_position;

namespace {

// Names of the files now open, the innermost last; its top is the key for all per-name maps.
std::vector<std::string> file_stack;
// One element per entry into a file, in order. Holding pointers keeps current_entry valid when the
// vector grows.
std::vector<std::unique_ptr<a_source_entry>> entries;
// Index into entries of the newest entry for a name, used to find the includer again when a file
// is left.
std::map<std::string, size_t> latest_entry_of_name;
// Not owned; null while no file is open.
a_source_entry *current_entry;

// Keyed by file name and not by entry, so a file entered twice keeps adding to the same counts.
std::map<std::string, a_count_map> count_maps[cmk_count];
std::map<std::string, a_name_count_map> library_name_maps;
std::map<std::string, a_name_count_map> intrinsic_name_maps;

int misra_selection_option;
std::vector<std::string> misra_rule_numbers;

void discard_log(google::protobuf::LogLevel, const char *, int, const std::string &) {}

const std::string &current_file_name() {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return file_stack.empty() ? none : file_stack.back();
}

// Copies every scalar counter of a block into the record's message, making each
// sub-message present on the way; maps are left as they are.
void assign_counters(google::protobuf::Message *to, const google::protobuf::Message &from) {
  using google::protobuf::FieldDescriptor;
  const google::protobuf::Descriptor *d = from.GetDescriptor();
  const google::protobuf::Reflection *rf = from.GetReflection();
  const google::protobuf::Reflection *rt = to->GetReflection();
  for (int i = 0; i < d->field_count(); ++i) {
    const FieldDescriptor *f = d->field(i);
    // Map fields report themselves as repeated, so this test skips them; add_counts fills them
    // separately.
    if (f->is_repeated())
      continue;
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // MutableMessage creates the target sub-message even if the source never set it, where
      // GetMessage yields the default instance with zero counters.
      assign_counters(rt->MutableMessage(to, f), rf->GetMessage(from, f));
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      // Overwrites instead of adding, so the target shows the block copied last.
      rt->SetUInt32(to, f, rf->GetUInt32(from, f));
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      rt->SetBool(to, f, rf->GetBool(from, f));
      break;
    default:
      break;
    }
  }
}

// Keys already present keep their count: they came from the same per-name map.
template <typename Key>
void add_counts(google::protobuf::Map<Key, uint32_t> *to, const std::map<Key, uint32_t> &from) {
  // insert leaves an existing key alone, so merging the same map again for a second entry of the
  // file does not double the counts.
  for (const auto &kv : from)
    to->insert({kv.first, kv.second});
}

const a_name_count_map &counts_of(const std::map<std::string, a_name_count_map> &maps,
                                  const std::string &name) {
  static const a_name_count_map none;
  // find is used so that asking for a file without counts does not add an empty map.
  auto it = maps.find(name);
  return it == maps.end() ? none : it->second;
}
const a_count_map &counts_of(a_count_map_kind kind, const std::string &name) {
  static const a_count_map none;
  auto it = count_maps[kind].find(name);
  return it == count_maps[kind].end() ? none : it->second;
}

void fill_header(UploadData::Header *header) {
  header->set_format_version(1);
  header->set_out_module(UploadData::OUT_FRONTEND);
  if (target_family == tf_vt)
    header->set_compiler_name(UploadData::CC_VT);
  else if (target_family == tf_qk500)
    header->set_compiler_name(UploadData::CC_QK);
  else if (target_family == tf_zm16)
    header->set_compiler_name(UploadData::CC_ZM);
  // The null test is needed because the string setter cannot take a null pointer.
  header->set_compiler_version(debug_version != nullptr ? debug_version : "");
}

void fill_misra_options(fd::MisraOp *misra) {
  int n = misra_selection_option;
  // Two runs of seven option numbers, one per MISRA edition. With any other number, such as the
  // initial 0, neither year nor kind is set.
  if ((n >= 199 && n <= 205) || (n >= 238 && n <= 244)) {
    misra->set_year_kind(n < 238 ? fd::MisraOp::MISRA_2004 : fd::MisraOp::MISRA_2012);
    // The position within the run plus 1 is the kind: 201 gives 3 for 2004 and 240 gives 3 for
    // 2012. The test below keeps the cast within the kinds up to MISRA_REQUIRED_REMOVE.
    int kind = (n < 238 ? n - 199 : n - 238) + 1;
    if (kind <= fd::MisraOp::MISRA_REQUIRED_REMOVE)
      misra->set_kind(static_cast<fd::MisraOp::MisraKind>(kind));
  }
  for (const std::string &rule : misra_rule_numbers)
    misra->add_rule_num(rule);
  misra->set_ignore_file_option(was_given(206));
  misra->set_check_language_extension_option(was_given(207));
  misra->set_misra_intermodule(misra2012_info_file != nullptr);
}

void fill_family_entry(fd::FrontendDataPerSrc *per_source, const a_source_entry &entry) {
  const std::string &name = entry.name;
  if (target_family == tf_vt) {
    // Asking for the mutable message makes the family's part present even when the entry never got
    // a block.
    fd::VTPragmaInfo *vt = per_source->mutable_vt_pragma_info();
    if (entry.vt != nullptr)
      assign_counters(vt, *entry.vt);
    add_counts(vt->mutable_interrupt()->mutable_bank(), counts_of(cmk_interrupt_banks, name));
  } else if (target_family == tf_qk500) {
    fd::QKPragmaInfo *qk = per_source->mutable_qk_pragma_info();
    if (entry.qk500 != nullptr)
      assign_counters(qk, *entry.qk500);
    add_counts(qk->mutable_pm(), counts_of(cmk_program_modules, name));
    fd::QKPragmaInfo::Interrupt *interrupt = qk->mutable_interrupt();
    add_counts(interrupt->mutable_priority(), counts_of(cmk_priorities, name));
    add_counts(interrupt->mutable_channel(), counts_of(cmk_channels, name));
    add_counts(interrupt->mutable_param(), counts_of(cmk_parameters, name));
  } else if (target_family == tf_zm16) {
    fd::ZMPragmaInfo *zm = per_source->mutable_zm_pragma_info();
    if (entry.zm16 != nullptr)
      assign_counters(zm, *entry.zm16);
    add_counts(zm->mutable_interrupt()->mutable_bank(), counts_of(cmk_interrupt_banks, name));
    add_counts(zm->mutable_interruptbrk()->mutable_bank(),
               counts_of(cmk_interrupt_brk_banks, name));
  }
}

void fill_source_entries(fd::FrontendData *record) {
  for (const std::unique_ptr<a_source_entry> &entry : entries) {
    const std::string &name = entry->name;
    // The MISRA information file passes through the lexer's hooks too but is kept out of the
    // record.
    if (misra2012_info_file != nullptr && name == misra2012_info_file)
      continue;
    // Entries with equal names reach the same element, because the map operator creates it only
    // the first time.
    fd::FrontendDataPerSrc &per_source = (*record->mutable_src_data())[escaped_file_key(name)];
    fd::VariableTypeInfo *types = per_source.mutable_variable_type_info();
    // Bit-field widths are added only beside a type block; the library and intrinsic names below
    // are added regardless.
    if (entry->types != nullptr) {
      assign_counters(types, *entry->types);
      add_counts(types->mutable_bit_field_num(), counts_of(cmk_bit_field_widths, name));
    }
    fd::QualifierInfo *qualifiers = per_source.mutable_qualifier_info();
    if (entry->qualifiers != nullptr)
      assign_counters(qualifiers, *entry->qualifiers);
    fill_family_entry(&per_source, *entry);
    add_counts(per_source.mutable_std_library_info(), counts_of(library_name_maps, name));
    add_counts(per_source.mutable_intrinsic_info(), counts_of(intrinsic_name_maps, name));
  }
}

} // namespace

bool recorder_active() {
  return makeud_file != nullptr;
}

a_source_entry *counting_entry() {
  // Null means "do not count" to the hooks, both outside any file and inside a system header.
  return current_entry != nullptr && !current_entry->system ? current_entry : nullptr;
}

a_count_map &current_count_map(a_count_map_kind kind) {
  // The operator creates the file's map on first use, so call this only when something is to be
  // counted. It applies no system header test of its own.
  return count_maps[kind][current_file_name()];
}
a_name_count_map &current_library_names() {
  return library_name_maps[current_file_name()];
}
a_name_count_map &current_intrinsic_names() {
  return intrinsic_name_maps[current_file_name()];
}

fd::VariableTypeInfo &type_block(a_source_entry *entry) {
  // Blocks are created on first use, so a null pointer in an entry means nothing of that sort was
  // seen; the other block functions work alike.
  if (entry->types == nullptr)
    entry->types.reset(new fd::VariableTypeInfo());
  return *entry->types;
}
fd::QualifierInfo &qualifier_block(a_source_entry *entry) {
  if (entry->qualifiers == nullptr) {
    entry->qualifiers.reset(new fd::QualifierInfo());
    last_storage_class_position = null_source_position;
  }
  return *entry->qualifiers;
}
fd::QKPragmaInfo &qk500_block(a_source_entry *entry) {
  if (entry->qk500 == nullptr)
    entry->qk500.reset(new fd::QKPragmaInfo());
  return *entry->qk500;
}
fd::ZMPragmaInfo &zm16_block(a_source_entry *entry) {
  if (entry->zm16 == nullptr)
    entry->zm16.reset(new fd::ZMPragmaInfo());
  return *entry->zm16;
}
fd::VTPragmaInfo &vt_block(a_source_entry *entry) {
  if (entry->vt == nullptr)
    entry->vt.reset(new fd::VTPragmaInfo());
  return *entry->vt;
}

std::string escaped_file_key(const std::string &name) {
  std::string key;
  // Unsigned char matters: a signed byte 0xE9 would be widened to a negative int and print as
  // "?ffffffe9" instead of "?e9".
  for (unsigned char c : name) {
    if (c >= 0x20 && c <= 0x7E) {
      key += static_cast<char>(c);
    } else {
      char hex[8];
      // Digits are not padded, so a tab becomes "?9". The longest result, "?ff" with its
      // terminator, needs four bytes.
      std::snprintf(hex, sizeof hex, "?%x", c);
      key += hex;
    }
  }
  return key;
}

} // namespace usage

using namespace usage;

void prepare_usage_recording() {
  // The handler is global to the process, so this silences every protobuf log message and not just
  // the recorder's.
  google::protobuf::SetLogHandler(discard_log);
}

void record_misra_selection_option(int option_number) {
  // A later option replaces an earlier one, whereas rule numbers accumulate.
  misra_selection_option = option_number;
}

void record_misra_rule_number(const char *text) {
  misra_rule_numbers.push_back(text);
}

void record_source_file_entered(const char *name, int system) {
  if (!recorder_active())
    return;
  file_stack.push_back(name);
  // Must precede the insertion: the size before it is the index the new entry will get.
  latest_entry_of_name[name] = entries.size();
  entries.emplace_back(new a_source_entry());
  current_entry = entries.back().get();
  current_entry->name = name;
  current_entry->system = system != 0;
}

void record_source_file_left() {
  if (!recorder_active() || file_stack.empty())
    return;
  file_stack.pop_back();
  // The includer is found by name, so counting resumes in its newest entry, and leaving the
  // outermost file clears the pointer.
  current_entry =
      file_stack.empty() ? nullptr : entries[latest_entry_of_name[file_stack.back()]].get();
}

void write_usage_record() {
  if (!recorder_active())
    return;
  fd::FrontendData record;
  fill_header(record.mutable_header());
  fill_misra_options(record.mutable_misra_option());
  if (language_mode == lm_cplusplus)
    record.set_source_kind(embedded_cpp ? fd::LANG_ECPP : fd::LANG_CPP);
  else
    record.set_source_kind(c99 ? fd::LANG_C99 : fd::LANG_C);
  fill_source_entries(&record);
  // A record that cannot be written is not reported and leaves the exit status alone.
  std::string bytes;
  // The output is registered for removal only once it has been written; a failed serialization
  // skips both steps.
  if (record.SerializeToString(&bytes) && platform::writeFileAtomically(makeud_file, bytes))
    remove_side_output_on_failure(makeud_file);
}
