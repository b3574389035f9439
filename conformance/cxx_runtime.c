/* The C++ runtime that lowered C++ code calls, for programs built by
   compile_and_run.sh --cplusplus on i386: global allocation, the array construction and
   destruction routines, destructions registered for static objects, the exception
   runtime behind try blocks (setjmp), throw and cleanup regions, and the storage of the
   standard streams of the test <iostream>.

   Exceptions. Every try block pushes a stack entry (kind 0) on __curr_eh_stack_entry and
   calls setjmp on its buffer; a routine with cleanups pushes an entry of kind 1 with its
   region table, object table and array table, and keeps __eh_curr_region equal to its
   innermost live region; a routine with a throw() list pushes kind 2. __throw walks the
   stack from the top: a routine entry runs the cleanups of every live region of that
   routine and restores the caller's region number; a throw-list entry that does not
   allow the exception calls the unexpected handler; a try entry whose catch table matches runs the
   cleanups of its routine down to the region the try started in, pops itself, sets
   __catch_clause_number and __caught_object_address and jumps back to its setjmp.
   Nothing matching calls the terminate handler, which by default ends the program (abort),
   and so does an exception that leaves a destructor that the unwinding runs. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cxx_runtime.h"

/* Allocation: operator new, operator delete and their array forms. A program may
   replace each of them: the run scripts then compile this file with QK_USER_<name>
   defined for every one the program defines, and the array forms here go through
   whichever operator new and delete the program has. */
static void throw_bad_alloc(void);
/* std::set_new_handler's handler: operator new calls it while the memory is short, and
   throws std::bad_alloc when there is none. The nothrow forms return null then. */
static void (*new_handler)(void);
void (*__qk_set_new_handler(void (*handler)(void)))(void) {
  void (*old)(void) = new_handler;
  new_handler = handler;
  return old;
}
static void *allocate(qk_size_t size, int nothrow) {
  for (;;) {
    void *p = malloc(size != 0 ? size : 1);
    if (p != 0)
      return p;
    if (new_handler != 0)
      new_handler();
    else if (nothrow)
      return 0;
    else
      throw_bad_alloc();
  }
}
/* The QK500's size_t is unsigned long: these are the usual allocation functions. A program
   written for gcc's size_t declares them with unsigned int: the forms of the other size type
   go through whichever the program defines. */
#if defined(QK_USER___nw__FUi) && !defined(QK_USER___nw__FUl)
void *__nw__FUl(unsigned long size) { return __nw__FUi((qk_size_t)size); }
#elif !defined(QK_USER___nw__FUl)
void *__nw__FUl(unsigned long size) { return allocate((qk_size_t)size, 0); }
#endif
#ifndef QK_USER___nw__FUi
void *__nw__FUi(qk_size_t size) { return __nw__FUl(size); }
#endif
#ifndef QK_USER___dl__FPv
void __dl__FPv(void *p) { free(p); }
#endif
#if defined(QK_USER___nwa__FUi) && !defined(QK_USER___nwa__FUl)
void *__nwa__FUl(unsigned long size) { return __nwa__FUi((qk_size_t)size); }
#elif !defined(QK_USER___nwa__FUl)
void *__nwa__FUl(unsigned long size) { return __nw__FUl(size); }
#endif
#ifndef QK_USER___nwa__FUi
void *__nwa__FUi(qk_size_t size) { return __nwa__FUl(size); }
#endif
#ifndef QK_USER___dla__FPv
void __dla__FPv(void *p) { __dl__FPv(p); }
#endif
/* The nothrow forms and std::nothrow. */
const struct { char unused; } nothrow__3std = {0};
#ifndef QK_USER___nw__FUlRCQ2_3std9nothrow_t
void *__nw__FUlRCQ2_3std9nothrow_t(unsigned long size, const void *nothrow) {
  (void)nothrow;
  return allocate((qk_size_t)size, 1);
}
#endif
#ifndef QK_USER___nwa__FUlRCQ2_3std9nothrow_t
void *__nwa__FUlRCQ2_3std9nothrow_t(unsigned long size, const void *nothrow) {
  (void)nothrow;
  return allocate((qk_size_t)size, 1);
}
#endif
#ifndef QK_USER___dl__FPvRCQ2_3std9nothrow_t
void __dl__FPvRCQ2_3std9nothrow_t(void *p, const void *nothrow) {
  (void)nothrow;
  __dl__FPv(p);
}
#endif
#ifndef QK_USER___dla__FPvRCQ2_3std9nothrow_t
void __dla__FPvRCQ2_3std9nothrow_t(void *p, const void *nothrow) {
  (void)nothrow;
  __dla__FPv(p);
}
#endif

/* new[] keeps the element count in front of the array. */
const qk_size_t __array_new_prefix_size = 8;

static void destroy_elements(char *array, int count, qk_size_t size, a_dtor dtor) {
  while (count > 0) {
    count--;
    dtor(array + (qk_size_t)count * size, 2);
  }
}

void *__vec_new(void *array, int count, qk_size_t size, a_ctor ctor) {
  int i;
  for (i = 0; i < count; i++)
    ctor((char *)array + (qk_size_t)i * size);
  return array;
}
void *__vec_new2(void *array, int count, qk_size_t size, a_ctor ctor) {
  return __vec_new(array, count, size, ctor);
}

/* Construction with a destructor: the elements already built are destroyed when a
   constructor throws, and the memory of a new[] goes back through its operator delete[]. */
struct a_vec_guard {
  struct a_vec_guard *outer;
  char *array;
  int built;
  qk_size_t size;
  a_dtor dtor;
  struct an_eh_stack_entry *stack_at_start;
  /* new[]: the memory, freed by its operator delete[] when an element throws */
  char *block;
  a_dealloc dealloc;
  int sized;
  qk_size_t block_size;
};
static struct a_vec_guard *vec_guards;

/* Makes `guard` the innermost guard of an array with `built` elements built. */
static void push_vec_guard(struct a_vec_guard *guard, char *array, int built, qk_size_t size,
                           a_dtor dtor, char *block, a_dealloc dealloc, int sized,
                           qk_size_t block_size) {
  guard->outer = vec_guards;
  guard->array = array;
  guard->built = built;
  guard->size = size;
  guard->dtor = dtor;
  guard->stack_at_start = __curr_eh_stack_entry;
  guard->block = block;
  guard->dealloc = dealloc;
  guard->sized = sized;
  guard->block_size = block_size;
  vec_guards = guard;
}

static void *vec_new_guarded(void *array, int count, qk_size_t size, a_ctor ctor, a_dtor dtor,
                             char *block, a_dealloc dealloc, int sized, qk_size_t block_size) {
  struct a_vec_guard guard;
  push_vec_guard(&guard, (char *)array, 0, size, dtor, block, dealloc, sized, block_size);
  for (; guard.built < count; guard.built++)
    if (ctor != 0)
      ctor((char *)array + (qk_size_t)guard.built * size);
  vec_guards = guard.outer;
  return array;
}

void *__vec_new_eh(void *array, int count, qk_size_t size, a_ctor ctor, a_dtor dtor) {
  return vec_new_guarded(array, count, size, ctor, dtor, 0, 0, 0, 0);
}
void *__vec_new_eh2(void *array, int count, qk_size_t size, a_ctor ctor, a_dtor dtor) {
  return __vec_new_eh(array, count, size, ctor, dtor);
}
void *__vec_new_eh_zero(void *array, int count, qk_size_t size, a_ctor ctor, a_dtor dtor) {
  memset(array, 0, (qk_size_t)count * size);
  return __vec_new_eh(array, count, size, ctor, dtor);
}

void *__placement_array_new(void *array, int count, qk_size_t size, a_ctor ctor, a_dtor dtor) {
  ((int *)array)[-1] = count;
  if (dtor != 0)
    return __vec_new_eh(array, count, size, ctor, dtor);
  /* Elements that need no construction keep only their count (for a sized delete[]). */
  if (ctor == 0)
    return array;
  return __vec_new(array, count, size, ctor);
}
void *__placement_array_new_zero(void *array, int count, qk_size_t size, a_ctor ctor,
                                 a_dtor dtor) {
  memset(array, 0, (qk_size_t)count * size);
  return __placement_array_new(array, count, size, ctor, dtor);
}

static void *array_new(int count, qk_size_t size, a_ctor ctor, a_dtor dtor, an_alloc alloc,
                       a_dealloc dealloc, int sized, int zero) {
  qk_size_t bytes = (qk_size_t)count * size;
  char *block = (char *)(alloc != 0 ? alloc : __nwa__FUi)(bytes + __array_new_prefix_size);
  char *array = block + __array_new_prefix_size;
  if (zero)
    memset(array, 0, bytes);
  ((int *)array)[-1] = count;
  return vec_new_guarded(array, count, size, ctor, dtor, block, dealloc != 0 ? dealloc : __dla__FPv,
                         sized, bytes + __array_new_prefix_size);
}
void *__array_new(int count, qk_size_t size, a_ctor ctor, a_dtor dtor, an_alloc alloc,
                  a_dealloc dealloc, int sized) {
  return array_new(count, size, ctor, dtor, alloc, dealloc, sized, 0);
}
void *__array_new_zero(int count, qk_size_t size, a_ctor ctor, a_dtor dtor, an_alloc alloc,
                       a_dealloc dealloc, int sized) {
  return array_new(count, size, ctor, dtor, alloc, dealloc, sized, 1);
}

/* The elements of a delete[] destroyed in reverse order: when a destructor throws, those
   before it are still destroyed and the memory (`block`, when given) still goes back. */
static void delete_elements_guarded(char *array, int count, qk_size_t size, a_dtor dtor, char *block,
                                    a_dealloc dealloc, int sized, qk_size_t block_size) {
  struct a_vec_guard guard;
  push_vec_guard(&guard, array, count, size, dtor, block, dealloc, sized, block_size);
  while (guard.built > 0) {
    guard.built--;
    dtor(array + (qk_size_t)guard.built * size, 2);
  }
  vec_guards = guard.outer;
}

void __vec_delete(void *array, int count, qk_size_t size, a_dtor dtor, int deallocate, int unused) {
  (void)unused;
  if (array == 0)
    return;
  if (count == -1)
    count = ((int *)array)[-1];
  if (dtor != 0)
    delete_elements_guarded((char *)array, count, size, dtor,
                            deallocate ? (char *)array - __array_new_prefix_size : 0, __dla__FPv, 0, 0);
  if (deallocate)
    __dla__FPv((char *)array - __array_new_prefix_size);
}
void __vec_delete2(void *array, int count, qk_size_t size, a_dtor dtor, int deallocate, int unused) {
  __vec_delete(array, count, size, dtor, deallocate, unused);
}
void __array_delete(void *array, int count, qk_size_t size, a_dtor dtor, a_dealloc dealloc,
                    int sized) {
  if (array == 0)
    return;
  if (count == -1)
    count = ((int *)array)[-1];
  if (dtor != 0)
    delete_elements_guarded((char *)array, count, size, dtor, (char *)array - __array_new_prefix_size, dealloc,
                            sized, (qk_size_t)count * size + __array_new_prefix_size);
  if (sized)
    ((a_sized_dealloc)(void (*)(void))dealloc)((char *)array - __array_new_prefix_size,
                               (qk_size_t)count * size + __array_new_prefix_size);
  else
    dealloc((char *)array - __array_new_prefix_size);
}
void __array_delete2(void *array, int count, qk_size_t size, a_dtor dtor, a_dealloc dealloc,
                     int sized) {
  __array_delete(array, count, size, dtor, dealloc, sized);
}

void __vec_cctor(void *target, qk_size_t count, qk_size_t size, a_cctor cctor, void *source) {
  qk_size_t i;
  for (i = 0; i < count; i++)
    cctor((char *)target + i * size, (char *)source + i * size);
}
void __vec_cctor_eh(void *target, qk_size_t count, qk_size_t size, a_cctor cctor, void *source,
                    a_dtor dtor) {
  struct a_vec_guard guard;
  guard.outer = vec_guards;
  guard.array = (char *)target;
  guard.built = 0;
  guard.size = size;
  guard.dtor = dtor;
  guard.stack_at_start = __curr_eh_stack_entry;
  vec_guards = &guard;
  for (; (qk_size_t)guard.built < count; guard.built++)
    cctor((char *)target + (qk_size_t)guard.built * size,
          (char *)source + (qk_size_t)guard.built * size);
  vec_guards = guard.outer;
}

/* Destructions of static objects, run in the reverse order of registration when the
   program ends, interleaved with the functions given to atexit as the language asks: each
   registration adds one exit function, which runs the newest destruction not yet run. */
static struct a_needed_destruction *needed_destructions;

static void run_one_needed_destruction(void) {
  struct a_needed_destruction *record = needed_destructions;
  if (record == 0) return;
  needed_destructions = record->next;
  record->dtor(record->object, 2);
}

void __record_needed_destruction(struct a_needed_destruction *record) {
  record->next = needed_destructions;
  needed_destructions = record;
  atexit(run_one_needed_destruction);
}

unsigned short __eh_curr_region = NO_REGION;
struct an_eh_stack_entry *__curr_eh_stack_entry;
int __catch_clause_number;
void *__caught_object_address;

/* setjmp and its jump for the 14-int buffer of the try entry: ebx, esi, edi, ebp, esp and
   the return address. */
int setjmp(int *buffer);
void qk_longjmp(int *buffer, int value) __attribute__((noreturn));
__asm__(".text\n"
        ".globl setjmp\n"
        ".type setjmp,@function\n"
        "setjmp:\n"
        "  movl 4(%esp), %eax\n"
        "  movl %ebx, 0(%eax)\n"
        "  movl %esi, 4(%eax)\n"
        "  movl %edi, 8(%eax)\n"
        "  movl %ebp, 12(%eax)\n"
        "  leal 4(%esp), %ecx\n"
        "  movl %ecx, 16(%eax)\n"
        "  movl (%esp), %ecx\n"
        "  movl %ecx, 20(%eax)\n"
        "  xorl %eax, %eax\n"
        "  ret\n"
        ".globl qk_longjmp\n"
        ".type qk_longjmp,@function\n"
        "qk_longjmp:\n"
        "  movl 4(%esp), %edx\n"
        "  movl 8(%esp), %eax\n"
        "  movl 0(%edx), %ebx\n"
        "  movl 4(%edx), %esi\n"
        "  movl 8(%edx), %edi\n"
        "  movl 12(%edx), %ebp\n"
        "  movl 16(%edx), %esp\n"
        "  jmp *20(%edx)\n");

/* The exceptions alive: the one being thrown or caught, innermost first. */
struct an_exception {
  struct an_exception *outer;
  const struct a_type_info *tinfo;
  unsigned char flags;
  const unsigned char *ptr_flags;
  a_dtor dtor;
  qk_size_t size;
  int handlers; /* handlers active for it */
  int uncaught; /* thrown and not yet caught */
  void *adjusted_pointer; /* a caught pointer converted to a base class */
  /* the object follows */
};
static struct an_exception *exceptions;
static int constructing_thrown_object;

/* The handlers running, innermost first: the exception each caught, the stack entry that
   was the top when it started, the routine entry and the region of its try statement. An
   exception thrown past that stack entry leaves the handler, and the exception it caught
   ends there as at the handler's end: once the cleanups of the handler's own objects have
   run, before those of the objects around the try statement. */
struct an_active_handler {
  struct an_active_handler *outer;
  struct an_exception *exception;
  const struct an_eh_stack_entry *level;
  const struct an_eh_stack_entry *routine;
  unsigned short region;
  int leaving;
};
static struct an_active_handler *active_handlers;
/* The handlers that a dispatch chose and that have not yet started (__exception_caught),
   innermost first: the exception handed to each (not always the innermost one: a destructor
   run by its unwinding may have rethrown and caught an outer one), and where it starts. The
   copy constructor of a handler's parameter runs before its start; an exception that leaves
   the copy, down to the handler's level, ends the program. */
struct a_chosen_handler {
  struct a_chosen_handler *outer;
  struct an_exception *exception;
  const struct an_eh_stack_entry *level;
  const struct an_eh_stack_entry *routine;
  unsigned short region;
};
static struct a_chosen_handler *chosen_handlers;

static void *exception_object(struct an_exception *e) { return (void *)(e + 1); }

/* std::set_terminate's handler, at first the default one, which says why and ends the
   program; a handler that returns ends it too. */
static const char *terminate_reason;
static void default_terminate(void) {
  fprintf(stderr, "terminate called: %s\n", terminate_reason != 0 ? terminate_reason : "std::terminate");
  abort();
}
static void (*terminate_handler)(void) = default_terminate;
static void terminate(const char *why) __attribute__((noreturn));
static void terminate(const char *why) {
  terminate_reason = why;
  terminate_handler();
  abort();
}
void (*__qk_set_terminate(void (*handler)(void)))(void) {
  void (*old)(void) = terminate_handler;
  terminate_handler = handler != 0 ? handler : default_terminate;
  return old;
}
void __qk_terminate(void) { terminate("std::terminate"); }

static void *throw_setup(const struct a_type_info *tinfo, qk_size_t size, int flags,
                         const unsigned char *ptr_flags, a_dtor dtor) {
  struct an_exception *e = (struct an_exception *)malloc(sizeof *e + size);
  if (e == 0)
    terminate("no memory for the exception object");
  memset(e, 0, sizeof *e);
  e->tinfo = tinfo;
  e->flags = (unsigned char)flags;
  e->ptr_flags = ptr_flags;
  e->dtor = dtor;
  e->size = size;
  e->outer = exceptions;
  exceptions = e;
  return exception_object(e);
}
void *__throw_setup(const struct a_type_info *tinfo, qk_size_t size, int flags) {
  return throw_setup(tinfo, size, flags, 0, 0);
}
void *__throw_setup_ptr(const struct a_type_info *tinfo, qk_size_t size,
                        const unsigned char *ptr_flags) {
  return throw_setup(tinfo, size, CF_POINTER, ptr_flags, 0);
}
void *__throw_setup_dtor(const struct a_type_info *tinfo, qk_size_t size, int flags, a_dtor dtor) {
  return throw_setup(tinfo, size, flags, 0, dtor);
}

void __exception_started(void) { constructing_thrown_object = 1; }

static int same_type(const struct a_type_info *a, const struct a_type_info *b) {
  if (a == b)
    return 1;
  if (a == 0 || b == 0)
    return 0;
  if (a->id != 0 && a->id == b->id)
    return 1;
  /* A class without external linkage carries the text of its encoding as its identity;
     other classes' identities are variables holding 0. */
  if (a->id != 0 && b->id != 0 && (*a->id != 0 || *b->id != 0))
    return strcmp(a->id, b->id) == 0;
  return a->name != 0 && b->name != 0 && strcmp(a->name, b->name) == 0;
}

/* A subobject of the target class that a path of bases reaches: the last virtual base on
   the path (0 when none) with the offset from it, which name the subobject whether or not
   the object's address is known; its address when that is known; and whether a path to it
   passes only accessible bases. */
enum { MAX_BASE_PATHS = 32 };
struct a_base_path {
  const struct a_type_info *virtual_base;
  long from_virtual_base;
  char *address;
  int accessible;
};

/* Adds to found[] the distinct subobjects of type `target` below the subobject of type
   `type` at `object` (0 when unknown), which a path of bases reaches at `from` after the
   virtual base `vbase`; `accessible` when the path so far is. */
static void find_base_paths(const struct a_type_info *type, const struct a_type_info *target, char *object,
                            const struct a_type_info *vbase, long from, int accessible,
                            struct a_base_path *found, int *count) {
  const struct a_base_class_entry *entry;
  int i;
  if (same_type(type, target)) {
    for (i = 0; i < *count; i++)
      if (found[i].from_virtual_base == from &&
          (found[i].virtual_base == vbase ||
           (found[i].virtual_base != 0 && vbase != 0 && same_type(found[i].virtual_base, vbase)))) {
        found[i].accessible |= accessible;
        return;
      }
    if (*count < MAX_BASE_PATHS) {
      found[*count].virtual_base = vbase;
      found[*count].from_virtual_base = from;
      found[*count].address = object;
      found[*count].accessible = accessible;
      ++*count;
    }
    return;
  }
  if (type == 0 || type->bc == 0)
    return;
  for (entry = type->bc;; entry++) {
    int through = accessible && (entry->flags & 4) == 0;
    if (entry->flags & 1)
      find_base_paths(entry->tinfo, target, object == 0 ? 0 : *(char **)(object + entry->offset),
                      entry->tinfo, 0, through, found, count);
    else
      find_base_paths(entry->tinfo, target, object == 0 ? 0 : object + entry->offset, vbase,
                      from + entry->offset, through, found, count);
    if (entry->flags & 2)
      break;
  }
}

/* The offset of the one base class subobject `target` in an object of type `type` (a
   virtual base is reached through the pointer at its offset); -1 when it is not a base, an
   ambiguous one (counting the subobjects below inaccessible bases too) or an inaccessible
   one. `object` is the object's address, or 0 to
   test only (the result is then 0 or more for a base). */
static long base_offset(const struct a_type_info *type, const struct a_type_info *target,
                        char *object) {
  struct a_base_path found[MAX_BASE_PATHS];
  int count = 0;
  if (same_type(type, target))
    return 0;
  find_base_paths(type, target, object, 0, 0, 1, found, &count);
  if (count != 1 || !found[0].accessible)
    return -1;
  if (object == 0)
    return found[0].virtual_base == 0 ? found[0].from_virtual_base : 0;
  return found[0].address - object;
}

static int is_void_info(const struct a_type_info *t) {
  return t != 0 && t->name != 0 && strcmp(t->name, "void") == 0;
}

/* A function type's information: its text ends with the parameter list. */
static int is_function_info(const struct a_type_info *t) {
  size_t length = t != 0 && t->name != 0 ? strlen(t->name) : 0;
  return t != 0 && t->bc == 0 && length != 0 && t->name[length - 1] == ')';
}

/* Whether the catch entry takes the exception; *address receives what the handler's
   variable is initialized from. */
static int catch_matches(const struct a_catch_entry *c, struct an_exception *e, void **address) {
  void *object = exception_object(e);
  if (c->flags & CF_ANY) {
    *address = object;
    return 1;
  }
  if ((c->flags & CF_POINTER) != (e->flags & CF_POINTER))
    return 0;
  if (c->flags & CF_POINTER) {
    /* The qualifiers of what the outermost pointer points to: those of the first level of a
       pointer to pointer. */
    int thrown_first = (e->ptr_flags != 0 ? *e->ptr_flags : e->flags) & (CF_CONST | CF_VOLATILE);
    int caught_first = (c->ptr_flags != 0 ? *c->ptr_flags : c->flags) & (CF_CONST | CF_VOLATILE);
    /* qualifiers may be added, never dropped */
    if ((thrown_first & ~caught_first) != 0)
      return 0;
    /* void * takes a pointer to any object, not one to a function */
    if (c->ptr_flags == 0 && is_void_info(c->tinfo)) {
      if (e->ptr_flags == 0 && is_function_info(e->tinfo))
        return 0;
      *address = object;
      return 1;
    }
    if ((c->ptr_flags == 0) != (e->ptr_flags == 0))
      return 0;
    if (c->ptr_flags != 0) {
      /* Pointers to pointers: the same levels to the same type; a level may gain qualifiers
         only where every level outside it is const in the handler's type. */
      const unsigned char *cp = c->ptr_flags, *ep = e->ptr_flags;
      int outer_const = 1;
      for (;; cp++, ep++) {
        int thrown = *ep & (CF_CONST | CF_VOLATILE), caught = *cp & (CF_CONST | CF_VOLATILE);
        if ((*cp & PF_INNERMOST) != (*ep & PF_INNERMOST))
          return 0;
        if ((thrown & ~caught) != 0 || (thrown != caught && !outer_const))
          return 0;
        if (!(caught & CF_CONST))
          outer_const = 0;
        if (*cp & PF_INNERMOST)
          break;
      }
      if (!same_type(c->tinfo, e->tinfo))
        return 0;
      *address = object;
      return 1;
    }
    {
      char *pointee = *(char **)object;
      long offset = base_offset(e->tinfo, c->tinfo, pointee);
      if (offset < 0)
        return 0;
      if (offset == 0 || pointee == 0) {
        *address = object;
      } else {
        e->adjusted_pointer = pointee + offset;
        *address = &e->adjusted_pointer;
      }
      return 1;
    }
  }
  {
    long offset = base_offset(e->tinfo, c->tinfo, (char *)object);
    if (offset < 0)
      return 0;
    *address = (char *)object + offset;
    return 1;
  }
}

static int spec_allows(const struct a_catch_entry *spec, struct an_exception *e) {
  void *address;
  if (spec == 0)
    return 0;
  for (;; spec++) {
    if (catch_matches(spec, e, &address))
      return 1;
    if (spec->flags & CF_LAST)
      return 0;
  }
}

/* The destructors that an unwinding runs, innermost first, each with the top of the stack
   when it started: an exception that leaves one, down to that entry, ends the program. */
struct a_running_cleanup {
  struct a_running_cleanup *outer;
  const struct an_eh_stack_entry *level;
};
static struct a_running_cleanup *running_cleanups;
static void begin_cleanup(struct a_running_cleanup *cleanup) {
  cleanup->outer = running_cleanups;
  cleanup->level = __curr_eh_stack_entry;
  running_cleanups = cleanup;
}
static void end_cleanup(struct a_running_cleanup *cleanup) { running_cleanups = cleanup->outer; }

/* Runs the cleanup of one region of the routine entry f. */
static void run_region_cleanup(const struct an_eh_stack_entry *f, unsigned short number) {
  const struct a_region_entry *region = &f->variant.function.regions[number];
  const struct a_region_entry *extra = region + 1;
  void **objects = f->variant.function.obj_table;
  if (region->flags & RF_CONSTRUCTED_FLAG) {
    int *constructed = (int *)objects[extra->handle];
    extra++;
    if (*constructed == 0)
      return;
  }
  if (region->dtor == 0)
    return;
  if (region->flags & RF_ARRAY) {
    const struct an_array_table_entry *a = &f->variant.function.array_table[region->handle];
    long count = a->elem_count;
    if (count == -1 || (region->flags & RF_COUNT_VARIABLE))
      count = *(long *)objects[extra->handle];
    destroy_elements((char *)objects[a->handle], (int)count, a->elem_size, (a_dtor)region->dtor);
  } else if (region->flags & RF_DESTRUCTOR) {
    ((a_dtor)region->dtor)(objects[region->handle], 2);
  } else {
    ((a_dealloc)region->dtor)(objects[region->handle]);
  }
}

static void release_exception(struct an_exception *e) {
  struct an_exception **link = &exceptions;
  while (*link != e)
    link = &(*link)->outer;
  *link = e->outer;
  if (e->dtor != 0)
    e->dtor(exception_object(e), 2);
  free(e);
}

/* Ends the innermost handler: the exception it caught ends with its last handler, unless
   it is the one `propagating`. */
static void end_handler(struct an_exception *propagating) {
  struct an_active_handler *h = active_handlers;
  struct an_exception *e = h->exception;
  active_handlers = h->outer;
  free(h);
  if (--e->handlers == 0 && e != propagating)
    release_exception(e);
}

/* The handlers that started while `entry` was the top of the stack: popping it leaves them. */
static void mark_handlers_left(const struct an_eh_stack_entry *entry) {
  struct an_active_handler *h;
  for (h = active_handlers; h != 0; h = h->outer)
    if (h->level == entry)
      h->leaving = 1;
}

/* Ends the handlers being left whose try statement started in region `region` of routine
   `f`; with `any_region`, all those of routine f. */
static void end_left_handlers(const struct an_eh_stack_entry *f, unsigned short region, int any_region,
                              struct an_exception *propagating) {
  while (active_handlers != 0 && active_handlers->leaving && active_handlers->routine == f &&
         (any_region || active_handlers->region == region))
    end_handler(propagating);
}

/* Runs the cleanups of f's routine from the current region down to `stop`; a handler being
   left ends when the unwinding reaches the region its try statement started in. */
static void unwind_routine(const struct an_eh_stack_entry *f, unsigned short stop,
                           struct an_exception *propagating) {
  for (;;) {
    end_left_handlers(f, __eh_curr_region, 0, propagating);
    if (__eh_curr_region == NO_REGION || __eh_curr_region == stop)
      break;
    {
      unsigned short number = __eh_curr_region;
      struct a_running_cleanup cleanup;
      __eh_curr_region = f->variant.function.regions[number].next;
      begin_cleanup(&cleanup);
      run_region_cleanup(f, number);
      end_cleanup(&cleanup);
    }
  }
}

/* The routine entry under a try entry: its cleanups run when the try catches. */
static const struct an_eh_stack_entry *routine_entry_below(const struct an_eh_stack_entry *entry) {
  for (entry = entry->next; entry != 0; entry = entry->next)
    if (entry->kind == 1)
      return entry;
  return 0;
}

/* Destroys the elements built so far by the array constructions that were started while
   `entry` was the top of the stack, and frees the memory of those made by new[]: the
   exception leaves them. */
static void unwind_vec_guards(const struct an_eh_stack_entry *entry) {
  while (vec_guards != 0 && vec_guards->stack_at_start == entry) {
    struct a_vec_guard *guard = vec_guards;
    vec_guards = guard->outer;
    if (guard->dtor != 0) {
      struct a_running_cleanup cleanup;
      begin_cleanup(&cleanup);
      destroy_elements(guard->array, guard->built, guard->size, guard->dtor);
      end_cleanup(&cleanup);
    }
    if (guard->block != 0 && guard->sized)
      ((a_sized_dealloc)(void (*)(void))guard->dealloc)(guard->block, guard->block_size);
    else if (guard->block != 0)
      guard->dealloc(guard->block);
  }
}

/* The exceptions the runtime throws itself (std::bad_alloc, std::bad_exception, ...). */
static struct an_exception *library_exception(int which);
enum { BAD_TYPEID, BAD_CAST, BAD_ALLOC, BAD_EXCEPTION };

/* std::set_unexpected's handler, called when a throw() list does not allow an exception: it
   runs as a handler of that exception (a rethrow throws it again), with the throw() list's
   entry on top of the stack. The exception it throws must be one the list allows, else
   std::bad_exception takes its place when the list allows that; anything else, and a handler
   that returns, ends the program. The default handler calls terminate. */
static void default_unexpected(void) { terminate("a throw() list does not allow the exception"); }
static void (*unexpected_handler)(void) = default_unexpected;
void (*__qk_set_unexpected(void (*handler)(void)))(void) {
  void (*old)(void) = unexpected_handler;
  unexpected_handler = handler != 0 ? handler : default_unexpected;
  return old;
}
void __qk_unexpected(void) {
  unexpected_handler();
  terminate("the unexpected handler returned");
}
struct an_unexpected_call {
  struct an_unexpected_call *outer;
  const struct an_eh_stack_entry *entry;
  struct an_active_handler *handler;
};
static struct an_unexpected_call *unexpected_calls;

static void call_unexpected(const struct an_eh_stack_entry *entry, struct an_exception *e)
    __attribute__((noreturn));
static void call_unexpected(const struct an_eh_stack_entry *entry, struct an_exception *e) {
  struct an_unexpected_call call;
  struct an_active_handler *h;
  h = (struct an_active_handler *)malloc(sizeof *h);
  if (h == 0)
    terminate("no memory for a handler");
  h->outer = active_handlers;
  h->exception = e;
  h->level = entry;
  h->routine = 0;
  h->region = 0;
  h->leaving = 0;
  active_handlers = h;
  e->handlers++;
  e->uncaught = 0;
  call.outer = unexpected_calls;
  call.entry = entry;
  call.handler = h;
  unexpected_calls = &call;
  unexpected_handler();
  terminate("the unexpected handler returned");
}

/* The exception `e` leaves the unexpected handler of `call`: the handler ends, and the
   exception that goes on is returned. */
static struct an_exception *leave_unexpected(struct an_unexpected_call *call, struct an_exception *e) {
  const struct a_catch_entry *spec = call->entry->variant.throw_spec;
  struct an_exception *bad;
  unexpected_calls = call->outer;
  while (active_handlers != 0 && active_handlers != call->handler && active_handlers->leaving)
    end_handler(e);
  if (active_handlers == call->handler)
    end_handler(e);
  if (spec_allows(spec, e))
    return e;
  bad = library_exception(BAD_EXCEPTION);
  if (!spec_allows(spec, bad))
    terminate("a throw() list does not allow the exception the unexpected handler threw");
  if (e->handlers == 0)
    release_exception(e);
  bad->uncaught = 1;
  return bad;
}

static void dispatch(struct an_exception *e) __attribute__((noreturn));
static void dispatch(struct an_exception *e) {
  while (__curr_eh_stack_entry != 0) {
    struct an_eh_stack_entry *entry = __curr_eh_stack_entry;
    if (chosen_handlers != 0 && entry == chosen_handlers->level)
      terminate("an exception left the copy of a caught object");
    if (running_cleanups != 0 && entry == running_cleanups->level)
      terminate("an exception left a destructor run by the unwinding");
    mark_handlers_left(entry);
    if (entry->kind == 1) {
      unwind_vec_guards(entry);
      unwind_routine(entry, NO_REGION, e);
      end_left_handlers(entry, 0, 1, e);
      __eh_curr_region = entry->variant.function.saved_region_number;
      __curr_eh_stack_entry = entry->next;
    } else if (entry->kind == 2) {
      if (unexpected_calls != 0 && unexpected_calls->entry == entry)
        e = leave_unexpected(unexpected_calls, e);
      if (!spec_allows(entry->variant.throw_spec, e))
        call_unexpected(entry, e);
      __curr_eh_stack_entry = entry->next;
    } else {
      const struct a_catch_entry *c = entry->variant.try_block.catch_entries;
      int number = 1;
      void *address = 0;
      __curr_eh_stack_entry = entry->next;
      for (; c != 0; c++, number++) {
        if (catch_matches(c, e, &address)) {
          const struct an_eh_stack_entry *f = routine_entry_below(entry);
          unwind_vec_guards(entry);
          if (f != 0)
            unwind_routine(f, entry->variant.try_block.region_number, e);
          /* handlers of routines without cleanups of their own */
          while (active_handlers != 0 && active_handlers->leaving)
            end_handler(e);
          __eh_curr_region = entry->variant.try_block.region_number;
          __catch_clause_number = number;
          __caught_object_address = address;
          {
            struct a_chosen_handler *chosen = (struct a_chosen_handler *)malloc(sizeof *chosen);
            if (chosen == 0)
              terminate("no memory for a handler");
            chosen->outer = chosen_handlers;
            chosen->exception = e;
            chosen->level = entry->next;
            chosen->routine = f;
            chosen->region = entry->variant.try_block.region_number;
            chosen_handlers = chosen;
          }
          qk_longjmp(entry->variant.try_block.setjmp_buffer, 1);
        }
        if (c->flags & CF_LAST)
          break;
      }
    }
  }
  unwind_vec_guards(0);
  terminate("an exception was not caught");
}

void __throw(void) {
  struct an_exception *e = exceptions;
  if (e == 0)
    terminate("throw without an exception");
  constructing_thrown_object = 0;
  e->uncaught = 1;
  dispatch(e);
}

void __rethrow(void) {
  struct an_exception *e;
  if (active_handlers == 0)
    terminate("rethrow without a caught exception");
  /* The handler goes on until the exception leaves it: a try statement inside it may catch
     the exception again, and the handler may rethrow it once more after that. */
  e = active_handlers->exception;
  /* the exception becomes the innermost again */
  if (exceptions != e) {
    struct an_exception **link = &exceptions;
    while (*link != e)
      link = &(*link)->outer;
    *link = e->outer;
    e->outer = exceptions;
    exceptions = e;
  }
  e->uncaught = 1;
  dispatch(e);
}

void __internal_rethrow(void) {
  struct an_exception *e = exceptions;
  if (e == 0)
    terminate("internal rethrow without an exception");
  dispatch(e);
}

void __exception_caught(void) {
  struct a_chosen_handler *chosen = chosen_handlers;
  struct an_exception *e = chosen != 0 ? chosen->exception : exceptions;
  struct an_active_handler *h;
  if (chosen == 0 || e == 0)
    return;
  chosen_handlers = chosen->outer;
  e->uncaught = 0;
  h = (struct an_active_handler *)malloc(sizeof *h);
  if (h == 0)
    terminate("no memory for a handler");
  h->outer = active_handlers;
  h->exception = e;
  h->level = chosen->level;
  h->routine = chosen->routine;
  h->region = chosen->region;
  h->leaving = 0;
  active_handlers = h;
  e->handlers++;
  free(chosen);
}

/* std::uncaught_exception: an exception thrown and not yet caught. */
int __qk_uncaught_exception(void) {
  struct an_exception *e;
  for (e = exceptions; e != 0; e = e->outer)
    if (e->uncaught)
      return 1;
  return 0;
}

void __free_thrown_object(void) {
  if (active_handlers != 0)
    end_handler(0);
}

void __suppress_optim_on_vars_in_try(void *first, ...) { (void)first; }

void __vla_dealloc_eh(void *p) { free(p); }

/* typeid. A polymorphic object's table holds its class's type information in entry 0; a
   null pointer throws std::bad_typeid as the test <typeinfo> declares it: an object with one
   table pointer, whose table holds {type information, destructor, what} as the lowering lays
   out the table of a class with a virtual destructor and a virtual what(). */
struct a_table_entry {
  int d;
  short i;
  void (*f)(void);
};
static const struct a_type_info exception_info = {{0}, "exception", 0, 0};
struct a_bad_typeid {
  const struct a_table_entry *vptr;
};
static void library_exception_destroy(void *object, int flags) {
  (void)object;
  (void)flags;
}
/* std::bad_typeid, std::bad_cast, std::bad_alloc and std::bad_exception: each derived from
   std::exception, laid out alike. */
#define LIBRARY_EXCEPTION(name)                                                                    \
  static const struct a_base_class_entry name##_bases[] = {{&exception_info, 0, 2}};              \
  static const struct a_type_info name##_info = {{0}, #name, 0, name##_bases};                    \
  static const char *name##_what(const void *object) {                                           \
    (void)object;                                                                                 \
    return "std::" #name;                                                                         \
  }                                                                                               \
  static const struct a_table_entry name##_table[] = {{0, 0, (void (*)(void))&name##_info},       \
                                                      {0, 0, (void (*)(void))library_exception_destroy}, \
                                                      {0, 0, (void (*)(void))name##_what}};
LIBRARY_EXCEPTION(bad_typeid)
LIBRARY_EXCEPTION(bad_cast)
LIBRARY_EXCEPTION(bad_alloc)
LIBRARY_EXCEPTION(bad_exception)
#undef LIBRARY_EXCEPTION

static struct an_exception *library_exception(int which) {
  static const struct a_type_info *const infos[] = {&bad_typeid_info, &bad_cast_info, &bad_alloc_info,
                                                    &bad_exception_info};
  static const struct a_table_entry *const tables[] = {bad_typeid_table, bad_cast_table, bad_alloc_table,
                                                       bad_exception_table};
  struct a_bad_typeid *thrown =
      (struct a_bad_typeid *)__throw_setup_dtor(infos[which], sizeof *thrown, 0, library_exception_destroy);
  thrown->vptr = tables[which];
  return exceptions;
}
static void throw_library_exception(int which) {
  library_exception(which);
  __throw();
}
static void throw_bad_alloc(void) { throw_library_exception(BAD_ALLOC); }

const struct a_type_info_base *__get_typeid(const struct a_table_entry *vptr) {
  if (vptr != 0 && vptr[0].f != 0)
    return (const struct a_type_info_base *)vptr[0].f;
  if (vptr != 0)
    terminate("typeid of an object whose class has no type information (compile it with --rtti)");
  throw_library_exception(BAD_TYPEID);
  return 0;
}

/* std::type_info's members. */
const char *__type_info_name(const void *info) {
  return ((const struct a_type_info *)info)->name;
}
int __type_info_equal(const void *first, const void *second) {
  return same_type((const struct a_type_info *)first, (const struct a_type_info *)second);
}
int __type_info_before(const void *first, const void *second) {
  const struct a_type_info *a = (const struct a_type_info *)first, *b = (const struct a_type_info *)second;
  if (same_type(a, b))
    return 0;
  return strcmp(a->name, b->name) < 0 || (strcmp(a->name, b->name) == 0 && a < b);
}

/* dynamic_cast: the dynamic type is the class whose table the object's table pointer
   points to (entry 0 holds its type information). The source subobject at `object` must be
   a public base of the target object found: of the one target object that holds it so (a
   down-cast), else of the complete object, whose target base must then be public and
   unambiguous (a cross-cast). Null otherwise; the complete object itself for a cast to
   void *. */

/* Whether the subobject of type `source` at `object` is a public base of (or is) the
   object of type `type` at `holder`. */
static int public_base_at(const struct a_type_info *type, char *holder, const struct a_type_info *source,
                          char *object) {
  struct a_base_path found[MAX_BASE_PATHS];
  int count = 0, i;
  if (same_type(type, source))
    return holder == object;
  find_base_paths(type, source, holder, 0, 0, 1, found, &count);
  for (i = 0; i < count; i++)
    if (found[i].address == object && found[i].accessible)
      return 1;
  return 0;
}

void *__dynamic_cast(void *complete, const struct a_table_entry *vptr, const struct a_type_info *target,
                     void *object, const struct a_type_info *source) {
  const struct a_type_info *dynamic = (const struct a_type_info *)vptr[0].f;
  struct a_base_path found[MAX_BASE_PATHS];
  char *holder = 0;
  int count = 0, i;
  if (target == 0)
    return complete;
  if (same_type(dynamic, target)) {
    found[0].address = (char *)complete;
    found[0].accessible = 1;
    count = 1;
  } else {
    find_base_paths(dynamic, target, (char *)complete, 0, 0, 1, found, &count);
  }
  if (source == 0)
    return count == 1 && found[0].accessible ? found[0].address : 0;
  /* A down-cast: the one target object of which the source is a public base. */
  for (i = 0; i < count; i++)
    if (public_base_at(target, found[i].address, source, (char *)object)) {
      if (holder != 0 && holder != found[i].address)
        return 0;
      holder = found[i].address;
    }
  if (holder != 0)
    return holder;
  /* A cross-cast through the complete object. */
  if (count == 1 && found[0].accessible && public_base_at(dynamic, (char *)complete, source, (char *)object))
    return found[0].address;
  return 0;
}

/* dynamic_cast to a reference: no such base throws std::bad_cast. */
void *__dynamic_cast_ref(void *complete, const struct a_table_entry *vptr, const struct a_type_info *target,
                         void *object, const struct a_type_info *source) {
  void *found = __dynamic_cast(complete, vptr, target, object, source);
  if (found == 0)
    throw_library_exception(BAD_CAST);
  return found;
}

/* The storage of the standard streams of the test <iostream> (std::cin, std::cout, std::cerr,
   std::clog) and of their buffers, as the header lays it out: the first unit whose
   initialisation runs builds them there (the count is that of the units' initialisations
   begun and not yet ended). */
union a_stream_storage {
  double align;
  void *pointer;
  char bytes[128];
};
union a_stream_storage cin__3std, cout__3std, cerr__3std, clog__3std;
union a_stream_storage __qk_stdio_buffers[3];
int __qk_ios_init_count;

/* The C library's files and number conversions under the test stream headers, which include
   no C header: a file is a FILE; -1 is EOF. */
void *__qk_std_file(int which) { return which == 0 ? (void *)stdin : which == 1 ? (void *)stdout : (void *)stderr; }
void *__qk_file_open(const char *name, const char *mode) { return fopen(name, mode); }
int __qk_file_close(void *file) { return fclose((FILE *)file) == 0 ? 0 : -1; }
int __qk_file_put(void *file, int c) { return fputc(c, (FILE *)file) == EOF ? -1 : (unsigned char)c; }
int __qk_file_write(void *file, const char *text, int count) {
  return (int)fwrite(text, 1, (qk_size_t)count, (FILE *)file);
}
int __qk_file_get(void *file) {
  int c = getc((FILE *)file);
  return c == EOF ? -1 : c;
}
int __qk_file_unget(void *file, int c) { return ungetc(c, (FILE *)file) == EOF ? -1 : c; }
int __qk_file_read(void *file, char *text, int count) {
  return (int)fread(text, 1, (qk_size_t)count, (FILE *)file);
}
int __qk_file_flush(void *file) { return fflush((FILE *)file) == EOF ? -1 : 0; }
/* The position after moving by offset from the start (0), the position (1) or the end (2);
   -1 when the file can not move there. */
long __qk_file_seek(void *file, long offset, int from) {
  int whence = from == 0 ? SEEK_SET : from == 1 ? SEEK_CUR : SEEK_END;
  if ((offset != 0 || from != 1) && fseek((FILE *)file, offset, whence) != 0)
    return -1;
  return ftell((FILE *)file);
}
/* printf's text of one number by a format of one conversion, at most size characters. */
int __qk_format_long(char *text, int size, const char *format, long value) {
  return snprintf(text, (qk_size_t)size, format, value);
}
int __qk_format_double(char *text, int size, const char *format, int precision, double value) {
  return snprintf(text, (qk_size_t)size, format, precision, value);
}
/* strtol, strtoul and strtod of the whole text; *range is 1 when the value is out of range. */
long __qk_parse_long(const char *text, int base, int *range) {
  long value;
  errno = 0;
  value = strtol(text, 0, base);
  *range = errno == ERANGE;
  return value;
}
unsigned long __qk_parse_unsigned_long(const char *text, int base, int *range) {
  unsigned long value;
  errno = 0;
  value = strtoul(text, 0, base);
  *range = errno == ERANGE;
  return value;
}
double __qk_parse_double(const char *text, int *range) {
  double value;
  errno = 0;
  value = strtod(text, 0);
  *range = errno == ERANGE;
  return value;
}
