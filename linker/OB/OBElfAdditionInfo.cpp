#include "OB/OBElfAdditionInfo.h"

#include "CM/CMByteOrder.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "DF/DFAccessor.h"
#include "IO/IOOutputTarget.h"
#include "OB/OBElfHeader.h"

#include <cstdio>

OBElfAdditionInfoCpuManageBase::OBElfAdditionInfoCpuManageBase(const char *fileName,
                                                               uint32_t eflags, uint8_t language)
    : ai_fileName(fileName), ai_eflags(eflags), ai_language(language) {}

static void putNoteRangeError(uint32_t id, uint32_t value, const char *fileName) {
  char text[64];
  std::snprintf(text, sizeof text, "ID=\"%d\",desc=\"%d\"", int(id), int(value));
  CMMessage::putMessage(2451, text, ".note.corvane", fileName);
}

int OBElfAdditionInfoCpuManageQK500::setNoteCorvaneDesc(uint32_t id, uint32_t value,
                                                        const char *fileName) {
  char idText[16];
  std::snprintf(idText, sizeof idText, "%u", id);
  if (id < 1 || id > 11) {
    CMMessage::putMessage(2450, idText, ".note.corvane", fileName);
    return 0;
  }
  if (id == 9) {
    CMMessage::putMessage(1210, ".note.corvane", idText, fileName);
    return 0;
  }
  static const uint32_t maxima[12] = {0, 2, 2, 3, 2, 1, 1, 1, 6, 0, 5, 1};
  bool valid = value <= maxima[id] || (id == 10 && value == 0xFFFFFFFFu);
  if (!valid) {
    putNoteRangeError(id, value, fileName);
    return 0;
  }
  if (id != 10 && value == 0)
    return 0;
  ai_noteValues[id] = value;
  ai_notePresent = static_cast<uint16_t>(ai_notePresent | 1u << id);
  return 0;
}

int OBElfAdditionInfoCpuManageQK500::getNoteCorvaneDesc(uint32_t id, uint32_t *value, int *absent) {
  if (id < 1 || id > 11)
    CM_INTERNAL_ERROR(7175, "Illegal .note.corvane ID",
                      "OBElfAdditionInfoCpuManageQK500::getNoteCorvaneDesc()");
  *absent = ((ai_notePresent >> id) & 1) ? 0 : 1;
  if ((ai_notePresent >> id) & 1)
    *value = ai_noteValues[id];
  return 0;
}

int OBElfAdditionInfoCpuManageQK500::pairMode(uint32_t first, uint32_t second, int code) const {
  bool a = (ai_eflags & first) != 0, b = (ai_eflags & second) != 0;
  if (a && b)
    CMMessage::internalError(code, __FILE__, __LINE__, "Illegal e_flags coprocessor",
                             "OBElfAdditionInfoCpuManageQK500::getModeOfEF()");
  return a ? 1 : b ? 2 : 0;
}

namespace {
// The QK500 e_flags bit pairs of which at most one may be set.
const uint32_t qk500ExclusivePairs[][2] = {
    {0x20, 0x40}, {0x200, 0x100}, {0x800, 0x400}, {0x2000, 0x1000}, {0x8000, 0x4000}};
} // namespace

bool OBElfAdditionInfoCpuManageQK500List::possibleEflags(uint32_t eflags) const {
  for (const auto &pair : qk500ExclusivePairs)
    if ((eflags & pair[0]) && (eflags & pair[1]))
      return false;
  return true;
}

int OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_REGMODE(int *mode) const {
  *mode = pairMode(0x20, 0x40, 7170);
  return 0;
}
int OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_GP(int *mode) const {
  *mode = pairMode(0x200, 0x100, 7171);
  return 0;
}
int OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_EP(int *mode) const {
  *mode = pairMode(0x800, 0x400, 7172);
  return 0;
}
int OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_TP(int *mode) const {
  *mode = pairMode(0x2000, 0x1000, 7173);
  return 0;
}
int OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_REG2(int *mode) const {
  *mode = pairMode(0x8000, 0x4000, 7174);
  return 0;
}

int OBElfAdditionInfoCpuManageVT::setNoteCorvaneDesc(uint32_t id, uint32_t value,
                                                     const char *fileName) {
  if (id != 1) {
    char idText[16];
    std::snprintf(idText, sizeof idText, "%u", id);
    CMMessage::putMessage(2450, idText, ".note.corvane", fileName);
    return 0;
  }
  if (value >= 2) {
    putNoteRangeError(id, value, fileName);
    return 0;
  }
  ai_noteValues[1] = value;
  ai_notePresent |= 2;
  return 0;
}

int OBElfAdditionInfoCpuManageVT::getNoteCorvaneDesc(uint32_t id, uint32_t *value, int *absent) {
  if (id != 1)
    CM_INTERNAL_ERROR(7175, "Illegal .note.corvane ID",
                      "OBElfAdditionInfoCpuManageVT::getNoteCorvaneDesc()");
  *absent = ((ai_notePresent >> 1) & 1) ? 0 : 1;
  if ((ai_notePresent >> 1) & 1)
    *value = ai_noteValues[1];
  return 0;
}

// ---- lists ----

void OBElfAdditionInfoCpuManageBaseList::reset() {
  al_records.clear();
}

void OBElfAdditionInfoCpuManageBaseList::prepareArrays(unsigned slots) {
  al_frozen.assign(slots, 0);
  al_values.assign(slots, 0);
  al_absent.assign(slots, 1);
  al_firstPending.assign(slots, 1);
  al_firstValues.assign(slots, 0);
}

OBElfAdditionInfoCpuManageBase *OBElfAdditionInfoCpuManageBaseList::registry(const char *fileName,
                                                                             uint32_t eflags,
                                                                             uint8_t language) {
  if (!fileName)
    CM_INTERNAL_ERROR(7180, "file name is null", "OBElfAdditionInfoCpuManageBaseList::registry()");
  al_records.emplace_back(new OBElfAdditionInfoCpuManageBase(fileName, eflags, language));
  return al_records.back().get();
}

void OBElfAdditionInfoCpuManageBaseList::noteValueText(uint32_t, uint32_t value, char *out,
                                                       unsigned size) const {
  std::snprintf(out, size, "%d", int(value));
}

void OBElfAdditionInfoCpuManageBaseList::mergeNote(uint32_t id, uint32_t wildcard, bool hasWildcard,
                                                   int message) {
  for (auto &r : al_records) {
    checkInterrupt();
    uint32_t value = 0;
    int absent = 1;
    r->getNoteCorvaneDesc(id, &value, &absent);
    if (absent)
      continue;
    if (al_firstPending[id]) {
      al_firstValues[id] = al_values[id] = value;
      al_absent[id] = 0;
      al_firstPending[id] = 0;
      continue;
    }
    if (hasWildcard) {
      if (value == wildcard)
        continue;
      if (al_firstValues[id] == wildcard) {
        al_firstValues[id] = al_values[id] = value;
        continue;
      }
    }
    if (value == al_firstValues[id]) {
      if (!al_frozen[id]) {
        al_absent[id] = 0;
        al_values[id] = al_firstValues[id];
      }
      continue;
    }
    if (message) {
      char mine[32], other[32];
      noteValueText(id, value, mine, sizeof mine);
      noteValueText(id, al_values[id], other, sizeof other);
      CMMessage::putMessage(message, mine, r->ai_fileName.c_str(), other);
    }
    al_frozen[id] = 1;
    if (message == 2440)
      al_values[id] = al_firstValues[id];
    else if (id == 10) {
      al_values[id] = 0xFFFFFFFFu;
      al_absent[id] = 0;
    } else
      al_absent[id] = 1;
  }
}

// ---- QK500 ----

void OBElfAdditionInfoCpuManageQK500List::reset() {
  OBElfAdditionInfoCpuManageBaseList::reset();
  al_computed = 0;
  al_cachedFlags = 0;
  prepare();
}

OBElfAdditionInfoCpuManageBase *OBElfAdditionInfoCpuManageQK500List::registry(const char *fileName,
                                                                              uint32_t eflags,
                                                                              uint8_t language) {
  if (!fileName)
    CM_INTERNAL_ERROR(7180, "file name is null", "OBElfAdditionInfoCpuManageQK500List::registry()");
  al_records.emplace_back(new OBElfAdditionInfoCpuManageQK500(fileName, eflags, language));
  return al_records.back().get();
}

namespace {
struct QK500Field {
  int (OBElfAdditionInfoCpuManageQK500::*get)(int *) const;
  uint32_t bits[2];
  const char *names[2];
  int message;
};
const QK500Field qk500Fields[] = {
    {&OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_GP,
     {0x200, 0x100},
     {"mode=callee", "mode=fix"},
     2431},
    {&OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_TP,
     {0x2000, 0x1000},
     {"mode=callee", "mode=fix"},
     2433},
    {&OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_EP,
     {0x800, 0x400},
     {"mode=callee", "mode=fix"},
     2432},
    {&OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_REG2,
     {0x8000, 0x4000},
     {"nonreserve", "reserve"},
     2434},
    {&OBElfAdditionInfoCpuManageQK500::getModeOfEF_QK500_REGMODE,
     {0x20, 0x40},
     {"mode=22", "mode=32"},
     2430},
};
} // namespace

void OBElfAdditionInfoCpuManageQK500List::checkConsistency() {
  CMMessage &messages = CMMessage::instance();
  messages.setStopOnError(false);
  int reference[5] = {};
  for (auto &r : al_records) {
    checkInterrupt();
    auto *q = static_cast<OBElfAdditionInfoCpuManageQK500 *>(r.get());
    for (unsigned f = 0; f < 5; ++f) {
      int mode = 0;
      (q->*qk500Fields[f].get)(&mode);
      if (mode == 0)
        continue;
      if (reference[f] == 0)
        reference[f] = mode;
      else if (mode != reference[f])
        CMMessage::putMessage(qk500Fields[f].message, qk500Fields[f].names[mode - 1],
                              q->ai_fileName.c_str(), qk500Fields[f].names[reference[f] - 1]);
    }
  }
  messages.setStopOnErrorWithList(true);
}

uint32_t OBElfAdditionInfoCpuManageQK500List::getOutputEflags() {
  if (al_computed)
    return al_cachedFlags;
  uint32_t flags = 0;
  int merged[5] = {};
  bool frozen[5] = {};
  for (auto &r : al_records) {
    checkInterrupt();
    auto *q = static_cast<OBElfAdditionInfoCpuManageQK500 *>(r.get());
    flags |= q->ai_eflags & 3;
    for (unsigned f = 0; f < 5; ++f) {
      int mode = 0;
      (q->*qk500Fields[f].get)(&mode);
      if (mode == 0 || frozen[f])
        continue;
      if (merged[f] == 0)
        merged[f] = mode;
      else if (merged[f] != mode) {
        merged[f] = 0;
        frozen[f] = true;
      }
    }
  }
  for (unsigned f = 0; f < 5; ++f)
    if (merged[f])
      flags |= qk500Fields[f].bits[merged[f] - 1];
  al_cachedFlags = flags;
  al_computed = 1;
  return flags;
}

void OBElfAdditionInfoCpuManageQK500List::noteValueText(uint32_t id, uint32_t value, char *out,
                                                        unsigned size) const {
  static const char *texts[5][3] = {{nullptr, nullptr, nullptr},
                                    {nullptr, "4", "8"},
                                    {nullptr, "32", "64"},
                                    {nullptr, "FPU-2.0", "FPU-3.0"},
                                    {nullptr, "SIMD used", "FXU used"}};
  if (id == 10) {
    std::snprintf(out, size, "%d", int(value));
    return;
  }
  if (id < 1 || id > 4 || value < 1 || value > 2)
    CM_INTERNAL_ERROR(7175, "Illegal .note.corvane desc",
                      "OBElfAdditionInfoCpuManageQK500List::noteValueText()");
  std::snprintf(out, size, "%s", texts[id][value]);
}

void OBElfAdditionInfoCpuManageQK500List::setOutputEflags() {
  CMMessage &messages = CMMessage::instance();
  messages.setStopOnError(false);
  static const uint32_t ids[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  for (uint32_t id : ids) {
    int message = id <= 4 ? 2434 + int(id) : id == 10 ? 2439 : 0;
    mergeNote(id, id == 3 ? 3 : 0xFFFFFFFFu, id == 3 || id == 10, message);
  }
  for (auto &f : al_frozen)
    f = 1;
  messages.setStopOnErrorWithList(true);
}

uint32_t OBElfAdditionInfoCpuManageQK500List::getNoteCount() {
  uint32_t n = 0;
  for (uint32_t id = 1; id <= 11; ++id)
    if (id != 9 && !al_absent[id])
      ++n;
  return n;
}

int OBElfAdditionInfoCpuManageQK500List::getOutputNoteCorvane(IOOutputTarget &out) {
  for (uint32_t id = 1; id <= 11; ++id) {
    if (id == 9 || al_absent[id])
      continue;
    uint8_t record[20];
    cm_set4(record, 4);
    cm_set4(record + 4, 4);
    cm_set4(record + 8, id);
    record[12] = 'C';
    record[13] = 'V';
    record[14] = 'N';
    record[15] = 0;
    cm_set4(record + 16, al_values[id]);
    if (!out.write(record, sizeof record))
      return 0;
  }
  return 1;
}

// ---- VT ----

void OBElfAdditionInfoCpuManageVTList::reset() {
  OBElfAdditionInfoCpuManageBaseList::reset();
  al_computed = 0;
  al_cachedFlags = 0;
  prepare();
}

OBElfAdditionInfoCpuManageBase *OBElfAdditionInfoCpuManageVTList::registry(const char *fileName,
                                                                           uint32_t eflags,
                                                                           uint8_t language) {
  if (!fileName)
    CM_INTERNAL_ERROR(7171, "file name is null", "OBElfAdditionInfoCpuManageVTList::registry()");
  al_records.emplace_back(new OBElfAdditionInfoCpuManageVT(fileName, eflags, language));
  al_computed = 0;
  return al_records.back().get();
}

void OBElfAdditionInfoCpuManageVTList::checkConsistency() {
  if (al_records.empty())
    return;
  uint32_t merged = al_records[0]->ai_eflags;
  for (size_t i = 1; i < al_records.size(); ++i) {
    checkInterrupt();
    CMMessage::instance().setStopOnError(false);
    uint32_t in = (al_records[i]->ai_eflags >> 16) & 3, have = (merged >> 16) & 3;
    if (in == 1 || in == 2) {
      uint32_t other = in == 1 ? 2 : 1;
      if (have == other)
        CMMessage::putMessage(2220, "double type size", al_records[i]->ai_fileName.c_str());
      else
        merged = (merged & ~0x30000u) | (in << 16);
    }
    CMMessage::instance().setStopOnErrorWithList(true);
  }
  al_cachedFlags = merged & 0x30000u;
  al_computed = 1;
}

void OBElfAdditionInfoCpuManageVTList::noteValueText(uint32_t id, uint32_t value, char *out,
                                                     unsigned size) const {
  if (id != 1 || value > 1)
    CM_INTERNAL_ERROR(7175, "Illegal .note.corvane desc",
                      "OBElfAdditionInfoCpuManageVTList::noteValueText()");
  std::snprintf(out, size, "%s", value == 0 ? "CORVANE" : "CLANG");
}

void OBElfAdditionInfoCpuManageVTList::setOutputEflags() {
  CMMessage &messages = CMMessage::instance();
  messages.setStopOnError(false);
  mergeNote(1, 0, false, 2440);
  for (auto &f : al_frozen)
    f = 1;
  messages.setStopOnErrorWithList(true);
}

// ---- ZM16 ----

void OBElfAdditionInfoCpuManageZM16List::reset() {
  OBElfAdditionInfoCpuManageBaseList::reset();
  al_computed = 0;
  al_cachedFlags = 0;
}

namespace {
// The text of the first reserved field value of ZM16 e_flags, or null.
const char *zm16EflagsFault(uint32_t eflags) {
  static const struct {
    unsigned shift;
    bool twoBit;
    const char *text;
  } checks[] = {
      {0, false, "Illegal e_flags : functional unit"},
      {3, false, "Illegal e_flags : extension instruction"},
      {6, true, "Illegal e_flags : MAA mode"},
      {8, true, "Illegal e_flags : CPU bit size"},
      {10, true, "Illegal e_flags : Double type size"},
      {12, true, "Illegal e_flags : Text area info"},
      {14, true, "Illegal e_flags : Data area info"},
      {16, true, "Illegal e_flags : Rodata area info"},
  };
  for (auto &c : checks) {
    uint32_t v = c.twoBit ? (eflags >> c.shift) & 3 : (eflags >> c.shift) & 7;
    if (c.twoBit ? v == 2 : v > 1)
      return c.text;
  }
  return nullptr;
}
} // namespace

bool OBElfAdditionInfoCpuManageZM16List::possibleEflags(uint32_t eflags) const {
  return zm16EflagsFault(eflags) == nullptr;
}

OBElfAdditionInfoCpuManageBase *OBElfAdditionInfoCpuManageZM16List::registry(const char *fileName,
                                                                             uint32_t eflags,
                                                                             uint8_t language) {
  if (!fileName)
    CM_INTERNAL_ERROR(7172, "file name is null", "OBElfAdditionInfoCpuManageZM16List::registry()");
  if (const char *text = zm16EflagsFault(eflags))
    CM_INTERNAL_ERROR(7171, text, "OBElfAdditionInfoCpuManageZM16List::registry()");
  al_records.emplace_back(new OBElfAdditionInfoCpuManageZM16(fileName, eflags, language));
  al_computed = 0;
  return al_records.back().get();
}

void OBElfAdditionInfoCpuManageZM16List::checkConsistency() {
  if (al_records.empty()) {
    al_computed = 0;
    al_cachedFlags = 0;
    return;
  }
  uint32_t merged = al_records[0]->ai_eflags;
  auto field = [&](uint32_t flags, unsigned shift) { return (flags >> shift) & 3; };
  auto setField = [&](unsigned shift, uint32_t v) {
    merged = (merged & ~(3u << shift)) | (v << shift);
  };
  for (size_t i = 1; i < al_records.size(); ++i) {
    checkInterrupt();
    CMMessage::instance().setStopOnError(false);
    uint32_t in = al_records[i]->ai_eflags;
    const char *file = al_records[i]->ai_fileName.c_str();
    merged |= in & 0x3F; // functional unit and extension instruction
    // Rule A: MAA mode and CPU bit size, fatal on conflict.
    static const struct {
      unsigned shift;
      const char *prefix;
    } ruleA[] = {{6, "MAA mode = "}, {8, "ZM16/"}};
    for (auto &a : ruleA) {
      uint32_t v = field(in, a.shift), have = field(merged, a.shift);
      if (v == 0)
        continue;
      if ((v == 1 && have == 3) || (v == 3 && have == 1)) {
        CMString text(a.prefix);
        if (a.shift == 6)
          text.append(v == 1 ? "0" : "1");
        else
          text.append(v == 1 ? "8bit" : "16bit");
        CMMessage::putMessage(3113, text.c_str(), file);
      } else
        setField(a.shift, v);
    }
    // Rule B: double size, text, data and read-only data areas.
    static const struct {
      unsigned shift;
      int message;
      const char *text;
    } ruleB[] = {{10, 2220, "double type size"},
                 {12, 2220, "text domain memory"},
                 {14, 2220, "data domain memory"},
                 {16, 1195, nullptr}};
    for (auto &b : ruleB) {
      uint32_t v = field(in, b.shift), have = field(merged, b.shift);
      bool conflict = (v == 1 && have == 3) || (v == 3 && have == 1);
      if (v == 1 && have != 3)
        setField(b.shift, 1);
      if (v == 3)
        setField(b.shift, 3);
      if (conflict) {
        if (b.text)
          CMMessage::putMessage(b.message, b.text, file);
        else
          CMMessage::putMessage(b.message, file);
      }
    }
    CMMessage::instance().setStopOnErrorWithList(true);
  }
  // The device's instruction set, registers and core; without a device an absolute image
  // must know the CPU bit size.
  CMMainFrame *frame = CMMainFrame::current();
  bool deviceGiven = frame && frame->commands()[56].isSpecified();
  if (const DFAccessorZM16 *device = dfDeviceZM16()) {
    if ((merged & 7) == 1 && (device->instructionSet == 3 || !device->hasMDUC) &&
        !device->hasMULOL)
      CMMessage::putMessage(3113, "functional unit", "input files");
    if (((merged >> 3) & 7) == 1 && device->instructionSet != 3)
      CMMessage::putMessage(3113, "extension instruction", "input files");
    uint16_t magic = device->commonMagic;
    bool magic16 = magic == 0x996F || magic == 0x9A50;
    if (field(merged, 8) == 1 && magic16)
      CMMessage::putMessage(3113, "ZM16/8bit", "input files");
    if (field(merged, 8) == 3 && magic == 0x9A51)
      CMMessage::putMessage(3113, "ZM16/16bit", "input files");
    if (field(merged, 8) == 0) {
      if (magic == 0x9A51)
        setField(8, 1);
      else if (magic16)
        setField(8, 3);
      else
        CM_INTERNAL_ERROR(7173, "Device file : CPU Information error.",
                          "OBElfAdditionInfoCpuManageZM16List::checkConsistency()");
    }
  } else if (field(merged, 8) == 0 && !deviceGiven && zl_absoluteImage) {
    CMMessage::putMessage(3113, "ZM16/common", "input files");
  }
  al_computed = 1;
  al_cachedFlags = merged;
}

uint32_t OBElfAdditionInfoCpuManageZM16List::getOutputEflags() {
  if (!al_computed)
    checkConsistency();
  return al_cachedFlags;
}

static std::unique_ptr<OBElfAdditionInfoCpuManageBaseList> s_list;

OBElfAdditionInfoCpuManageBaseList &obAttributeList() {
  if (!s_list)
    s_list = std::make_unique<OBElfAdditionInfoCpuManageBaseList>();
  return *s_list;
}

void obResetAttributeList(uint16_t machine) {
  switch (machine) {
  case EM_QK500:
    s_list = std::make_unique<OBElfAdditionInfoCpuManageQK500List>();
    break;
  case EM_VT:
    s_list = std::make_unique<OBElfAdditionInfoCpuManageVTList>();
    break;
  case EM_ZM16:
    s_list = std::make_unique<OBElfAdditionInfoCpuManageZM16List>();
    break;
  default:
    s_list = std::make_unique<OBElfAdditionInfoCpuManageBaseList>();
  }
}
