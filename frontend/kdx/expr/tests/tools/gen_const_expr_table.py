#!/usr/bin/env python3
"""Writes the table of constant expressions with the values that gcc gives for i386.

Usage: gen_const_expr_table.py > ../fixtures/const_expr_table.tsv
Needs gcc -m32 (gcc-multilib) and qemu-i386 (qemu-user). Run once; the table is committed
and the test reads it without gcc. Each row: expression TAB value literal TAB kind, where
kind is "i" (an integer comparison) or "f" (a floating comparison, written inside an
integral cast). Rows whose value differs on the QK500 target model are written by hand in
HAND_ROWS."""
import itertools
import os
import subprocess
import sys
import tempfile

STRUCTS = """
typedef struct { char a; int b; char c; } S1;
typedef struct { short a; char b[5]; int c; } S2;
typedef struct { char a; short b; char c; } S3;
typedef union { char a[5]; int b; } U1;
typedef struct { char a; S3 s; int c[3]; } S4;
"""

# Rows whose value differs between i386 and the QK500 target (long double is a double).
HAND_ROWS = [
    ("sizeof(long double)", "8u", "i"),
]


def exprs():
    out = []
    small = ["0", "1", "-1", "7", "-7", "100", "-100", "12345", "-32768", "'A'"]
    for a, b in itertools.product(small, small):
        for op in ["+", "-", "*", "<", ">", "<=", ">=", "==", "!=", "&", "|", "^", "&&", "||"]:
            out.append(f"{a} {op} {b}")
        if b not in ("0",):
            out.append(f"{a} / {b}")
            out.append(f"{a} % {b}")
    uns = ["0u", "1u", "3u", "0xffffffffu", "0x80000000u", "4000000000u", "65535u"]
    for a, b in itertools.product(uns, uns):
        for op in ["+", "-", "*", "<", ">=", "==", "&", "|", "^"]:
            out.append(f"{a} {op} {b}")
        if b != "0u":
            out.append(f"{a} / {b}")
            out.append(f"{a} % {b}")
    for a, b in itertools.product(["-1", "-7", "5", "-2147483647 - 1"], ["1u", "0xffffffffu", "2u"]):
        for op in ["+", "-", "<", ">", "==", "/", "%"]:
            out.append(f"({a}) {op} {b}")
    for n in [0, 1, 5, 16, 30, 31]:
        out.append(f"1u << {n}")
        out.append(f"0x80000000u >> {n}")
        out.append(f"-256 >> {min(n, 31)}")
        out.append(f"0x7fffffff >> {n}")
        out.append(f"(unsigned char)0x81 << {min(n, 23)}")
    for n in [0, 1, 15, 30]:
        out.append(f"1 << {n}")
    out += [
        "(char)300", "(unsigned char)-1", "(signed char)128", "(short)40000",
        "(unsigned short)-1", "(unsigned short)70000", "(int)3.99", "(int)-3.99",
        "(unsigned)3e9", "(long)2.5", "(unsigned)(-1)", "(int)0xffffffffu",
        "(char)'\\xff'", "(unsigned char)'\\xff'", "'\\377'", "'\\n'", "'ab'",
        "(int)(1.5 + 1)", "(int)(2.5 * 3)", "(int)1e9", "(unsigned char)(256 + 3)",
        "(short)-32769", "(long long)1 << 40", "((long long)1 << 40) / 3",
        "(unsigned long long)-1 / 7", "(long long)-1 < 0u", "(long long)0x7fffffff * 0x7fffffff",
        "(unsigned long long)1 << 63", "-(long long)5 % 3", "(long long)3000000000u * 3",
        "~0", "~0u", "~(unsigned char)1", "-0x80000000", "-2147483647 - 1", "!0", "!-1",
        "!(0u)", "+'a'", "-(unsigned char)1", "- -3", "~~5",
        "1 ? 2 : 3", "0 ? 2 : 3", "1 ? -1 : 2u", "0 ? 1 : (unsigned char)200",
        "3 ? 4 : 5",
        "0 && 1 / 0", "1 || 1 / 0", "0 ? 1 / 0 : 3", "1 ? 3 : 1 / 0",
        "sizeof(char)", "sizeof(signed char)", "sizeof(unsigned char)", "sizeof(short)",
        "sizeof(unsigned short)", "sizeof(int)", "sizeof(unsigned int)", "sizeof(long)",
        "sizeof(unsigned long)", "sizeof(long long)", "sizeof(unsigned long long)",
        "sizeof(float)", "sizeof(double)", "sizeof(int *)", "sizeof(char *)", "sizeof(void *)",
        "sizeof(int **)", "sizeof(int[10])", "sizeof(char[3][4])", "sizeof(short[7])",
        "sizeof 1", "sizeof 1.0", "sizeof 1.0f", "sizeof 'a'", "sizeof(1 + 1L)",
        "sizeof((long long)1 + 1u)", "sizeof((char)1 + (char)1)", "sizeof(1 ? (char)1 : (short)2)",
        "sizeof(S1)", "sizeof(S2)", "sizeof(S3)", "sizeof(U1)", "sizeof(S4)", "sizeof(S1[3])",
        "sizeof(S4 *)", "sizeof(-(char)1)", "sizeof(~(unsigned short)1)",
        "(unsigned)&((S1 *)0)->a", "(unsigned)&((S1 *)0)->b", "(unsigned)&((S1 *)0)->c",
        "(unsigned)&((S2 *)0)->b", "(unsigned)&((S2 *)0)->c", "(unsigned)&((S2 *)0)->b[3]",
        "(unsigned)&((S3 *)0)->b", "(unsigned)&((S3 *)0)->c", "(unsigned)&((U1 *)0)->b",
        "(unsigned)&((S4 *)0)->s", "(unsigned)&((S4 *)0)->s.c", "(unsigned)&((S4 *)0)->c[2]",
        "(unsigned)&((S4 *)0)->c", "(unsigned)((S4 *)0 + 2)", "(unsigned)(&((S1 *)0)->c + 1)",
    ]
    floats = ["1.5 * 2", "1.0 / 3", "0.1 + 0.2", "1e10 * 1e10", "(float)0.1 * 3", "2.5f * 4",
              "1.0f / 3", "-0.0 == 0.0", "3.0 > 2.5", "(float)1 / 3", "1.0 / 3 * 3",
              "(double)(float)0.1", "1e300 * 1e8",
              "3 / 2.0", "7 % 3 + 0.5", "(float)16777217", "(double)16777217.0f",
              "1.0f + 1e-8f", "(float)1e-40 > 0", "0.5f == 0.5", "(float)0.1 == 0.1",
              "2.0 - 1e-16", "-1.5 / 0.25", "(unsigned char)1 + 0.5f", "1u + 0.25",
              "(float)3000000001u", "(double)3000000001u", "(double)-2147483647 - 1",
              "(float)((long long)123456 * 1000000 + 789012)", "1.0e-5 * 1.0e-5", "10.0 / 4", "(float)10 / 4",
              "1 ? 1.5 : 2", "0 ? 1 : 2.5f", "!0.0", "!0.5", "0.0 || 0.1", "1.5 && 0.0"]
    return [(e, "i") for e in out] + [(e, "f") for e in floats]


def main():
    rows = exprs()
    lines = ["#include <stdio.h>", STRUCTS,
             "#define P(k, e) _Generic((e), float: pd, double: pd, long double: pd, "
             "unsigned: pu, unsigned long: pu, long long: pll, unsigned long long: pull, "
             "long: pl, default: pi)(k, e)",
             "static void pd(int k, double v) { printf(\"%d\\td\\t%.17g\\n\", k, v); }",
             "static void pu(int k, unsigned long v) { printf(\"%d\\tu\\t%lu\\n\", k, v); }",
             "static void pl(int k, long v) { printf(\"%d\\tl\\t%ld\\n\", k, v); }",
             "static void pll(int k, long long v) { printf(\"%d\\tll\\t%lld\\n\", k, v); }",
             "static void pull(int k, unsigned long long v) { printf(\"%d\\tull\\t%llu\\n\", k, v); }",
             "static void pi(int k, int v) { printf(\"%d\\ti\\t%d\\n\", k, v); }",
             "int main(void) {"]
    for i, (e, _) in enumerate(rows):
        lines.append(f"  P({i}, ({e}));")
    lines.append("  return 0;\n}")
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "gen.c")
        exe = os.path.join(d, "gen")
        with open(src, "w") as f:
            f.write("\n".join(lines))
        subprocess.run(["gcc", "-m32", "-static", "-w", "-std=gnu11", "-o", exe, src], check=True)
        output = subprocess.run(["qemu-i386", exe], check=True, capture_output=True, text=True).stdout
    out = sys.stdout
    out.write("# expression\tvalue\tkind (generated by tools/gen_const_expr_table.py)\n")
    for line in output.splitlines():
        k, t, v = line.split("\t")
        e, kind = rows[int(k)]
        if t == "d":
            if "inf" in v or "nan" in v:
                continue
            if "." not in v and "e" not in v:
                v += ".0"
            kind = "f"
        elif t == "i":
            if v == "-2147483648":
                v = "(-2147483647 - 1)"
        elif t in ("u", "ul"):
            v += "u"
        elif t == "l":
            v = "(-2147483647L - 1)" if v == "-2147483648" else v + "L"
        elif t in ("ll", "ull"):
            n = int(v)
            hi, lo = (n >> 32) & 0xffffffff, n & 0xffffffff
            v = f"{hi}u:{lo}u"
            kind = "ll"
        out.write(f"{e}\t{v}\t{kind}\n")
    for e, v, kind in HAND_ROWS:
        out.write(f"{e}\t{v}\t{kind}\n")


main()
