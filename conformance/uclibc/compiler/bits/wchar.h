/* In place of uClibc's i386 <bits/wchar.h> (our side only), whose range is that of gcc's
   32-bit wchar_t: the range of the QK500 model's unsigned 16-bit wchar_t. */
#ifndef _BITS_WCHAR_H
#define _BITS_WCHAR_H 1
#define __WCHAR_MIN 0
#define __WCHAR_MAX 0xffff
#endif
