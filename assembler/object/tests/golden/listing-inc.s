	.ds 2 ; included
