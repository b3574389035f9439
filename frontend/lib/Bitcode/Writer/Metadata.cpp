// The module's metadata block, the metadata-kind block and the attachment blocks.
#include "lib/Bitcode/BitcodeCodes.h"
#include "lib/Bitcode/BitcodeInternalError.h"
#include "lib/Bitcode/Writer/WriterParts.h"

#include <llvm/IR/Constants.h>
#include <llvm/IR/DebugInfoMetadata.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/Metadata.h>
#include <llvm/IR/Module.h>

using namespace llvm;

namespace bitcode {
namespace {

void writeNodeRecord(const MDNode &node, const ValueEnumerator &enumerator, BitstreamWriter &stream,
                     std::vector<uint64_t> &values) {
  for (const MDOperand &op : node.operands())
    values.push_back(op.get() ? enumerator.metadataId(op.get()) + 1 : 0);
  bool distinct = node.isDistinct() || node.isTemporary();
  stream.emitRecord(distinct ? METADATA_DISTINCT_NODE : METADATA_NODE, values);
  values.clear();
}

void writeLocationRecord(const DILocation &location, const ValueEnumerator &enumerator,
                         BitstreamWriter &stream, unsigned abbreviation,
                         std::vector<uint64_t> &values) {
  values.push_back(location.isDistinct() ? 1 : 0);
  values.push_back(location.getLine());
  values.push_back(location.getColumn());
  values.push_back(enumerator.metadataId(location.getRawScope()));
  Metadata *inlinedAt = location.getRawInlinedAt();
  values.push_back(inlinedAt ? enumerator.metadataId(inlinedAt) + 1 : 0);
  stream.emitRecord(METADATA_LOCATION, values, abbreviation);
  values.clear();
}

void writeConstantMetadata(const ConstantAsMetadata &item, const ValueEnumerator &enumerator,
                           BitstreamWriter &stream, std::vector<uint64_t> &values) {
  values.push_back(enumerator.typeId(item.getValue()->getType()));
  values.push_back(enumerator.valueId(item.getValue()));
  stream.emitRecord(METADATA_VALUE, values);
  values.clear();
}

} // namespace

void writeModuleMetadata(const ValueEnumerator &enumerator, BitstreamWriter &stream) {
  const Module &module = enumerator.ir().module();
  bool hasNamed = !module.named_metadata_empty();
  if (enumerator.metadataList().empty() && !hasNamed)
    return;
  stream.enterBlock(METADATA_BLOCK_ID, 3);
  using Op = AbbreviationOperand;
  unsigned stringAbbrev = 0, locationAbbrev = 0, nameAbbrev = 0;
  if (enumerator.hasMetadataString())
    stringAbbrev = stream.defineAbbreviation(std::make_shared<Abbreviation>(
        Abbreviation{Op::literal(METADATA_STRING), Op::array(), Op::fixed(8)}));
  if (enumerator.hasLocationNode())
    locationAbbrev = stream.defineAbbreviation(std::make_shared<Abbreviation>(
        Abbreviation{Op::literal(METADATA_LOCATION), Op::fixed(1), Op::vbr(6), Op::vbr(8),
                     Op::vbr(6), Op::vbr(6)}));
  if (hasNamed)
    nameAbbrev = stream.defineAbbreviation(std::make_shared<Abbreviation>(
        Abbreviation{Op::literal(METADATA_NAME), Op::array(), Op::fixed(8)}));

  std::vector<uint64_t> values;
  values.reserve(64);
  for (const Metadata *item : enumerator.metadataList()) {
    switch (IRAccess::metadataItemKind(*item)) {
    case 1:
      writeLocationRecord(*cast<DILocation>(item), enumerator, stream, locationAbbrev, values);
      break;
    case 0:
    case 2:
      writeNodeRecord(*cast<MDNode>(item), enumerator, stream, values);
      break;
    case 3:
      writeConstantMetadata(*cast<ConstantAsMetadata>(item), enumerator, stream, values);
      break;
    case 4:
      for (unsigned char c : cast<MDString>(item)->getString())
        values.push_back(c);
      stream.emitRecord(METADATA_STRING, values, stringAbbrev);
      values.clear();
      break;
    }
  }
  for (const NamedMDNode &named : module.named_metadata()) {
    QK_BC_CHECK(!named.getName().empty(), "Not supposed");
    for (unsigned char c : named.getName())
      values.push_back(c);
    stream.emitRecord(METADATA_NAME, values, nameAbbrev);
    values.clear();
    for (const MDNode *node : named.operands())
      values.push_back(enumerator.metadataId(node));
    stream.emitRecord(METADATA_NAMED_NODE, values);
    values.clear();
  }
  stream.exitBlock();
}

void writeMetadataKinds(BitstreamWriter &stream) {
  stream.enterBlock(METADATA_BLOCK_ID, 3);
  std::vector<uint64_t> values;
  for (unsigned kind = 0; kind < kMetadataKindCount; ++kind) {
    values.push_back(kind);
    for (const char *c = kMetadataKindNames[kind]; *c; ++c)
      values.push_back(static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(*c))));
    stream.emitRecord(METADATA_KIND, values);
    values.clear();
  }
  stream.exitBlock();
}

void writeMetadataAttachments(const Function &function, const ValueEnumerator &enumerator,
                              BitstreamWriter &stream) {
  stream.enterBlock(METADATA_ATTACHMENT_ID, 3);
  std::vector<uint64_t> values;
  for (const BasicBlock &block : function)
    for (const Instruction &inst : block) {
      auto attachments = enumerator.ir().attachments(inst);
      if (attachments.empty())
        continue;
      values.push_back(enumerator.instructionId(&inst));
      for (auto &[kind, node] : attachments) {
        values.push_back(kind);
        values.push_back(enumerator.metadataId(node));
      }
      stream.emitRecord(METADATA_ATTACHMENT, values);
      values.clear();
    }
  stream.exitBlock();
}

} // namespace bitcode
