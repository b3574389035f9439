#include "CM/CMList.h"

#include "CM/CMMessage.h"

#include <cstddef>
#include <new>

struct CMListBase::NodeBlock {
  NodeBlock *next;
  CMListNode nodes[1];
};

CMListBase::~CMListBase() {
  removeAll();
}

CMPosition CMListBase::endPosition() {
  static CMListNode end = {nullptr, nullptr, nullptr};
  return &end;
}

CMListNode *CMListBase::newNode(void *data) {
  if (!lst_free) {
    std::size_t bytes = sizeof(NodeBlock) + (lst_blockSize - 1) * sizeof(CMListNode);
    auto *block = static_cast<NodeBlock *>(::operator new(bytes));
    block->next = lst_blocks;
    lst_blocks = block;
    for (uint32_t i = 0; i < lst_blockSize; ++i) {
      block->nodes[i].next = lst_free;
      lst_free = &block->nodes[i];
    }
  }
  CMListNode *n = lst_free;
  lst_free = n->next;
  n->next = n->prev = nullptr;
  n->data = data;
  return n;
}

CMPosition CMListBase::addTail(void *data) {
  return insertAfter(nullptr, data);
}

CMPosition CMListBase::addHead(void *data) {
  return insertBefore(nullptr, data);
}

CMPosition CMListBase::insertBefore(CMPosition pos, void *data) {
  return linkNodeBefore(pos, newNode(data));
}

CMPosition CMListBase::insertAfter(CMPosition pos, void *data) {
  return linkNodeAfter(pos, newNode(data));
}

CMPosition CMListBase::linkNodeBefore(CMPosition pos, CMListNode *n) {
  if (!pos)
    pos = lst_head;
  if (pos)
    ++lst_reshapes;
  if (!pos) {
    lst_head = lst_tail = n;
  } else {
    n->next = pos;
    n->prev = pos->prev;
    if (pos->prev)
      pos->prev->next = n;
    else
      lst_head = n;
    pos->prev = n;
  }
  ++lst_count;
  return n;
}

CMPosition CMListBase::linkNodeAfter(CMPosition pos, CMListNode *n) {
  if (!pos)
    pos = lst_tail;
  if (pos && pos->next)
    ++lst_reshapes;
  if (!pos) {
    lst_head = lst_tail = n;
  } else {
    n->prev = pos;
    n->next = pos->next;
    if (pos->next)
      pos->next->prev = n;
    else
      lst_tail = n;
    pos->next = n;
  }
  ++lst_count;
  return n;
}

void CMListBase::removeAt(CMPosition pos) {
  if (!pos)
    return;
  ++lst_reshapes;
  if (pos->prev)
    pos->prev->next = pos->next;
  else
    lst_head = pos->next;
  if (pos->next)
    pos->next->prev = pos->prev;
  else
    lst_tail = pos->prev;
  pos->prev = nullptr;
  pos->data = nullptr;
  pos->next = lst_free;
  lst_free = pos;
  --lst_count;
}

void *CMListBase::removeHead() {
  if (!lst_head)
    return nullptr;
  void *d = lst_head->data;
  removeAt(lst_head);
  return d;
}

void *CMListBase::removeTail() {
  if (!lst_tail)
    return nullptr;
  void *d = lst_tail->data;
  removeAt(lst_tail);
  return d;
}

CMPosition CMListBase::findData(const void *data, CMPosition startAfter) const {
  for (CMPosition p = startAfter ? startAfter->next : lst_head; p; p = p->next)
    if (p->data == data)
      return p;
  return nullptr;
}

CMPosition CMListBase::findIndex(uint32_t index) const {
  CMPosition p = lst_head;
  while (p && index--)
    p = p->next;
  return p;
}

void CMListBase::removeAll() {
  while (lst_blocks) {
    NodeBlock *b = lst_blocks;
    lst_blocks = b->next;
    ::operator delete(b);
  }
  lst_head = lst_tail = lst_free = nullptr;
  lst_count = 0;
  ++lst_reshapes;
}
