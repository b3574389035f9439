/*
 * Walks and edits the nodes inherited from the base list, handling element pointers without ever
 * dereferencing or deleting them. Lookups compare addresses, and the stepping methods go through
 * getAt, so a null position yields the dummy slot.
 */
#include "CM/CMPtrList.h"

#include "CM/CMInterrupt.h"

#include <algorithm>
#include <vector>

void CMPtrList::addHeadList(const CMPtrList &other) {
  // The old head stays the fixed insertion point, which keeps the other list's order: A B before C
  // gives A B C.
  CMPosition before = getHeadPosition();
  for (CMPosition p = other.getHeadPosition(); p; p = p->next) {
    if (before)
      insertBefore(before, p->data);
    else
      addTail(p->data);
  }
}

CMPosition CMPtrList::find(const void *data, CMPosition start) const {
  for (CMPosition p = start ? start : getHeadPosition(); p; p = p->next)
    if (p->data == data)
      return p;
  return nullptr;
}

int CMPtrList::findIndex(const void *data) const {
  int i = 0;
  for (CMPosition p = getHeadPosition(); p; p = p->next, ++i)
    if (p->data == data)
      return i;
  return -1;
}

void *&CMPtrList::getAt(CMPosition pos) {
  if (!pos) {
    // Cleared on each use, so a value written through an earlier null position cannot reappear.
    ptr_dummy = nullptr;
    return ptr_dummy;
  }
  return pos->data;
}

void *&CMPtrList::getNext(CMPosition &pos) {
  void *&d = getAt(pos);
  pos = next(pos);
  return d;
}

void *&CMPtrList::getPrev(CMPosition &pos) {
  void *&d = getAt(pos);
  pos = prev(pos);
  return d;
}

void CMPtrList::sort(int (*compare)(const void *, const void *)) {
  if (getCount() < 2)
    return;
  std::vector<void *> items;
  items.reserve(getCount());
  for (CMPosition p = getHeadPosition(); p; p = p->next) {
    checkInterrupt();
    items.push_back(p->data);
  }
  std::stable_sort(items.begin(), items.end(),
                   [compare](const void *a, const void *b) { return compare(a, b) < 0; });
  // Only the data pointers move: a position held across the sort may now designate another
  // element.
  size_t i = 0;
  for (CMPosition p = getHeadPosition(); p; p = p->next)
    p->data = items[i++];
  noteReshaped();
}
