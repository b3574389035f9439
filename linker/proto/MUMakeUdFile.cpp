/*
 * Collects the data of link runs in one protobuf message and writes it to a file. addLinkProcess
 * appends a run on each call, and write adds the header and serializes everything gathered so far,
 * so the runs have to be added first. The two static functions leave the record alone: one tells
 * whether a record is wanted, the other computes stack values that can be passed to
 * addLinkProcess.
 */
#include "proto/MUMakeUdFile.h"

#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDMessageCommand.h"
#include "CD/CDShowCommand.h"
#include "platform/AtomicOutputFile.h"
#include "usagedata/LinkerData.pb.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

MUMakeUdFile::MUMakeUdFile() : ud_record(new UploadData::Linker::LinkerData) {}

// Defined here because unique_ptr needs the complete LinkerData type to delete it, and the header
// only declares that type.
MUMakeUdFile::~MUMakeUdFile() = default;

bool MUMakeUdFile::isMakeUdRequested(const CDCommandTree &commands) {
  // 92 is the makeud option, and a memory value of 1 means "low".
  return commands[92].isSpecified() && commands.memory().getValue() != 1;
}

void MUMakeUdFile::addLinkProcess(const CDCommandTree &c, uint32_t linkTimeMs, uint32_t ramData,
                                  uint32_t romData, uint32_t program,
                                  const std::vector<uint32_t> &stacks) {
  UploadData::Linker::LinkProcess *p = ud_record->add_link_process();
  UploadData::Linker::Option *o = p->mutable_option_info();
  // has is asked first, so an id the tree lacks is not used as an index and counts as not given.
  auto given = [&c](int id) { return c.has(id) && c[id].isSpecified(); };
  o->set_form(static_cast<UploadData::Linker::FormOp>(c.form().getValue()));
  o->set_debug(given(16));
  o->set_sdebug(given(17));
  o->set_strip(given(18));
  o->set_compress(given(19));
  if (given(24)) {
    // The flag word follows with the optimiser; a given option without a list selects all.
    const char *v = c[24].lastValue();
    // Only the exact text "0" gives 0; a missing value or other text gives 0xFF. The null test
    // must precede the string construction.
    o->set_optimize(v && std::string(v) == "0" ? 0 : 0xFF);
  }
  o->set_list(given(32));
  if (given(CD_SHOW))
    o->set_show(static_cast<const CDShowCommand &>(c[CD_SHOW]).getValue());
  o->set_map(given(42));
  o->set_stack(given(37));
  o->set_crc(given(49));
  o->set_rom(given(10));
  o->set_memory_low(c.memory().getValue() == 1);
  if (given(CD_MESSAGE)) {
    auto &m = static_cast<const CDMessageCommand &>(c[CD_MESSAGE]);
    UploadData::Linker::MessageOp *op = o->mutable_message();
    op->set_kind(m.kind() == CDMessageCommand::KIND_ALL ? UploadData::Linker::MessageOp::MESSAGE_ALL
                 : m.kind() == CDMessageCommand::KIND_NUMBERS
                     ? UploadData::Linker::MessageOp::MESSAGE_NUM
                     : UploadData::Linker::MessageOp::MESSAGE_NO);
    // The numbers stay text. mutable_numbers is reached only inside the loop, so without numbers
    // that field remains unset.
    for (const CMString &v : m.numbers())
      op->mutable_numbers()->add_values(v.c_str());
  }
  o->set_entry(given(11));
  o->set_define(given(5));
  o->set_fsymbol(given(36));
  o->set_padding(given(51));
  o->set_device(given(56));
  o->set_security_id(given(59));
  o->set_create_unfilled_area(given(60));
  o->set_check_64k_only(given(62));
  o->set_auto_section_layout(given(63));
  o->set_contiguous_section(given(50));
  o->set_aligned_section(given(53));
  o->set_split_section(given(96));
  o->set_split_vect(given(81));
  o->set_total_size(given(48));
  o->set_vfinfo(given(73));
  o->set_msg_unused(given(15));
  o->set_no_check_section_layout(given(70));
  o->set_gdb_compatible(given(95));
  o->set_ram_init_table_section(given(100));
  o->set_reserve_prefetch_area(given(101));
  o->set_weak_solver(given(102));
  o->set_allow_duplicate_module_name(given(84));
  o->set_lib_rename(given(83));
  o->set_overrun_fetch(given(55));
  o->set_jump_entries_for_pic(given(52));
  o->set_allow_no_section_symbol(given(91));
  o->set_flash_security_id(given(98));
  o->set_dsp_memory_area(given(94));
  o->set_stride_dsp_memory_area(given(99));
  o->set_hide(given(8));
  o->set_rename(given(3));
  o->set_binary(given(2));
  o->set_library(given(1));
  if (given(CD_CHANGE_MESSAGE)) {
    auto &m = static_cast<const CDChangeMessageCommand &>(c[CD_CHANGE_MESSAGE]);
    UploadData::Linker::ChangeMessageOp *op = o->mutable_change_message();
    // The array is indexed by message level, so its order must match the enum's and the
    // information level must be 0.
    UploadData::Strings *lists[] = {op->mutable_information(), op->mutable_warning(),
                                    op->mutable_error()};
    for (int level = CM_LEVEL_INFORMATION; level <= CM_LEVEL_ERROR; ++level)
      for (const CMString &v : m.items(static_cast<CMMessageLevel>(level)))
        lists[level]->add_values(v.c_str());
  }
  p->set_link_time(linkTimeMs);
  UploadData::Linker::ProgramSize *size = p->mutable_program_size();
  size->set_ramdata_section_size(ramData);
  size->set_romdata_section_size(romData);
  size->set_program_section_size(program);
  for (uint32_t s : stacks)
    p->add_stack_info(s);
}

// Walks the call graph depth first and fixes a function's value once its callees have been
// visited. For own sizes 16, 8 and 4 in a chain, the last gets 4, the middle 12 and the first 28.
// Each function is entered once, so shared callees are not walked again.
std::vector<uint32_t> MUMakeUdFile::collectStackSizes(const std::vector<StackFunction> &functions) {
  // Sums are kept in 64 bits, so a large total can be compared with this limit before it is
  // narrowed.
  constexpr uint64_t unknown = 0xFFFFFFFFu;
  enum : uint8_t { NotSeen, OnPath, Done };
  std::vector<uint8_t> state(functions.size(), NotSeen);
  std::vector<uint64_t> use(functions.size(), 0);
  // Depth first without recursion: a frame is a function and the next callee to visit.
  std::vector<std::pair<size_t, size_t>> path;
  for (size_t root = 0; root < functions.size(); ++root) {
    if (state[root] != NotSeen)
      continue;
    state[root] = OnPath;
    path.emplace_back(root, 0);
    while (!path.empty()) {
      size_t f = path.back().first;
      size_t &next = path.back().second;
      if (next < functions[f].callees.size()) {
        // The index moves on before the push below, because emplace_back may reallocate path and
        // leave next dangling.
        size_t callee = functions[f].callees[next++];
        // An index outside the list is ignored, and a function already seen is not entered again,
        // which ends the walk on cycles.
        if (callee < functions.size() && state[callee] == NotSeen) {
          state[callee] = OnPath;
          path.emplace_back(callee, 0);
        }
        continue;
      }
      // A callee that is still OnPath is skipped here, which cuts a cycle: if 0 (own 16) and 1
      // (own 8) call each other, 1 finishes first with 8 and 0 then gets 24.
      uint64_t deepest = 0;
      for (size_t callee : functions[f].callees)
        if (callee < functions.size() && state[callee] == Done && functions[callee].own >= 0)
          deepest = std::max(deepest, use[callee]);
      int64_t own = functions[f].own;
      // The cap is one below the unknown mark, so a huge known total cannot be mistaken for it:
      // 0xFFFFFFF0 + 0x20 gives 0xFFFFFFFE.
      use[f] = own < 0 ? unknown : std::min(unknown - 1, uint64_t(own) + deepest);
      state[f] = Done;
      path.pop_back();
    }
  }
  return std::vector<uint32_t>(use.begin(), use.end());
}

bool MUMakeUdFile::write(const char *fileName, uint16_t machine) {
  UploadData::Header *h = ud_record->mutable_header();
  h->set_format_version(1);
  h->set_out_module(UploadData::OUT_LINKER);
  // Machines other than 173 and 197 are recorded as CC_QK.
  h->set_compiler_name(machine == 173   ? UploadData::CC_VT
                       : machine == 197 ? UploadData::CC_ZM
                                        : UploadData::CC_QK);
  h->set_compiler_version("V3.05.00");
  std::string bytes;
  // The tests run left to right: a null name is not dereferenced, and with an empty one nothing is
  // serialized or written.
  if (!fileName || !*fileName || !ud_record->SerializeToString(&bytes))
    return false;
  return platform::writeFileAtomically(fileName, bytes);
}
