/* In place of the kernel's <linux/stddef.h> (our side only), whose __struct_group is a
   GNU variadic macro with a named parameter: the same with C99's __VA_ARGS__. */
#ifndef _LINUX_STDDEF_H
#define _LINUX_STDDEF_H
#ifndef __always_inline
#define __always_inline __inline__
#endif
#define __struct_group_tag(TAG) TAG
#define __struct_group(TAG, NAME, ATTRS, ...) \
  union { \
    struct { __VA_ARGS__ } ATTRS; \
    struct __struct_group_tag(TAG) { __VA_ARGS__ } ATTRS NAME; \
  } ATTRS
#define __DECLARE_FLEX_ARRAY(TYPE, NAME) \
  struct { \
    struct { } __empty_ ## NAME; \
    TYPE NAME[]; \
  }
#endif
