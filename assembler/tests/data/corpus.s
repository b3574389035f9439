; Corpus of statement shapes for the object comparison (RecordCorpusTest.cpp).
	.extern ext1
	.public L0
	.text
L0:	nop
	ld.w 4[r6], r7
	ld.b -2[r6], r7
	ld.hu 0x1000[r6], r7
	ld.w ext1[r6], r7
	st.w r7, -8[sp]
	sld.w 8[ep], r7
	sst.w r7, 8[ep]
	movhi 1, zero, r8
	movea 100, r6, r7
	mov 0x12345, r5
	mov ext1, r5
	mov #ext1, r5
	mov $gdata, r5
	mov !ext1, r5
	mov -5, r6
	mov r6, r7
	add 100, r7
	add 1, r6
	add r6, r7
	addi 1000, r6, r7
	addi 100000, r6, r7
	and 0xFF, r6
	andi 0xFF, r6, r7
	ori 0xFFFF, r6, r7
	xori 3, r6, r7
	shl 3, r6
	shr r7, r6
	mul r6, r7, r8
	mulh 3, r6
	divh r6, r7
	div r6, r7, r8
	cmp r6, r7
	cmp 5, r7
	cmp 1000, r7
	tst r6, r7
	bne L0
	be L0
	bge L0
	br L0
	br ext1
	bne ext1
	jarl L0, lp
	jarl ext1, lp
	jr L0
	jr ext1
	jmp [lp]
	jmp 4[r6]
	callt 3
	syscall 5
	trap 3
	switch r6
	pushm r20, r21, r22
	popm r20, r21, r22
	ldsr r6, 5
	stsr 5, r6
	set1 3, 4[r6]
	clr1 3, [r6]
	not1 r7, [r6]
	tst1 3, ext1[r6]
	zxb r6
	sxh r6
	bsw r6, r7
	loop r6, L0
	mov32 ext1, r6
	jarl32 ext1, lp
	jr32 L0
	ld23.w 0x123456[r6], r7
	ld.dw 8[r6], r8
	st.dw r8, 8[r6]
	caxi [r6], r7, r8
	ldl.w [r6], r7
	stc.w r7, [r6]
	cvtf.sw r6, r7
	addf.s r6, r7, r8
	cmovf.s 2, r6, r7, r8
	trfsr 3
	rotl 3, r6, r7
	bins r6, 3, 4, r7
	sch1l r6, r7
	satadd 5, r6
	satsub r6, r7, r8
	hsw r6, r7
	cll 
	ctret 
	dbcp 
	dbhvtrap 
	dbret 
	dbtrap 
	di 
	dst 
	ei 
	eiret 
	est 
	feret 
	halt 
	nop 
	pki16i32 vr1, vr2, vr3
	pki16ui8 vr1, vr2, vr3
	pki32i16 vr1, vr2, vr3
	pki64i32 vr1, vr2, vr3
	pkq15q31 vr1, vr2, vr3
	pkq30q31 vr1, vr2, vr3
	pkq31q15 vr1, vr2, vr3
	pkui8i16 vr1, vr2, vr3
	rie 
	rmtrap 
	snooze 
	st.b r7, -8[sp]
	st.h r7, -8[sp]
	st.w r7, -8[sp]
	st23.b r7, -8[sp]
	st23.h r7, -8[sp]
	st23.w r7, -8[sp]
	synce 
	synci 
	syncm 
	syncp 
	tlbai 
	tlbr 
	tlbs 
	tlbvi 
	tlbw 
	trfsr 
	vadd.dw vr1, vr2, vr3
	vadd.h vr1, vr2, vr3
	vadd.w vr1, vr2, vr3
	vadds.h vr1, vr2, vr3
	vadds.w vr1, vr2, vr3
	vaddsat.h vr1, vr2, vr3
	vaddsat.w vr1, vr2, vr3
	vand vr1, vr2, vr3
	vbiq.h vr1, vr2, vr3
	vcmpeq.h vr1, vr2, vr3
	vcmpeq.w vr1, vr2, vr3
	vcmple.h vr1, vr2, vr3
	vcmple.w vr1, vr2, vr3
	vcmplt.h vr1, vr2, vr3
	vcmplt.w vr1, vr2, vr3
	vcmpne.h vr1, vr2, vr3
	vcmpne.w vr1, vr2, vr3
	vmadrn.h vr1, vr2, vr3
	vmadrn.w vr1, vr2, vr3
	vmadsat.h vr1, vr2, vr3
	vmadsat.w vr1, vr2, vr3
	vmsum.h vr1, vr2, vr3
	vmsum.w vr1, vr2, vr3
	vmsumad.h vr1, vr2, vr3
	vmsumad.w vr1, vr2, vr3
	vmsumadim.h vr1, vr2, vr3
	vmsumadim.w vr1, vr2, vr3
	vmsumadre.h vr1, vr2, vr3
	vmsumadre.w vr1, vr2, vr3
	vmsumadrn.h vr1, vr2, vr3
	vmul.h vr1, vr2, vr3
	vmul.w vr1, vr2, vr3
	vmulcx.h vr1, vr2, vr3
	vmulcx.w vr1, vr2, vr3
	vmult.h vr1, vr2, vr3
	vmult.w vr1, vr2, vr3
	vor vr1, vr2, vr3
	vsub.dw vr1, vr2, vr3
	vsub.h vr1, vr2, vr3
	vsub.w vr1, vr2, vr3
	vsubs.h vr1, vr2, vr3
	vsubs.w vr1, vr2, vr3
	vsubsat.h vr1, vr2, vr3
	vsubsat.w vr1, vr2, vr3
	vxor vr1, vr2, vr3
	.data
dtab:	.dw 1, 2, #L0, ext1, -1, 0x12345678
	.dhw 3, 70000, -2
	.db 0, 255, "ab", 4
	.db8 0x123456789
	.float 1.5
	.double -2.25
	.ds 4
	.align 8
	.section s2, data
s2l:	.dw s2l - dtab, sizeof(s2), startof(s2)
	.rept 3
	.db 7
	.dw s2l
	.endm
m	.macro a, b
	.db a, b
	mov a, r6
	.endm
	.text
	m 1, 2
	.irp x 4, 5
	add x, r7
	.endm
	.rept 2
	.local q
q:	br q
	bne L0
	jarl ext1, lp
	.endm
$if 1
	mov 3, r8
$else
	mov 4, r8
$endif
C	.set 5
	mov C, r9
	br far_away
	.ds 3000
far_away:
	be L0
	jr ext1

	.data
gdata:	.dw 0
