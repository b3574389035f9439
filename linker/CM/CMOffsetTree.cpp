#include "CM/CMOffsetTree.h"

#include <algorithm>
#include <climits>
#include <cstring>

struct CMOffsetTree::Node {
  Node *parent = nullptr;
  bool leafLevel = false; // the children are entries
  int32_t minKey = 0;
  std::vector<void *> children;
};

CMOffsetTree::CMOffsetTree(uint32_t nodesPerBlock, uint32_t maxChildren, uint32_t minChildren,
                           uint32_t payloadSize)
    : ot_nodesPerBlock(nodesPerBlock ? nodesPerBlock : 1),
      ot_max(maxChildren < 3 ? 3 : maxChildren), ot_min(minChildren), ot_payloadSize(payloadSize) {}

CMOffsetTree::~CMOffsetTree() {
  for (Node *n : ot_allNodes)
    delete n;
  for (Entry *e : ot_allEntries)
    delete e;
}

CMOffsetTree::Node *CMOffsetTree::newNode(bool leafLevel) {
  if (ot_freeNodes.empty()) {
    for (uint32_t i = 0; i < ot_nodesPerBlock; ++i) {
      ot_allNodes.push_back(new Node);
      ot_freeNodes.push_back(ot_allNodes.back());
    }
  }
  Node *n = ot_freeNodes.back();
  ot_freeNodes.pop_back();
  n->parent = nullptr;
  n->leafLevel = leafLevel;
  n->minKey = 0;
  n->children.clear();
  n->children.reserve(ot_max + 1);
  return n;
}

CMOffsetTree::Entry *CMOffsetTree::newLeaf(int32_t key, const void *payload) {
  if (ot_freeEntries.empty()) {
    for (uint32_t i = 0; i < ot_nodesPerBlock; ++i) {
      ot_allEntries.push_back(new Entry{0, nullptr, std::vector<uint8_t>(ot_payloadSize)});
      ot_freeEntries.push_back(ot_allEntries.back());
    }
  }
  Entry *e = ot_freeEntries.back();
  ot_freeEntries.pop_back();
  e->key = key;
  e->parent = nullptr;
  if (payload && ot_payloadSize)
    std::memcpy(e->payload.data(), payload, ot_payloadSize);
  else
    std::fill(e->payload.begin(), e->payload.end(), 0);
  ++ot_count;
  return e;
}

void CMOffsetTree::clear() {
  ot_freeNodes = ot_allNodes;
  ot_freeEntries = ot_allEntries;
  ot_root = nullptr;
  ot_count = 0;
}


size_t CMOffsetTree::indexIn(const Node *parent, const void *child) {
  for (size_t i = 0; i < parent->children.size(); ++i)
    if (parent->children[i] == child)
      return i;
  return parent->children.size();
}

CMOffsetTree::Entry *CMOffsetTree::firstLeaf(const Node *node) {
  while (node && !node->leafLevel)
    node = static_cast<const Node *>(node->children.front());
  return node && !node->children.empty() ? static_cast<Entry *>(node->children.front()) : nullptr;
}

CMOffsetTree::Entry *CMOffsetTree::lastLeaf(const Node *node) {
  while (node && !node->leafLevel)
    node = static_cast<const Node *>(node->children.back());
  return node && !node->children.empty() ? static_cast<Entry *>(node->children.back()) : nullptr;
}

CMOffsetTree::Position CMOffsetTree::begin() const { return firstLeaf(ot_root); }
CMOffsetTree::Position CMOffsetTree::last() const { return lastLeaf(ot_root); }

CMOffsetTree::Position CMOffsetTree::next(Position p) const {
  if (!p)
    return nullptr;
  const void *child = p;
  for (Node *n = p->parent; n; child = n, n = n->parent) {
    size_t i = indexIn(n, child);
    if (i + 1 < n->children.size()) {
      void *sibling = n->children[i + 1];
      return n->leafLevel ? static_cast<Entry *>(sibling) : firstLeaf(static_cast<Node *>(sibling));
    }
  }
  return nullptr;
}

CMOffsetTree::Position CMOffsetTree::prev(Position p) const {
  if (!p)
    return nullptr;
  const void *child = p;
  for (Node *n = p->parent; n; child = n, n = n->parent) {
    size_t i = indexIn(n, child);
    if (i > 0) {
      void *sibling = n->children[i - 1];
      return n->leafLevel ? static_cast<Entry *>(sibling) : lastLeaf(static_cast<Node *>(sibling));
    }
  }
  return nullptr;
}


// The last entry whose key is not above the key: at each level the last child whose
// smallest key is not above it.
CMOffsetTree::Position CMOffsetTree::descend(int32_t key) const {
  const Node *n = ot_root;
  if (!n || n->minKey > key)
    return nullptr;
  while (true) {
    size_t pick = 0;
    for (size_t i = 0; i < n->children.size(); ++i) {
      int32_t k = n->leafLevel ? static_cast<Entry *>(n->children[i])->key
                               : static_cast<Node *>(n->children[i])->minKey;
      if (k <= key)
        pick = i;
      else
        break;
    }
    if (n->leafLevel)
      return static_cast<Entry *>(n->children[pick]);
    n = static_cast<const Node *>(n->children[pick]);
  }
}

CMOffsetTree::Position CMOffsetTree::find(int32_t key) const {
  Position p = descend(key);
  return p && p->key == key ? p : nullptr;
}

CMOffsetTree::Position CMOffsetTree::findFloor(int32_t key) const { return descend(key); }

void CMOffsetTree::updateMinKeys(Node *node) {
  for (; node; node = node->parent) {
    int32_t m = node->leafLevel ? static_cast<Entry *>(node->children.front())->key
                                : static_cast<Node *>(node->children.front())->minKey;
    if (node->minKey == m && node != ot_root)
      break;
    node->minKey = m;
  }
}

void CMOffsetTree::insertChild(Node *parent, size_t index, void *child) {
  parent->children.insert(parent->children.begin() + index, child);
  if (parent->leafLevel)
    static_cast<Entry *>(child)->parent = parent;
  else
    static_cast<Node *>(child)->parent = parent;
  if (index == 0)
    updateMinKeys(parent);
  if (parent->children.size() > ot_max)
    mergeNode(parent);
}

CMOffsetTree::Position CMOffsetTree::insertFirst(int32_t key, const void *payload) {
  Entry *e = newLeaf(key, payload);
  if (!ot_root) {
    ot_root = newNode(true);
    ot_root->children.push_back(e);
    e->parent = ot_root;
    ot_root->minKey = key;
    return e;
  }
  Node *n = ot_root;
  while (!n->leafLevel)
    n = static_cast<Node *>(n->children.front());
  insertChild(n, 0, e);
  return e;
}

CMOffsetTree::Position CMOffsetTree::insertAfter(Position after, int32_t key, const void *payload) {
  if (!after)
    return insertFirst(key, payload);
  Entry *e = newLeaf(key, payload);
  Node *parent = after->parent;
  insertChild(parent, indexIn(parent, after) + 1, e);
  return e;
}

CMOffsetTree::Position CMOffsetTree::insertBefore(Position before, int32_t key,
                                                  const void *payload) {
  Position p = prev(before);
  if (!p)
    return insertFirst(key, payload);
  return insertAfter(p, key, payload);
}

CMOffsetTree::Position CMOffsetTree::insert(int32_t key, const void *payload) {
  return insertAfter(findFloor(key), key, payload);
}

CMOffsetTree::Position CMOffsetTree::insertBeforeEqual(int32_t key, const void *payload) {
  Position floor = findFloor(key);
  if (floor && floor->key == key)
    return insertBefore(floor, key, payload);
  return insertAfter(floor, key, payload);
}

int32_t CMOffsetTree::rebalance(Node *left, Node *right) {
  std::vector<void *> all(left->children);
  all.insert(all.end(), right->children.begin(), right->children.end());
  size_t keep = (all.size() + 1) / 2;
  left->children.assign(all.begin(), all.begin() + keep);
  right->children.assign(all.begin() + keep, all.end());
  for (Node *n : {left, right})
    for (void *c : n->children) {
      if (n->leafLevel)
        static_cast<Entry *>(c)->parent = n;
      else
        static_cast<Node *>(c)->parent = n;
    }
  left->minKey = left->leafLevel ? static_cast<Entry *>(left->children.front())->key
                                 : static_cast<Node *>(left->children.front())->minKey;
  right->minKey = right->leafLevel ? static_cast<Entry *>(right->children.front())->key
                                   : static_cast<Node *>(right->children.front())->minKey;
  return right->minKey;
}

void CMOffsetTree::mergeNode(Node *node) {
  Node *parent = node->parent;
  if (parent) {
    size_t i = indexIn(parent, node);
    if (i > 0) {
      auto *left = static_cast<Node *>(parent->children[i - 1]);
      if (left->children.size() + node->children.size() <= 2 * ot_max) {
        rebalance(left, node);
        return;
      }
    }
    if (i + 1 < parent->children.size()) {
      auto *right = static_cast<Node *>(parent->children[i + 1]);
      if (right->children.size() + node->children.size() <= 2 * ot_max) {
        rebalance(node, right);
        return;
      }
    }
  }
  // Split: the upper half moves to a new sibling behind the node.
  Node *sibling = newNode(node->leafLevel);
  if (!parent) {
    parent = newNode(false);
    parent->children.push_back(node);
    parent->minKey = node->minKey;
    node->parent = parent;
    ot_root = parent;
  }
  sibling->parent = parent;
  rebalance(node, sibling);
  insertChild(parent, indexIn(parent, node) + 1, sibling);
}

void CMOffsetTree::erase(Position p) {
  if (!p || !p->parent)
    return;
  Node *parent = p->parent;
  p->parent = nullptr;
  ot_freeEntries.push_back(p);
  --ot_count;
  removeChild(parent, indexIn(parent, p));
}

void CMOffsetTree::removeChild(Node *parent, size_t index) {
  parent->children.erase(parent->children.begin() + index);
  if (parent->children.empty()) {
    Node *up = parent->parent;
    ot_freeNodes.push_back(parent);
    if (!up) {
      ot_root = nullptr;
      return;
    }
    removeChild(up, indexIn(up, parent));
    return;
  }
  if (index == 0)
    updateMinKeys(parent);
  rebalanceAfterErase(parent);
}

void CMOffsetTree::rebalanceAfterErase(Node *node) {
  Node *parent = node->parent;
  if (!parent) {
    // A root with a single inner child gives way to it.
    while (ot_root && !ot_root->leafLevel && ot_root->children.size() == 1) {
      Node *child = static_cast<Node *>(ot_root->children.front());
      ot_freeNodes.push_back(ot_root);
      child->parent = nullptr;
      ot_root = child;
    }
    return;
  }
  if (node->children.size() >= ot_min)
    return;
  size_t i = indexIn(parent, node);
  Node *left = i > 0 ? static_cast<Node *>(parent->children[i - 1]) : nullptr;
  Node *right = i + 1 < parent->children.size() ? static_cast<Node *>(parent->children[i + 1])
                                                 : nullptr;
  // Join with a neighbour when the two fit in one node, else even their children out.
  Node *first = left ? left : node;
  Node *second = left ? node : right;
  if (!second)
    return;
  if (first->children.size() + second->children.size() <= ot_max) {
    for (void *c : second->children) {
      first->children.push_back(c);
      if (first->leafLevel)
        static_cast<Entry *>(c)->parent = first;
      else
        static_cast<Node *>(c)->parent = first;
    }
    second->children.clear();
    ot_freeNodes.push_back(second);
    removeChild(parent, indexIn(parent, second));
    return;
  }
  rebalance(first, second);
  updateMinKeys(first);
}

bool CMOffsetTree::checkInvariants() const {
  uint32_t seen = 0;
  int32_t previous = INT32_MIN;
  for (Position p = begin(); p; p = next(p)) {
    if (p->key < previous || !p->parent || p->parent->children.size() > ot_max)
      return false;
    previous = p->key;
    ++seen;
  }
  return seen == ot_count;
}
