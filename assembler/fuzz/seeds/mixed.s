	.text
L1:
	ld.w 4[r6], r7
	st.w r7, -8[sp]
	movhi 1, zero, r8
	mov 0x12345, r5
	add 100, r7
	bne L1
	jarl L1, lp
	cmp r6, r7
	.section s2, data
sym:	.dw 1, 2, #L1
	.dhw 3
	.db 0
	.ds 4
	.align 4
