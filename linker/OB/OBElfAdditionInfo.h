// Target attributes of the inputs: one record per loaded module with its full e_flags and
// its ".note.corvane" values, checked against each other; the merged e_flags bits and
// note records of the output.
#pragma once

#include "CM/CMString.h"

#include <cstdint>
#include <memory>
#include <vector>

class IOOutputTarget;

class OBElfAdditionInfoCpuManageBase {
public:
  OBElfAdditionInfoCpuManageBase(const char *fileName, uint32_t eflags, uint8_t language);
  virtual ~OBElfAdditionInfoCpuManageBase() = default;
  virtual int setNoteCorvaneDesc(uint32_t, uint32_t, const char *) { return 0; }
  virtual int getNoteCorvaneDesc(uint32_t, uint32_t *, int *) { return 0; }

  // The note values by ID, in the record itself (one record per input): IDs up to 11 (the
  // QK500 family's; the VT family's is 1, the ZM16 family has none).
  static constexpr unsigned noteSlots = 12;
  uint32_t ai_noteValues[noteSlots] = {};
  uint16_t ai_notePresent = 0; // bit n: the note of ID n was given
  CMString ai_fileName;
  uint32_t ai_eflags;
  uint8_t ai_language;
};

class OBElfAdditionInfoCpuManageQK500 : public OBElfAdditionInfoCpuManageBase {
public:
  OBElfAdditionInfoCpuManageQK500(const char *f, uint32_t e, uint8_t l)
      : OBElfAdditionInfoCpuManageBase(f, e, l) {}
  int setNoteCorvaneDesc(uint32_t id, uint32_t value, const char *fileName) override;
  int getNoteCorvaneDesc(uint32_t id, uint32_t *value, int *absent) override;
  // Modes 0 (not given), 1, 2 of the bit pairs.
  int getModeOfEF_QK500_REGMODE(int *mode) const;
  int getModeOfEF_QK500_GP(int *mode) const;
  int getModeOfEF_QK500_EP(int *mode) const;
  int getModeOfEF_QK500_TP(int *mode) const;
  int getModeOfEF_QK500_REG2(int *mode) const;

private:
  int pairMode(uint32_t first, uint32_t second, int code) const;
};

class OBElfAdditionInfoCpuManageVT : public OBElfAdditionInfoCpuManageBase {
public:
  OBElfAdditionInfoCpuManageVT(const char *f, uint32_t e, uint8_t l)
      : OBElfAdditionInfoCpuManageBase(f, e, l) {}
  int setNoteCorvaneDesc(uint32_t id, uint32_t value, const char *fileName) override;
  int getNoteCorvaneDesc(uint32_t id, uint32_t *value, int *absent) override;
};

class OBElfAdditionInfoCpuManageZM16 : public OBElfAdditionInfoCpuManageBase {
public:
  OBElfAdditionInfoCpuManageZM16(const char *f, uint32_t e, uint8_t l)
      : OBElfAdditionInfoCpuManageBase(f, e, l) {}
};

class OBElfAdditionInfoCpuManageBaseList {
public:
  OBElfAdditionInfoCpuManageBaseList() = default;
  virtual ~OBElfAdditionInfoCpuManageBaseList() = default;
  virtual void reset();
  virtual void prepare() {}
  virtual OBElfAdditionInfoCpuManageBase *registry(const char *fileName, uint32_t eflags,
                                                   uint8_t language);
  // Whether an input's e_flags are possible: no two exclusive modes, no reserved value.
  virtual bool possibleEflags(uint32_t) const { return true; }
  virtual void checkConsistency() {}
  virtual uint32_t getOutputEflags() { return 0; }
  virtual void setOutputEflags() {}
  virtual uint32_t getNoteSectionSize() { return 0; }
  virtual uint32_t getNoteCount() { return 0; }
  virtual int getOutputNoteCorvane(IOOutputTarget &) { return 1; }

  // Drops the newest record (its module failed to load).
  void removeLast() {
    if (!al_records.empty())
      al_records.pop_back();
    al_computed = 0;
  }
  uint32_t getCount() const { return static_cast<uint32_t>(al_records.size()); }
  OBElfAdditionInfoCpuManageBase *record(uint32_t i) const { return al_records[i].get(); }
  bool outputAbsent(uint32_t id) const { return id < al_absent.size() ? al_absent[id] : true; }
  uint32_t outputValue(uint32_t id) const { return id < al_values.size() ? al_values[id] : 0; }

protected:
  void prepareArrays(unsigned slots);
  // The merge of one note ID over the records.
  void mergeNote(uint32_t id, uint32_t wildcard, bool hasWildcard, int message);
  virtual void noteValueText(uint32_t id, uint32_t value, char *out, unsigned size) const;

  std::vector<std::unique_ptr<OBElfAdditionInfoCpuManageBase>> al_records;
  std::vector<uint16_t> al_frozen;
  std::vector<uint32_t> al_values;
  std::vector<uint16_t> al_absent;
  std::vector<uint16_t> al_firstPending;
  std::vector<uint32_t> al_firstValues;
  uint16_t al_computed = 0;
  uint32_t al_cachedFlags = 0;
};

class OBElfAdditionInfoCpuManageQK500List : public OBElfAdditionInfoCpuManageBaseList {
public:
  OBElfAdditionInfoCpuManageQK500List() { prepare(); }
  void reset() override;
  void prepare() override { prepareArrays(12); }
  OBElfAdditionInfoCpuManageBase *registry(const char *fileName, uint32_t eflags,
                                           uint8_t language) override;
  bool possibleEflags(uint32_t eflags) const override;
  void checkConsistency() override;
  uint32_t getOutputEflags() override;
  void setOutputEflags() override;
  uint32_t getNoteSectionSize() override { return getNoteCount() * 20; }
  uint32_t getNoteCount() override;
  int getOutputNoteCorvane(IOOutputTarget &out) override;

protected:
  void noteValueText(uint32_t id, uint32_t value, char *out, unsigned size) const override;
};

class OBElfAdditionInfoCpuManageVTList : public OBElfAdditionInfoCpuManageBaseList {
public:
  OBElfAdditionInfoCpuManageVTList() { prepare(); }
  void reset() override;
  void prepare() override { prepareArrays(2); }
  OBElfAdditionInfoCpuManageBase *registry(const char *fileName, uint32_t eflags,
                                           uint8_t language) override;
  void checkConsistency() override;
  uint32_t getOutputEflags() override { return al_computed ? al_cachedFlags : 0; }
  void setOutputEflags() override;
  uint32_t getNoteSectionSize() override { return 0; }

protected:
  void noteValueText(uint32_t id, uint32_t value, char *out, unsigned size) const override;
};

class OBElfAdditionInfoCpuManageZM16List : public OBElfAdditionInfoCpuManageBaseList {
public:
  void reset() override;
  OBElfAdditionInfoCpuManageBase *registry(const char *fileName, uint32_t eflags,
                                           uint8_t language) override;
  bool possibleEflags(uint32_t eflags) const override;
  void checkConsistency() override;
  uint32_t getOutputEflags() override;
  // Whether the process writes an absolute image (set by the main frame).
  bool zl_absoluteImage = true;
};

// The attribute list of the running link, made for the family.
OBElfAdditionInfoCpuManageBaseList &obAttributeList();
void obResetAttributeList(uint16_t machine);
