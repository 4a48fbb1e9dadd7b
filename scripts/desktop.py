"""What the runners under Xvfb share (scripts/test-terminals, scripts/test-window,
scripts/test-clipboard): a server of their own and the clean environment the programs start
in, polling waits, screenshots read as PPM and compared cell by cell, and the PASS/FAIL
lines with the summary. Standard library only: the runners are Debian's python3."""
import argparse
import os
import pathlib
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tomllib

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Text goes as key names: xdotool's type would take every word after it as text.
KEY_NAMES = {" ": "space", "!": "exclam", "=": "equal", "+": "plus", "-": "minus",
             ".": "period", ",": "comma"}


# ---------------------------------------------------------------------------------------
# Waiting and running.

def wait_until(seconds, ready):
    """Polls for what a step needs, for at most the seconds given: every wait is a poll."""
    deadline = time.monotonic() + seconds
    while not ready():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def run(*command):
    """The command's standard output ('' when it fails): for the X tools' questions."""
    return subprocess.run(command, capture_output=True, text=True).stdout


def key_names(text, capitals=""):
    """xdotool's key names for the letters of the text; capitals goes before a capital
    ("shift+" presses Shift with it, as a keyboard does)."""
    for c in text:
        if not (c.isascii() and c.isalnum()) and c not in KEY_NAMES:
            raise ValueError(f"no key name for {c!r} (add it to KEY_NAMES)")
        yield capitals + c if c.isupper() else KEY_NAMES.get(c, c)


def fixture_with(fixture, changes, page):
    """The fixture's text with letters put in ({line, column, insert}) and lines taken out
    ({line, to, delete = true}), at lines of the fixture that may count in pages ("1 + 2 *
    page", "61 - page": only numbers, +, - and *)."""
    def line_number(expression):
        arithmetic = expression.replace("page", str(page))
        if not re.fullmatch(r"[0-9+* -]+", arithmetic):
            raise ValueError(f"not a line number: {expression}")
        return eval(arithmetic)

    lines = pathlib.Path(fixture).read_text(encoding="utf-8").splitlines(keepends=True)
    deleted = set()
    for change in changes:
        index = line_number(change["line"]) - 1
        if change.get("delete"):
            deleted.update(range(index, line_number(change["to"])))
        else:
            column = change["column"]
            lines[index] = lines[index][:column] + change["insert"] + lines[index][column:]
    return "".join(line for index, line in enumerate(lines) if index not in deleted)


def step_kind(step, kinds):
    """Which of the kinds the step of a check is: exactly one."""
    found = [key for key in step if key in kinds]
    if len(found) != 1:
        raise ValueError(f"a step is one of {', '.join(kinds)}: {step}")
    return found[0]


def read_checks(folder, fixtures, categories, kinds):
    """(name, category, fixture, steps) of each TOML file of the folder, read before
    anything starts, so a mistake in one names its file and ends the run."""
    for path in sorted(pathlib.Path(folder).glob("*.toml")):
        try:
            data = tomllib.loads(path.read_text(encoding="utf-8"))
            category, fixture = data["category"], pathlib.Path(fixtures) / data["fixture"]
            if category not in categories or not fixture.is_file():
                raise ValueError(f"no category {category} or no fixture {fixture}")
            for step in data["steps"]:
                list(key_names(step["text"] if step_kind(step, kinds) == "text" else ""))
        except (ValueError, KeyError, tomllib.TOMLDecodeError) as problem:
            sys.exit(f"{path.relative_to(ROOT)}: {problem}")
        yield path.stem, category, fixture, data["steps"]


# ---------------------------------------------------------------------------------------
# The display and the environment.

class Xvfb:
    """An Xvfb of the run's own, -noreset so the server outlives every client: on the
    display asked for, else on a free one (-displayfd says which)."""

    def __init__(self, log, screen, display=None):
        self.log = pathlib.Path(log)
        command = ["Xvfb", "-noreset", "-screen", "0", screen, "-nolisten", "tcp"]
        with open(self.log, "w") as output:
            if display:
                self.process = subprocess.Popen(command + [f":{display}"], stdout=output,
                                                stderr=output)
            else:
                reader, writer = os.pipe()
                self.process = subprocess.Popen(command + ["-displayfd", str(writer)],
                                                stdout=output, stderr=output,
                                                pass_fds=(writer,))
                os.close(writer)
                if select.select([reader], [], [], 5)[0]:
                    display = os.read(reader, 16).decode().strip()
                os.close(reader)
        self.display = f":{display}"

    def answers(self):
        """Whether our server answers: a display number already taken would answer too, but
        with our Xvfb gone."""
        env = os.environ | {"DISPLAY": self.display}
        return (self.process.poll() is None and
                subprocess.run(["xdpyinfo"], capture_output=True, env=env).returncode == 0)

    def problem(self):
        """Why it did not start (the log's last lines), or None once it answers."""
        if wait_until(5, self.answers):
            return None
        self.stop()
        return "Xvfb did not start: " + " ".join(self.log.read_text().splitlines()[-3:])

    def stop(self):
        """Ends the server, and takes away what a killed one leaves (its lock and socket),
        so the display number can serve again."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.process.wait()
        number = self.display.lstrip(":")
        lock = pathlib.Path(f"/tmp/.X{number}-lock")
        try:
            if lock.read_text().strip() == str(self.process.pid):
                lock.unlink()
                pathlib.Path(f"/tmp/.X11-unix/X{number}").unlink(missing_ok=True)
        except OSError:
            pass


def start_xvfb(work, screen, display=None):
    """The run's Xvfb, made the DISPLAY of everything started after; exits when it does not
    come up."""
    server = Xvfb(pathlib.Path(work) / "xvfb.log", screen, display)
    problem = server.problem()
    if problem:
        sys.exit(problem)
    os.environ["DISPLAY"] = server.display
    return server


def clean_environment(work):
    """An empty home, so no user's resources or configuration change a program's defaults,
    a UTF-8 locale, and none of the variables that send keys or text elsewhere (an input
    method, a multiplexer that would take the keys)."""
    home = pathlib.Path(work) / "home"
    home.mkdir(exist_ok=True)
    os.environ.update(HOME=str(home), XDG_CONFIG_HOME=f"{home}/.config",
                      XDG_CACHE_HOME=f"{home}/.cache", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for name in ("TMUX", "STY", "XENVIRONMENT", "XAPPLRESDIR", "XMODIFIERS", "GTK_IM_MODULE"):
        os.environ.pop(name, None)


def make_work_folder(name):
    """The run's folder for sessions, screenshots and logs."""
    return pathlib.Path(tempfile.mkdtemp(prefix=f"tavro-{name}."))


def end_work_folder(work, keep):
    """Kept (and named) when asked or when something failed, with the screenshots that
    tell something as PNG; else removed."""
    if keep:
        for screenshot in work.rglob("*.ppm"):
            screenshot.unlink()
        print(f"sessions kept in {work}")
    else:
        shutil.rmtree(work)


# ---------------------------------------------------------------------------------------
# Screenshots.

def shot(window, path):
    """The window as a PPM, or None when it cannot be taken (import waits for ever for a
    window that has gone: so nothing here waits longer than five seconds)."""
    try:
        done = subprocess.run(["import", "-silent", "-window", str(window), f"ppm:{path}"],
                              capture_output=True, timeout=5)
    except subprocess.TimeoutExpired:
        return None
    return pathlib.Path(path) if done.returncode == 0 and pathlib.Path(path).exists() else None


def settle(take, written, tries=50):
    """Waits until two screenshots a tenth of a second apart are the same and the program
    wrote nothing in between (take() makes one, or None; written() counts the bytes);
    returns the last and whether the picture settled."""
    first, before = take("settle"), written()
    if first is None:
        return None, False
    previous = first.read_bytes()
    path = None
    for _ in range(tries):
        time.sleep(0.1)
        path = take(None)
        if path is None:
            return None, False
        now = path.read_bytes()
        if now == previous and written() == before:
            return path, True
        previous, before = now, written()
    return path, False


def written_by(pid):
    """Bytes the process has written so far (its frames, or its requests to the X server)."""
    try:
        io = pathlib.Path(f"/proc/{pid}/io").read_text()
        return int(re.search(r"^wchar: (\d+)", io, re.M)[1])
    except (OSError, TypeError):
        return 0


def read_ppm(path):
    """(width, height, RGB bytes) of the binary PPM that ImageMagick's import writes: 16 bits
    a channel from a window, whatever -depth says, of which the high byte is the X colour."""
    data = pathlib.Path(path).read_bytes()
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    pixels = data[match.end():]
    return int(match[1]), int(match[2]), pixels[::2] if int(match[3]) > 255 else pixels


def to_png(path):
    png = pathlib.Path(path).with_suffix(".png")
    subprocess.run(["convert", path, png], capture_output=True)
    return png


class Cells:
    """A grid of cells on a screenshot: where the first is, how large each is, how many."""

    def __init__(self, x, y, width, height, rows, cols):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.rows, self.cols = rows, cols

    def pixel_rows(self, row):
        return range(self.y + row * self.height, self.y + (row + 1) * self.height)

    def differing(self, first, second, share=0.0):
        """The (row, column)s of the cells where more than this share of the pixels differ."""
        width, _, a = read_ppm(first)
        _, _, b = read_ppm(second)
        cells = []
        for row in range(self.rows):
            for column in range(self.cols):
                left = 3 * (self.x + column * self.width)
                differing = 0
                for y in self.pixel_rows(row):
                    start = 3 * y * width + left
                    if a[start:start + 3 * self.width] != b[start:start + 3 * self.width]:
                        differing += sum(a[p:p + 3] != b[p:p + 3]
                                         for p in range(start, start + 3 * self.width, 3))
                if differing > share * self.width * self.height:
                    cells.append((row, column))
        return cells

    def colours(self, path, row, column, count):
        """The colours of count cells from (row, column), as #RRGGBB."""
        return colours_in(path, self.x + column * self.width, self.y + row * self.height,
                          count * self.width, self.height)


def colours_in(path, x, y, width, height):
    """The colours of a rectangle of a screenshot, as #RRGGBB."""
    image_width, _, pixels = read_ppm(path)
    colours = set()
    for row in range(y, y + height):
        start = 3 * (row * image_width + x)
        for p in range(start, start + 3 * width, 3):
            colours.add("#" + pixels[p:p + 3].hex().upper())
    return colours


def describe_cells(cells):
    """"row 3 columns 14-16,20; row 5 columns 2": the first three rows of (row, column)s."""
    rows = {}
    for row, column in sorted(cells):
        rows.setdefault(row, []).append(column)
    parts = []
    for row, columns in list(rows.items())[:3]:
        runs = [[columns[0], columns[0]]]
        for column in columns[1:]:
            if column == runs[-1][1] + 1:
                runs[-1][1] = column
            else:
                runs.append([column, column])
        spans = [f"{first}-{last}" if last > first else f"{first}" for first, last in runs]
        parts.append(f"row {row} columns {','.join(spans)}")
    return "; ".join(parts) + (" and more rows" if len(rows) > 3 else "")


# ---------------------------------------------------------------------------------------
# The report.

class Report:
    """A PASS or FAIL line an observation, the counts, and the summary at the end."""

    def __init__(self):
        self.passed = self.failed = self.skipped = 0
        self.started = time.monotonic()

    def __call__(self, name, why=None):
        """Prints the line; returns whether it passed."""
        if why is None:
            print(f"PASS {name}", flush=True)
            self.passed += 1
        else:
            print(f"FAIL {name}: {why}", flush=True)
            self.failed += 1
        return why is None

    def skip(self, name, why):
        print(f"SKIP {name}: {why}", flush=True)
        self.skipped += 1

    def summary(self):
        """"N passed, N failed[, N skipped] (N s)"."""
        line = f"{self.passed} passed, {self.failed} failed"
        if self.skipped:
            line += f", {self.skipped} skipped"
        print(f"{line} ({int(time.monotonic() - self.started)} s)")

    def status(self):
        return 1 if self.failed else 0


# ---------------------------------------------------------------------------------------
# The command line and the start.

def parse_arguments(doc, *options):
    """The runners' command line: -h/--help prints the docstring and runs nothing; --check,
    --display, --keep and EDITOR for each, and options, (flag, default)s, of its own."""
    parser = argparse.ArgumentParser(usage=argparse.SUPPRESS, description=doc, add_help=False)
    parser.add_argument("-h", "--help", action="store_true")
    for flag, default in options:
        parser.add_argument(flag, default=default)
    parser.add_argument("--check")
    parser.add_argument("--display")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("editor", nargs="?", default=str(ROOT / "build/tavro"))
    arguments = parser.parse_args()
    if arguments.help:
        print(doc.strip())
        sys.exit(0)
    arguments.editor = os.path.realpath(arguments.editor)
    return arguments


def chosen(names, wanted, where):
    """The names --check asks for, in the runner's order; exits naming those that are not."""
    if not wanted:
        return list(names)
    wanted = wanted.split(",")
    unknown = set(wanted) - set(names)
    if unknown:
        sys.exit(f"no such check in {where}: {', '.join(sorted(unknown))}")
    return [name for name in names if name in wanted]


def install_and_build(editor, beside=(), targets=("tavro",)):
    """What the runners need installed (scripts/install-deps --terminals), and the targets
    built in build/ when the editor or a file beside it (the window module) is missing."""
    os.chdir(ROOT)
    if subprocess.run(["scripts/install-deps", "--terminals"]).returncode:
        sys.exit(1)
    folder = pathlib.Path(editor).parent
    if os.access(editor, os.X_OK) and all((folder / name).exists() for name in beside):
        return
    for command in (["cmake", "-S", ".", "-B", "build", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                    ["cmake", "--build", "build", f"-j{os.cpu_count()}", "--target", *targets]):
        if subprocess.run(command, stdout=subprocess.DEVNULL).returncode:
            sys.exit(1)


def interruptible():
    """SIGTERM and SIGHUP end the run as Ctrl+C does, through the runner's cleanup."""
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, signal.default_int_handler)
