// Label-bound markers: the label file of the option "insert_intrinsic_with_label_file" asks
// for a marker call at source lines (QK500 llvm.tq40.dbtag_with_label with a tag, VT and
// ZM16 a no-operation with the label); the debug information inserts them where it emits
// the line marker of such a line; positions never reached are warned about at the end.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bitcodeconv/KdxUtil.h"

namespace llvm {
class BasicBlock;

class IntrinsicWithLabelInserter {
public:
  class LabelInfo {
  public:
    explicit LabelInfo(std::string label) : label_(std::move(label)) {}
    virtual ~LabelInfo() = default;
    virtual void insert(BasicBlock *block);
    virtual void reportUnreached(const std::string &position);

  protected:
    std::string label_;
  };
  class DbtagInfo : public LabelInfo {
  public:
    DbtagInfo(std::string label, int tag) : LabelInfo(std::move(label)), tag_(tag) {}
    void insert(BasicBlock *block) override;
    void reportUnreached(const std::string &position) override;

  private:
    int tag_;
  };

  // Registers the unit's source files and reads the label file (malformed content is an
  // internal error).
  IntrinsicWithLabelInserter();
  // The calls of the position's requests at the end of the block, once.
  void insertAt(const a_source_file *file, unsigned long line, BasicBlock *block);
  // Warning 3120 for each position never reached.
  void reportUnreached();

private:
  void registerFiles(a_source_file *first);
  KdxUtil util_;
  std::map<std::string, const a_source_file *> fileIndex_;
  std::map<std::pair<const a_source_file *, unsigned long>, std::vector<std::unique_ptr<LabelInfo>>> requests_;
};

IntrinsicWithLabelInserter *theLabelInserter();
void setTheLabelInserter(IntrinsicWithLabelInserter *inserter);

} // namespace llvm
