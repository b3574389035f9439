	.data
m	.macro a, b
	.db a, b
	.endm
	m 1, 2
	.rept 3
	.db 7
	.endm
	.irp x 4, 5
	.db x
	.endm
