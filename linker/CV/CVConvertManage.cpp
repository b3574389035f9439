/*
 * Turns the output entries of the command tree into image files, or merges existing record files
 * when a merge kind is set. start() checks the section lists first where a link has not done so,
 * then gathers the options, builds a converter for each entry and runs them in order. The order
 * matters, because the check may change entries and reset the space option that readOptions()
 * reads. CRC results have to be handed over before start(), since the converters are built from
 * cm_options there; readOptions() leaves those results as they are. A merge takes its own path and
 * uses neither the options nor the converters.
 */
#include "CV/CVConvertManage.h"

#include "CD/CDCheckOutputRomArea.h"

#include "CD/CDCommandExecutor.h"
#include "CD/CDCommandTree.h"
#include "CD/CDEnumCommand.h"
#include "CD/CDImageOptionCommand.h"
#include "CD/CDInputCommand.h"
#include "CD/CDOutputCommand.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMainFrame.h"
#include "CM/CMMessage.h"
#include "CM/CMUtility.h"
#include "IO/IOFile.h"
#include "OB/OBElfHeader.h"
#include "OB/OBModel.h"

#include <cstdlib>
#include <ctime>

bool CVConvertManage::cm_seeded = false;

CVConvertManage::CVConvertManage(CMMainFrame &frame) : cm_frame(frame) {}

const char *CVConvertManage::extensionOf(int form) {
  return form == 5 ? "mot" : form == 6 ? "bin" : "hex";
}

// Returns an empty string when the entry has no name and there is no named first input; start()
// and merge_start() treat that as an internal error. With form 5 the extension put on the input's
// name is "mot".
std::string CVConvertManage::outputFileName(const CDOutput &entry) const {
  if (!entry.fileName.isEmpty())
    return entry.fileName.str();
  const auto &inputs = cm_frame.commands().input().files();
  CMString name(inputs.empty() ? "" : inputs.front().fileName.c_str());
  if (name.isEmpty())
    return std::string();
  changeExtension(name, extensionOf(cm_frame.commands().form().getValue()));
  return name.str();
}

void CVConvertManage::readOptions() {
  CDCommandTree &c = cm_frame.commands();
  CVRunOptions &o = cm_options;
  o.form = static_cast<uint8_t>(c.form().getValue());
  o.recordKind = static_cast<const CDEnumCommand &>(c[22]).getValue();
  o.endRecord = static_cast<const CDEnumCommand &>(c[76]).getValue();
  o.s9 = c[23].isSpecified();
  o.unfilledAreas = c[60].isSpecified();
  auto &space = static_cast<const CDSpaceCommand &>(c[44]);
  o.spaceGiven = space.isSpecified();
  // Mode 1 is a given value, 2 random fill and 0 no fill value. spaceGiven is kept apart because
  // the option can be specified in another mode, which also yields 0 here.
  o.spaceMode = !space.isSpecified()                             ? 0
                : space.getMode() == CDSpaceCommand::MODE_RANDOM ? 2
                : space.getMode() == CDSpaceCommand::MODE_VALUE  ? 1
                                                                 : 0;
  o.spaceText = space.getText().str();
  const OBElf32Header &h = obElfHeader().header();
  o.byteOrder = h.dataEncoding() == 2 ? 2 : 1;
  o.entryAddress = h.e_entry;
  // The highest address a fixed-length record window may reach; the last window is cut short there
  // instead of running past it.
  o.topAddress = h.e_machine == 197 ? 0xFFFFF : 0xFFFFFFFF;
  o.crcGiven = c[49].isSpecified();
  // Stays 0 without the option and for binary output. The fixed-length walks divide by this value,
  // so they must not be entered while it is 0.
  o.fixedAlignment = 0;
  // Binary images have no records.
  if (o.form != 6 && c[80].isSpecified() && c[80].lastValue())
    convertHexToULong(c[80].lastValue(), &o.fixedAlignment);
}

// Works on the entries of the command tree in place, so a changed kind is what start() sees when
// it copies the entries later.
int CVConvertManage::checkSpecOutSection() {
  CDCommandTree &c = cm_frame.commands();
  CMMessage &messages = CMMessage::instance();
  messages.setStopOnError(false);
  bool turned = false;
  for (CDOutput &entry : c.output().outputs()) {
    checkInterrupt();
    if (entry.kind != 2)
      continue;
    // allNobits starts as true and means nothing until a section has matched; without the test of
    // matched, an entry whose names fit no section would turn into a whole-image entry.
    bool matched = false, allNobits = true;
    for (const CMString &name : entry.sections) {
      OBSectionList &sections = obModel().sections;
      // The search runs through the whole list after a match, because several sections can answer
      // to one name and a single one with contents keeps the entry a section list.
      for (CMPosition p = sections.getHeadPosition(); p; p = p->next) {
        const OBSection &s = *OBSectionList::at(p);
        if (s.compareNoAster(name.c_str()) != 0)
          continue;
        matched = true;
        if (s.sb_type == 8)
          CMMessage::putMessage(1104, "output", name.c_str());
        else
          allNobits = false;
      }
    }
    if (matched && allNobits) {
      entry.kind = 1;
      turned = true;
    } else {
      obModel().sections.checkVtOutputWords(entry.sections);
    }
  }
  messages.setStopOnErrorWithList(true);
  auto &space = static_cast<CDSpaceCommand &>(c[44]);
  // The option is reset here so that readOptions(), which runs later, finds no space value for the
  // image that the turned entry now covers.
  if (turned && space.isSpecified()) {
    CMMessage::putMessage(2006, space.getName(), "output=<file>=<start>-<end> | <section>");
    space.initialize();
  }
  return 1;
}

int CVConvertManage::start() {
  cm_converters.clear();
  int form = cm_frame.commands().form().getValue();
  if (form != 4 && form != 5 && form != 6)
    CM_INTERNAL_ERROR(7671, "Illegal convert type", "CVConvertManage::start()");
  CDCheckOutputRomAreaCommand::onStart(cm_frame);
  if (cm_frame.mf_mergeKind != 0)
    return merge_start();
  // A link checked its section lists before the code words were turned.
  int process = cm_frame.mf_process;
  bool linked = process == PROC_LINK_STYPE || process == PROC_LINK_HEX ||
                process == PROC_LINK_BINARY;
  if (!linked && !checkSpecOutSection())
    return 0;
  readOptions();
  for (const CDOutput &entry : cm_frame.commands().output().outputs()) {
    checkInterrupt();
    if (entry.kind > 3)
      CM_INTERNAL_ERROR(7672, "Illegal output type", "CVConvertManage::start()");
    if (entry.kind == 2 && entry.sections.empty())
      CM_INTERNAL_ERROR(7673, "Illegal position", "CVConvertManage::start()");
    std::string name = outputFileName(entry);
    if (name.empty())
      CM_INTERNAL_ERROR(7674, "Illegal name", "CVConvertManage::start()");
    // The range is adjusted on a copy, so the entry in the command tree keeps what was given.
    // Kinds 0 and 1 cover the whole 32-bit address space whatever range they carry.
    CDOutput copy = entry;
    if (copy.kind <= 1) {
      copy.rangeStart = 0;
      copy.rangeEnd = 0xFFFFFFFF;
    }
    // Image addresses have 32 bits: a range reaching past them ends at the last one.
    if (copy.kind == 3 && copy.rangeEnd > 0xFFFFFFFF)
      copy.rangeEnd = 0xFFFFFFFF;
    if (form == 5)
      cm_converters.emplace_back(new CVConvertStype(cm_frame, cm_options, copy, name));
    else if (form == 4)
      cm_converters.emplace_back(new CVConvertHex(cm_frame, cm_options, copy, name));
    else
      cm_converters.emplace_back(new CVConvertBin(cm_frame, cm_options, copy, name));
  }
  // The pseudo-random fill is seeded once per run: files of one run continue one sequence.
  if (cm_options.spaceMode == 2 && !cm_seeded) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    cm_seeded = true;
  }
  int result = 1;
  // A failed converter does not stop the others: the remaining files are still written and the
  // failure shows only in the result.
  for (auto &converter : cm_converters) {
    checkInterrupt();
    if (!converter->start())
      result = 0;
    converter.reset();
  }
  cm_converters.clear();
  const auto &outputs = cm_frame.commands().output().outputs();
  if (!outputs.empty())
    CDOutputCommand::updateStackInfoFile(cm_frame.commands()[CD_STACK].isSpecified(),
                                         outputFileName(outputs.front()).c_str());
  return result;
}

// Merges all input files into the file of the first output entry; further entries are not looked
// at. Any merge kind but 1 and 2 is an internal error.
int CVConvertManage::merge_start() {
  CDCommandTree &c = cm_frame.commands();
  std::vector<CMString> inputs;
  for (const CDInputFile &in : c.input().files())
    inputs.push_back(in.fileName);
  const auto &outputs = c.output().outputs();
  std::string output = outputs.empty() ? std::string() : outputFileName(outputs.front());
  if (output.empty())
    CM_INTERNAL_ERROR(7674, "Illegal name", "CVConvertManage::merge_start()");
  bool s9 = c[23].isSpecified();
  if (cm_frame.mf_mergeKind == 1)
    cm_merge.reset(new CVMergeStype(std::move(inputs), output, s9));
  else if (cm_frame.mf_mergeKind == 2)
    cm_merge.reset(new CVMergeHex(std::move(inputs), output, s9));
  else
    CM_INTERNAL_ERROR(7675, "Illegal form", "CVConvertManage::merge_start()");
  // Set before mergeFiles() runs, so the current merger is already known during the merge. The
  // pointer does not own the object; cm_merge does.
  cvSetCurrentMerge(cm_merge.get());
  return cm_merge->mergeFiles();
}

// Pointers taken from mergeResult() are invalid after this call, and mergeResult() then returns
// null. It may be called only in a run with merge kind 1 or 2.
int CVConvertManage::deleteMergeClass() {
  if (cm_frame.mf_mergeKind != 1 && cm_frame.mf_mergeKind != 2)
    CM_INTERNAL_ERROR(7675, "Illegal form", "CVConvertManage::deleteMergeClass()");
  cm_merge.reset();
  return 1;
}
