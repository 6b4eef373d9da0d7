#!/usr/bin/env python3
"""Drives quorvel-cli's interactive session through a pseudo-terminal: results, line editing,
history across sessions, completion and refused characters.

Usage: quorvel_cli_terminal_test.py PATH-TO-quorvel-cli

Every step waits for what the program prints, with a timeout, and never for a fixed time.
"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

CLI = sys.argv[1]
TIMEOUT = 15  # seconds for one expected output; only reached when something is wrong
PROMPT = b"> "
UP, LEFT = b"\x1b[A", b"\x1b[D"
CTRL_A, CTRL_D, BACKSPACE = b"\x01", b"\x04", b"\x7f"


class Failure(Exception):
    pass


class Terminal:
    """quorvel-cli with a pseudo-terminal as its standard input, output and error."""

    def __init__(self, args, env, stdout=None):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 200, 0, 0))
        self.process = subprocess.Popen([CLI] + args, stdin=slave,
                                        stdout=slave if stdout is None else stdout,
                                        stderr=slave, env=env, start_new_session=True)
        os.close(slave)
        self.seen = b""  # everything the program printed, for messages
        self.unread = b""  # what no expect has consumed yet

    def send(self, keys):
        """Types keys once the line editor reads key by key: keys typed while the terminal
        still collects whole lines would reach it changed (Ctrl+D would become a NUL)."""
        deadline = time.monotonic() + TIMEOUT
        while termios.tcgetattr(self.master)[3] & termios.ICANON:
            if time.monotonic() > deadline:
                raise Failure("the terminal never left line mode; it shows:\n%r" % self.seen)
            time.sleep(0.001)
        os.write(self.master, keys)

    def expect(self, pattern):
        """Waits until pattern (a bytes regex) appears in the unread output and consumes the
        output up to its end; returns the consumed part."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            match = re.search(pattern, self.unread)
            if match:
                consumed = self.unread[:match.end()]
                self.unread = self.unread[match.end():]
                return consumed
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self._read(remaining):
                raise Failure("expected %r; the terminal shows:\n%r" % (pattern, self.seen))

    def line(self, keys, result):
        """Types keys and Return at the prompt; the output up to the next prompt must hold
        result on a line of its own. Returns that output."""
        self.send(keys + b"\r")
        shown = self.expect(b"\r\n" + re.escape(result) + b"\r\n(.|\n)*?" + re.escape(PROMPT))
        return shown

    def finish(self):
        """Ctrl+D at an empty prompt ends the session with status 0."""
        self.send(CTRL_D)
        while self._read(TIMEOUT):
            pass
        try:
            status = self.process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("Ctrl+D did not end the session; the terminal shows:\n%r" % self.seen)
        finally:
            os.close(self.master)
        if status != 0:
            raise Failure("exit status %d after Ctrl+D; the terminal shows:\n%r"
                          % (status, self.seen))

    def _read(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 4096)
        except OSError:  # the program ended and closed the terminal
            return False
        self.seen += data
        self.unread += data
        return bool(data)


def history_lines(file_name):
    """The lines of a history file, which libedit writes with octal escapes after a tag."""
    with open(file_name, "rb") as history:
        lines = history.read().split(b"\n")[1:-1]
    return [re.sub(rb"\\([0-7]{3}|\\)",
                   lambda m: m.group(1) if m.group(1) == b"\\" else bytes([int(m.group(1), 8)]),
                   line) for line in lines]


def environment(home, state=None):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "TERM": "xterm",
           "LC_ALL": "C.UTF-8"}
    if state is not None:
        env["XDG_STATE_HOME"] = state
    return env


def session(home, args=(), state=None, stdout=None):
    terminal = Terminal(list(args), environment(home, state), stdout)
    terminal.expect(re.escape(PROMPT))
    return terminal


def test_results_and_errors(home):
    t = session(home)
    t.line(b"2 * 21", b"42")
    # An empty or blank line prints nothing and is not an error.
    t.send(b"\r")
    t.expect(b"\r\n" + re.escape(PROMPT))
    t.send(b"   \r")
    t.expect(b"\r\n" + re.escape(PROMPT))
    t.line(b"5 [km] + 300 [m]", b"5.3 [KM]")
    if b"Error" in t.seen:
        raise Failure("an empty line gave an error: %r" % t.seen)
    # An error value: in full on stderr, on one line on stdout; the session goes on.
    t.line(b"x", b"#Error# Undeclared identifier: X")
    if b"Error!" not in t.seen:
        raise Failure("the error was not shown in full: %r" % t.seen)
    t.line(b"'\xd0\x94\xd0\xb0' && ' \xc2\xb1'", b"\xd0\x94\xd0\xb0 \xc2\xb1")
    t.finish()


def test_line_editing(home):
    t = session(home)
    cases = [
        (b"1+5" + LEFT + LEFT + b"2", b"17"),        # 12+5
        (b"*3" + CTRL_A + b"2", b"6"),               # 2*3
        (b"99" + BACKSPACE + b"+1", b"10"),          # 9+1
    ]
    for keys, result in cases:
        t.line(keys, result)
    t.finish()


def test_history_across_sessions(home):
    # The state directory from XDG_STATE_HOME, and ~/.local/state without it; neither exists yet.
    for state, history_file in [
        (os.path.join(home, "xdg", "state"), os.path.join(home, "xdg", "state", "quorvel",
                                                          "cli-history")),
        (None, os.path.join(home, ".local", "state", "quorvel", "cli-history")),
    ]:
        t = session(home, state=state)
        t.line(b"6 * 7", b"42")
        t.line(b"1 + 1", b"2")
        t.finish()
        if not os.path.isfile(history_file):
            raise Failure("no history file %s" % history_file)
        t = session(home, state=state)
        t.line(UP + UP, b"42")
        # The recalled line is edited like any other.
        t.line(UP + BACKSPACE + b"8", b"48")
        t.finish()


def test_unwritable_history(home):
    # The state "directory" is a file: the history cannot be kept, the session goes on.
    blocker = os.path.join(home, "not-a-directory")
    with open(blocker, "w"):
        pass
    t = session(home, state=blocker)
    t.line(b"1 + 2", b"3")
    if b"history" not in t.seen:
        raise Failure("the lost history was not reported: %r" % t.seen)
    t.finish()


def test_completion(home):
    calc = os.path.join(home, "distances.clc")
    subprocess.run([CLI, "--store", "Distance1=7", "--save", calc], check=True,
                   stdout=subprocess.DEVNULL, env=environment(home))
    t = session(home, args=["--open", calc, "--interactive"])
    # keys, what the completed line shows, its result
    cases = [
        (b"SQ\t(16)", b"SQRT(16)", b"4"),
        (b"sq\t(16)", b"sqrt(16)", b"4"),                 # the case that was typed
        (b"2 [hecta\t]", b"2 [hectare]", b"2[HECTARE]"),  # a unit inside "["
        (b"3 [kilog\t]", b"3 [kilogram]", b"3[KILOGRAM]"),
        (b"2 [m] * SQ\t(16)", b"2 [m] * SQRT(16)", b"8 [(meter)]"),  # the "[" was closed
        (b"LEN('[') + SQ\t(9)", b"LEN('[') + SQRT(9)", b"4"),  # a "[" in a string
        (b"dist\t + 1", b"Distance1 + 1", b"8"),          # a variable from --open
    ]
    for keys, _, result in cases:
        t.line(keys, result)
    t.finish()
    # The terminal redraws only what changed; the history holds the lines as entered.
    entered = history_lines(os.path.join(home, ".local", "state", "quorvel", "cli-history"))
    expected = [completed for _, completed, _ in cases]
    if entered != expected:
        raise Failure("the completed lines were %r, not %r" % (entered, expected))


def test_results_redirected(home):
    # With stdout in a file, the prompt and the typed lines stay on the terminal.
    results = os.path.join(home, "results.txt")
    with open(results, "wb") as out:
        t = session(home, stdout=out)
        for keys in [b"1+2", b"x"]:
            t.send(keys + b"\r")
            t.expect(b"\r\n" + re.escape(PROMPT))
        t.finish()
    with open(results, "rb") as out:
        written = out.read()
    if written != b"3\n#Error# Undeclared identifier: X\n":
        raise Failure("stdout held %r; the terminal shows:\n%r" % (written, t.seen))
    if b"\r\n3\r\n" in t.seen or b"Error!" not in t.seen:
        raise Failure("the results went to the terminal: %r" % t.seen)


def test_refused_character(home):
    t = session(home)
    t.send("'\u4e2d'\r".encode())
    t.expect(b"U\\+4E2D")
    t.expect(re.escape(PROMPT))
    t.line(b"1 + 1", b"2")
    t.finish()


def main():
    tests = [test_results_and_errors, test_line_editing, test_history_across_sessions,
             test_unwritable_history, test_completion, test_results_redirected,
             test_refused_character]
    failed = 0
    for test in tests:
        with tempfile.TemporaryDirectory() as home:
            try:
                test(home)
                print("passed:", test.__name__)
            except (Failure, subprocess.SubprocessError, OSError) as error:
                failed += 1
                print("FAILED: %s: %s" % (test.__name__, error))
    print("%d passed, %d failed" % (len(tests) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
