#ifndef LEX_TEXTS
#define LEX_TEXTS
#define a abcdef0
#define ab abcdefg1
#define abc abcdefgh2
#define abcd abcdefghi3
#define abcde abcdefghij4
#define abcdef abcdefghijk5
#define abcdefg abcdefghijkl6
#define abcdefgh abcdefghijklm7
#define abcdefghi abcdefghijklmn8
#define abcdefghij abcdefghijklmno9
#define abcdefghijk abcdefghijklmnop10
#define abcdefghijkl a11
#define abcdefghijklm ab12
#define abcdefghijklmn abc13
#define abcdefghijklmno abcd14
#define abcdefghijklmnop abcde15
#define E0 0
#define E1 (E0+1)
#define E2 (E1+1)
#define E3 (E2+1)
#define E4 (E3+1)
#define E5 (E4+1)
#define E6 (E5+1)
#define E7 (E6+1)
#define E8 (E7+1)
#define E9 (E8+1)
#define E10 (E9+1)
#define E11 (E10+1)
#define E12 (E11+1)
#define E13 (E12+1)
#define E14 (E13+1)
#define E15 (E14+1)
#define E16 (E15+1)
#define E17 (E16+1)
#define E18 (E17+1)
#define E19 (E18+1)
#define E20 (E19+1)
#define E21 (E20+1)
#define E22 (E21+1)
#define E23 (E22+1)
#define E24 (E23+1)
#define E25 (E24+1)
#define E26 (E25+1)
#define E27 (E26+1)
#define E28 (E27+1)
#define E29 (E28+1)
#define E30 (E29+1)
#define E31 (E30+1)
#define E32 (E31+1)
#define E33 (E32+1)
#define E34 (E33+1)
#define E35 (E34+1)
#define E36 (E35+1)
#define E37 (E36+1)
#define E38 (E37+1)
#define E39 (E38+1)
#define E40 (E39+1)
#define E41 (E40+1)
#define E42 (E41+1)
#define E43 (E42+1)
#define E44 (E43+1)
#define E45 (E44+1)
#define E46 (E45+1)
#define E47 (E46+1)
#define E48 (E47+1)
#define E49 (E48+1)
#define E50 (E49+1)
#define E51 (E50+1)
#define E52 (E51+1)
#define E53 (E52+1)
#define E54 (E53+1)
#define E55 (E54+1)
#define E56 (E55+1)
#define E57 (E56+1)
#define E58 (E57+1)
#define E59 (E58+1)
#define E60 (E59+1)
#define E61 (E60+1)
#define E62 (E61+1)
#define E63 (E62+1)
#define E64 (E63+1)
#define E65 (E64+1)
#define E66 (E65+1)
#define E67 (E66+1)
#define E68 (E67+1)
#define E69 (E68+1)
#define E70 (E69+1)
#define E71 (E70+1)
int deep = E71;
int \u00c0x = 1, \U000000C0y = \u00C0x;
#define CAT(a,b) a##b
int CAT(abcdefg,h) = CAT(a,bcdefghijklmnop);	
char s[] = "abcdefghijklmno" "p";
#include __FILE__
#else
int abcdefghijklmnop
#endif
;int abcdefghijklmno