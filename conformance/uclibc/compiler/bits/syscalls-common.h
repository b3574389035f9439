/* In place of uClibc's <bits/syscalls-common.h> (our side only), GNU C: the sources of
   the runs make no system calls of their own. */
