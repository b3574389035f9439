// Linker records: at most 5 link runs in the whole collection, message lists capped
// at 40 strings per list kind and record, stack values summarised.
#include "RecordReaders.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {
constexpr int linkRunLimit = 5;
constexpr int messageListLimit = 40;
constexpr int stackTopCount = 10;
} // namespace

// Cuts `list` to what is left of the limit after `keptBefore` strings and returns how many stay,
// for the caller's running total. With 30 kept before and 15 in the list, 10 are allowed: indexes
// 10 to 14 go, overflow is set and 10 is returned. A list that just fits is not marked.
int capStrings(UploadData::Strings *list, int keptBefore) {
  int allowed = keptBefore >= messageListLimit ? 0 : messageListLimit - keptBefore;
  if (list->values_size() > allowed) {
    list->mutable_values()->DeleteSubrange(allowed, list->values_size() - allowed);
    list->set_overflow(true);
  }
  return list->values_size();
}

bool LinkerReader::read(const std::string &bytes) {
  if (!record_.ParseFromString(bytes))
    return false;
  return merge();
}

bool LinkerReader::merge() {
  bool result = collection_.checkHeader(record_.header());
  auto &collection = collection_.record();
  for (const auto &run : record_.link_process()) {
    // The size is that of the collection, so runs from earlier records count too. With 4 runs
    // stored and 3 in this record, the first is added and the second sets the overflow flag and
    // ends the loop.
    if (collection.link_process_size() >= linkRunLimit) {
      collection.mutable_collection_status()->set_link_process_overflow(true);
      break;
    }
    auto *upload = collection.add_link_process();
    upload->mutable_option_info()->CopyFrom(run.option_info());
    // Works on the copy in the collection; the parsed record keeps its full lists.
    capMessageLists(upload->mutable_option_info());
    upload->set_link_time(run.link_time());
    upload->mutable_program_size()->CopyFrom(run.program_size());
    upload->set_use_secure_malloc(run.use_secure_malloc());
    summarizeStack(run, upload);
  }
  return result;
}

void LinkerReader::capMessageLists(UploadData::Linker::Option *option) {
  auto *changes = option->mutable_change_message();
  UploadData::Strings *lists[4] = {option->mutable_message()->mutable_numbers(),
                                   changes->mutable_information(), changes->mutable_warning(),
                                   changes->mutable_error()};
  for (int i = 0; i < 4; ++i)
    kept_[i] += capStrings(lists[i], kept_[i]);
}

void LinkerReader::summarizeStack(const UploadData::Linker::LinkProcess &run,
                                  UploadData::QKUsage::LinkProcessUpload *upload) {
  // Leaves the upload without stack_info and keeps the division by values.size() below from
  // dividing by zero.
  if (run.stack_info_size() == 0)
    return;
  std::vector<uint32_t> values;
  // 64 bits wide, so that adding many 32-bit values does not wrap before the division.
  uint64_t sum = 0;
  for (uint32_t v : run.stack_info()) {
    // The value 0xFFFFFFFF is taken as 0 but still counts in the divisor: {0xFFFFFFFF, 10, 20}
    // gives the average 30 / 3 = 10 and the top list 20, 10, 0.
    uint32_t value = v == 0xFFFFFFFFu ? 0 : v;
    values.push_back(value);
    sum += value;
  }
  auto *stack = upload->mutable_stack_info();
  stack->set_average(static_cast<uint32_t>(sum / values.size()));
  std::sort(values.begin(), values.end(), std::greater<uint32_t>());
  // With fewer than 10 values, all of them are listed.
  size_t top = std::min<size_t>(values.size(), stackTopCount);
  for (size_t i = 0; i < top; ++i)
    stack->add_top(values[i]);
}
