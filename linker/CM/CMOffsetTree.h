// B+ tree of fixed-size entries keyed by a signed 32-bit offset. The entries are the leaves;
// inner nodes hold up to a given number of children and the smallest key below them.
// A position designates one entry; the end position is null. Entries with equal keys stay
// in the order in which they were placed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CMOffsetTree {
public:
  struct Node;
  struct Entry {
    int32_t key;
    Node *parent;
    std::vector<uint8_t> payload;
  };
  using Position = Entry *;

  // nodesPerBlock: allocation granule; maxChildren and minChildren: the fan-out of a node.
  CMOffsetTree(uint32_t nodesPerBlock, uint32_t maxChildren, uint32_t minChildren,
               uint32_t payloadSize);
  ~CMOffsetTree();
  CMOffsetTree(const CMOffsetTree &) = delete;
  CMOffsetTree &operator=(const CMOffsetTree &) = delete;

  Position begin() const;
  Position last() const;
  Position end() const { return nullptr; }
  Position next(Position p) const;
  Position prev(Position p) const;
  Position advance(Position &p) const {
    Position old = p;
    p = next(p);
    return old;
  }
  Position retreat(Position &p) const {
    Position old = p;
    p = prev(p);
    return old;
  }

  // An entry whose key equals the key, searching down through the smallest keys.
  Position find(int32_t key) const;
  // The last entry whose key is not greater than the key (the last of equal keys).
  Position findFloor(int32_t key) const;
  // After the entry findFloor returns, or first in the tree.
  Position insert(int32_t key, const void *payload);
  // As insert, but directly before the entry of the same key when there is one.
  Position insertBeforeEqual(int32_t key, const void *payload);
  // Makes the entry the first one.
  Position insertFirst(int32_t key, const void *payload);
  // Takes the entry out and returns it to the free chain; underfull nodes are joined with
  // or evened out against a neighbour.
  void erase(Position p);
  // Returns every node and entry to the free chains.
  void clear();

  uint32_t size() const { return ot_count; }
  uint8_t *payload(Position p) { return p ? p->payload.data() : nullptr; }
  // Whether every node holds at most maxChildren, keys are ordered and links agree (tests).
  bool checkInvariants() const;

private:
  Node *newNode(bool leafLevel);
  Entry *newLeaf(int32_t key, const void *payload);
  void insertChild(Node *parent, size_t index, void *child);
  void mergeNode(Node *node);
  void removeChild(Node *parent, size_t index);
  void rebalanceAfterErase(Node *node);
  int32_t rebalance(Node *left, Node *right);
  void updateMinKeys(Node *node);
  static size_t indexIn(const Node *parent, const void *child);
  Position insertAfter(Position after, int32_t key, const void *payload);
  Position insertBefore(Position before, int32_t key, const void *payload);
  Position descend(int32_t key) const;
  static Entry *firstLeaf(const Node *node);
  static Entry *lastLeaf(const Node *node);

  uint32_t ot_nodesPerBlock, ot_max, ot_min, ot_payloadSize;
  Node *ot_root = nullptr;
  uint32_t ot_count = 0;
  std::vector<Node *> ot_freeNodes, ot_allNodes;
  std::vector<Entry *> ot_freeEntries, ot_allEntries;
};
