#!/usr/bin/env python3
"""qkasm on generated assembly of growing size: CPU time per statement and how it grows
(it must stay linear), each table beside `as --32` on the same number of x86 instructions and
data words (the -D table beside as's --defsym). Usage: qkasm_bench.py BIN_DIR"""
import os
import subprocess
import tempfile

from benchlib import Table, bin_dir, have, measure, skipped, works

QKASM = os.path.join(bin_dir(), 'qkasm')


def assembly(statements):
    out = ['\t.text', '\t.public start', 'start:']
    for i in range(statements):
        k = i % 6
        if k == 0:
            out.append('L%d:' % i)
            out.append('\tmov r%d, r%d' % (i % 30 + 1, (i + 7) % 30 + 1))
        elif k == 1:
            out.append('\tadd %d, r%d' % (i % 15, i % 30 + 1))
        elif k == 2:
            out.append('\tmovea %d, r%d, r%d' % (i % 30000, i % 30 + 1, (i + 3) % 30 + 1))
        elif k == 3:
            out.append('\tbr L%d' % (i - 3))
        elif k == 4:
            out.append('\tjarl L%d, r31' % (i - 4))
        else:
            out.append('\tcmp r%d, r%d' % (i % 30 + 1, (i + 1) % 30 + 1))
    out += ['\tjmp [r31]', '\t.data', 'table:']
    out += ['\t.dw %d' % i for i in range(statements // 10)]
    return '\n'.join(out) + '\n'


def x86_assembly(statements):
    """The shape of `assembly` for `as --32`: the same labels, instructions and data words."""
    regs = ['eax', 'ebx', 'ecx', 'edx', 'esi', 'edi']
    out = ['\t.text', '\t.globl start', 'start:']
    for i in range(statements):
        k = i % 6
        a, b = regs[i % 6], regs[(i + 1) % 6]
        if k == 0:
            out.append('L%d:' % i)
            out.append('\tmovl %%%s, %%%s' % (a, b))
        elif k == 1:
            out.append('\taddl $%d, %%%s' % (i % 15, a))
        elif k == 2:
            out.append('\tleal %d(%%%s), %%%s' % (i % 30000, a, b))
        elif k == 3:
            out.append('\tjmp L%d' % (i - 3))
        elif k == 4:
            out.append('\tcall L%d' % (i - 4))
        else:
            out.append('\tcmpl %%%s, %%%s' % (a, b))
    out += ['\tjmp *%eax', '\t.data', 'table:']
    out += ['\t.long %d' % i for i in range(statements // 10)]
    return '\n'.join(out) + '\n'


def instructions(statements):
    """Instructions only: labels, register moves, small immediates, branches back."""
    out = ['\t.text', '\t.public start', 'start:']
    for i in range(statements):
        k = i % 4
        if k == 0:
            out.append('L%d:\tmov r%d, r%d' % (i, i % 20 + 6, (i + 7) % 20 + 6))
        elif k == 1:
            out.append('\tadd %d, r%d' % (i % 15, i % 20 + 6))
        elif k == 2:
            out.append('\tcmp r%d, r%d' % (i % 20 + 6, (i + 1) % 20 + 6))
        else:
            out.append('\tbr L%d' % (i - 3))
    return '\n'.join(out) + '\n'


def x86_instructions(statements):
    """The same shape for `as --32`."""
    regs = ['eax', 'ebx', 'ecx', 'edx', 'esi', 'edi']
    out = ['\t.text', '\t.globl start', 'start:']
    for i in range(statements):
        k = i % 4
        if k == 0:
            out.append('L%d:\tmovl %%%s, %%%s' % (i, regs[i % 6], regs[(i + 1) % 6]))
        elif k == 1:
            out.append('\taddl $%d, %%%s' % (i % 15, regs[i % 6]))
        elif k == 2:
            out.append('\tcmpl %%%s, %%%s' % (regs[i % 6], regs[(i + 1) % 6]))
        else:
            out.append('\tjmp L%d' % (i - 3))
    return '\n'.join(out) + '\n'


def data_words(words, directive):
    return '\t.data\n' + ''.join('\t%s %d\n' % (directive, i) for i in range(words))


def peer_table(work, title, ours, theirs, sizes):
    """qkasm beside `as --32` on generated inputs of the given sizes."""
    table = Table(title, 'qkasm', ['as --32'])
    for n in sizes:
        own_name, peer_name = 'q%d.s' % n, 'x%d.s' % n
        with open(os.path.join(work, own_name), 'w') as f:
            f.write(ours(n))
        with open(os.path.join(work, peer_name), 'w') as f:
            f.write(theirs(n))
        table.add(n, {'qkasm': measure([QKASM, own_name], cwd=work),
                      'as --32': measure(['as', '--32', '-o', 'x.o', peer_name], cwd=work)})
    table.print()


def text_size(obj):
    """Size of the object's .text section; 0 when it cannot be read."""
    r = subprocess.run(['llvm-readelf-14', '-S', obj], capture_output=True, text=True)
    for line in r.stdout.splitlines():
        fields = line.replace('[', ' ').replace(']', ' ').split()
        if '.text' in fields:
            i = fields.index('.text')
            try:
                return int(fields[i + 4], 16)
            except (IndexError, ValueError):
                return 0
    return 0


if __name__ == '__main__':
    with tempfile.TemporaryDirectory(prefix='qkbench_') as work:
        with open(os.path.join(work, 'probe.s'), 'w') as f:
            f.write(assembly(12))
        with open(os.path.join(work, 'bad.s'), 'w') as f:
            f.write('\tmov @@@ garbage ,,,\n')
        if not works([QKASM, 'probe.s'], cwd=work) or works([QKASM, 'bad.s'], cwd=work) or \
                text_size(os.path.join(work, 'probe.obj')) == 0:
            skipped('qkasm (statements)', 'qkasm does not yet assemble instructions to an object')
        else:
            peers = ['as --32'] if have('as') else []
            table = Table('qkasm (statements)', 'qkasm', peers)
            for n in (1000, 10000, 100000):
                name, peer_name = 'a%d.s' % n, 'ax%d.s' % n
                with open(os.path.join(work, name), 'w') as f:
                    f.write(assembly(n))
                with open(os.path.join(work, peer_name), 'w') as f:
                    f.write(x86_assembly(n))
                result = measure([QKASM, name], cwd=work)
                results = {'qkasm': result}
                if peers:
                    results['as --32'] = measure(['as', '--32', '-o', 'x.o', peer_name], cwd=work)
                table.add(n, results)
                if result:
                    print('%d statements: %.2f us per statement' % (n, result[0] * 1e6 / n))
            table.print()
            if not peers:
                skipped('qkasm beside as --32', 'as is not installed')
            else:
                sizes = [int(v) for v in os.environ.get('QKASM_BENCH_SIZES',
                                                          '100000 1000000').split()]
                peer_table(work, 'qkasm beside as --32 (instructions)', instructions,
                           x86_instructions, sizes)
                peer_table(work, 'qkasm beside as --32 (data words: .dw / .long)',
                           lambda n: data_words(n, '.dw'), lambda n: data_words(n, '.long'),
                           sizes)
            # -D options as a driver passes a project's definitions: each is looked up
            # among the earlier ones, so the time must stay linear in their number. The peer
            # takes the same definitions as --defsym options on the probe's x86 shape.
            with open(os.path.join(work, 'xprobe.s'), 'w') as f:
                f.write(x86_assembly(12))
            table = Table('qkasm (-D options)', 'qkasm', peers)
            for n in (1000, 10000, 40000):
                results = {'qkasm': measure([QKASM] + ['-DD%d=%d' % (i, i) for i in range(n)]
                                            + ['probe.s'], cwd=work)}
                if peers:
                    results['as --32'] = measure(
                        ['as', '--32', '-o', 'x.o'] +
                        [w for i in range(n) for w in ('--defsym', 'D%d=%d' % (i, i))] +
                        ['xprobe.s'], cwd=work)
                table.add(n, results)
            table.print()
