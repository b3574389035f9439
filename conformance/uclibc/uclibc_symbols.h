/* In place of uClibc's libc-symbols.h, read first by both builds: the library's own
   compilation (_LIBC) in a static build, where the hidden names and aliases are the
   plain names themselves. */
#ifndef _LIBC_SYMBOLS_H
#define _LIBC_SYMBOLS_H 1
#define _LIBC 1
#define IS_IN_libc 1
#define _GNU_SOURCE 1
#define likely(x) (x)
#define unlikely(x) (x)
#define __cold
#define __hot
#define internal_function
#define attribute_hidden
#define attribute_unused
#define attribute_noreturn
#define attribute_tls_model_ie
#define __stringify_1(...) #__VA_ARGS__
#define __stringify(x) __stringify_1(x)
#define hidden_proto(...)
#define hidden_def(name)
#define hidden_weak(name)
#define hidden_ver(local, name)
#define hidden_data_def(name)
#define hidden_data_weak(name)
#define hidden_data_ver(local, name)
#define libc_hidden_proto(...)
#define libc_hidden_def(name)
#define libc_hidden_weak(name)
#define libc_hidden_ver(local, name)
#define libc_hidden_data_def(name)
#define libc_hidden_data_weak(name)
#define libc_hidden_data_ver(local, name)
#define libm_hidden_proto(...)
#define libm_hidden_def(name)
#define rtld_hidden_proto(...)
#define rtld_hidden_def(name)
#define INTUSE(name) name
#define INTDEF(name)
/* The aliases that name a routine twice: the runs call each routine by one name (see
   uclibc_names.h). */
#define strong_alias(name, aliasname)
#define weak_alias(name, aliasname)
#define strong_alias_untyped(name, aliasname)
#define weak_function
#define weak_const_function
#define link_warning(symbol, msg)
#endif
