#!/usr/bin/env python3
"""Writes error_msgs_ja.cpp (the Japanese catalogue table, UTF-8) from ja_texts.tsv
(number TAB text). Rows without a Japanese text stay null: the English text is used."""
import sys

texts = {}
for line in open(sys.argv[1], encoding='utf-8'):
    line = line.rstrip('\n')
    if line:
        number, text = line.split('\t', 1)
        texts[int(number)] = text
print('// Japanese texts of the front-end message catalogue (UTF-8), by message number.')
print('// Generated once by tools/gen_ja_msgs.py from tools/ja_texts.tsv; null = English text.')
print('#include "error_msgs.h"')
print()
print('const char* const japanese_message_texts[message_catalogue_size] = {')
for n in range(3134):
    t = texts.get(n)
    lit = 'nullptr' if t is None else '"' + t.replace('\\', '\\\\').replace('"', '\\"') + '"'
    print(f'    /* {n} */ {lit},')
print('};')
