"""Shared helpers of the benchmark scripts: timing through the child's resource usage
(to the microsecond, see runusage.c), medians and the printed tables. The scripts
measure; they never fail on the figures."""
import atexit
import math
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


# A command whose runs took less CPU time than this in all is run again (up to MAX_RUNS
# runs), so that a short command's median stands on enough samples to be steady.
SHORT_TOTAL = 1.0
MAX_RUNS = max(RUNS, 15)
_runner = []


def runner():
    """The command that runs a measured one: runusage.c built once for this process
    (microseconds), else time(1) (10 ms grain)."""
    if not _runner:
        folder = tempfile.mkdtemp(prefix='qkbench_usage_')
        atexit.register(shutil.rmtree, folder, True)
        exe = os.path.join(folder, 'runusage')
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'runusage.c')
        cc = shutil.which('cc') or shutil.which('gcc')
        if cc and works([cc, '-O2', '-o', exe, src]):
            _runner.append(lambda out: [exe, out])
        else:
            _runner.append(lambda out: ['/usr/bin/time', '-f', '%U %S %M', '-o', out])
    return _runner[0]


def measure(cmd, cwd=None, runs=RUNS):
    """Median CPU seconds (user + system) and median peak memory (MB) of cmd over runs
    (more for a short command, see SHORT_TOTAL); None when the command fails. A first run
    is not counted: it would pay alone for reading inputs just written (page cache,
    directory entries)."""
    cpu, mem = [], []
    if not works(cmd, cwd=cwd):
        return None
    with tempfile.NamedTemporaryFile('r', suffix='.usage') as out:
        while len(cpu) < runs or (sum(cpu) < SHORT_TOTAL and len(cpu) < MAX_RUNS):
            r = subprocess.run(runner()(out.name) + cmd, cwd=cwd,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
    """Rows of one benchmark: the program beside its peers on inputs of growing size. Each
    peer gets its figures and the ratio of CPU times (ours / the peer's); the growth from
    the previous row is printed for every program, with its exponent (1.0 is linear). With
    memory_ratio each peer also gets the ratio of peak memory (ours / the peer's)."""

    def __init__(self, title, program, peers, memory_ratio=False, ratio_label='ratio'):
        self.title, self.program, self.peers = title, program, peers
        self.memory_ratio = memory_ratio
        self.ratio_label = ratio_label
        self.rows = []

    def add(self, size, results):
        self.rows.append((size, results))

    def print(self):
        print('\n## ' + self.title)
        head = ['input', self.program + ' cpu s', 'MB']
        for p in self.peers:
            head += [p + ' cpu s', 'MB', self.ratio_label] + \
                (['MB ' + self.ratio_label] if self.memory_ratio else [])
        head += ['growth ' + name for name in [self.program] + self.peers]
        print(' | '.join(head))
        previous = {}
        for size, results in self.rows:
            own = results.get(self.program)
            cells = [str(size)] + fmt(own)
            for p in self.peers:
                peer = results.get(p)
                cells += fmt(peer)
                cells.append('%.2f' % (own[0] / peer[0]) if own and peer and peer[0] > 0 else '-')
                if self.memory_ratio:
                    cells.append('%.2f' % (own[1] / peer[1]) if own and peer and peer[1] > 0
                                 else '-')
            for name in [self.program] + self.peers:
                result, before = results.get(name), previous.get(name)
                cells.append(growth(before, (size, result)) if result and before else '-')
                if result:
                    previous[name] = (size, result)
            print(' | '.join(cells))


def growth(before, after):
    """'xT for xN (exponent E)': how CPU time grew from one row to the next."""
    (n0, r0), (n1, r1) = before, after
    if r0[0] <= 0 or r1[0] <= 0 or n1 == n0:
        return '-'
    t, n = r1[0] / r0[0], n1 / n0
    return 'x%.1f for x%.1f (exp %.2f)' % (t, n, math.log(t) / math.log(n))


def fmt(result):
    return ['%.3f' % result[0], '%.0f' % result[1]] if result else ['failed', '-']


def skipped(title, why):
    print('\n## ' + title)
    print('skipped: ' + why)
