#!/usr/bin/env python3
"""qklink on many generated objects (up to 10,000) beside ld.lld-14 on the same modules
assembled for i386 (growth with objects), and the HEX and S-record conversion of 1 and
4 MB images beside llvm-objcopy-14, GNU objcopy and srec_cat. Usage: qklink_bench.py BIN_DIR
Objects are made in parallel (BENCH_JOBS, default 3)."""
import concurrent.futures
import os
import tempfile

from benchlib import Table, bin_dir, have, measure, skipped, works

BIN = bin_dir()
QKASM, QKLINK = os.path.join(BIN, 'qkasm'), os.path.join(BIN, 'qklink')
# The deletion benchmark's object writer is built beside the test programs.
BENCH_OBJECTS = os.path.join(os.path.dirname(BIN), 'tests', 'qklink_bench_objects')
JOBS = int(os.environ.get('BENCH_JOBS', '3'))
LLD = 'ld.lld-14'


def module(i, count, symbols):
    out = ['\t.data']
    for s in range(symbols):
        out += ['\t.public d%d_%d' % (i, s), 'd%d_%d:' % (i, s), '\t.dw d%d_%d' % ((i + 1) % count, s)]
        out.append('\t.extern d%d_%d' % ((i + 1) % count, s)) if count > 1 else None
    return '\n'.join(o for o in out if o) + '\n'


def peer_module(i, count, symbols):
    """The same data and references in GNU as syntax for i386."""
    out = ['\t.data']
    for s in range(symbols):
        out += ['\t.globl d%d_%d' % (i, s), 'd%d_%d:' % (i, s),
                '\t.long d%d_%d' % ((i + 1) % count, s)]
    return '\n'.join(out) + '\n'


def make(work, count, symbols, peer):
    """Assembles the modules (once per count); the object names, or None on a failure."""
    def one(i):
        if peer:
            src = os.path.join(work, 'p%d.s' % i)
            with open(src, 'w') as f:
                f.write(peer_module(i, count, symbols))
            return 'p%d.o' % i if works(['as', '--32', '-o', 'p%d.o' % i, src], cwd=work) else None
        src = os.path.join(work, 'm%d.s' % i)
        with open(src, 'w') as f:
            f.write(module(i, count, symbols))
        return 'm%d.obj' % i if works([QKASM, src], cwd=work) else None
    with concurrent.futures.ThreadPoolExecutor(JOBS) as pool:
        names = list(pool.map(one, range(count)))
    return None if None in names else names


def link_table(work):
    peers = [LLD] if have(LLD) and have('as') else []
    table = Table('qklink (objects, 20 symbols each)', 'qklink', peers, memory_ratio=True)
    for count in (10, 100, 1000, 10000):
        folder = os.path.join(work, 'n%d' % count)
        os.mkdir(folder)
        names = make(folder, count, 20, False)
        if names is None:
            table.add(count, {})
            continue
        with open(os.path.join(folder, 'link.cmd'), 'w') as f:
            f.write(''.join('input=%s\n' % n for n in names))
        results = {'qklink': measure([QKLINK, '-nologo', '-output=big.abs', '-start=.data/1000',
                                      '-subcommand=link.cmd'], cwd=folder)}
        if peers:
            objects = make(folder, count, 20, True)
            if objects:
                with open(os.path.join(folder, 'lld.rsp'), 'w') as f:
                    f.write('\n'.join(objects) + '\n')
                results[LLD] = measure([LLD, '-m', 'elf_i386', '--noinhibit-exec',
                                        '-o', 'lld.out', '@lld.rsp'], cwd=folder)
        table.add(count, results)
    table.print()


def deletion_table(work):
    """Objects with the compiler's optimisation information, half their functions
    referenced by nobody: the link with the deletion beside the one without (the cost of
    the deletion; no peer reads these objects)."""
    if not os.path.exists(BENCH_OBJECTS):
        skipped('qklink unreferenced-symbol deletion', 'qklink_bench_objects is not built')
        return
    table = Table('the cost of qklink unreferenced-symbol deletion (objects, 4 functions each, '
                  'half unreferenced)', 'qklink -optimize', ['qklink -nooptimize'],
                  ratio_label='cost')
    for count in (100, 1000, 10000):
        folder = os.path.join(work, 'del%d' % count)
        os.mkdir(folder)
        if not works([BENCH_OBJECTS, folder, str(count)]):
            table.add(count, {})
            continue
        with open(os.path.join(folder, 'link.cmd'), 'w') as f:
            f.write(''.join('input=d%d.o\n' % i for i in range(count)))
        common = [QKLINK, '-nologo', '-start=.text/1000', '-entry=_main',
                  '-subcommand=link.cmd']
        table.add(count, {
            'qklink -optimize': measure(common + ['-output=on.abs', '-optimize'], cwd=folder),
            'qklink -nooptimize': measure(common + ['-output=off.abs', '-nooptimize'],
                                          cwd=folder)})
    table.print()


def image_tables(work):
    """Images of 1 and 4 MB of random bytes, brought in as a binary file beside a small
    object, written as Intel HEX and as S-records with 16 data bytes a record, as the peers
    write them: beside llvm-objcopy-14 (HEX) and GNU objcopy (S-records) on the same
    absolute file, and srec_cat on the binary."""
    with open(os.path.join(work, 'one.s'), 'w') as f:
        f.write(module(0, 1, 1))
    if not works([QKASM, 'one.s'], cwd=work):
        skipped('qklink image conversion', 'qkasm does not assemble the small object')
        return
    images = []
    for mb in (1, 4):
        with open(os.path.join(work, 'img%d.bin' % mb), 'wb') as f:
            f.write(os.urandom(mb << 20))
        if not (works([QKLINK, '-nologo', '-input=one.obj', '-binary=img%d.bin(.bdata)' % mb,
                       '-start=.data,.bdata/1000', '-output=big%d.abs' % mb], cwd=work) and
                works([QKLINK, '-nologo', '-input=big%d.abs' % mb, '-output=probe.hex',
                       '-form=hex'], cwd=work)):
            skipped('qklink image conversion', 'qklink does not yet write the image as HEX')
            return
        images.append(mb)
    kinds = [('Intel HEX', 'hex', ['-form=hex', '-byte_count=10'],
              ('llvm-objcopy-14', ['-O', 'ihex']), '-intel'),
             ('S-records', 'mot', ['-form=stype'], ('objcopy', ['-O', 'srec']), '-motorola')]
    for title, ext, words, (objcopy, objcopy_words), srec_form in kinds:
        peers = [p for p in (objcopy, 'srec_cat') if have(p)]
        table = Table('image conversion to %s (MB of image, 16 bytes a record)' % title,
                      'qklink', peers)
        for mb in images:
            results = {'qklink': measure([QKLINK, '-nologo', '-input=big%d.abs' % mb,
                                          '-output=q.' + ext] + words, cwd=work)}
            if objcopy in peers:
                results[objcopy] = measure([objcopy] + objcopy_words +
                                           ['big%d.abs' % mb, 'o.' + ext], cwd=work)
            if 'srec_cat' in peers:
                results['srec_cat'] = measure(['srec_cat', 'img%d.bin' % mb, '-binary',
                                               '-offset', '0x1004', '-o', 's.' + ext,
                                               srec_form, '-obs=16'], cwd=work)
            table.add(mb, results)
        table.print()


if __name__ == '__main__':
    with tempfile.TemporaryDirectory(prefix='qkbench_') as work:
        probe = make(work, 2, 2, False)
        if probe is None or not works([QKLINK, '-nologo', '-output=probe.abs',
                                       '-start=.data/1000'] + ['-input=' + p for p in probe],
                                      cwd=work):
            skipped('qklink (objects x symbols)',
                    'qkasm/qklink do not yet assemble and link the generated modules')
        else:
            link_table(work)
        deletion_table(work)
        image_tables(work)
