#!/usr/bin/env python3
"""The code an idle second of the home screen runs, counted under callgrind: repeatable figures
where CPU time on a shared machine is noise.

usage: idle_footprint.py [--rounds=N] [--passes=N] PROGRAM [PROGRAM...]

Each program runs on its own 80x25 pseudo-terminal (TERM=xterm-256color) under callgrind. Once
the home screen is idle (past the first drink), the counters are zeroed and then dumped between
every two passes, so each dump holds one idle pass. Printed for each program, as the median over
the passes of all its rounds (the programs take turns round by round):
  - instructions, all and the program's own;
  - the program's own code the pass ran, in 64-byte lines and 4 KiB pages;
  - all code the pass ran (the C library's among it), in 64-byte lines.
A pass that wakes after a second asleep finds its code cold, so the lines and pages it runs
through are what it pays for; the instructions alone cost little.
"""
import fcntl
import glob
import os
import pty
import re
import select
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

SETTLE_SECONDS = 10  # past the first drink, six seconds in, under callgrind's slower start
FIGURES = ['instructions', 'own instructions', 'own 64 B lines', 'own 4 KiB pages',
           'all 64 B lines']


def idle_passes(program, passes, folder):
    out = os.path.join(folder, 'callgrind.out')
    pid, fd = pty.fork()
    if pid == 0:
        os.environ['TERM'] = 'xterm-256color'
        os.execvp('valgrind', ['valgrind', '--tool=callgrind', '--dump-instr=yes',
                               '--callgrind-out-file=' + out, os.path.abspath(program)])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)

    def drain(seconds):
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([fd], [], [], max(0.0, end - time.time()))
            if ready:
                try:
                    os.read(fd, 65536)
                except OSError:
                    return

    def control(option):
        subprocess.run(['callgrind_control', option, str(pid)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL,
                       check=False)

    drain(SETTLE_SECONDS)
    control('-z')
    # A dump asked for between two passes is taken when the program next wakes, before that
    # pass runs: each dump after the first holds one pass.
    for _ in range(passes + 1):
        now = time.time()
        drain(int(now) + 1.5 - now)
        control('-d')
    drain(1)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    dumps = sorted(glob.glob(out + '.*'), key=lambda f: int(f.rsplit('.', 1)[1]))
    return [figures(dump, os.path.realpath(program)) for dump in dumps[1:]]


def figures(dump, program):
    """The figures of one dump: its cost lines are 'address line cost', the address absolute or
    relative to the last (+n, -n, *); a call's line after calls= is the callee's inclusive cost."""
    objects = {}
    current = None
    last = 0
    after_call = False
    total = 0
    own = {}
    every = set()
    with open(dump) as f:
        for line in f:
            if line.startswith(('ob=', 'cob=')):
                m = re.match(r'c?ob=\((\d+)\)(?: (.*))?', line.rstrip('\n'))
                if m.group(2) is not None:
                    objects[m.group(1)] = m.group(2)
                if line.startswith('ob='):
                    current = objects[m.group(1)]
                continue
            if line.startswith('calls='):
                after_call = True
                continue
            if not line or not (line[0].isdigit() or line[0] in '+-*'):
                continue
            parts = line.split()
            position = parts[0]
            if position == '*':
                address = last
            elif position[0] == '+':
                address = last + int(position[1:], 0)
            elif position[0] == '-':
                address = last - int(position[1:], 0)
            else:
                address = int(position, 0)
            last = address
            if after_call:
                after_call = False
                continue
            cost = int(parts[2]) if len(parts) > 2 else 0
            if cost == 0:
                continue
            total += cost
            every.add((current, address // 64))
            if current and os.path.realpath(current) == program:
                own[address] = own.get(address, 0) + cost
    return [total, sum(own.values()), len({a // 64 for a in own}),
            len({a // 4096 for a in own}), len(every)]


def main():
    rounds, passes, programs = 2, 8, []
    for arg in sys.argv[1:]:
        if arg.startswith('--rounds='):
            rounds = max(1, int(arg.split('=', 1)[1]))
        elif arg.startswith('--passes='):
            passes = max(1, int(arg.split('=', 1)[1]))
        elif arg.startswith('--'):
            sys.exit(__doc__)
        else:
            programs.append(arg)
    if not programs:
        sys.exit(__doc__)
    seen = {program: [] for program in programs}
    with tempfile.TemporaryDirectory() as folder:
        for _ in range(rounds):
            for program in programs:
                seen[program] += idle_passes(program, passes, tempfile.mkdtemp(dir=folder))
    print(f'Per idle pass, the median (lowest-highest) of {rounds} rounds of {passes} passes:\n')
    print('| Program | ' + ' | '.join(FIGURES) + ' |')
    print('|---|' + '---:|' * len(FIGURES))
    for program, rows in seen.items():
        if not rows:
            print(f'| {program} | no idle pass seen: does it run under valgrind? |')
            continue
        cells = []
        for i in range(len(FIGURES)):
            values = sorted(row[i] for row in rows)
            cells.append(f'{statistics.median(values):g} ({values[0]}-{values[-1]})')
        print(f'| {program} | ' + ' | '.join(cells) + ' |')


if __name__ == '__main__':
    main()
