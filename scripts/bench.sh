#!/usr/bin/env bash
# What the game costs while it runs, measured side by side with a peer
# nonogram program (Debian's sgt-puzzles, when installed) on this machine.
#
# Builds the release game, then under a private virtual X server measures:
# idle CPU on the title and on an open level, CPU while dragging strokes over
# the board, start to first content (wall time and CPU), memory at the title,
# CPU per drawn frame on 10x10, 30x30 and 50x50 boards (levels written into a
# copy of the install folder) and the puzzle checker's time on all puzzles.
# Medians of BENCH_RUNS runs (default 5). Nothing here is a test: it only
# prints numbers.
#
#   scripts/bench.sh                 build into build/, measure
#   BENCH_BUILD=dir scripts/bench.sh use another build folder
#   BENCH_NO_BUILD=1                 measure what is built already
#   BENCH_ONLY=game,frames           only some parts: game (start-up, idle,
#                                    dragging, memory), peer, frames, checker
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BENCH_BUILD:-$ROOT/build}
RUNS=${BENCH_RUNS:-5}

for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is needed (apt-get install xvfb xdotool python3)" >&2; exit 1; }
done

if [ -z "${BENCH_NO_BUILD:-}" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEV_BUILD_TESTS=OFF >/dev/null
    ninja -C "$BUILD" -j4 nonogram game_data assetgen >/dev/null
fi

export BENCH_ROOT=$ROOT BENCH_BUILD=$BUILD BENCH_RUNS=$RUNS
exec python3 - <<'PY'
import ctypes, os, random, re, shutil, statistics, subprocess, sys, tempfile, time

ROOT = os.environ["BENCH_ROOT"]
BUILD = os.environ["BENCH_BUILD"]
RUNS = int(os.environ["BENCH_RUNS"])
ONLY = set(filter(None, os.environ.get("BENCH_ONLY", "game,peer,frames,checker").split(",")))
GAME = os.path.join(BUILD, "app", "nonogram")
INSTALL = os.path.join(BUILD, "nonogram")
ASSETGEN = os.path.join(BUILD, "tools", "assetgen", "assetgen")
PEER = "/usr/games/sgt-pattern"
TICK = os.sysconf("SC_CLK_TCK")
IDLE_SECONDS = 5.0


def cpu_seconds(pid):
    """User and system time of the process and all its threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


class Display:
    """A private Xvfb with a one-pixel reader on it."""

    def __init__(self):
        r, w = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                       pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise SystemExit("bench: Xvfb did not start")
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(self.name.encode())
        self.root = x11.XDefaultRootWindow(self.dpy)

    def pixel(self, x, y):
        image = self.x11.XGetImage(self.dpy, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)
        value = self.x11.XGetPixel(image, 0, 0)
        # XDestroyImage is a macro; the image's destroy function is its first
        # function pointer, freeing it by hand is not worth a leak of 1 pixel.
        return (value >> 16) & 255, (value >> 8) & 255, value & 255

    def env(self):
        e = dict(os.environ, DISPLAY=self.name, ALSOFT_DRIVERS="null")
        e.pop("WAYLAND_DISPLAY", None)
        return e

    def xdo(self, *words):
        subprocess.run(["xdotool", *map(str, words)], env=self.env(), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        self.server.terminate()
        self.server.wait()


def wait_for(test, limit):
    start = time.monotonic()
    while time.monotonic() - start < limit:
        if test():
            return True
        time.sleep(0.005)
    return False


def cpu_over(pid, seconds, action=None):
    """Share of one core the process used over the time (or the action)."""
    t0, c0 = time.monotonic(), cpu_seconds(pid)
    if action:
        action()
    else:
        time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


# ---- the game ----------------------------------------------------------------------

def green(p):
    return p[1] > p[0] + 40 and p[1] > p[2] + 40


class Game:
    def __init__(self, display, install, counter=None):
        self.display = display
        self.home = tempfile.mkdtemp(prefix="bench-home-")
        env = display.env()
        env["XDG_DATA_HOME"] = self.home
        if counter:
            env["KEV_FRAME_COUNTER"] = counter
        self.counter = counter
        self.started = time.monotonic()
        self.proc = subprocess.Popen([GAME], cwd=install, env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def wait_title(self):
        # The title's first button is green: the first content is on screen.
        if not wait_for(lambda: green(self.display.pixel(430, 360)), 30):
            raise SystemExit("bench: the title did not show")
        return time.monotonic() - self.started, cpu_seconds(self.proc.pid)

    def click(self, x, y, pause=1.5):
        self.display.xdo("mousemove", x, y, "click", "1")
        time.sleep(pause)

    def open_first_level(self):
        time.sleep(1.5)               # the title takes clicks once it has faded in
        self.click(512, 347)          # Play
        self.click(392, 462)          # OK: the name the first start offers
        self.click(270, 390)          # the first pack
        self.click(263, 278)          # its first level
        self.click(631, 467)          # "Play now" (no tutorial)
        self.click(512, 467, 2.0)     # "Start"
        self.display.xdo("mousemove", 900, 740)
        time.sleep(1.0)

    def frames(self):
        try:
            with open(self.counter) as f:
                return int(f.read().split()[0])
        except (OSError, ValueError, IndexError, TypeError):
            return None

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def drag_rows(display, x0, y0, cell, cols, rows, button=1, passes=1):
    """Strokes along rows of the board, one pointer step per cell at a hand's
    pace, back and forth `passes` times before the button goes up."""
    words = []
    for r in range(rows):
        y = y0 + r * cell
        words += ["mousemove", x0, y, "mousedown", button]
        for p in range(passes):
            steps = range(1, cols) if p % 2 == 0 else range(cols - 2, -1, -1)
            for c in steps:
                words += ["sleep", "0.03", "mousemove", x0 + c * cell, y]
        words += ["mouseup", button, "sleep", "0.3"]
    display.xdo(*words)


def hover(display, x0, y0, cell, size, seconds):
    """The pointer wanders over the board without a button, a whole cell a step:
    every step moves the row and column it lights, whatever the cells' size, so
    boards of different sizes are compared on the same kind of frame."""
    words = []
    steps = int(seconds / 0.01)
    for i in range(steps):
        column, row = (i * 7 + i // size) % size, (i * 3) % size
        words += ["mousemove", x0 + column * cell + cell // 2, y0 + row * cell + cell // 2, "sleep", "0.01"]
    display.xdo(*words)


def level_xml(size, seed, empty_row=None):
    cell = {10: 32, 30: 12, 50: 8}[size]
    rnd = random.Random(seed)
    kinds = [100 if rnd.random() < 0.55 else 101 for _ in range(size * size)]
    if empty_row is not None:
        kinds[empty_row * size:(empty_row + 1) * size] = [101] * size
    cells = "\n".join('\t\t<e type="%d" />' % kind for kind in kinds)
    return f"""<level>
\t<settings elSize="{cell} {cell}" grid="{size} {size}" block="5 5" shiftBlock="-2 -2" position="597 485" bonuses="2">
\t\t<block><FILE>board_block.png</FILE><HOT_SPOT>HS_UL</HOT_SPOT><SIZE>{5 * cell + 4} {5 * cell + 4}</SIZE></block>
\t\t<selection_yes><FILE>sel_fill.png</FILE><HOT_SPOT>HS_MID</HOT_SPOT><SIZE>{cell} {cell}</SIZE></selection_yes>
\t\t<selection_no><FILE>sel_cross.png</FILE><HOT_SPOT>HS_MID</HOT_SPOT><SIZE>{cell} {cell}</SIZE></selection_no>
\t</settings>
\t<gElements>
{cells}
\t</gElements>
</level>
""", cell


def first_level_file(install):
    pack = os.path.join(install, "Resources", "pack01")
    return os.path.join(pack, sorted(n for n in os.listdir(pack) if re.match(r"\d\d_.*\.xml$", n))[0])


def install_with_first_level(size, seed, empty_row=None):
    """A copy of the install folder whose first level is a board of the size."""
    folder = tempfile.mkdtemp(prefix=f"bench-install-{size}-")
    install = os.path.join(folder, "nonogram")
    shutil.copytree(INSTALL, install)
    text, cell = level_xml(size, seed, empty_row)
    with open(first_level_file(install), "w") as f:
        f.write(text)
    return folder, install, cell


def game_session(display):
    """Start-up, idle title, idle level, drags: one run."""
    # The dragging needs a board it knows: the shipped first level may be
    # any size, and strokes over its filled cells would cost lives.
    folder, install, _ = install_with_first_level(10, 1, empty_row=3)
    counter = os.path.join(folder, "frames")
    game = Game(display, install, counter)
    try:
        start_wall, start_cpu = game.wait_title()
        time.sleep(2.0)
        rss = rss_mib(game.proc.pid)
        idle_title = cpu_over(game.proc.pid, IDLE_SECONDS)
        game.open_first_level()
        time.sleep(1.0)
        idle_level = cpu_over(game.proc.pid, IDLE_SECONDS)
        # The first level: 10x10 cells of 32 pixels from (437, 325); its fourth
        # row is empty, so strokes of crosses (right button) there are all
        # right and the level goes on.
        dragging = cpu_over(game.proc.pid, 0, lambda: [drag_rows(display, 456, 437, 32, 10, 1, 3, 4)
                                                       for _ in range(2)])
        return dict(start_wall=start_wall, start_cpu=start_cpu, rss=rss, idle_title=idle_title,
                    idle_level=idle_level, dragging=dragging)
    finally:
        game.close()
        shutil.rmtree(folder, ignore_errors=True)


def frame_cost(display, size, seed):
    """CPU per drawn frame while the pointer moves over a board of the size."""
    folder, install, cell = install_with_first_level(size, seed)
    counter = os.path.join(folder, "frames")
    game = Game(display, install, counter)
    try:
        game.wait_title()
        game.open_first_level()
        seconds = 4.0
        f0, c0, t0 = game.frames(), cpu_seconds(game.proc.pid), time.monotonic()
        hover(display, 597 - size * cell // 2, 485 - size * cell // 2, cell, size, seconds)
        f1, c1, t1 = game.frames(), cpu_seconds(game.proc.pid), time.monotonic()
        # A game without the frame counter draws every slot of its 60 a second.
        frames = (f1 - f0) if f0 is not None and f1 is not None else 60.0 * (t1 - t0)
        return 1000.0 * (c1 - c0) / max(frames, 1), frames / (t1 - t0)
    finally:
        game.close()
        shutil.rmtree(folder, ignore_errors=True)


# ---- the peer ----------------------------------------------------------------------

def peer_window(display):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Pattern"], env=display.env(),
                         capture_output=True, text=True).stdout.split()
    if not out:
        return None
    geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", out[0]], env=display.env(),
                         capture_output=True, text=True).stdout
    g = dict(line.split("=", 1) for line in geo.split() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def peer_session(display):
    started = time.monotonic()
    proc = subprocess.Popen([PEER, "10x10"], env=display.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        geometry = None

        def shown():
            nonlocal geometry
            geometry = peer_window(display)
            if not geometry:
                return False
            x, y, w, h = geometry
            # the grid is drawn: a pixel in the window's middle is no longer the bare background
            return display.pixel(x + w // 2, y + h // 2) != display.pixel(x + 2, y + h - 3)

        if not wait_for(shown, 30):
            raise SystemExit("bench: the peer did not show")
        start_wall, start_cpu = time.monotonic() - started, cpu_seconds(proc.pid)
        time.sleep(2.0)
        rss = rss_mib(proc.pid)
        idle = cpu_over(proc.pid, IDLE_SECONDS)
        x, y, w, h = peer_window(display)
        # The peer's board fills the window's lower right; drag over its middle rows.
        cell = max(8, min(w, h) // 16)
        dragging = cpu_over(proc.pid, 0, lambda: drag_rows(display, x + w // 2 - 3 * cell, y + h // 2, cell, 6, 6))
        return dict(start_wall=start_wall, start_cpu=start_cpu, rss=rss, idle_title=idle, idle_level=idle,
                    dragging=dragging)
    finally:
        proc.terminate()
        proc.wait()


# ---- the checker -------------------------------------------------------------------

def checker_seconds():
    puzzles = sorted(os.path.join(ROOT, "data", "puzzles", n) for n in os.listdir(os.path.join(ROOT, "data", "puzzles"))
                     if n.endswith(".txt"))
    t0 = time.monotonic()
    subprocess.run([ASSETGEN, "--check", *puzzles], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - t0


# ---- the table ---------------------------------------------------------------------

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def main():
    display = Display()
    try:
        print(f"bench: {RUNS} runs, display {display.name}", file=sys.stderr)
        game_runs = [game_session(display) for _ in range(RUNS)] if "game" in ONLY else []
        peer_runs = [peer_session(display) for _ in range(RUNS)] if "peer" in ONLY and os.access(PEER, os.X_OK) else []
        frames = {size: [frame_cost(display, size, seed) for seed in range(max(1, RUNS // 2))] if "frames" in ONLY else []
                  for size in (10, 30, 50)}
        checks = [checker_seconds() for _ in range(RUNS)] if "checker" in ONLY else []
    finally:
        display.close()

    def med(runs, key):
        return median([r[key] for r in runs]) if runs else None

    def fmt(v, unit):
        return "-" if v is None else f"{v:.2f}{unit}" if unit == " s" else f"{v:.1f}{unit}"

    rows = [("idle CPU, title screen", "idle_title", " %"), ("idle CPU, untouched level", "idle_level", " %"),
            ("CPU while dragging on the board", "dragging", " %"),
            ("start to first content (wall)", "start_wall", " s"), ("start to first content (CPU)", "start_cpu", " s"),
            ("memory (RSS) at the title", "rss", " MiB")]
    print()
    print("| what | this game | peer | game / peer |")
    print("|---|---|---|---|")
    for label, key, unit in rows:
        g, p = med(game_runs, key), med(peer_runs, key)
        if g is None and p is None:
            continue
        ratio = "-" if g is None or not p else f"{g / p:.1f}x"
        print(f"| {label} | {fmt(g, unit)} | {fmt(p, unit)} | {ratio} |")
    base = median([f[0] for f in frames[10]])
    for size in (10, 30, 50) if base else ():
        ms = median([f[0] for f in frames[size]])
        fps = median([f[1] for f in frames[size]])
        print(f"| CPU per drawn frame, {size}x{size} ({fps:.0f} frames/s) | {ms:.2f} ms ({ms / base:.2f}x of 10x10) | - | - |")
    if checks:
        print(f"| puzzle checker, all puzzles | {fmt(median(checks), ' s')} | - | - |")


main()
PY
