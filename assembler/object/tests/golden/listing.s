; a listing
	.data
here:	.ds 3
	.align 8
	.ds 20
	.ds 100
	.align 4, 0xEE
	$include "listing-inc.s"
	.bss
	.ds 9
	.org 0x200
	.ds 1
