/* The records and routine types shared by the C++ runtime (cxx_runtime.c) and the code
   the C++ lowering writes, as i386 lays them out. */
#ifndef CXX_RUNTIME_H
#define CXX_RUNTIME_H

/* Declares the record layouts and entry points that lowered C++ code and its runtime use together
   to build and destroy arrays, register the destruction of static objects, and throw and catch
   exceptions. The exception state is shared in globals: a linked stack headed by
   __curr_eh_stack_entry and a current region number. In a stack entry, kind tells which member of
   the union is in use. Field order and widths are a contract between both sides, so neither can
   change alone. */
typedef unsigned int qk_size_t;

/* Routine types as the lowering passes them. */
typedef void *(*a_ctor)(void *);
typedef void *(*a_cctor)(void *, void *);
typedef void (*a_dtor)(void *, int);
typedef void *(*an_alloc)(qk_size_t);
typedef void (*a_dealloc)(void *);
typedef void (*a_sized_dealloc)(void *, qk_size_t);

/* A static object's destruction, registered once it is constructed. */
struct a_needed_destruction {
  struct a_needed_destruction *next;
  void *object;
  a_dtor dtor;
};
/* Exception records, laid out as the lowering builds them. */
struct a_type_info_base {
  const void *vptr;
};
struct a_type_info;
struct a_base_class_entry {
  const struct a_type_info *tinfo;
  int offset;
  unsigned char flags; /* 1 virtual, 2 last, 4 not accessible */
};
struct a_type_info {
  struct a_type_info_base base;
  const char *name;
  const char *id;
  /* No count is stored with this array: flag 2 in an entry ends it, so flags of 3 mean a virtual
     base that is also the last one. */
  const struct a_base_class_entry *bc;
};
enum {
  CF_POINTER = 1,
  CF_CONST = 2,
  CF_VOLATILE = 4,
  CF_REFERENCE = 8,
  CF_ANY = 16,
  CF_LAST = 32,
  /* This has the same value as CF_LAST, so the bit can be read only by knowing which flag byte it
     came from. */
  PF_INNERMOST = 32
};
struct a_catch_entry {
  const struct a_type_info *tinfo;
  unsigned char flags;
  const unsigned char *ptr_flags;
};
struct an_array_table_entry {
  int handle;
  qk_size_t elem_size;
  long elem_count;
};
enum { RF_CONSTRUCTED_FLAG = 2, RF_DESTRUCTOR = 4, RF_ARRAY = 8, RF_COUNT_VARIABLE = 64 };
struct a_region_entry {
  /* The type has no parameters, unlike a_dtor: a call that passes an object must convert the
     pointer first. */
  void (*dtor)(void);
  int handle;
  unsigned short next;
  unsigned char flags;
};
#define NO_REGION 0xffffu
struct an_eh_stack_entry {
  struct an_eh_stack_entry *next;
  unsigned char kind; /* 0 try block, 1 routine, 2 throw() list */
  union {
    struct {
      /* Passed to setjmp as an int pointer. These 14 ints (56 bytes on i386) must hold all that
         setjmp stores, or it would run into catch_entries. */
      int setjmp_buffer[14];
      const struct a_catch_entry *catch_entries;
      void *rtinfo;
      unsigned short region_number;
    } try_block;
    struct {
      const struct a_region_entry *regions;
      void **obj_table;
      const struct an_array_table_entry *array_table;
      unsigned short saved_region_number;
    } function;
    const struct a_catch_entry *throw_spec;
  } variant;
};

extern unsigned short __eh_curr_region;
extern struct an_eh_stack_entry *__curr_eh_stack_entry;
extern int __catch_clause_number;
extern void *__caught_object_address;

int setjmp(int *buffer);
void *__throw_setup(const struct a_type_info *tinfo, qk_size_t size, int flags);
void *__throw_setup_ptr(const struct a_type_info *tinfo, qk_size_t size,
                        const unsigned char *ptr_flags);
void *__throw_setup_dtor(const struct a_type_info *tinfo, qk_size_t size, int flags, a_dtor dtor);
void __throw(void);
void __rethrow(void);
void __internal_rethrow(void);
void __exception_caught(void);
void __free_thrown_object(void);
void __exception_started(void);
void __record_needed_destruction(struct a_needed_destruction *record);
void *__vec_new_eh(void *array, int count, qk_size_t size, a_ctor ctor, a_dtor dtor);
void __vec_delete(void *array, int count, qk_size_t size, a_dtor dtor, int deallocate, int unused);
void *__array_new(int count, qk_size_t size, a_ctor ctor, a_dtor dtor, an_alloc alloc,
                  a_dealloc dealloc, int sized);
/* The suffix encodes the parameter, Ul for unsigned long and Ui for unsigned int. Both are 32 bits
   on i386 but distinct types in C++, hence two symbols for one operator. */
void *__nw__FUl(unsigned long size);
void *__nwa__FUl(unsigned long size);
void *__nw__FUi(qk_size_t size);
void __dl__FPv(void *p);
void *__nwa__FUi(qk_size_t size);
void __dla__FPv(void *p);

#endif
