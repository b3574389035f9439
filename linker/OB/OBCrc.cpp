#include "OB/OBCrc.h"

#include "CD/CDCommandTable.h"
#include "CD/CDCommandTree.h"
#include "CD/CDCpuCommand.h"
#include "CD/CDCrcCommand.h"
#include "CD/CDImageOptionCommand.h"
#include "CD/CDInvestigateCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t SHT_NOBITS_TYPE = 8;

bool isProgram(const OBSection &s) {
  return s.sb_size != 0 && s.sb_type != SHT_NOBITS_TYPE;
}

uint64_t endOf(const OBSectionBase &s) {
  return s.sb_address + s.sb_size - 1;
}

std::vector<OBSectionSub *> piecesOf(const OBSection &s) {
  std::vector<OBSectionSub *> out;
  for (CMPosition p = s.getHeadPosition(); p; p = p->next)
    out.push_back(static_cast<OBSectionSub *>(p->data));
  return out;
}

const uint8_t sentTable[16] = {0, 13, 7, 10, 14, 3, 9, 4, 1, 12, 6, 11, 15, 2, 8, 5};
} // namespace

std::vector<OBSection *> obSectionsByAddress() {
  std::vector<OBSection *> out;
  OBSectionList &list = obModel().sections;
  for (CMPosition p = list.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    out.push_back(OBSectionList::at(p));
  }
  std::stable_sort(out.begin(), out.end(), [](const OBSection *a, const OBSection *b) {
    return a->sb_address < b->sb_address;
  });
  return out;
}

OBCrc::OBCrc(CMMainFrame &frame, CDCrcCommand &command, CDCrc &record)
    : crc_frame(frame), crc_command(command), crc_record(record) {}

OBCrc::~OBCrc() = default;

bool OBCrc::trace() const {
  return crc_frame.commands().investigate().checkRegistrationLevel("CRC", 1);
}

bool OBCrc::start() {
  CDCrc &r = crc_record;
  if (r.kind < 0)
    r.kind = CDCrcCommand::defaultKind(crc_frame.mf_machine);
  if (trace())
    crc_command.dump(r);
  uint32_t largest = 0xFFFFFFFF;
  obElfHeader().getFieldSize(&largest);
  uint32_t size = CDCrcCommand::getCrcSize(r);
  if (uint64_t(r.resultAddress) + size - 1 > largest) {
    CMMessage::putMessage(2013, "crc", formatString("%08x", r.resultAddress).c_str());
    return false;
  }
  if (solveSectionAddressCalculate() < 0) {
    crc_overlapped = true;
    return false;
  }
  for (const auto &range : r.ranges)
    for (uint32_t address : {range.first, range.second})
      if (address > largest) {
        CMMessage::putMessage(2013, "crc", formatString("%08x", address).c_str());
        return false;
      }
  crc_register = CDCrcCommand::getInitVal(r);
  crc_wordCount = 0;
  if (!calcControl() || !outControl())
    return false;
  if (trace()) {
    std::printf("\nCRC code output OK \n");
    std::printf("ADDR : %08x \n", r.resultAddress);
    std::printf("CODE : %0*x \n", static_cast<int>(size * 2), getCRC());
  }
  CMMessage::putMessage(500, formatString("0x%x", r.resultAddress).c_str());
  crc_generated = true;
  return true;
}

// The ranges of the record: those given, then the named sections; -1 after an overlap,
// which removes the record from the option.
int OBCrc::solveSectionAddressCalculate() {
  CDCrc &r = crc_record;
  r.ranges.clear();
  for (const auto &range : r.givenRanges)
    if (crc_command.checkOverlapRange(range.first, range.second, r) < 0)
      return -1;
  // A CRC over a divided section would cover its first part only.
  std::vector<const OBSection *> divided;
  const auto &cpu = static_cast<const CDCpuCommand &>(crc_frame.commands()[CD_CPU]);
  if (cpu.isStride() && !r.sectionNames.empty())
    createStrideSectionList(divided);
  for (const CMString &name : r.sectionNames) {
    checkInterrupt();
    CMPosition pos = obModel().sections.findListNoAster(name.c_str());
    if (!pos) {
      CMMessage::putMessage(1100, name.c_str(), "crc");
      continue;
    }
    OBSection &s = *OBSectionList::at(pos);
    if (s.sb_size == 0)
      continue;
    if (std::find(divided.begin(), divided.end(), &s) != divided.end()) {
      CMMessage::putMessage(2366, name.c_str(), "crc");
      continue;
    }
    uint64_t end = endOf(s);
    if (end > 0xFFFFFFFF)
      end = 0xFFFFFFFF;
    if (crc_command.checkOverlapRange(static_cast<uint32_t>(s.sb_address),
                                      static_cast<uint32_t>(end), r) < 0)
      return -1;
  }
  return crc_command.checkOverlapWithPreviousCrc(r);
}

void OBCrc::createStrideSectionList(std::vector<const OBSection *> &list) const {
  OBSectionList &sections = obModel().sections;
  for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    const OBSection *part = OBSectionList::at(p);
    if (!part->sc_parentName)
      continue;
    CMPosition parent =
        sections.findListNoAster(sections.pieces().names().getStringPtr(part->sc_parentName));
    if (parent && std::find(list.begin(), list.end(), OBSectionList::at(parent)) == list.end())
      list.push_back(OBSectionList::at(parent));
  }
}

bool OBCrc::calcControl() {
  auto &space = static_cast<const CDSpaceCommand &>(crc_frame.commands()[44]);
  crc_fill = 0xFF;
  if (space.isSpecified() && space.getMode() == CDSpaceCommand::MODE_VALUE)
    crc_fill = static_cast<uint8_t>(space.getLongLong().low());
  if (trace())
    std::printf("Calculate data  { \n");
  std::vector<OBSection *> sections = obSectionsByAddress();
  size_t resume = 0;
  for (const auto &range : crc_record.ranges) {
    uint32_t start = range.first, end = range.second;
    int64_t last = int64_t(start) - 1;
    bool stoppedInside = false;
    size_t i = resume;
    for (; i < sections.size(); ++i) {
      checkInterrupt();
      OBSection &s = *sections[i];
      if (!isProgram(s) || endOf(s) < start)
        continue;
      if (s.sb_address > end)
        break;
      resume = i;
      uint64_t first = std::max<uint64_t>(s.sb_address, start);
      if (int64_t(first) <= last) {
        CMString text = formatString("0x%llx-0x%x", static_cast<unsigned long long>(first),
                                     static_cast<uint32_t>(last));
        CMMessage::putMessage(2022, "crc", text.c_str());
        return false;
      }
      std::vector<OBSectionSub *> pieces = piecesOf(s);
      bool visited = false;
      for (size_t k = 0; k < pieces.size(); ++k) {
        checkInterrupt();
        OBSectionSub &p = *pieces[k];
        if (p.sb_size == 0 || endOf(p) < start)
          continue;
        if (p.sb_address > end) {
          stoppedInside = visited;
          break;
        }
        uint64_t a = std::max<uint64_t>(p.sb_address, start);
        uint64_t b = std::min<uint64_t>(endOf(p), end);
        if (int64_t(a) - 1 > last)
          clacCRC_const(visited ? 0x00 : crc_fill, static_cast<uint32_t>(int64_t(a) - 1 - last));
        uint32_t count = static_cast<uint32_t>(b - a + 1);
        uint32_t offset = static_cast<uint32_t>(a - p.sb_address);
        if (p.sb_type == SHT_NOBITS_TYPE || !p.ss_contents) {
          clacCRC_const(0x00, count);
        } else {
          std::vector<uint8_t> bytes(count);
          if (p.ss_contents->getAt(offset, count, bytes.data()) != count)
            CM_INTERNAL_ERROR(7108, "Null Pointer", "OBCrc::calcControl()");
          clacCRC(bytes.data(), count);
        }
        last = int64_t(b);
        visited = true;
      }
      if (stoppedInside)
        break;
    }
    if (last < int64_t(end))
      clacCRC_const(stoppedInside ? 0x00 : crc_fill, static_cast<uint32_t>(int64_t(end) - last));
  }
  if (trace())
    std::printf("}\n");
  return true;
}

void OBCrc::stepCCITT(uint8_t c) {
  uint16_t x = static_cast<uint16_t>(crc_register);
  x = static_cast<uint16_t>((x >> 8) | (x << 8));
  x ^= c;
  x ^= static_cast<uint16_t>((x & 0xFF) >> 4);
  x ^= static_cast<uint16_t>(x << 12);
  x ^= static_cast<uint16_t>((x & 0xFF) << 5);
  crc_register = x;
}

void OBCrc::step(uint8_t c) {
  switch (crc_record.kind) {
  case 0:
  case 1:
    stepCCITT(c);
    break;
  case 2:
  case 3: {
    // Words are taken as big-endian: their bytes go in from the last position backwards.
    unsigned n = crc_record.kind == 2 ? 2 : 4;
    crc_word[n - 1 - crc_wordCount] = c;
    if (++crc_wordCount == n) {
      for (unsigned i = 0; i < n; ++i)
        stepCCITT(crc_word[i]);
      crc_wordCount = 0;
    }
    break;
  }
  case 4:
    crc_register ^= c;
    for (int i = 0; i < 8; ++i)
      crc_register = (crc_register >> 1) ^ ((crc_register & 1) ? 0x8408 : 0);
    crc_register &= 0xFFFF;
    break;
  case 5:
    crc_register ^= c;
    for (int i = 0; i < 8; ++i)
      crc_register = (crc_register >> 1) ^ ((crc_register & 1) ? 0xA001 : 0);
    crc_register &= 0xFFFF;
    break;
  case 6:
    crc_register = sentTable[crc_register & 0xF] ^ (c & 0xF);
    break;
  case 7:
    crc_register ^= c;
    for (int i = 0; i < 8; ++i)
      crc_register = (crc_register >> 1) ^ ((crc_register & 1) ? 0xEDB88320u : 0);
    break;
  default:
    CM_INTERNAL_ERROR(7106, "Unkown polynomial", "OBCrc::clacCRC()");
  }
}

void OBCrc::clacCRC(const uint8_t *data, uint32_t length) {
  bool show = trace();
  for (uint32_t i = 0; i < length; ++i) {
    if ((i & 0xFFFF) == 0)
      checkInterrupt();
    if (show) {
      std::printf("0x%02x,", data[i]);
      if (++crc_traceCount % 8 == 0)
        std::printf("\n");
    }
    step(data[i]);
  }
  if (show && length)
    std::printf("\n");
}

void OBCrc::clacCRC_const(uint8_t byte, uint32_t count) {
  bool show = trace();
  for (uint32_t i = 0; i < count; ++i) {
    if ((i & 0xFFFF) == 0)
      checkInterrupt();
    if (show) {
      std::printf("0x%02x,", byte);
      if (++crc_traceCount % 8 == 0)
        std::printf("\n");
    }
    step(byte);
  }
  if (show && count)
    std::printf("\n");
}

uint32_t OBCrc::getCRC() const {
  switch (crc_record.kind) {
  case 0:
    return ~crc_register & 0xFFFF;
  case 7:
    return ~crc_register;
  case 6:
    return crc_register & 0xF;
  default:
    return crc_register & 0xFFFF;
  }
}

uint32_t OBCrc::compute(int kind, const uint8_t *data, uint32_t length) {
  CDCrc record;
  record.kind = kind;
  CDCrcCommand command;
  OBCrc crc(*CMMainFrame::current(), command, record);
  crc.crc_register = CDCrcCommand::getInitVal(record);
  crc.clacCRC(data, length);
  return crc.getCRC();
}

void OBCrc::resultBytes(uint8_t *out) const {
  uint32_t size = CDCrcCommand::getCrcSize(crc_record);
  if (size != 2 && size != 4)
    CM_INTERNAL_ERROR(7104, "Illegal CRC code size ", "OBCrc::outControl()");
  uint8_t order = crc_record.byteOrder;
  if (order == 0)
    order = obElfHeader().header().dataEncoding() == 2 ? 2 : 1;
  if (order != 1 && order != 2)
    CM_INTERNAL_ERROR(191, "Endian is not correct", "OBCrc::getCodeEndian()");
  uint32_t value = getCRC();
  for (uint32_t i = 0; i < size; ++i) {
    uint32_t shift = order == 2 ? 8 * (size - 1 - i) : 8 * i;
    out[i] = static_cast<uint8_t>(value >> shift);
  }
}

// The section that holds the whole result area, null when none does; refused after
// W1181 (partly covered, NOBITS) or E2022 (two sections hold it).
OBSection *OBCrc::checkCrcOut(bool &refused) {
  refused = false;
  uint64_t first = crc_record.resultAddress;
  uint64_t last = first + CDCrcCommand::getCrcSize(crc_record) - 1;
  OBSection *found = nullptr;
  for (OBSection *s : obSectionsByAddress()) {
    checkInterrupt();
    if (s->sb_size == 0)
      continue;
    if (s->sb_address > last)
      break;
    if (endOf(*s) < first)
      continue;
    bool whole = s->sb_address <= first && endOf(*s) >= last;
    if (!whole || s->sb_type == SHT_NOBITS_TYPE) {
      CMMessage::putMessage(1181, "CRC Code");
      refused = true;
      return nullptr;
    }
    if (found) {
      CMString text =
          formatString("0x%x-0x%x", static_cast<uint32_t>(first), static_cast<uint32_t>(last));
      CMMessage::putMessage(2022, "crc", text.c_str());
      refused = true;
      return nullptr;
    }
    found = s;
  }
  return found;
}

// Whether an output file receives the result; a new section's name joins the section
// lists that then hold it.
bool OBCrc::checkOutputCmd(OBSection *existing, const char *newName) {
  if ((existing == nullptr) == (newName == nullptr))
    CM_INTERNAL_ERROR(7109, "Parameter is not correct ", "OBCrc::checkOutputCmd()");
  CDCommandTree &c = crc_frame.commands();
  if (c[80].isSpecified())
    return true;
  uint64_t first = crc_record.resultAddress;
  uint64_t last = first + CDCrcCommand::getCrcSize(crc_record) - 1;
  bool output = false;
  std::vector<CDOutput *> receivers;
  for (CDOutput &o : c.output().outputs()) {
    checkInterrupt();
    switch (o.kind) {
    case 0:
    case 1:
      output = true;
      break;
    case 3:
      if (o.rangeStart <= first && o.rangeEnd >= last)
        output = true;
      break;
    case 2: {
      bool noneFound = true, inEntry = false;
      uint64_t low = UINT64_MAX, high = 0;
      for (const CMString &name : o.sections) {
        CMPosition pos = obModel().sections.findListNoAster(name.c_str());
        OBSection *s = OBSectionList::at(pos);
        if (!s)
          continue;
        if (s == existing)
          inEntry = true;
        if (s->sb_type != SHT_NOBITS_TYPE)
          noneFound = false;
        if (isProgram(*s)) {
          low = std::min<uint64_t>(low, s->sb_address);
          high = std::max<uint64_t>(high, endOf(*s));
        }
      }
      if (existing) {
        if (inEntry || noneFound)
          output = true;
      } else if (noneFound) {
        output = true;
      } else if (low <= first && high >= last) {
        output = true;
        receivers.push_back(&o);
      }
      break;
    }
    default:
      CM_INTERNAL_ERROR(7106, "Unkown output_type", "OBCrc::checkOutputCmd()");
    }
  }
  for (CDOutput *o : receivers)
    o->sections.push_back(CMString(newName));
  return output;
}

bool OBCrc::writeIntoSection(OBSection &section, const uint8_t *bytes, uint32_t size) {
  uint64_t address = crc_record.resultAddress;
  uint32_t done = 0;
  std::vector<OBSectionSub *> pieces = piecesOf(section);
  for (size_t k = 0; k < pieces.size() && done < size; ++k) {
    checkInterrupt();
    OBSectionSub &p = *pieces[k];
    uint64_t at = address + done;
    uint64_t pieceEnd = p.sb_address + p.sb_size; // first address after the piece
    if (at >= pieceEnd) {
      // A result byte in the gap after this piece: the piece grows with zero bytes up to
      // the result end or the next piece.
      uint64_t next = k + 1 < pieces.size() ? pieces[k + 1]->sb_address : UINT64_MAX;
      if (at >= next)
        continue;
      uint64_t grow = std::min<uint64_t>(address + size, next) - pieceEnd;
      if (!p.ss_contents)
        p.ss_contents.reset(new OBObject(0, nullptr, OB_ENDIAN_ELF_HEADER));
      std::vector<uint8_t> zeros(static_cast<size_t>(grow), 0);
      p.ss_contents->setAt(p.sb_size, static_cast<uint32_t>(grow), zeros.data());
      p.sb_size += static_cast<uint32_t>(grow);
      section.sb_size += static_cast<uint32_t>(grow);
      pieceEnd += grow;
    }
    if (at < p.sb_address || at >= pieceEnd)
      continue;
    if (p.sb_type == SHT_NOBITS_TYPE && p.getSection()) {
      if (!p.chgNobitsSub(0))
        return false;
    } else if (p.sb_type == SHT_NOBITS_TYPE || !p.ss_contents) {
      std::vector<uint8_t> zeros(p.sb_size, 0);
      p.ss_contents.reset(new OBObject(p.sb_size, zeros.data(), OB_ENDIAN_ELF_HEADER));
      p.sb_type = 1;
    }
    uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(size - done, pieceEnd - at));
    p.ss_contents->setAt(static_cast<uint32_t>(at - p.sb_address), n, bytes + done);
    done += n;
  }
  if (done < size)
    CM_INTERNAL_ERROR(7108, "CRC code output failed ", "OBCrc::outControl()");
  return true;
}

bool OBCrc::createCRCSection(const char *name, const uint8_t *bytes, uint32_t size) {
  OBModel &model = obModel();
  OBSectionParam param;
  param.type = 1;
  param.flags = 0x80000002;
  param.address = crc_record.resultAddress;
  param.size = size;
  param.alignment = 1;
  param.absolute = 1;
  CMPosition piecePos = model.pieces.create(name, &param);
  if (!piecePos)
    CMMessage::putMessage(3320);
  OBSectionSub *piece = OBSectionSubList::at(piecePos);
  piece->ss_contents.reset(new OBObject(size, bytes, OB_ENDIAN_ELF_HEADER));
  CMPosition sectionPos = model.sections.create(name, &param, piece);
  if (!sectionPos)
    CMMessage::putMessage(3320);
  crc_piecePos = piecePos;
  crc_sectionPos = sectionPos;
  return true;
}

void OBCrc::deleteCRCSection() {
  if (!crc_sectionPos)
    return;
  OBModel &model = obModel();
  OBSection *section = OBSectionList::at(crc_sectionPos);
  OBSectionSub *piece = OBSectionSubList::at(crc_piecePos);
  if (!model.sections.find(section))
    CM_INTERNAL_ERROR(7108, "OBSectionList table is not correct ", "OBCrc::deleteCRCSection()");
  if (!model.pieces.find(piece))
    CM_INTERNAL_ERROR(7108, "OBSectionSub table is not correct", "OBCrc::deleteCRCSection()");
  model.sections.removeAt(crc_sectionPos);
  model.pieces.removeAt(crc_piecePos);
  delete section;
  delete piece;
  crc_sectionPos = nullptr;
  crc_piecePos = nullptr;
}

bool OBCrc::outControl() {
  uint32_t size = CDCrcCommand::getCrcSize(crc_record);
  uint8_t bytes[4] = {};
  resultBytes(bytes);
  bool refused = false;
  OBSection *holder = checkCrcOut(refused);
  if (refused)
    return false;
  if (holder) {
    if (!checkOutputCmd(holder, nullptr)) {
      CMMessage::putMessage(1181, "CRC Code");
      return false;
    }
    return writeIntoSection(*holder, bytes, size);
  }
  CMString name;
  for (int n = 0; n < 100 && name.isEmpty(); ++n) {
    CMString candidate = formatString("$CRC_%02d", n);
    if (!obModel().sections.findListNoAster(candidate.c_str()))
      name = candidate;
  }
  if (name.isEmpty()) {
    CMMessage::putMessage(1181, "CRC Code");
    return false;
  }
  if (!checkOutputCmd(nullptr, name.c_str())) {
    CMMessage::putMessage(1181, "CRC Code");
    return false;
  }
  return createCRCSection(name.c_str(), bytes, size);
}

OBCrcList::~OBCrcList() = default;

void OBCrcList::start() {
  auto &command = static_cast<CDCrcCommand &>(cl_frame.commands()[49]);
  if (!command.isSpecified())
    return;
  // Every record is tried; an error stops the link once all were.
  CMMessage::instance().setStopOnError(false);
  std::vector<CDCrc *> records;
  for (auto &r : command.records())
    records.push_back(r.get());
  for (CDCrc *record : records) {
    checkInterrupt();
    auto crc = std::make_unique<OBCrc>(cl_frame, command, *record);
    bool placed = crc->start();
    if (crc->overlapped()) {
      // An overlapping record is void for the rest of the run.
      crc.reset();
      command.remove(record);
      continue;
    }
    if (placed) {
      cl_generated = true;
      cl_list.push_back(std::move(crc));
    }
  }
  CMMessage::instance().setStopOnErrorWithList(true);
}

void OBCrcList::deleteCRCSections() {
  for (auto &crc : cl_list)
    crc->deleteCRCSection();
}
