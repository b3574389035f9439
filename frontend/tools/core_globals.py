#!/usr/bin/env python3
"""Lists the mutable globals of the front end's language core (frontend/kdx), by folder.

A precompiled header that saves the state reached after the headers must save, reset or
rebuild every one of them. The list is taken from the built objects of qkfront_core (the
symbols in writable data: namespace-scope variables, members of unnamed namespaces and
function-local statics), and each one's declaration is looked up in its source file to
sort it by how it holds its state:

  container  a standard container, string, function or shared pointer, or a structure
             that holds one: its contents live on the C++ heap, outside the fixed-address
             memory
  record     a structure or class held by value, of plain values and pointers (a pointer
             among them may lead into the heap)
  pointer    a pointer: it can be saved with the fixed-address memory when what it points
             to lives there
  array      an array of plain values or pointers
  scalar     a plain value (typedefs and enumerations resolved)
  unknown    the declaration was not found (a macro or template made it)

With --headers SOURCE, qkfront compiles SOURCE under gdb (in create-PCH mode, in the
source's folder, with the options of the bench) and the list marks each global whose bytes
differ between the start of the parse and the header stop point: the state that reading
the headers leaves behind.

Usage: core_globals.py BUILD_DIR [--headers SOURCE] [OUTPUT.md]
"""
import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
KDX = os.path.normpath(os.path.join(HERE, '..', 'kdx'))
OBJECTS = os.path.join('frontend', 'CMakeFiles', 'qkfront_core.dir', 'kdx')
KINDS = ['container', 'record', 'pointer', 'array', 'scalar', 'unknown']
CONTAINER_WORDS = ('std::', 'a_pp_text', 'llvm::')
PLAIN_TYPES = {'bool', 'char', 'short', 'int', 'long', 'unsigned', 'signed', 'float',
               'double', 'size_t', 'int64_t', 'uint64_t', 'uint32_t', 'int32_t', 'uint16_t',
               'uint8_t', 'uintptr_t', 'a_boolean', 'a_byte', 'FILE'}


def data_symbols(obj):
    """(size, name) of every symbol of the object in writable data."""
    out = subprocess.run(['nm', '-C', '-S', obj], capture_output=True, text=True,
                         check=True).stdout
    for line in out.splitlines():
        parts = line.split(None, 3)
        if len(parts) == 4 and parts[2] in 'bBdDuV':
            yield int(parts[1], 16), parts[3]


def wanted(name):
    """Compiler-made and library objects are not the core's own state."""
    return not (name.startswith(('guard variable', 'typeinfo', 'vtable', 'std::', '__',
                                 'construction vtable', 'VTT', 'DW.ref.')) or
                '::__digits' in name)


def short_name(name):
    """The variable's own name and the function that holds it (or None)."""
    name = name.replace('(anonymous namespace)::', '').replace('[abi:cxx11]', '')
    owner = None
    if ')::' in name:
        owner, name = name.rsplit(')::', 1)
        owner = owner.split('(', 1)[0] + '()'
    name = name.rsplit('::', 1)[-1]
    return name, owner


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def declaration(source, name):
    """The declaration's type text, its line and whether the name is an array."""
    pattern = re.compile(r'^[ \t]*((?:[\w:<>,*& \t]|\[\]|\(\*)+?)[ \t&*]*\b' + re.escape(name) +
                         r'\b[ \t]*(\[[^\]\n]*\][ \t]*)*(=|;|\{|\(|,)', re.M)
    for m in pattern.finditer(source):
        type_text = m.group(1).strip()
        first = type_text.split()[0] if type_text else ''
        if first in ('return', 'else', 'case', 'goto', 'using', 'typedef', 'extern', 'delete',
                     'throw', 'if', 'while', 'for', 'sizeof'):
            continue
        if not type_text or type_text.endswith((',', '(')):
            continue
        # A function named so, or a call: the declaration of a variable has no parameter
        # list unless it is a constructor call of a record.
        whole = source[m.start():source.find('\n', m.end())]
        line = source.count('\n', 0, m.start()) + 1
        return type_text, whole, line, m.group(2) is not None
    # A pointer to a function.
    m = re.search(r'^[ \t]*([^;\n(]+)\([ \t]*\*[ \t]*' + re.escape(name) + r'[ \t]*\)', source,
                  re.M)
    if m is not None:
        return (m.group(1).strip() + ' (*)()', '*', source.count('\n', 0, m.start()) + 1, False)
    # An array whose bound holds brackets of its own.
    m = re.search(r'^[ \t]*([\w:<>* \t]+?)[ \t*]*\b' + re.escape(name) + r'\[', source, re.M)
    if m is not None:
        return (m.group(1).strip(), '', source.count('\n', 0, m.start()) + 1, True)
    # A later declarator of a list: the list's type.
    m = re.search(r'^[ \t]*([\w:<>* \t]+?)[ \t*]*\b\w+\b[^;\n]*,[ \t*]*\b' + re.escape(name) +
                  r'\b[ \t]*(\[[^\]\n]*\][ \t]*)*(=|;|,)', source, re.M)
    if m is not None:
        whole = source[m.start():source.find('\n', m.end())]
        star = re.search(r'\*[ \t]*' + re.escape(name) + r'\b', whole) is not None
        return (m.group(1).strip() + (' *' if star else ''), '*' if star else '',
                source.count('\n', 0, m.start()) + 1, m.group(2) is not None)
    # A structure defined with its variable.
    m = re.search(r'\}[ \t]*' + re.escape(name) + r'\b[ \t]*(\[[^\]\n]*\])?', source)
    if m is not None:
        return ('struct', '', source.count('\n', 0, m.start()) + 1, m.group(1) is not None)
    return None


_option_names = None


def option_setting(name):
    """Option settings are made from the X lists of frame/fe_options.h."""
    global _option_names
    if _option_names is None:
        with open(os.path.join(KDX, 'frame', 'fe_options.h'), encoding='utf-8') as f:
            _option_names = set(re.findall(r'\bX\((\w+),', f.read()))
    return name in _option_names


_types = None


def type_table():
    """The core's typedefs and aliases (name -> text) and the bodies of its structures and
    classes (name -> text)."""
    global _types
    if _types is None:
        aliases, bodies = {}, {}
        for folder, _, files in os.walk(KDX):
            for f in files:
                if not f.endswith(('.h', '.cpp', '.inc')):
                    continue
                with open(os.path.join(folder, f), encoding='utf-8', errors='replace') as s:
                    text = strip_comments(s.read())
                for m in re.finditer(r'\btypedef\s+([^;{}()]+?)\b(\w+)\s*;', text):
                    aliases.setdefault(m.group(2), m.group(1))
                for m in re.finditer(r'\busing\s+(\w+)\s*=\s*([^;]+);', text):
                    aliases.setdefault(m.group(1), m.group(2))
                for m in re.finditer(r'\b(?:struct|class|union)\s+(\w+)[^;{()]*\{', text):
                    depth, i = 1, m.end()
                    while depth and i < len(text):
                        depth += {'{': 1, '}': -1}.get(text[i], 0)
                        i += 1
                    bodies.setdefault(m.group(1), text[m.end():i])
                for m in re.finditer(r'\benum\s+(?:class\s+)?(\w+)', text):
                    aliases.setdefault(m.group(1), 'int')
        _types = aliases, bodies
    return _types


def type_kind(words, seen):
    """The kind of a value of the named type (by its typedefs and its fields)."""
    aliases, bodies = type_table()
    kinds = set()
    for w in words:
        if w in PLAIN_TYPES or w in seen:
            continue
        seen.add(w)
        if w in aliases:
            text = aliases[w]
            if any(c in text for c in CONTAINER_WORDS):
                kinds.add('container')
            elif '*' in text or '(' in text:
                kinds.add('pointer')
            else:
                kinds.add(type_kind(set(re.findall(r'[A-Za-z_]\w*', text)) - {
                    'struct', 'enum', 'union', 'const', 'unsigned', 'signed'}, seen))
        elif w in bodies:
            body = bodies[w]
            if any(c in body for c in CONTAINER_WORDS):
                kinds.add('container')
            else:
                inner = type_kind(set(re.findall(r'[A-Za-z_]\w*', body)) & (
                    set(aliases) | set(bodies)), seen)
                kinds.add('container' if inner == 'container' else 'record')
        else:
            kinds.add('record')
    for k in ('container', 'record', 'pointer'):
        if k in kinds:
            return k
    return 'scalar'


def kind_of(type_text, whole, is_array):
    if type_text == 'option setting':
        return 'scalar'
    if type_text == 'struct':
        return 'record'
    if any(w in type_text for w in CONTAINER_WORDS):
        return 'container'
    if is_array:
        return 'array'
    declarator = whole.split('=', 1)[0]
    if '*' in declarator or re.search(r'\b\w*_ptr\b', type_text):
        return 'pointer'
    words = set(re.findall(r'[A-Za-z_]\w*', type_text)) - {'static', 'const', 'volatile',
                                                           'thread_local', 'inline', 'struct',
                                                           'enum', 'class', 'union'}
    if not words or words <= PLAIN_TYPES:
        return 'scalar'
    if 'enum' in type_text.split():
        return 'scalar'
    return type_kind(words, set())


def inventory(build):
    root = os.path.join(build, OBJECTS)
    if not os.path.isdir(root):
        sys.exit('core_globals.py: no objects of qkfront_core under %s' % root)
    rows = []
    for folder, _, files in sorted(os.walk(root)):
        for f in sorted(files):
            if not f.endswith('.cpp.o'):
                continue
            rel = os.path.relpath(os.path.join(folder, f[:-2]), root)
            src_path = os.path.join(KDX, rel)
            source = ''
            if os.path.exists(src_path):
                with open(src_path, encoding='utf-8', errors='replace') as s:
                    source = strip_comments(s.read())
            for size, full in data_symbols(os.path.join(folder, f)):
                if not wanted(full):
                    continue
                name, owner = short_name(full)
                found = declaration(source, name) if source else None
                if found is None and option_setting(name):
                    found = ('option setting', '', 0, False)
                if found is None:
                    kind, type_text, line = 'unknown', '', 0
                else:
                    type_text, whole, line, is_array = found
                    kind = kind_of(type_text, whole, is_array)
                rows.append({'folder': rel.split(os.sep)[0], 'file': rel, 'line': line,
                             'symbol': full,
                             'name': name if owner is None else '%s in %s' % (name, owner),
                             'size': size, 'kind': kind,
                             'type': re.sub(r'\s+', ' ', type_text)})
    return rows


def normal(name):
    return name.replace('(anonymous namespace)::', '').replace('[abi:cxx11]', '')


def binary_addresses(build):
    """(file base name or None, symbol name) -> address of the data objects of qkfront."""
    out = subprocess.run(['readelf', '-sW', '-C', os.path.join(build, 'bin', 'qkfront')],
                         capture_output=True, text=True, check=True).stdout
    addresses, current = {}, None
    for line in out.splitlines():
        parts = line.split(None, 7)
        if len(parts) < 8 or not parts[0].endswith(':'):
            continue
        if parts[3] == 'FILE':
            current = parts[7]
        elif parts[3] == 'OBJECT':
            key = (current if parts[4] == 'LOCAL' else None, normal(parts[7]))
            addresses[key] = int(parts[1], 16)
        elif parts[3] == 'FUNC' and parts[7] == 'main':
            addresses[(None, 'main')] = int(parts[1], 16)
    return addresses


GDB_SCRIPT = r"""
import gdb
ranges = [tuple(map(int, l.split())) for l in open(%(ranges)r)]
def read(a, n):
    try:
        return bytes(inferior.read_memory(base + a, n))
    except gdb.MemoryError:
        return None
def snapshot():
    return [read(a, n) for a, n in ranges]
gdb.execute('break translation_unit')
gdb.execute('break decide_pch_use')
gdb.execute('run')
# The program is loaded now: its base is known.
base = int(gdb.parse_and_eval('(long)&main')) - %(main)d
inferior = gdb.selected_inferior()
before = snapshot()
gdb.execute('continue')
after = snapshot()
with open(%(out)r, 'w') as f:
    f.write(' '.join(str(i) for i in range(len(ranges)) if before[i] != after[i]))
gdb.execute('kill')
"""


def mark_changed(rows, build, source):
    """Marks the rows whose bytes the headers of source change."""
    import shutil
    import tempfile
    if shutil.which('gdb') is None:
        sys.exit('core_globals.py: --headers needs gdb')
    addresses = binary_addresses(build)
    located = []
    for r in rows:
        key = (os.path.basename(r['file']), normal(r['symbol']))
        address = addresses.get(key, addresses.get((None, normal(r['symbol']))))
        r['changed'] = '?' if address is None else ''
        if address is not None:
            located.append((r, address))
    folder = os.path.dirname(os.path.abspath(source))
    words = ['-m', '--c99', '--cpu=qk500', '-n', '--cif', '--init_data', 'out.int', '--blk',
             'out.blk', '--filename', 'out.fnm', '--src_full_path', 'in.c', '--obj_full_path',
             'out.obj', '-o', 'out.bc', '--create_pch=core_globals.pch',
             os.path.basename(source)]
    with tempfile.TemporaryDirectory() as work:
        ranges, out, script = (os.path.join(work, n) for n in ('ranges', 'out', 'script.py'))
        with open(ranges, 'w') as f:
            f.write(''.join('%d %d\n' % (a, r['size']) for r, a in located))
        with open(script, 'w') as f:
            f.write(GDB_SCRIPT % {'ranges': ranges, 'out': out,
                                  'main': addresses[(None, 'main')]})
        run = subprocess.run(['gdb', '-batch', '-nx', '-x', script, '--args',
                              os.path.join(os.path.abspath(build), 'bin', 'qkfront')] + words,
                             cwd=folder, capture_output=True, text=True)
        if not os.path.exists(out):
            sys.exit('core_globals.py: gdb did not reach the header stop point:\n' +
                     run.stdout[-2000:] + run.stderr[-2000:])
        with open(out) as f:
            changed = {int(i) for i in f.read().split()}
    try:
        os.remove(os.path.join(folder, 'core_globals.pch'))
    except OSError:
        pass
    for i, (r, _) in enumerate(located):
        r['changed'] = 'yes' if i in changed else ''


def markdown(rows, headers=None):
    out = ['# Mutable globals of the language core', '',
           'Generated by `frontend/tools/core_globals.py` from a build of `qkfront_core`; do not',
           'edit by hand. Kinds: see the script. A precompiled header that saves the state after',
           'the headers must save, reset or rebuild each of them.', '']
    if headers is not None:
        out += ['"changed": the bytes differ between the start of the parse and the header stop',
                'point when qkfront reads `%s` in create-PCH mode; "?": not found in the program.'
                % headers, 'The list below was made with the 20,000-line header set of `make bench`'
                ' (`header_set`', 'in `bench/qkfront_bench.py`: C headers of macros, typedefs,'
                ' structures, enumerations,', 'prototypes and constant tables).', '']
    out += ['| folder | ' + ' | '.join(KINDS) + ' | total | bytes |' +
            (' changed |' if headers else ''),
            '|---|' + '---:|' * (len(KINDS) + 2 + (1 if headers else 0))]
    by_folder = defaultdict(list)
    for r in rows:
        by_folder[r['folder']].append(r)
    totals = Counter()
    for folder in sorted(by_folder):
        c = Counter(r['kind'] for r in by_folder[folder])
        size = sum(r['size'] for r in by_folder[folder])
        totals.update(c)
        totals['bytes'] += size
        changed = sum(1 for r in by_folder[folder] if r.get('changed') == 'yes')
        totals['changed'] += changed
        out.append('| %s | %s | %d | %d |' % (folder, ' | '.join(str(c[k]) for k in KINDS),
                                                len(by_folder[folder]), size) +
                   (' %d |' % changed if headers else ''))
    out.append('| all | %s | %d | %d |' % (' | '.join(str(totals[k]) for k in KINDS),
                                           len(rows), totals['bytes']) +
               (' %d |' % totals['changed'] if headers else ''))
    for folder in sorted(by_folder):
        out += ['', '## %s' % folder, '',
                '| file:line | name | kind | bytes | type |' + (' changed |' if headers else ''),
                '|---|---|---|---:|---|' + ('---|' if headers else '')]
        for r in sorted(by_folder[folder], key=lambda r: (r['file'], r['line'], r['name'])):
            out.append('| %s:%d | `%s` | %s | %d | %s |' % (
                r['file'], r['line'], r['name'], r['kind'], r['size'],
                ('`%s`' % r['type'].replace('|', '\\|')) if r['type'] else '') +
                (' %s |' % r.get('changed', '') if headers else ''))
    return '\n'.join(out) + '\n'


def main():
    args = sys.argv[1:]
    headers = None
    if '--headers' in args:
        at = args.index('--headers')
        if at + 1 >= len(args):
            sys.exit(__doc__.strip().splitlines()[-1])
        headers = args[at + 1]
        del args[at:at + 2]
    if len(args) not in (1, 2):
        sys.exit(__doc__.strip().splitlines()[-1])
    rows = inventory(args[0])
    if headers is not None:
        mark_changed(rows, args[0], headers)
    text = markdown(rows, headers and os.path.basename(headers))
    if len(args) == 2:
        with open(args[1], 'w') as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == '__main__':
    main()
