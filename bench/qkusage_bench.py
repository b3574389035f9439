#!/usr/bin/env python3
"""qkusage merging many usage records, beside md5sum reading the same records (the floor
of the input work: no tool merges these records). Usage: qkusage_bench.py BIN_DIR"""
import glob
import os
import shutil
import tempfile

from benchlib import Table, bin_dir, measure, skipped, works

BIN = bin_dir()
QKCC, QKUSAGE = os.path.join(BIN, 'qkcc'), os.path.join(BIN, 'qkusage')

if __name__ == '__main__':
    with tempfile.TemporaryDirectory(prefix='qkbench_') as work:
        with open(os.path.join(work, 't.c'), 'w') as f:
            f.write('int a;\n')
        os.mkdir(os.path.join(work, 'ud'))
        works([QKCC, '-MAKEUD=ud', '-c', 't.c'], cwd=work)  # the record is written either way
        records = glob.glob(os.path.join(work, 'ud', '*.ud'))
        if not records:
            skipped('qkusage (records merged)', 'qkcc wrote no usage record to merge')
        else:
            table = Table('qkusage (records merged)', 'qkusage', ['md5sum'])
            for n in (100, 1000, 10000):
                folder = os.path.join(work, 'in%d' % n)
                os.mkdir(folder)
                for i in range(n):
                    shutil.copy(records[i % len(records)],
                                os.path.join(folder, '%d_%s' % (i, os.path.basename(records[0]))))
                with open(os.path.join(work, 'list%d' % n), 'w') as f:
                    f.write(''.join(os.path.join(folder, x) + '\n' for x in os.listdir(folder)))
                table.add(n, {'qkusage': measure([QKUSAGE, '-subcommand=list%d' % n,
                                                  '-output=out.dat', '-v'], cwd=work),
                                 'md5sum': measure(['xargs', '-a', 'list%d' % n, 'md5sum'], cwd=work)})
            table.print()
