	.data
$if 0
	.db 1
$elseif 1
	.db 2
$else
	.db 4
$endif
