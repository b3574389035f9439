#!/usr/bin/env python3
"""qkfront beside clang-14 and gcc: preprocessing (-E) of macro-heavy generated code, of
2,000 guarded headers, of headers nested 10,000 deep and of the C library headers; parsing and
checking (qkfront -n beside clang-14 -fsyntax-only) and the whole front end (qkcc -Xquit=fe
beside clang-14 -c -emit-llvm -O0) on units of functions up to 200,000 lines, on a chain of
100,000 typedefs, 1M adjacent string literals, a 10 MB literal and a 1M-element initializer; C++
class templates instantiated recursively and a function template with 1,000 instances (qkfront
-n beside g++-12 -fsyntax-only); C++ overloads of one name at namespace scope and partial
specializations of a class template on pairs and on vector-like templates, groups of class
and function templates instantiated together, distinct function templates, class templates
wrapping another, classes deriving from one polymorphic base, namespaces nominated by
using-directives and a chain of derived classes (qkfront -n beside clang++-14 -fsyntax-only
-std=c++98); a struct whose 20,000 fields are each selected (qkfront -n beside clang-14). Usage:
qkfront_bench.py BIN_DIR"""
import os
import tempfile

from benchlib import Table, bin_dir, have, measure, skipped, works

QKFRONT = os.path.join(bin_dir(), 'qkfront')
QKCC = os.path.join(bin_dir(), 'qkcc')
HERE = os.path.dirname(os.path.abspath(__file__))
OWN_INCLUDE = os.path.join(HERE, '..', 'frontend', 'kdx', 'lex', 'tests', 'fixtures', 'pp_compare',
                           'include')
HEADERS = ['assert.h', 'ctype.h', 'errno.h', 'float.h', 'limits.h', 'locale.h', 'math.h',
           'setjmp.h', 'signal.h', 'stdarg.h', 'stddef.h', 'stdio.h', 'stdlib.h', 'string.h',
           'time.h', 'inttypes.h', 'stdint.h', 'wchar.h', 'wctype.h', 'fenv.h']


def macro_heavy(lines):
    out = ['#define CAT(a, b) a##b', '#define STR(x) #x', '#define ADD(a, b) ((a) + (b))',
           '#define MUL(a, b) ((a) * (b))', '#define POLY(x) ADD(MUL(x, x), ADD(MUL(3, x), 7))',
           '#define FIELD(n) int CAT(field_, n);', '#define MAX(a, b) ((a) > (b) ? (a) : (b))']
    for i in range(lines - len(out)):
        k = i % 5
        if k == 0:
            out.append('FIELD(%d)' % i)
        elif k == 1:
            out.append('int v%d = POLY(%d);' % (i, i))
        elif k == 2:
            out.append('const char *s%d = STR(MAX(%d, 1));' % (i, i))
        elif k == 3:
            out.append('int m%d = MAX(ADD(%d, 1), MUL(2, 3));' % (i, i))
        else:
            out.append('#if ADD(%d, 1) > MUL(2, 3)' % (i % 11))
            out.append('int w%d;' % i)
            out.append('#endif')
    return '\n'.join(out) + '\n'


def macro_chain(links):
    """links object-like macros, each naming the one before it, and a use of the last."""
    out = ['#define M0 1'] + ['#define M%d M%d' % (i, i - 1) for i in range(1, links)]
    return '\n'.join(out) + '\nint x = M%d;\n' % (links - 1)


def guarded_headers(work, count):
    """count headers, each guarded and including the one before it (already included, so
    its guard is met again), and a source including every header twice."""
    folder = os.path.join(work, 'guarded')
    os.mkdir(folder)
    for i in range(count):
        with open(os.path.join(folder, 'h%d.h' % i), 'w') as f:
            f.write('#ifndef H%d_H\n#define H%d_H\n/* header %d */\n' % (i, i, i) +
                    ('#include "h%d.h"\n' % (i - 1) if i else '') +
                    'typedef int t%d;\nextern int f%d(int a, t%d b);\n#define M%d(x) ((x) + %d)\n'
                    'struct s%d { int a; char b[M%d(2)]; };\n#endif\n' % (i, i, i, i, i, i, i))
    path = os.path.join(folder, 'main.c')
    with open(path, 'w') as f:
        f.write(''.join('#include "h%d.h"\n' % i for i in range(count)) * 2 +
                'int main(void) { return 0; }\n')
    return path


def typedef_chain(links):
    """links typedefs, each naming the one before it, and an object of the last."""
    return ('typedef int t0;\n' + ''.join('typedef t%d t%d;\n' % (i - 1, i) for i in range(1, links)) +
            't%d last;\n' % (links - 1))


def nested_headers(folder, depth):
    """depth guarded headers, each including the next, and a source including the first."""
    os.makedirs(folder)
    for i in range(depth):
        with open(os.path.join(folder, 'n%d.h' % i), 'w') as f:
            f.write('#ifndef N%d_H\n#define N%d_H\n' % (i, i) +
                    ('#include "n%d.h"\n' % (i + 1) if i + 1 < depth else '') +
                    'int v%d;\n#endif\n' % i)
    path = os.path.join(folder, 'main.c')
    with open(path, 'w') as f:
        f.write('#include "n0.h"\nint main(void) { return 0; }\n')
    return path


def selected_fields(fields):
    """A struct of fields members and a function selecting each of them."""
    return ('struct S {\n' + ''.join('  int m%d;\n' % i for i in range(fields)) +
            '};\nint f(struct S *p) {\n  int s = 0;\n' +
            ''.join('  s += p->m%d;\n' % i for i in range(fields)) + '  return s;\n}\n')


def concatenated_literal(pieces):
    return ('const char s[] =\n' + ''.join('  "piece%07d"\n' % i for i in range(pieces)) +
            ';\nint main(void) { return s[0]; }\n')


def long_literal(size):
    return ('const char s[] = "' + ('abcdefghij' * (size // 10 + 1))[:size] +
            '";\nint main(void) { return s[0]; }\n')


def long_initializer(elements):
    return ('int a[%d] = {\n' % elements + ''.join('%d,\n' % (i % 1000) for i in range(elements)) +
            '};\nint main(void) { return a[1]; }\n')


def plain_c(functions):
    out = []
    for i in range(functions):
        out.append('static int f%d(int a, int b) {\n  int s = 0;\n  for (int i = 0; i < a; ++i)\n'
                   '    s += (i * b) ^ (s >> 3);\n  if (s > %d) return s - b;\n  return s + a;\n}'
                   % (i, i))
    out.append('int main(void) {\n  int t = 0;')
    for i in range(functions):
        out.append('  t += f%d(%d, t);' % (i, i % 7))
    out.append('  return t;\n}')
    return '\n'.join(out) + '\n'


def nested_includes(work):
    """Headers nested deep: the peers stop at 200 levels, so past that only the growth counts."""
    table = Table('qkfront -E: nested headers, each including the next (depth)', 'qkfront',
                  [p for p in ('clang-14', 'gcc') if have(p)])
    for depth in (150, 2000, 6000, 10000):
        path = nested_headers(os.path.join(work, 'nested%d' % depth), depth)
        results = {'qkfront': measure([QKFRONT, '-m', '--c99', '--cpu=qk500', '-E', '-o',
                                       os.devnull, path])}
        for p in ('clang-14', 'gcc') if depth < 200 else ():
            if have(p):
                results[p] = measure([p, '-E', '-o', os.devnull, path])
        table.add(depth, results)
    table.print()

    # The same depth under a folder of an 80-character name: the cost must not grow with it.
    table = Table('qkfront -E: 10000 nested headers under a 3- and an 80-character folder name '
                  '(name length)', 'qkfront', [])
    for length in (3, 80):
        path = nested_headers(os.path.join(work, ('n' * length)), 10000)
        table.add(length, {'qkfront': measure([QKFRONT, '-m', '--c99', '--cpu=qk500', '-E',
                                               '-o', os.devnull, path])})
    table.print()


def preprocess(work):
    table = Table('qkfront -E: macro-heavy generated code (lines)', 'qkfront',
                  [p for p in ('clang-14', 'gcc') if have(p)])
    for lines in (10000, 100000, 1000000):
        path = os.path.join(work, 'pp%d.c' % lines)
        with open(path, 'w') as f:
            f.write(macro_heavy(lines))
        results = {'qkfront': measure([QKFRONT, '-m', '--c99', '--cpu=qk500', '-E', '-o',
                                       os.devnull, path])}
        if have('clang-14'):
            results['clang-14'] = measure(['clang-14', '-E', '-o', os.devnull, path])
        if have('gcc'):
            results['gcc'] = measure(['gcc', '-E', '-o', os.devnull, path])
        table.add(lines, results)
    table.print()

    table = Table('qkfront -E: a chain of object-like macros (links)', 'qkfront',
                  [p for p in ('clang-14', 'gcc') if have(p)])
    for links in (20000, 200000):
        path = os.path.join(work, 'chain%d.c' % links)
        with open(path, 'w') as f:
            f.write(macro_chain(links))
        results = {'qkfront': measure([QKFRONT, '-m', '--c99', '--cpu=qk500', '-E', '-o',
                                       os.devnull, path])}
        for p in ('clang-14', 'gcc'):
            if have(p):
                results[p] = measure([p, '-E', '-o', os.devnull, path])
        table.add(links, results)
    table.print()

    count = 2000
    path = guarded_headers(work, count)
    table = Table('qkfront -E: %d guarded headers, each included twice' % count, 'qkfront',
                  [p for p in ('gcc', 'clang-14') if have(p)])
    results = {'qkfront': measure([QKFRONT, '-m', '--c99', '--cpu=qk500', '-E', '-o',
                                   os.devnull, path])}
    for p in ('gcc', 'clang-14'):
        if have(p):
            results[p] = measure([p, '-E', '-o', os.devnull, path])
    table.add(count, results)
    table.print()

    nested_includes(work)

    multiarch = '/usr/include/x86_64-linux-gnu'
    path = os.path.join(work, 'headers.c')
    with open(path, 'w') as f:
        f.write(''.join('#include <%s>\n' % h for h in HEADERS))
    table = Table('qkfront -E: the C library headers (one file including %d)' % len(HEADERS),
                  'qkfront', [p for p in ('clang-14', 'gcc') if have(p)])
    flags = ['-D__x86_64__=1', '-D__LP64__=1']
    results = {'qkfront': measure([QKFRONT, '-m', '--cpu=qk500', '-E'] + flags +
                                  ['--sys_include=' + OWN_INCLUDE, '--sys_include=/usr/include',
                                   '--sys_include=' + multiarch, '-o', os.devnull, path])}
    peer_flags = ['-std=c89', '-E', '-undef', '-nostdinc', '-ffreestanding'] + flags + [
        '-I' + OWN_INCLUDE, '-I/usr/include', '-I' + multiarch, '-o', os.devnull, path]
    for p in ('clang-14', 'gcc'):
        if have(p):
            results[p] = measure([p] + peer_flags)
    table.add(len(HEADERS), results)
    table.print()


CHECK_ONLY = [QKFRONT, '-m', '--c99', '--cpu=qk500', '-n']
# The side files and paths the driver always passes with --cif.
CONVERT = CHECK_ONLY + ['--cif', '--init_data', 'out.int', '--blk', 'out.blk', '--filename',
                        'out.fnm', '--src_full_path', 'in.c', '--obj_full_path', 'out.obj',
                        '-o', 'out.bc']
# The whole front end as the driver runs it, stopping before the optimiser.
FRONT_END = [QKCC, '-lang=c99', '-Xquit=fe', '-ofe.out']
LINES_PER_FUNCTION = 8


def stage(work, title, own, peer):
    """One compile stage on generated units of 2,000, 20,000 and 200,000 lines."""
    table = Table(title, own[0].rsplit('/', 1)[-1], ['clang-14'] if have('clang-14') else [])
    for functions in (250, 2500, 25000):
        path = os.path.join(work, 'c%d.c' % functions)
        if not os.path.exists(path):
            with open(path, 'w') as f:
                f.write(plain_c(functions))
        results = {table.program: measure(own + [path], cwd=work)}
        if have('clang-14'):
            results['clang-14'] = measure(['clang-14', '-std=c99'] + peer + [path], cwd=work)
        table.add(functions * LINES_PER_FUNCTION, results)
    table.print()


def long_function(statements):
    body = ''.join('  s += a ^ %d;\n' % (i % 97) for i in range(statements))
    return 'int f(int a) {\n  int s = 0;\n' + body + '  return s;\n}\n'


def nested_blocks(depth):
    opening = ''.join('{ int v%d = s; s += v%d;\n' % (i, i) for i in range(depth))
    return 'int f(int a) {\n  int s = a;\n' + opening + '}' * depth + '\n  return s;\n}\n'


def debug_information(work):
    """Conversion with debug information (--debug, the driver's -g) beside clang-14 -g and
    gcc -g on the same file (both at -O0; gcc writes an object), and beside the same
    conversion without it: that last column is the cost of the debug information."""
    debug = CONVERT + ['--debug', 'out.db1']
    peers = [p for p, tool in (('clang-14 -g', 'clang-14'), ('gcc -g', 'gcc')) if have(tool)]
    commands = {'clang-14 -g': ['clang-14', '-std=c99', '-fbracket-depth=100000', '-c',
                                '-emit-llvm', '-O0', '-g', '-o', 'clang.bc'],
                'gcc -g': ['gcc', '-std=c99', '-c', '-O0', '-g', '-o', 'gcc.o']}
    for title, make, sizes in (('long functions (statements)', long_function, (1000, 10000, 100000)),
                               ('nested blocks (depth)', nested_blocks, (100, 1000, 10000))):
        table = Table('qkfront conversion with debug information: ' + title, 'qkfront -g', peers)
        cost = Table('the cost of debug information: ' + title, 'qkfront -g', ['qkfront'],
                     ratio_label='cost')
        for size in sizes:
            path = os.path.join(work, 'g%s%d.c' % (make.__name__, size))
            with open(path, 'w') as f:
                f.write(make(size))
            results = {'qkfront -g': measure(debug + [path], cwd=work),
                       'qkfront': measure(CONVERT + [path], cwd=work)}
            for p in peers:
                results[p] = measure(commands[p] + [path], cwd=work)
            table.add(size, results)
            cost.add(size, results)
        table.print()
        cost.print()


def header_set(work, lines):
    """A unit whose initial includes bring in about lines lines of declarations: 20 guarded
    headers of types, prototypes, macros and constant tables, and a short body."""
    folder = os.path.join(work, 'pch')
    os.makedirs(folder, exist_ok=True)
    headers = 20
    per_header = lines // headers
    for h in range(headers):
        out = ['#ifndef PCH_H%d' % h, '#define PCH_H%d' % h]
        i = 0
        while len(out) < per_header - 1:
            n = h * per_header + i
            out += ['typedef struct s%d { int a; unsigned char b[%d]; struct s%d *next; } t%d;'
                    % (n, n % 13 + 1, n, n),
                    'extern int f%d(t%d *p, int k);' % (n, n),
                    '#define M%d(x) ((x) * %d + 1)' % (n, n % 7),
                    'enum e%d { e%d_a, e%d_b = M%d(2) };' % (n, n, n, n),
                    'static const int k%d[3] = { %d, M%d(1), e%d_b };' % (n, n, n, n)]
            i += 1
        out.append('#endif')
        with open(os.path.join(folder, 'h%d.h' % h), 'w') as f:
            f.write('\n'.join(out) + '\n')
    path = os.path.join(folder, 'main.c')
    with open(path, 'w') as f:
        f.write(''.join('#include "h%d.h"\n' % h for h in range(headers)) +
                'int use(t0 *p) { return f0(p, M0(3)) + k0[1]; }\n')
    return folder, path


def precompiled_headers(work):
    """One unit with a 20,000-line header set, compiled with a precompiled header made for
    it (--use_pch) beside the same compile without one, and the compile that makes the file
    (--create_pch)."""
    lines = 20000
    folder, path = header_set(work, lines)
    words = [w if w != 'in.c' else path for w in CONVERT]
    table = Table('qkfront: a %d-line header set with and without a precompiled header'
                  % lines, 'qkfront --use_pch', ['qkfront', 'qkfront --create_pch'])
    if not works(words + ['--create_pch=main.pch', path], cwd=folder):
        skipped(table.title, 'qkfront does not create the precompiled header')
        return
    table.add(lines, {'qkfront --use_pch': measure(words + ['--use_pch=main.pch', path],
                                                   cwd=folder),
                      'qkfront': measure(words + [path], cwd=folder),
                      'qkfront --create_pch': measure(words + ['--create_pch=main.pch', path],
                                                      cwd=folder)})
    table.print()


def generated_unit(work, name, text):
    path = os.path.join(work, name)
    with open(path, 'w') as f:
        f.write(text)
    return path


def long_constructs(work):
    """Inputs whose size is in one construct: a chain of typedefs (qkfront -n beside clang-14
    -fsyntax-only), adjacent string literals, one long literal and a long initializer (qkcc
    -Xquit=fe beside clang-14 -c -emit-llvm -O0), with peak memory beside the peer's."""
    peer = ['clang-14'] if have('clang-14') else []
    for title, make, sizes, name in (
            ('a chain of typedefs, each naming the one before (typedefs)', typedef_chain,
             (10000, 30000, 100000), 'td'),
            ('a struct whose every field is selected (fields)', selected_fields, (5000, 20000),
             'sf')):
        table = Table('qkfront -n: ' + title, 'qkfront', peer, memory_ratio=True)
        for size in sizes:
            path = generated_unit(work, '%s%d.c' % (name, size), make(size))
            results = {'qkfront': measure(CHECK_ONLY + [path], cwd=work)}
            if peer:
                results['clang-14'] = measure(['clang-14', '-std=c99', '-fsyntax-only', path],
                                              cwd=work)
            table.add(size, results)
        table.print()
    for title, make, sizes, name in (
            ('adjacent string literals (pieces)', concatenated_literal, (100000, 300000, 1000000),
             'sc'),
            ('one string literal (bytes)', long_literal, (1000000, 3000000, 10000000), 'sl'),
            ('an array initializer (elements)', long_initializer, (100000, 300000, 1000000),
             'ai')):
        table = Table('qkcc -Xquit=fe beside clang-14 -c -emit-llvm -O0: ' + title, 'qkcc',
                      peer, memory_ratio=True)
        for size in sizes:
            path = generated_unit(work, '%s%d.c' % (name, size), make(size))
            results = {'qkcc': measure(FRONT_END + [path], cwd=work)}
            if peer:
                results['clang-14'] = measure(['clang-14', '-std=c99', '-c', '-emit-llvm', '-O0',
                                               '-o', 'clang.bc', path], cwd=work)
            table.add(size, results)
        table.print()


def compile_stages(work):
    with open(os.path.join(work, 'probe.c'), 'w') as f:
        f.write('int f(int a) { return a + 1; }\n')
    with open(os.path.join(work, 'bad.c'), 'w') as f:
        f.write('int f(int a) { return a +; }\n')
    if not works(CHECK_ONLY + ['probe.c'], cwd=work) or works(CHECK_ONLY + ['bad.c'], cwd=work):
        skipped('qkfront parsing and checking', 'qkfront does not yet compile function bodies')
        return
    stage(work, 'qkfront -n beside clang-14 -fsyntax-only (lines)', CHECK_ONLY,
          ['-fsyntax-only'])
    if not works(FRONT_END + ['probe.c'], cwd=work):
        skipped('qkcc -Xquit=fe', 'qkcc does not yet run the front end to bitcode')
    else:
        stage(work, 'qkcc -Xquit=fe beside clang-14 -c -emit-llvm -O0 (lines)', FRONT_END,
              ['-c', '-emit-llvm', '-O0', '-o', 'clang.bc'])
        long_constructs(work)
    if not works(CONVERT + ['probe.c'], cwd=work):
        skipped('qkfront conversion with debug information', 'qkfront does not yet write bitcode')
        return
    debug_information(work)
    precompiled_headers(work)


def recursive_class_template(depth):
    """An instance that holds the instance one level down, to the explicit specialization at 0."""
    return ('template <int N> struct R { R<N - 1> next; int v[4]; int get() const { return N; } };\n'
            'template <> struct R<0> { int v; };\nR<%d> r;\n' % depth)


def function_template_instances(count):
    """A function template called with count distinct argument types."""
    calls = ''.join('  s += tag((K<%d> *)0);\n' % i for i in range(count))
    return ('template <int N> struct K { int v[N + 1]; };\n'
            'template <class T> int tag(T *p) { return p ? 1 : 0; }\n'
            'int all() {\n  int s = 0;\n' + calls + '  return s;\n}\n')


def template_instantiation(work):
    """Each level replays the cached definition in place: time grows linearly with depth."""
    table = Table('qkfront -n: a class template instantiated recursively (depth)', 'qkfront',
                  ['g++-12'] if have('g++-12') else [])
    for depth in (15, 30, 60, 240, 960):
        path = os.path.join(work, 'r%d.cpp' % depth)
        with open(path, 'w') as f:
            f.write(recursive_class_template(depth))
        # Past the default limit of 64 pending instantiations the limit is raised.
        limit = [] if depth < 64 else ['--pending_instantiations=%d' % (depth + 1)]
        results = {'qkfront': measure([QKFRONT, '--cpu=qk500', '-n'] + limit + [path], cwd=work)}
        if have('g++-12'):
            results['g++-12'] = measure(['g++-12', '-std=c++98', '-fsyntax-only',
                                         '-ftemplate-depth=%d' % (depth + 10), path], cwd=work)
        table.add(depth, results)
    table.print()

    table = Table('qkfront -n: a function template with distinct instances (instances)', 'qkfront',
                  ['g++-12'] if have('g++-12') else [])
    for count in (250, 1000):
        path = os.path.join(work, 'f%d.cpp' % count)
        with open(path, 'w') as f:
            f.write(function_template_instances(count))
        results = {'qkfront': measure([QKFRONT, '--cpu=qk500', '-n', path], cwd=work)}
        if have('g++-12'):
            results['g++-12'] = measure(['g++-12', '-std=c++98', '-fsyntax-only', path], cwd=work)
        table.add(count, results)
    table.print()


def namespace_overloads(count):
    """count functions of one name at namespace scope, each taking a class of its own, and
    calls of the first and the last."""
    return (''.join('struct S%d { int v; };\nint f(S%d s) { return s.v + %d; }\n' % (i, i, i)
                    for i in range(count)) +
            'int use() { return f(S0()) + f(S%d()); }\n' % (count - 1))


def pair_partial_specializations(count):
    """A class template of two parameters with count partial specializations, each fixing the
    second argument to a class of its own, and instances of the first and the last."""
    return ('template <class A, class B> struct P { int v; };\n' +
            ''.join('struct T%d {};\ntemplate <class A> struct P<A, T%d> { int w%d; };\n' % (i, i, i)
                    for i in range(count)) +
            'int use() { P<int, T0> a; P<char, T%d> b; return a.w0 + b.w%d; }\n'
            % (count - 1, count - 1))


def template_groups(count):
    """count groups of a class template and a function template taking its instances, each
    group instantiated together in a function of its own."""
    return ''.join('template <class T> struct G%d { T v; T get() const { return v + %d; } };\n'
                   'template <class T> T g%d(const G%d<T> &x, T y) { return x.get() * y; }\n'
                   'int use%d() { G%d<int> a; a.v = %d; return g%d(a, 2); }\n'
                   % (i, i, i, i, i, i, i, i) for i in range(count))


def vector_partial_specializations(count):
    """A class template with count partial specializations, each on the instances of a
    vector-like class template of its own, and instances of the first and the last."""
    return ('template <class T> struct P { int v; };\n' +
            ''.join('template <class T> struct V%d { T *data; unsigned size; };\n'
                    'template <class T> struct P<V%d<T> > { T w%d; unsigned n%d; };\n'
                    % (i, i, i, i) for i in range(count)) +
            'int use() { P<V0<int> > a; P<V%d<char> > b; a.w0 = 1; b.w%d = 2;\n'
            '  return a.w0 + b.w%d; }\n' % (count - 1, count - 1, count - 1))


def distinct_function_templates(count):
    """count distinct function templates, each called once."""
    return (''.join('template <class T> T f%d(T a, T b) { T c = a < b ? b : a; return c + %d; }\n'
                    % (i, i) for i in range(count)) +
            'int use() {\n  int s = 0;\n' +
            ''.join('  s += f%d(s, %d);\n' % (i, i) for i in range(count)) + '  return s;\n}\n')


def template_wrappers(count):
    """count pairs of class templates, one holding an instance of the other, and an object of
    each wrapper."""
    return ''.join('template <class T> struct B%d { T value; };\n'
                   'template <class T> struct W%d { B%d<T> box; T get() const { return box.value; } };\n'
                   'W%d<int> w%d;\nint use%d() { return w%d.get(); }\n'
                   % (i, i, i, i, i, i, i) for i in range(count))


def polymorphic_derived_classes(count):
    """count classes deriving from one polymorphic base, each overriding its function."""
    return ('struct B { int v; virtual int g(); };\n' +
            ''.join('struct D%d : B { int w%d; int g(); };\n' % (i, i) for i in range(count)))


def nominated_namespaces(count):
    """count namespaces, each nominated by a using-directive after it, and a function naming a
    tenth of their variables."""
    return (''.join('namespace n%d { int v%d; }\nusing namespace n%d;\n' % (i, i, i)
                    for i in range(count)) +
            'int f() { return ' + '+'.join('v%d' % i for i in range(0, count, 10)) + '; }\n')


def derivation_chain(depth):
    """depth classes, each deriving from the one before, and a function using the last."""
    return ('struct B0 { int v; };\n' +
            ''.join('struct B%d : B%d { int w%d; };\n' % (i, i - 1, i) for i in range(1, depth)) +
            'int f(B%d &b) { return b.v + b.w1; }\n' % (depth - 1))


def cpp_declarations(work):
    """Declarations that each meet all those of their name before them."""
    peer = ['clang++-14'] if have('clang++-14') else []
    for title, make, sizes, name in (
            ('overloads of one name at namespace scope (overloads)', namespace_overloads,
             (1000, 5000), 'ov'),
            ('partial specializations of a class template on pairs (specializations)',
             pair_partial_specializations, (500, 2000), 'ps'),
            ('groups of a class and a function template instantiated together (groups)',
             template_groups, (500, 2000), 'tg'),
            ('partial specializations on vector-like class templates (specializations)',
             vector_partial_specializations, (500, 5000), 'vs'),
            ('distinct function templates, each called (templates)', distinct_function_templates,
             (500, 5000), 'ft'),
            ('class templates wrapping another (wrappers)', template_wrappers, (500, 5000),
             'tw'),
            ('classes deriving from one polymorphic base (classes)', polymorphic_derived_classes,
             (2000, 8000), 'pd'),
            ('namespaces each nominated by a using-directive (directives)', nominated_namespaces,
             (1000, 4000), 'nn'),
            ('a chain of classes, each deriving from the one before (depth)', derivation_chain,
             (200, 800), 'dc')):
        table = Table('qkfront -n beside clang++-14 -fsyntax-only -std=c++98: ' + title,
                      'qkfront', peer, memory_ratio=True)
        for size in sizes:
            path = generated_unit(work, '%s%d.cpp' % (name, size), make(size))
            results = {'qkfront': measure([QKFRONT, '--cpu=qk500', '-n', path], cwd=work)}
            if peer:
                results['clang++-14'] = measure(['clang++-14', '-fsyntax-only', '-std=c++98',
                                                 path], cwd=work)
            table.add(size, results)
        table.print()


if __name__ == '__main__':
    with tempfile.TemporaryDirectory(prefix='qkbench_') as work:
        preprocess(work)
        compile_stages(work)
        template_instantiation(work)
        cpp_declarations(work)
