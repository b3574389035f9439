/* In place of uClibc's i386 <bits/syscalls.h> (our side only), GNU C and inline assembly:
   the sources of the runs make no system calls of their own. */
