#!/usr/bin/env python3
"""Collects the front end's numbered message texts (0-3133) from the front-end text
documents and writes the English catalogue table error_msgs.cpp.

Usage: gen_error_msgs.py en_supplement.tsv en_fixes.tsv <front-end documents...> > ../error_msgs.cpp
Run once; the generated table is committed. en_supplement.tsv holds our texts for numbers
the documents name without a text; en_fixes.tsv (number TAB text, empty today) replaces a
text the reader gets wrong. Numbers with no text stay null; their count goes to stderr."""
import collections
import re
import sys

# A quoted text. Quoted tokens inside it were written unescaped: short ones ("(", "SI",
# "template <...>") followed by punctuation or a word, a phrase that opens the text
# (""extern template" cannot ...") and one that ends it (... "deprecated (%sq)"").
TEXT = r'"((?:"[^"\n]{1,20}"(?= \w))?(?:[^"\\]|\\.|"(?:[^\s"]{1,12}|[^\s"()][^"()]{0,14}[^\s"()])"(?=[^\s\w]|\s[\w(])|"[^"\n]{1,20}"(?="))*)"'
KEYWORD = r'(?:message|error|warning|remark|note|catastrophe|diagnostic|report)s?(?: code)?'
by_keyword = re.compile(KEYWORD + r'\s+(\d{1,4}),?\s+\(?' + TEXT, re.I)
chain_next = re.compile(r'(?:,| and| or)\s+(\d{1,4})\s+\(?' + TEXT)
# A value list after an option name ("-Xname": 1004 "word", ...) is not a row of messages.
four_digit_chain = re.compile(r'(?<![\w"])(?<!": )(\d{4}) ' + TEXT + r'(?=,| \(|\.|;)')
generic = re.compile(r'(?<![\w"|.-])(\d{1,4}),? \(?' + TEXT)


def looks_like_message(text):
    return (len(text.split()) >= 3 or '%' in text) and not text.startswith(('__', '-'))


NUMBER_HEADS = ('number', 'no.', 'message')
TEXT_HEADS = ('text',)


def cells(line):
    return [c.strip() for c in line.strip().strip('|').split('|')]


def table_texts(lines):
    """(number, text) pairs of the message tables: a number column headed "number", "no."
    or "message" followed by a "text" column. Tables of another catalogue (numbers above
    3133) are skipped whole."""
    rows = []
    i = 0
    while i < len(lines):
        if not (lines[i].startswith('|') and (i == 0 or not lines[i - 1].startswith('|'))):
            i += 1
            continue
        head = [c.lower() for c in cells(lines[i])]
        pairs = [k for k in range(len(head) - 1)
                 if head[k] in NUMBER_HEADS and head[k + 1] in TEXT_HEADS]
        j = i + 1
        table = []
        while j < len(lines) and lines[j].startswith('|'):
            row = cells(lines[j])
            for k in pairs:
                if k + 1 < len(row) and re.fullmatch(r'\d{1,5}', row[k]):
                    table.append((int(row[k]), row[k + 1]))
            j += 1
        if table and max(n for n, _ in table) <= 3133:
            for n, text in table:
                if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
                    text = text[1:-1]
                if text and text != '""' and not text.startswith('('):
                    rows.append((n, text))
        i = j
    return rows


def collect(documents):
    found = collections.defaultdict(collections.Counter)
    loose = collections.defaultdict(collections.Counter)
    for doc in documents:
        lines = open(doc, encoding='utf-8').read().split('\n')
        for n, text in table_texts(lines):
            found[n][text] += 3
        for line in lines:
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
    # Ours, for messages that the documents name without giving a text (option checks and
    # others); a text the documents give always wins.
    for line in open(sys.argv[1], encoding='utf-8'):
        number, text = line.rstrip('\n').split('\t', 1)
        texts.setdefault(int(number), text)
    # Texts the reader gets wrong, placed by hand.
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
