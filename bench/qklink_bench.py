#!/usr/bin/env python3
"""qklink on many generated objects (growth with objects and symbols), and image
conversion beside llvm-objcopy-14 and srec_cat on the same absolute file.
Usage: qklink_bench.py BIN_DIR"""
import os
import tempfile

from benchlib import Table, bin_dir, have, measure, skipped, works

BIN = bin_dir()
QKASM, QKLINK = os.path.join(BIN, 'qkasm'), os.path.join(BIN, 'qklink')


def module(i, count, symbols):
    out = ['\t.data']
    for s in range(symbols):
        out += ['\t.public d%d_%d' % (i, s), 'd%d_%d:' % (i, s), '\t.dw d%d_%d' % ((i + 1) % count, s)]
        out.append('\t.extern d%d_%d' % ((i + 1) % count, s)) if count > 1 else None
    return '\n'.join(o for o in out if o) + '\n'


def objects(work, count, symbols):
    names = []
    for i in range(count):
        src = os.path.join(work, 'm%d.s' % i)
        with open(src, 'w') as f:
            f.write(module(i, count, symbols))
        if not works([QKASM, src], cwd=work):
            return None
        names.append('m%d.obj' % i)
    return names


if __name__ == '__main__':
    with tempfile.TemporaryDirectory(prefix='qkbench_') as work:
        probe = objects(work, 2, 2)
        if probe is None or not works([QKLINK, '-nologo', '-output=probe.abs',
                                       '-start=.data/1000'] + ['-input=' + p for p in probe],
                                      cwd=work):
            skipped('qklink (objects x symbols)',
                    'qkasm/qklink do not yet assemble and link the generated modules')
        else:
            table = Table('qklink (objects, 20 symbols each)', 'qklink', [])
            for count in (10, 100, 1000):
                names = objects(work, count, 20)
                with open(os.path.join(work, 'link.cmd'), 'w') as f:
                    f.write(''.join('input=%s\n' % n for n in names))
                table.add(count, {'qklink': measure([QKLINK, '-nologo', '-output=big.abs',
                                                     '-start=.data/1000',
                                                     '-subcommand=link.cmd'], cwd=work)})
            table.print()
            if not works([QKLINK, '-nologo', '-input=big.abs', '-output=big.hex', '-form=hex'],
                         cwd=work):
                skipped('qklink image conversion', 'qklink does not yet write HEX images')
            else:
                peers = [p for p in ('llvm-objcopy-14', 'srec_cat') if have(p)]
                table = Table('image conversion to Intel HEX (one absolute file)', 'qklink', peers)
                results = {'qklink': measure([QKLINK, '-nologo', '-input=big.abs',
                                              '-output=big.hex', '-form=hex'], cwd=work)}
                if 'llvm-objcopy-14' in peers:
                    results['llvm-objcopy-14'] = measure(['llvm-objcopy-14', '-O', 'ihex',
                                                          'big.abs', 'o.hex'], cwd=work)
                if 'srec_cat' in peers:
                    results['srec_cat'] = measure(['srec_cat', 'big.hex', '-intel', '-o',
                                                   's.hex', '-intel'], cwd=work)
                table.add(1, results)
                table.print()
