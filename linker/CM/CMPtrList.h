// Untyped pointer list with positions, over the block-allocated node list.
#pragma once

#include "CM/CMList.h"

class CMPtrList : public CMListBase {
public:
  explicit CMPtrList(uint32_t blockSize = 50) : CMListBase(blockSize) {}

  // Puts every element of another list, in order, before the head.
  void addHeadList(const CMPtrList &other);
  // First node at or after the start node (the head when null) whose data equals the pointer.
  CMPosition find(const void *data, CMPosition start = nullptr) const;
  int findIndex(const void *data) const;
  // Reference to the data of a node; a cleared dummy slot for a null position.
  void *&getAt(CMPosition pos);
  // Data of the node; the position moves to the next node (null at the end).
  void *&getNext(CMPosition &pos);
  void *&getPrev(CMPosition &pos);
  // Sorts in place by the comparison (negative, 0, positive); tests the interrupt flag.
  void sort(int (*compare)(const void *, const void *));

private:
  void *ptr_dummy = nullptr;
};

// A pointer list that deletes its elements when it is emptied or destroyed.
template <class T> class CMPtrListWithRelease : public CMPtrList {
public:
  using CMPtrList::CMPtrList;
  ~CMPtrListWithRelease() override { releaseAll(); }
  void releaseAll() {
    for (CMPosition p = getHeadPosition(); p; p = p->next)
      delete static_cast<T *>(p->data);
    removeAll();
  }
};
