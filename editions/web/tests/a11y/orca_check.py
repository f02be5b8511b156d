#!/usr/bin/env python3
"""The page with a real screen reader: what Orca says, in Chromium and Firefox ESR.

Brings up, each of its own and ended by its pid at the end: Xvfb, a private D-Bus session, the
AT-SPI bus, PulseAudio with a null sink, speech-dispatcher with espeak-ng, and Orca with a debug
file written line by line; serves the page on the loopback; opens it in each browser; sends keys
with xdotool; and reads what Orca spoke from its "SPEECH OUTPUT:" lines.

Checks, in each browser, on a fresh load and on a reload: F4, a digit and the answer said (and
marked in the tree, as pyatspi reads it); 4 home;
F2, S, where the list stopped said, C home; no key answered by the screen reader itself; every
prompt said; the clock never said. Prints how far speech lags the list's records.

Usage: orca_check.py PAGE.html [browser...]   (browsers: chromium firefox; both by default)
"""

import functools
import http.server
import importlib.machinery
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

# The list's records come one a wait of 18 ticks of the PC timer.
RECORD_SECONDS = 18 * 65536 / 1193182
RECORDS = [
    'Alabama, Montgomery', 'Alaska, Juneau', 'Arizona, Phoenix', 'Arkansas, Little Rock',
    'California, Sacramento', 'Colorado, Denver', 'Connecticut, Hartford', 'Delaware, Dover',
    'Florida, Tallahassee', 'Georgia, Atlanta', 'Hawaii, Honolulu', 'Idaho, Boise',
    'Illinois, Springfield', 'Indiana, Indianapolis', 'Iowa, Des Moines', 'Kansas, Topeka',
]
MENU = 'F2 > Scroll, F4 > Quiz, F9 > Quit'
LIST_PROMPT = 'Stop Scrolling With Either ( E ) or ( S )'
QUIZ_PROMPT = 'Touch The Number For Correct State, Touch 4 To Exit'
CONTINUE_PROMPT = 'Touch C key to continue'
# A clock's text: the home screen's 4:05:09 PM, the quiz's 04:05 PM.
CLOCK = re.compile(r'\b\d{1,2}:\d\d\b')
# What the screen reader says when it took a key for its own navigation.
OWN_ANSWER = re.compile(r'^No more ')

# Orca's own launcher, run in this process's child with two changes: its debug file is written
# line by line (so it can be read as it goes), and it does not look for other screen readers of
# this user on the machine (this one has a display and a bus of its own).
ORCA_LAUNCHER = r'''
import builtins, importlib.machinery, sys
debug_file = sys.argv[1]
real_open = builtins.open
def line_open(file, mode='r', *args, **kwargs):
    if file == debug_file and 'w' in mode:
        kwargs['buffering'] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_open
launcher = importlib.machinery.SourceFileLoader('orca_launcher', '/usr/bin/orca').load_module()
launcher.otherOrcas = lambda: []
sys.argv = ['orca', '--debug-file', debug_file, '-u', sys.argv[2]]
sys.exit(launcher.main())
'''


# What the browsers' accessible trees mark (the role mark, or the mark named as the element's role):
# run in a process of its own on the run's accessibility bus, one text a line.
MARKS_LISTER = r'''
import pyatspi
found = []
def visit(node, depth):
    try:
        role = node.getRole()
        attributes = node.getAttributes()
        count = node.childCount
    except Exception:
        return
    if role == pyatspi.ROLE_MARK or 'xml-roles:mark' in attributes:
        try:
            found.append(node.queryText().getText(0, -1))
        except Exception:
            found.append(node.name)
    if depth < 80:
        for i in range(count):
            try:
                visit(node.getChildAtIndex(i), depth + 1)
            except Exception:
                pass
for app in pyatspi.Registry.getDesktop(0):
    if app is not None:
        visit(app, 0)
print('\n'.join(found))
'''


class Failure(Exception):
    pass


class Stack:
    """The processes of the run, each ended by its pid, newest first."""

    def __init__(self, root):
        self.root = root
        self.processes = []
        self.env = dict(os.environ)

    def start(self, name, argv, env=None, **kwargs):
        log = open(os.path.join(self.root, name + '.log'), 'w')
        process = subprocess.Popen(argv, env=env or self.env, stdout=kwargs.pop('stdout', log),
                                   stderr=log, stdin=subprocess.DEVNULL, start_new_session=True,
                                   **kwargs)
        self.processes.append((name, process))
        return process

    def stop(self, process):
        if process.poll() is None:
            # The process group it leads: a browser's helpers go with it.
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(5)
        self.processes = [(n, p) for n, p in self.processes if p is not process]

    def close(self):
        for _, process in reversed(list(self.processes)):
            self.stop(process)


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise Failure('no ' + what + ' within %.0f s' % seconds)


def bring_up(stack):
    root = stack.root
    env = stack.env
    home = os.path.join(root, 'home')
    runtime = os.path.join(root, 'run')
    for folder in (home, runtime):
        os.makedirs(folder, mode=0o700)
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, '.config'),
               XDG_CACHE_HOME=os.path.join(home, '.cache'), NO_AT_BRIDGE='0',
               GNOME_ACCESSIBILITY='1', GTK_MODULES='gail:atk-bridge', LANG='C.UTF-8',
               QT_ACCESSIBILITY='1')
    env.pop('DBUS_SESSION_BUS_ADDRESS', None)
    env.pop('AT_SPI_BUS_ADDRESS', None)

    # The display: Xvfb picks a free number and writes it to the pipe.
    read_end, write_end = os.pipe()
    stack.start('xvfb', ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x900x24',
                         '-nolisten', 'tcp', '-noreset'], pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise Failure('Xvfb did not start')
    env['DISPLAY'] = ':' + number

    # The session bus, its address on its first line.
    bus = stack.start('dbus', ['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                      stdout=subprocess.PIPE, text=True)
    env['DBUS_SESSION_BUS_ADDRESS'] = bus.stdout.readline().strip()
    if not env['DBUS_SESSION_BUS_ADDRESS']:
        raise Failure('the session bus did not start')

    # The accessibility bus (its registry starts with it).
    stack.start('at-spi', ['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'])

    # Sound to nowhere: speech-dispatcher's audio needs a server to open.
    pulse_socket = os.path.join(runtime, 'pulse-native')
    stack.start('pulseaudio', ['pulseaudio', '--daemonize=no', '-n', '--exit-idle-time=-1',
                               '--disallow-exit', '--use-pid-file=no', '--system=false',
                               '-L', 'module-null-sink sink_name=silent',
                               '-L', 'module-native-protocol-unix auth-anonymous=1 socket=' +
                               pulse_socket])
    env['PULSE_SERVER'] = 'unix:' + pulse_socket
    wait_for(lambda: os.path.exists(pulse_socket), 15, 'sound server')

    # Speech: espeak-ng through the sound server, on a socket of this run.
    config = os.path.join(root, 'speechd')
    shutil.copytree('/etc/speech-dispatcher', config)
    with open(os.path.join(config, 'speechd.conf'), 'a') as conf:
        conf.write('\nAudioOutputMethod "pulse"\nDefaultModule espeak-ng\n'
                   'DefaultLanguage "en"\n')
    speech_socket = os.path.join(runtime, 'speechd.sock')
    os.makedirs(os.path.join(root, 'speechd-log'))
    stack.start('speech-dispatcher',
                ['speech-dispatcher', '-s', '-t', '0', '-C', config, '-c', 'unix_socket',
                 '-S', speech_socket, '-P', os.path.join(runtime, 'speechd.pid'),
                 '-L', os.path.join(root, 'speechd-log'), '-l', '3'])
    env['SPEECHD_ADDRESS'] = 'unix_socket:' + speech_socket
    wait_for(lambda: os.path.exists(speech_socket), 15, 'speech-dispatcher socket')


class Orca:
    """The screen reader and what it has said: (time, text), oldest first."""

    def __init__(self, stack):
        self.stack = stack
        self.debug_file = os.path.join(stack.root, 'orca-debug.txt')
        prefs = os.path.join(stack.root, 'orca-prefs')
        os.makedirs(prefs)
        open(self.debug_file, 'w').close()
        self.process = stack.start('orca', ['/usr/bin/python3', '-c', ORCA_LAUNCHER, self.debug_file,
                                            prefs])
        self.said = []
        self.other = []
        self._file = open(self.debug_file)
        self._partial = ''
        wait_for(lambda: self.poll() or self.process.poll() is not None or
                 any('Orca launched' in t or 'SPEECH OUTPUT' in t for t in self.other),
                 30, 'screen reader')
        if self.process.poll() is not None:
            raise Failure('the screen reader ended at its start (see orca.log)')

    def poll(self):
        """Reads what has been written since; True when something new was said."""
        chunk = self._file.read()
        if not chunk:
            return False
        now = time.monotonic()
        lines = (self._partial + chunk).split('\n')
        self._partial = lines.pop()
        new = False
        for line in lines:
            found = re.search(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?\s*$", line)
            if found:
                self.said.append((now, found.group(1)))
                new = True
            else:
                self.other.append(line)
        return new

    def idle(self, seconds):
        """Waits, reading what is said as it is said (its times are when it was read)."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.poll()
            time.sleep(0.05)

    def mark(self):
        self.poll()
        return len(self.said)

    def since(self, mark):
        self.poll()
        return [text for _, text in self.said[mark:]]

    def wait_said(self, mark, pattern, seconds, what):
        regex = re.compile(pattern)

        def found():
            self.poll()
            for at, text in self.said[mark:]:
                if regex.search(text):
                    return at, text
            return None

        try:
            return wait_for(found, seconds, what)
        except Failure as failure:
            raise Failure(str(failure) + '; said: ' + repr(self.since(mark)[-12:]))


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def xdotool(stack, *args):
    subprocess.run(['xdotool', *args], env=stack.env, check=True, capture_output=True,
                   timeout=20)


def browser_window(stack, process):
    def found():
        result = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(process.pid),
                                 '--name', 'Orvelind'], env=stack.env, capture_output=True,
                                text=True)
        ids = result.stdout.split()
        return ids[-1] if ids else None
    return wait_for(found, 60, 'browser window')


def open_browser(stack, kind, url):
    root = os.path.join(stack.root, kind + '-profile')
    os.makedirs(root)
    env = dict(stack.env)
    if kind == 'chromium':
        argv = ['chromium', '--force-renderer-accessibility', '--user-data-dir=' + root,
                '--no-first-run', '--no-default-browser-check', '--disable-gpu',
                '--password-store=basic', '--disable-features=Translate',
                '--window-position=0,0', '--window-size=1200,800', '--new-window', url]
        if os.getuid() == 0:
            argv.insert(1, '--no-sandbox')
    else:
        with open(os.path.join(root, 'user.js'), 'w') as prefs:
            for name, value in [('accessibility.force_disabled', 0),
                                ('browser.shell.checkDefaultBrowser', False),
                                ('browser.aboutwelcome.enabled', False),
                                ('datareporting.policy.dataSubmissionEnabled', False),
                                ('toolkit.telemetry.reportingpolicy.firstRunURL', '""'),
                                ('browser.startup.homepage_override.mstone', '"ignore"'),
                                ('browser.tabs.warnOnClose', False),
                                ('app.update.enabled', False),
                                ('browser.sessionstore.resume_from_crash', False)]:
                shown = {True: 'true', False: 'false'}.get(value, value)
                prefs.write('user_pref("%s", %s);\n' % (name, shown))
        argv = ['firefox-esr', '--no-remote', '--profile', root, '--new-window', url]
        env['MOZ_CRASHREPORTER_DISABLE'] = '1'
    process = stack.start(kind, argv, env=env)
    window = browser_window(stack, process)
    return process, window


def focus(stack, window):
    xdotool(stack, 'mousemove', '--window', window, '600', '60')
    xdotool(stack, 'windowfocus', '--sync', window)


def walk(orca, stack, window, lags):
    """One walk of the page; raises Failure at the first thing not said."""
    mark = orca.mark()
    orca.wait_said(mark, re.escape(MENU), 30, 'home screen menu said')
    orca.idle(1.0)

    # The quiz: its prompt and the question, then a digit and the answer.
    mark = orca.mark()
    xdotool(stack, 'key', 'F4')
    orca.wait_said(mark, re.escape(QUIZ_PROMPT), 10, 'quiz prompt said')
    orca.wait_said(mark, r'[A-Z][^:]*: 1 [A-Z][^,]*, 2 [A-Z][^,]*, 3 [A-Z]', 10, 'question said')
    mark = orca.mark()
    xdotool(stack, 'key', '2')
    _, answer = orca.wait_said(mark, r'^Answer: [123] [A-Z]', 10, 'answer said')
    # While it shows, the answer is a mark to the reader, not only a blink.
    option = re.sub(r'^Answer: ([123]) ([^.]*).*$', r'\1 > \2', answer).strip()
    marks = marked(stack)
    if option not in marks:
        raise Failure('the answer %r not marked in the tree; marked: %r' % (option, marks))
    # The answer's two waits ended by Shift, then 4 during the next question goes home.
    xdotool(stack, 'key', 'shift')
    xdotool(stack, 'key', 'shift')
    orca.wait_said(mark, r': 1 [A-Z].*, 3 [A-Z]', 10, 'next question said')
    mark = orca.mark()
    xdotool(stack, 'key', '4')
    orca.wait_said(mark, re.escape(MENU), 15, 'home screen menu said after 4')
    orca.idle(1.0)

    # The list: its prompt, the records, S, where it stopped, C home.
    mark = orca.mark()
    xdotool(stack, 'key', 'F2')
    pressed = time.monotonic()
    orca.wait_said(mark, re.escape(LIST_PROMPT), 10, 'list prompt said')
    orca.idle(11.5)
    xdotool(stack, 'key', 's')
    stopped = orca.wait_said(mark, r'^Stopped at ', 10, 'where the list stopped said')
    orca.wait_said(mark, re.escape(CONTINUE_PROMPT), 10, 'continue prompt said')
    # How far each record said came after it was shown.
    for at, text in orca.said[mark:]:
        for n, record in enumerate(RECORDS):
            if text.endswith(record) and not text.startswith('Stopped'):
                lags.append(at - (pressed + n * RECORD_SECONDS))
    mark2 = orca.mark()
    xdotool(stack, 'key', 'c')
    orca.wait_said(mark2, re.escape(MENU), 10, 'home screen menu said after C')
    return stopped


def tab_around(orca, stack):
    """Tab to the keys toggle and back: each says its name (the toggle its state too), and the
    grid, back, takes the keys again."""
    mark = orca.mark()
    xdotool(stack, 'key', 'Tab')
    orca.wait_said(mark, r'keys on the screen.*(collapsed|expanded|not pressed|pressed)', 10,
                   'the toggle said with its state')
    mark = orca.mark()
    xdotool(stack, 'key', 'shift+Tab')
    orca.wait_said(mark, r'Orvelind Capitols/States', 10, 'the grid said on Shift+Tab')
    orca.wait_said(mark, r'Orca\+A', 10, 'the hint said with the grid')
    mark = orca.mark()
    xdotool(stack, 'key', 'F2')
    orca.wait_said(mark, re.escape(LIST_PROMPT), 10, 'list prompt said after Shift+Tab')
    xdotool(stack, 'key', 's')
    orca.wait_said(mark, r'^Stopped at ', 10, 'where the list stopped said after Shift+Tab')
    xdotool(stack, 'key', 'c')
    orca.wait_said(mark, re.escape(MENU), 10, 'home screen menu said after Shift+Tab')


def tab_in(orca, stack):
    """From the browser's address bar into the page by Tab: the grid said, keys the program's."""
    mark = orca.mark()
    xdotool(stack, 'key', 'ctrl+l')
    orca.idle(1.0)
    for _ in range(8):
        xdotool(stack, 'key', 'Tab')
        # A key drops what the reader has not yet said of the page's log: wait for it.
        orca.idle(2.0)
        if any(re.search(r'Orvelind Capitols/States.*F2 > Scroll.*Orca\+A', text)
               for text in orca.since(mark)):
            break
    orca.wait_said(mark, r'Orvelind Capitols/States.*F2 > Scroll.*Orca\+A', 2,
                   'the grid and the hint said on Tab in')
    # Where the reader kept its own reading mode, its key passes keys on, as the hint says.
    if not re.search(r'Focus mode', ' '.join(orca.since(mark))):
        orca.idle(1.0)
        mark = orca.mark()
        xdotool(stack, 'key', 'Insert+a')
        orca.wait_said(mark, r'Focus mode', 5, 'focus mode after Orca+A')
    mark = orca.mark()
    xdotool(stack, 'key', 'F4')
    orca.wait_said(mark, re.escape(QUIZ_PROMPT), 10, 'quiz prompt said after Tab in')
    xdotool(stack, 'key', '4')
    orca.idle(0.3)
    xdotool(stack, 'key', 'shift')
    xdotool(stack, 'key', 'shift')
    orca.wait_said(mark, re.escape(MENU), 20, 'home screen menu said after Tab in')


def marked(stack):
    try:
        listed = subprocess.run(['/usr/bin/python3', '-c', MARKS_LISTER], env=stack.env,
                                capture_output=True, text=True, timeout=8)
    except subprocess.TimeoutExpired:
        raise Failure('the marks of the tree not listed within 8 s')
    return [text.strip() for text in listed.stdout.split('\n') if text.strip()]


def browse_lines(orca, stack):
    """In the reader's browse mode the rows are read line by line, the title first; back in focus
    mode the keys are the program's again."""
    mark = orca.mark()
    xdotool(stack, 'key', 'Insert+a')
    orca.wait_said(mark, r'Browse mode', 5, 'browse mode after Orca+A')
    mark = orca.mark()
    try:
        # From the top of the page, a line at a time.
        xdotool(stack, 'key', 'ctrl+Home')
        orca.idle(0.6)
        for _ in range(4):
            xdotool(stack, 'key', 'Down')
            orca.idle(0.6)
        orca.wait_said(mark, r'^Orvelind Capitols/States\.?$', 3, 'the title row read as a line')
        orca.wait_said(mark, r'^[A-Z][a-z]+ \d\d, \d{4} +[A-Z][a-z]+day', 3,
                       'the date row read as a line')
    finally:
        mark = orca.mark()
        xdotool(stack, 'key', 'Insert+a')
        orca.wait_said(mark, r'Focus mode', 5, 'focus mode after Orca+A again')


def check_speech(said):
    problems = []
    for text in said:
        if OWN_ANSWER.search(text):
            problems.append('the screen reader took a key: ' + repr(text))
        if CLOCK.search(text):
            problems.append('a clock said: ' + repr(text))
    return problems


def run_browser(stack, orca, kind, url):
    results = []
    process, window = open_browser(stack, kind, url)
    try:
        for load in ('fresh load', 'reload'):
            mark = orca.mark()
            if load == 'reload':
                focus(stack, window)
                # Ctrl+R: the F-keys are the program's.
                xdotool(stack, 'key', 'ctrl+r')
            else:
                focus(stack, window)
            lags = []
            before_browse = None
            try:
                walk(orca, stack, window, lags)
                tab_around(orca, stack)
                if load == 'reload':
                    tab_in(orca, stack)
                problems = check_speech(orca.since(mark))
                if load == 'fresh load':
                    # Last: the caret may leave the grid. The date row has the clock on it.
                    before_browse = orca.mark()
                    browse_lines(orca, stack)
            except Failure as failure:
                said = orca.since(mark)
                if before_browse is not None:
                    said = said[:before_browse - mark]
                problems = [str(failure)] + check_speech(said)
            results.append((kind, load, problems, lags, orca.since(mark)))
    finally:
        stack.stop(process)
    return results


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    page = os.path.abspath(sys.argv[1])
    browsers = sys.argv[2:] or ['chromium', 'firefox']
    root = tempfile.mkdtemp(prefix='orvelind-a11y-')
    stack = Stack(root)
    server = None
    failed = False
    try:
        bring_up(stack)
        orca = Orca(stack)
        server = serve(os.path.dirname(page))
        url = 'http://127.0.0.1:%d/%s' % (server.server_address[1], os.path.basename(page))
        for kind in browsers:
            for name, load, problems, lags, said in run_browser(stack, orca, kind, url):
                lag = ('speech behind the list by %.1f s at most (goal 3 s), %d records said'
                       % (max(lags), len(lags))) if lags else 'no record said'
                print('%-8s %-10s %s; %s' % (name, load, 'ok' if not problems else 'FAILED', lag))
                for problem in problems:
                    print('    ' + problem)
                if problems or os.environ.get('ORVELIND_A11Y_VERBOSE'):
                    print('    said: ' + repr(said))
                failed = failed or bool(problems)
    except Failure as failure:
        print('a11y: ' + str(failure))
        failed = True
    finally:
        if server:
            server.shutdown()
        stack.close()
        if failed:
            print('a11y: logs kept in ' + root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
