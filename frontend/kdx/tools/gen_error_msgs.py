#!/usr/bin/env python3
"""Collects the front end's numbered message texts (0-3133) from the front-end text
documents and writes the English catalogue table error_msgs.cpp.

Usage: gen_error_msgs.py en_supplement.tsv en_fixes.tsv <front-end documents...> > ../error_msgs.cpp
Run once; the generated table is committed. Texts that the documents do not give are
left empty (null) and listed on stderr."""
import collections
import re
import sys

# A quoted text; short quoted tokens inside it ("(", ")", "SI") were written unescaped.
TEXT = r'"((?:[^"\\]|\\.|"(?:[^\s"]{1,12}|[^\s"()][^"()]{0,10}[^\s"()])"(?=[^\s\w]|\s\w))*)"'
KEYWORD = r'(?:message|error|warning|remark|note|catastrophe|diagnostic|report)s?(?: code)?'
by_keyword = re.compile(KEYWORD + r'\s+(\d{1,4}),?\s+\(?' + TEXT, re.I)
chain_next = re.compile(r'(?:,| and| or)\s+(\d{1,4})\s+\(?' + TEXT)
four_digit_chain = re.compile(r'(?<![\w"])(\d{4}) ' + TEXT + r'(?=,| \(|\.|;)')
table_cell = re.compile(r'\|\s*(3\d{3})\s*\|\s*' + TEXT + r'\s*(?=\|)')
generic = re.compile(r'(?<![\w"|.-])(\d{1,4}),? \(?' + TEXT)


def looks_like_message(text):
    return (len(text.split()) >= 3 or '%' in text) and not text.startswith(('__', '-'))


def collect(documents):
    found = collections.defaultdict(collections.Counter)
    loose = collections.defaultdict(collections.Counter)
    for doc in documents:
        for line in open(doc, encoding='utf-8'):
            for m in by_keyword.finditer(line):
                found[int(m.group(1))][m.group(2)] += 1
                pos = m.end()
                while True:
                    c = chain_next.match(line, pos)
                    if not c:
                        break
                    found[int(c.group(1))][c.group(2)] += 1
                    pos = c.end()
            for m in four_digit_chain.finditer(line):
                n = int(m.group(1))
                if 1000 <= n <= 3133:
                    found[n][m.group(2)] += 1
                    pos = m.end()
                    while True:
                        c = chain_next.match(line, pos)
                        if not c:
                            break
                        found[int(c.group(1))][c.group(2)] += 1
                        pos = c.end()
            for m in generic.finditer(line):
                if looks_like_message(m.group(2)):
                    loose[int(m.group(1))][m.group(2)] += 1
            for m in table_cell.finditer(line):
                found[int(m.group(1))][m.group(2)] += 2
    # Numbers named without a message word count only when nothing better exists.
    for n, variants in loose.items():
        if n not in found:
            found[n] = variants
    return found


def choose(variants):
    # An escaped variant is the most exact; otherwise the most frequent, then the longest.
    escaped = [t for t in variants if '\\"' in t]
    if escaped:
        return max(escaped, key=len)
    return max(variants.items(), key=lambda kv: (kv[1], len(kv[0])))[0]


def c_literal(text):
    text = text.replace('\\"', '"')
    out = text.replace('\\', '\\\\').replace('"', '\\"')
    return '"' + out + '"'


def main():
    found = collect(sys.argv[3:])
    texts = {}
    for n, variants in found.items():
        if 0 <= n <= 3133:
            texts[n] = choose(variants)
    texts[0] = 'unknown error'
    # Texts the documents do not give for messages the option checks report: ours.
    for line in open(sys.argv[1], encoding='utf-8'):
        number, text = line.rstrip('\n').split('\t', 1)
        texts.setdefault(int(number), text)
    # Texts whose inner quotes are too long to tell from the text's own end.
    for line in open(sys.argv[2], encoding='utf-8'):
        number, text = line.rstrip('\n').split('\t', 1)
        texts[int(number)] = text
    for n in (1507, 3028, 3032, 3086):
        texts[n] = ''
    print('// English texts of the front-end message catalogue, by message number (0 to 3133).')
    print('// Generated once by tools/gen_error_msgs.py from the front-end documents; null = no text.')
    print('#include "error_msgs.h"')
    print()
    print('const char* const english_message_texts[message_catalogue_size] = {')
    for n in range(3134):
        t = texts.get(n)
        print(f'    /* {n} */ {c_literal(t) if t is not None else "nullptr"},')
    print('};')
    missing = [n for n in range(1672) if n not in texts]
    sys.stderr.write(f'{len(texts)} texts; {len(missing)} numbers below 1672 without text\n')


main()
