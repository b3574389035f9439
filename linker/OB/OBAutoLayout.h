// Automatic section layout (-auto_section_layout): a ZM16 link puts every section the start
// option did not name into the free gaps of the device's memory area that suits its kind.
// Other families get the base, which does nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CDCommandTree;
class OBSection;
class OBSectionSub;
class OBStartList;

class OBAutoLayout {
public:
  explicit OBAutoLayout(OBStartList &start) : al_start(start) {}
  virtual ~OBAutoLayout() = default;
  // Sorts the sections into the per-area lists.
  virtual void rearrangementSecList() {}
  // Places the lists.
  virtual void layout() {}

  // OBAutoLayoutZM16 for machine 197, else the base.
  static std::unique_ptr<OBAutoLayout> create(uint16_t machine, OBStartList &start,
                                              const CDCommandTree &commands);

protected:
  OBStartList &al_start;
};

class OBAutoLayoutZM16 : public OBAutoLayout {
public:
  static const unsigned areaCount = 68;

  OBAutoLayoutZM16(OBStartList &start, const CDCommandTree &commands);
  void rearrangementSecList() override;
  void layout() override;

  // The memory area of a section by its ZM16 kind (a pair's sides by their rules), -1 none.
  static int areaOfKind(const OBSection &section);
  // Whether a run at [start, last] crosses what the section must not cross.
  int isStraddledBorder(uint64_t start, uint64_t last, const OBSection &section) const;
  const std::vector<OBSection *> &areaList(unsigned area) const { return al_areas[area]; }

private:
  void createAttrSecList();
  void splitByModule(OBSection *section, int area);
  void orderBy64K();
  void solveEachAttrVodSection(unsigned area);
  std::vector<OBSection *> makeStartContinueList(uint64_t gapStart, uint64_t gapEnd,
                                                 uint64_t gapSize, unsigned area, bool &straddled);
  OBSectionSub *findDividePoint(const OBSection &section, uint64_t start, uint64_t used,
                                uint64_t gapEnd, uint64_t gapSize) const;
  OBSection *divideSection(OBSection *section, OBSectionSub *piece);
  OBSection *dividePartner(OBSection *section, OBSection *part);
  int solveDivideVodSection(OBSection *partner, OBSection *part);
  void deleteSolveData(std::vector<OBSection *> &list);
  bool isRamInitTable(const OBSection &section) const;

  const CDCommandTree &al_commands;
  std::vector<OBSection *> al_areas[areaCount];
  // Each section split by module with its parts (-split_section).
  std::map<OBSection *, std::vector<OBSection *>> al_splitParts;
};
