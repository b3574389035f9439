"""Shared helpers of the benchmark scripts: timing through /usr/bin/time, medians and
the printed tables. The scripts measure; they never fail on the figures."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

RUNS = int(os.environ.get('BENCH_RUNS', '3'))


def bin_dir():
    return os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build/bin')


def have(tool):
    return shutil.which(tool) is not None


def measure(cmd, cwd=None, runs=RUNS):
    """Median CPU seconds (user + system) and median peak memory (MB) of cmd over runs;
    None when the command fails."""
    cpu, mem = [], []
    with tempfile.NamedTemporaryFile('r', suffix='.time') as out:
        for _ in range(runs):
            r = subprocess.run(['/usr/bin/time', '-f', '%U %S %M', '-o', out.name] + cmd,
                               cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if r.returncode != 0:
                return None
            out.seek(0)
            fields = out.read().split()[-3:]
            cpu.append(float(fields[0]) + float(fields[1]))
            mem.append(int(fields[2]) / 1024.0)
    return statistics.median(cpu), statistics.median(mem)


def works(cmd, cwd=None):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


class Table:
    """Rows of one benchmark: the program beside its peers on inputs of growing size."""

    def __init__(self, title, program, peers):
        self.title, self.program, self.peers = title, program, peers
        self.rows = []

    def add(self, size, results):
        self.rows.append((size, results))

    def print(self):
        print('\n## ' + self.title)
        head = ['input', self.program + ' cpu s', 'MB']
        for p in self.peers:
            head += [p + ' cpu s', 'MB', 'ratio']
        head.append('growth')
        print(' | '.join(head))
        previous = None
        for size, results in self.rows:
            own = results.get(self.program)
            cells = [str(size)] + fmt(own)
            for p in self.peers:
                peer = results.get(p)
                cells += fmt(peer)
                cells.append('%.2f' % (own[0] / peer[0]) if own and peer and peer[0] > 0 else '-')
            if own and previous and previous[1][0] > 0:
                cells.append('x%.1f for x%.1f input' % (own[0] / previous[1][0],
                                                         size / previous[0]))
            else:
                cells.append('-')
            if own:
                previous = (size, own)
            print(' | '.join(cells))


def fmt(result):
    return ['%.3f' % result[0], '%.0f' % result[1]] if result else ['failed', '-']


def skipped(title, why):
    print('\n## ' + title)
    print('skipped: ' + why)
