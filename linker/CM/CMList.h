// Block-allocated doubly linked lists. A node pointer is the element's position and
// stays valid until that node is removed.
#pragma once

#include <cstdint>

struct CMListNode {
  CMListNode *next;
  CMListNode *prev;
  void *data;
};

using CMPosition = CMListNode *;

class CMListBase {
public:
  explicit CMListBase(uint32_t blockSize = 50) : lst_blockSize(blockSize ? blockSize : 1) {}
  CMListBase(const CMListBase &) = delete;
  CMListBase &operator=(const CMListBase &) = delete;
  virtual ~CMListBase();

  CMPosition getHeadPosition() const { return lst_head; }
  CMPosition getTailPosition() const { return lst_tail; }
  uint32_t getCount() const { return lst_count; }
  bool isEmpty() const { return lst_count == 0; }
  static CMPosition next(CMPosition pos) { return pos ? pos->next : nullptr; }
  // A position past the tail, for walks where a null position means "from the head".
  static CMPosition endPosition();
  static CMPosition prev(CMPosition pos) { return pos ? pos->prev : nullptr; }

  CMPosition addTail(void *data);
  CMPosition addHead(void *data);
  // At the head for a null position.
  CMPosition insertBefore(CMPosition pos, void *data);
  // At the tail for a null position.
  CMPosition insertAfter(CMPosition pos, void *data);
  // Unlinks the node; the data is not freed.
  void removeAt(CMPosition pos);
  void *removeHead();
  void *removeTail();
  // Position holding the data pointer, searched from the head or after a position.
  CMPosition findData(const void *data, CMPosition startAfter = nullptr) const;
  CMPosition findIndex(uint32_t index) const;
  // Frees every node block; the data stays with the caller.
  void removeAll();
  // Counts the changes other than adding at the tail (insertions before the tail, removals,
  // data rewritten in place), so that an index over the list knows when it must start anew.
  uint64_t getReshapeCount() const { return lst_reshapes; }
  void noteReshaped() { ++lst_reshapes; }

protected:
  CMListNode *newNode(void *data);
  CMPosition linkNodeAfter(CMPosition pos, CMListNode *n);
  CMPosition linkNodeBefore(CMPosition pos, CMListNode *n);

  CMListNode *lst_head = nullptr;
  CMListNode *lst_tail = nullptr;
  uint32_t lst_count = 0;
  CMListNode *lst_free = nullptr;
  struct NodeBlock;
  NodeBlock *lst_blocks = nullptr;
  uint32_t lst_blockSize;
  uint64_t lst_reshapes = 0;
};

// Typed view over CMListBase.
template <class T> class CMList : public CMListBase {
public:
  explicit CMList(uint32_t blockSize = 50) : CMListBase(blockSize) {}
  static T *getAt(CMPosition pos) { return pos ? static_cast<T *>(pos->data) : nullptr; }
  static T *getNext(CMPosition &pos) {
    T *d = getAt(pos);
    pos = next(pos);
    return d;
  }
  static T *getPrev(CMPosition &pos) {
    T *d = getAt(pos);
    pos = prev(pos);
    return d;
  }
  T *getHead() const { return getAt(lst_head); }
  T *getTail() const { return getAt(lst_tail); }
  T *removeTail() { return static_cast<T *>(CMListBase::removeTail()); }
  T *removeHead() { return static_cast<T *>(CMListBase::removeHead()); }
  // Deletes every element and empties the list.
  void deleteAll() {
    for (CMPosition p = lst_head; p;) {
      CMPosition next = p->next; // the node may go with its element
      delete static_cast<T *>(p->data);
      p = next;
    }
    removeAll();
  }
};
