// Reading a relocatable container back: every number is checked against the file, each
// module image gets the container's two string tables appended so that it is an ordinary
// relocatable ELF image, and the object loader reads it as a module of its own. The
// container loads whole or not at all.
#include "IO/IOInputRelocatable.h"

#include "CD/CDInvestigateCommand.h"
#include "CM/CMByteOrder.h"
#include "CM/CMMainFrame.h"
#include "CM/CMInterrupt.h"
#include "CM/CMMessage.h"
#include "IO/IOLoadObject.h"
#include "OB/OBModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum : uint32_t { SHT_SYMTAB = 2, SHT_STRTAB = 3 };

struct Reader {
  const uint8_t *b;
  size_t size;
  int order;
  bool get4(uint64_t at, uint32_t &v) const {
    if (at + 4 > size)
      return false;
    v = cm_get4(b + at, order);
    return true;
  }
};

} // namespace

bool ioParseContainer(const uint8_t *bytes, size_t size, IOContainer &out) {
  if (size < 36 || std::memcmp(bytes, "\x7F" "REL", 4) != 0)
    return false;
  Reader r{bytes, size, bytes[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN};
  out.order = static_cast<uint8_t>(r.order);
  out.machine = static_cast<uint16_t>(cm_get2(bytes + 8, r.order));
  uint32_t table = 0, link = 0, strtab = 0, shstrtab = 0, first = 0, count = 0;
  r.get4(12, out.flags);
  r.get4(16, table);
  r.get4(20, link);
  r.get4(24, strtab);
  r.get4(28, shstrtab);
  r.get4(32, first);
  // The parts follow each other in this order inside the file.
  if (table < 36 || link < table || strtab < link || shstrtab < strtab || first < shstrtab ||
      first > size || !r.get4(table, count))
    return false;
  if (uint64_t(table) + 4 + 8ull * count > link || count == 0)
    return false;
  out.strtab.assign(bytes + strtab, bytes + shstrtab);
  out.shstrtab.assign(bytes + shstrtab, bytes + first);
  if (out.strtab.empty() || out.strtab.back() != 0 || out.shstrtab.empty())
    return false;
  // The section names may be followed by the zero padding before the first image.
  out.modules.clear();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = 0, name = 0;
    r.get4(table + 4 + 8ull * i, offset);
    r.get4(table + 8 + 8ull * i, name);
    if (name >= out.strtab.size() || uint64_t(first) + offset > size)
      return false;
    if (i && offset < out.modules.back().offset)
      return false;
    IOContainerModule m;
    m.offset = offset;
    m.name = reinterpret_cast<const char *>(out.strtab.data() + name);
    out.modules.push_back(m);
  }
  for (size_t i = 0; i < out.modules.size(); ++i) {
    uint64_t end = i + 1 < out.modules.size() ? uint64_t(first) + out.modules[i + 1].offset : size;
    out.modules[i].start = first + out.modules[i].offset;
    out.modules[i].size = static_cast<uint32_t>(end - out.modules[i].start);
  }

  // Link information: "7F LNK", its header size, the block count and directory.
  if (uint64_t(link) + 8 > strtab || std::memcmp(bytes + link, "\x7F" "LNK", 4) != 0)
    return false;
  uint32_t header = bytes[link + 5], blocks;
  if (!r.get4(uint64_t(link) + header, blocks) || blocks < 1 || blocks > 6)
    return false;
  uint64_t directory = uint64_t(link) + header + 4;
  if (directory + 8ull * blocks > strtab)
    return false;
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> pieceOrders; // block 4
  out.sections.clear();
  for (uint32_t k = 0; k < blocks; ++k) {
    uint32_t id, offset;
    r.get4(directory + 8ull * k, id);
    r.get4(directory + 8ull * k + 4, offset);
    uint64_t start = uint64_t(link) + offset;
    uint64_t end = strtab;
    if (k + 1 < blocks) {
      uint32_t nextOffset;
      r.get4(directory + 8ull * (k + 1) + 4, nextOffset);
      end = uint64_t(link) + nextOffset;
    }
    if (id < 1 || id > 6 || start > end || end > strtab)
      return false;
    Reader block{bytes, static_cast<size_t>(end), r.order};
    uint32_t entries;
    if (!block.get4(start, entries))
      return false;
    uint64_t at = start + 4;
    if (id == 1 || id == 2) {
      for (uint32_t e = 0; e < entries; ++e) {
        uint32_t module, n;
        if (!block.get4(at, module) || !block.get4(at + 4, n) || module >= count)
          return false;
        at += 8;
        uint64_t width = id == 1 ? 8 : 12;
        if (at + width * n > end)
          return false;
        for (uint32_t j = 0; j < n; ++j, at += width) {
          if (id == 1) {
            uint32_t symbol;
            block.get4(at, symbol);
            out.modules[module].edits.push_back({symbol, bytes[at + 4]});
          } else {
            uint32_t symbol, target, index;
            block.get4(at, symbol);
            block.get4(at + 4, target);
            block.get4(at + 8, index);
            if (target >= count)
              return false;
            out.modules[module].chains.push_back({symbol, target, index});
          }
        }
      }
    } else if (id == 3 || id == 6) {
      if (at + 8ull * entries > end)
        return false;
      for (uint32_t e = 0; e < entries; ++e, at += 8) {
        uint32_t module;
        block.get4(at, module);
        if (module >= count)
          return false;
        (id == 3 ? out.modules[module].binary : out.modules[module].attribute) = bytes[at + 4];
      }
    } else if (id == 5) {
      if (at + 16ull * entries > end)
        return false;
      for (uint32_t e = 0; e < entries; ++e, at += 16) {
        IOContainerSection section;
        block.get4(at, section.key);
        block.get4(at + 4, section.type);
        block.get4(at + 8, section.flags);
        block.get4(at + 12, section.alignment);
        if (section.key >= out.shstrtab.size())
          return false;
        const char *name = reinterpret_cast<const char *>(out.shstrtab.data()) + section.key;
        section.name.assign(name, strnlen(name, out.shstrtab.size() - section.key));
        out.sections.push_back(std::move(section));
      }
    } else if (id == 4) {
      for (uint32_t e = 0; e < entries; ++e) {
        uint32_t key, n;
        if (!block.get4(at, key) || !block.get4(at + 4, n))
          return false;
        at += 8;
        if (at + 4ull * n > end)
          return false;
        std::vector<uint32_t> modules(n);
        for (uint32_t j = 0; j < n; ++j, at += 4) {
          block.get4(at, modules[j]);
          if (modules[j] >= count)
            return false;
        }
        pieceOrders.emplace_back(key, std::move(modules));
      }
    }
  }
  // Block 4 completes the sections block 5 declared; other keys are dropped.
  for (auto &order : pieceOrders)
    for (IOContainerSection &section : out.sections)
      if (section.key == order.first) {
        section.pieceModules = std::move(order.second);
        break;
      }
  return true;
}

// The module image with ".strtab" and ".shstrtab" of its own behind its contents: the
// section header table moves to the end and gets the two records.
bool ioRebuildModuleImage(const IOContainer &c, const IOContainerModule &m,
                          const uint8_t *bytes, std::vector<uint8_t> &out) {
  const uint8_t *image = bytes + m.start;
  if (m.size < 52 || std::memcmp(image, "\x7F" "ELF", 4) != 0)
    return false;
  int order = image[5] == 2 ? CM_BIG_ENDIAN : CM_LITTLE_ENDIAN;
  if (order != c.order)
    return false;
  uint32_t shoff = cm_get4(image + 32, order);
  uint32_t shentsize = cm_get2(image + 46, order), shnum = cm_get2(image + 48, order);
  if (shentsize != 40 || shnum == 0 || shnum > 65533 || uint64_t(shoff) + 40ull * shnum > m.size)
    return false;
  out.assign(image, image + shoff);
  auto align4 = [&] { out.resize((out.size() + 3) / 4 * 4, 0); };
  uint32_t strtabAt = static_cast<uint32_t>(out.size());
  out.insert(out.end(), c.strtab.begin(), c.strtab.end());
  uint32_t shstrtabAt = static_cast<uint32_t>(out.size());
  // Names ".strtab" and ".shstrtab" join the section names.
  std::vector<uint8_t> names = c.shstrtab;
  uint32_t strtabName = static_cast<uint32_t>(names.size());
  const char extra[] = ".strtab\0.shstrtab";
  names.insert(names.end(), extra, extra + sizeof extra);
  uint32_t shstrtabName = strtabName + 8;
  out.insert(out.end(), names.begin(), names.end());
  align4();
  uint32_t newShoff = static_cast<uint32_t>(out.size());
  out.insert(out.end(), image + shoff, image + shoff + 40ull * shnum);
  for (uint32_t i = 0; i < shnum; ++i) {
    uint8_t *h = out.data() + newShoff + 40 * i;
    if (cm_get4(h + 4, order) == SHT_SYMTAB)
      cm_set4(h + 24, shnum, order); // sh_link: the new ".strtab"
  }
  auto record = [&](uint32_t name, uint32_t offset, uint32_t size) {
    uint8_t h[40] = {};
    cm_set4(h, name, order);
    cm_set4(h + 4, SHT_STRTAB, order);
    cm_set4(h + 16, offset, order);
    cm_set4(h + 20, size, order);
    cm_set4(h + 32, 1, order);
    out.insert(out.end(), h, h + 40);
  };
  record(strtabName, strtabAt, static_cast<uint32_t>(c.strtab.size()));
  record(shstrtabName, shstrtabAt, static_cast<uint32_t>(names.size()));
  cm_set4(out.data() + 32, newShoff, order);
  cm_set2(out.data() + 48, shnum + 2, order);
  cm_set2(out.data() + 50, shnum + 1, order);
  return true;
}

namespace {

// The pieces of an absolute section that came from one container, in the order the
// partial link had them.
struct ContainerPieceOrder {
  OBSection *section = nullptr;
  std::vector<OBSectionSub *> pieces;
  size_t first = 0; // the piece of the lowest module number
};

// Block 4 against the loaded modules: every piece it names must be there.
bool containerPieceOrders(const IOContainer &container, const std::vector<CMPosition> &loaded,
                          std::vector<ContainerPieceOrder> &orders) {
  OBSectionList &sections = obModel().sections;
  for (const IOContainerSection &record : container.sections) {
    checkInterrupt();
    if (record.pieceModules.size() < 2)
      continue;
    OBSection *section = OBSectionList::at(sections.findListNoAster(record.name.c_str()));
    if (!section)
      return false;
    // Each module's pieces of the section, in list order.
    std::vector<std::vector<OBSectionSub *>> byModule(loaded.size());
    for (CMPosition p = section->getHeadPosition(); p; p = p->next) {
      auto *piece = static_cast<OBSectionSub *>(p->data);
      for (size_t i = 0; i < loaded.size(); ++i)
        if (piece->ss_module == loaded[i])
          byModule[i].push_back(piece);
    }
    std::vector<size_t> used(loaded.size(), 0);
    ContainerPieceOrder order;
    order.section = section;
    for (uint32_t module : record.pieceModules) {
      if (used[module] >= byModule[module].size())
        return false;
      order.pieces.push_back(byModule[module][used[module]++]);
    }
    order.first = static_cast<size_t>(
        std::min_element(record.pieceModules.begin(), record.pieceModules.end()) -
        record.pieceModules.begin());
    orders.push_back(std::move(order));
  }
  return true;
}

// The pieces go back as one run in their old order, where the lowest module's piece was.
void sortContainerPieces(const std::vector<ContainerPieceOrder> &orders, bool trace) {
  for (const ContainerPieceOrder &order : orders) {
    OBSection &section = *order.section;
    auto ours = [&](const void *piece) {
      return std::find(order.pieces.begin(), order.pieces.end(), piece) != order.pieces.end();
    };
    CMPosition before = section.CMPtrList::find(order.pieces[order.first]);
    do
      before = before->prev;
    while (before && ours(before->data));
    const void *anchor = before ? before->data : nullptr;
    for (OBSectionSub *piece : order.pieces) {
      checkInterrupt();
      section.removeAt(section.CMPtrList::find(piece));
    }
    CMPosition at = anchor ? section.CMPtrList::find(anchor) : nullptr;
    for (OBSectionSub *piece : order.pieces)
      at = at ? section.insertAfter(at, piece) : section.addHead(piece);
    if (trace) {
      std::printf("VOD_DEBUG : pieces of \"%s\"\n", section.getName() ? section.getName() : "");
      for (CMPosition p = section.getHeadPosition(); p; p = p->next) {
        const auto *piece = static_cast<const OBSectionSub *>(p->data);
        const OBModule *m = OBModuleList::at(piece->ss_module);
        std::printf("  %s address=%#llx size=%#x\n", m && m->getName() ? m->getName() : "",
                    static_cast<unsigned long long>(piece->sb_address), piece->sb_size);
      }
    }
  }
}

} // namespace

int IOLoadObject::loadContainer(const char *fileName) {
  std::vector<uint8_t> file(m_buffer.begin(), m_buffer.end());
  IOContainer container;
  if (!ioParseContainer(file.data(), file.size(), container)) {
    CMMessage::putMessage(2200, fileName);
    return 0;
  }
  CMString path = io_full_path.length() ? io_full_path : CMString(fileName);
  OBModel &m = model();
  saveObjects();
  std::vector<CMPosition> loaded;
  for (const IOContainerModule &module : container.modules) {
    checkInterrupt();
    std::vector<uint8_t> image;
    if (!ioRebuildModuleImage(container, module, file.data(), image)) {
      restoreObjects();
      CMMessage::putMessage(2200, fileName);
      return 0;
    }
    setImage(image.data(), image.size(), module.name.c_str());
    io_full_path = path;
    io_file_type = 0;
    m_bInputLibraryForLib = 0;
    if (checkFileType(module.name.c_str()) != IO_KIND_RELOCATABLE) {
      restoreObjects();
      m_bReadStatus = 0;
      CMMessage::putMessage(2200, fileName);
      return 0;
    }
    if (!loadModule()) {
      restoreObjects();
      m_bReadStatus = 0;
      return 0;
    }
    loaded.push_back(m_posCurrentModule);
  }
  m_bReadStatus = 0;
  auto refuse = [&] {
    restoreObjects();
    CMMessage::putMessage(2200, fileName);
    return 0;
  };
  // Everything the link information names is checked before the model changes.
  for (size_t i = 0; i < loaded.size(); ++i) {
    OBModule *mod = OBModuleList::at(loaded[i]);
    for (const IOContainerEdit &e : container.modules[i].edits) {
      checkInterrupt();
      if (!mod->getSymbolAt(e.symbolIndex) || e.kind > 1)
        return refuse();
    }
    for (const IOContainerChain &c : container.modules[i].chains) {
      checkInterrupt();
      const OBSymbol *from = OBSymbolList::at(mod->getSymbolAt(c.symbolIndex));
      const OBSymbol *to =
          OBSymbolList::at(OBModuleList::at(loaded[c.targetModule])->getSymbolAt(c.targetIndex));
      if (!from || !to || from->sy_shndx != SHN_UNDEF || to->sy_shndx == SHN_UNDEF)
        return refuse();
    }
  }
  std::vector<ContainerPieceOrder> orders;
  if (!containerPieceOrders(container, loaded, orders))
    return refuse();

  // The marks the images cannot carry: renamed symbols and those the delete option hid,
  // references bound to another module's definition, and which modules came from one file.
  const void *identity = OBModuleList::at(loaded.front());
  for (size_t i = 0; i < loaded.size(); ++i) {
    OBModule *mod = OBModuleList::at(loaded[i]);
    const IOContainerModule &info = container.modules[i];
    mod->md_container = identity;
    mod->md_containerIndex = static_cast<uint32_t>(i);
    mod->setContainerName(fileName);
    mod->md_linkInfo = info.attribute;
    if (info.binary == 1)
      mod->md_moduleType = MOD_BIN;
    for (const IOContainerEdit &e : info.edits) {
      OBSymbol *s = OBSymbolList::at(mod->getSymbolAt(e.symbolIndex));
      s->sy_status |= e.kind == 1 ? OB_SYM_RENAME : OB_SYM_LOCALIZED;
    }
    for (const IOContainerChain &c : info.chains) {
      OBSymbol *s = OBSymbolList::at(mod->getSymbolAt(c.symbolIndex));
      s->sy_chain = OBModuleList::at(loaded[c.targetModule])->getSymbolAt(c.targetIndex);
      s->sy_linkStatus = 1;
    }
  }
  CMMainFrame *frame = CMMainFrame::current();
  sortContainerPieces(orders, frame && frame->commands().investigate().checkRegistrationLevel(
                                           "VOD_DEBUG", 4));
  (void)m;
  return 1;
}
