#!/usr/bin/env python3
"""Writes option_table.cpp (the front end's option rows in table order) from the option
list of the front-end document.

Usage: gen_option_table.py <front-end document> > ../option_table.cpp   (run once; output committed)
Each list entry reads: id `keyword` [letter] "=" (takes an argument) "(0)" (value 0)
and a dagger (not recorded for precompiled headers); rows sharing an id are joined by "/"."""
import re
import sys

text = open(sys.argv[1], encoding='utf-8').read()
start = text.index('1 `strict` [A];')
core = text[start:text.index('\n', start)]
tstart = text.index('140 `signed_bit_fields`;')
target = text[tstart:text.index('\n', tstart)]
entries = (core.rstrip('.') + '; ' + target.rstrip('.')).split('; ')

row = re.compile(r'^(?:(\d+) )?`([^`]+)`(?: \[(.)\])?( =)?( \(0\))?( †)?$')
rows = []
for entry in entries:
    entry = entry.strip().rstrip('.')
    ident = None
    for part in entry.split(' / '):
        m = row.match(part.strip())
        if not m:
            sys.exit(f'cannot read option entry: {part!r}')
        if m.group(1):
            ident = int(m.group(1))
        keyword = m.group(2)
        if keyword == 'no_...':
            sys.exit(f'abbreviated keyword in {entry!r}')
        rows.append((ident, keyword, m.group(3), bool(m.group(4)), not m.group(5), not m.group(6)))

def c_char(c):
    if c is None:
        return '0'
    return "'\\\\'" if c == '\\' else f"'{c}'"

print('// The front end\'s option rows in table order (the order matters for one-letter lookup')
print('// and the duplicate check). Generated once by tools/gen_option_table.py.')
print('#include "cmd_line.h"')
print()
print('const an_option_row_source option_row_sources[] = {')
print('    // id, keyword, letter, value, takes argument, recorded for precompiled headers')
for ident, keyword, letter, arg, value, pch in rows:
    print(f'    {{{ident}, "{keyword}", {c_char(letter)}, {int(value)}, {int(arg)}, {int(pch)}}},')
print('};')
print('const int option_row_source_count = sizeof(option_row_sources) / sizeof(option_row_sources[0]);')
sys.stderr.write(f'{len(rows)} rows\n')
