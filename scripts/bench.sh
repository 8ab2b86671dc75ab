#!/usr/bin/env bash
# What the game costs while it runs, measured side by side with a peer
# nonogram program (Debian's sgt-puzzles "pattern", when installed) on this
# machine, the same user-visible work on both.
#
# Builds the release game, then under a private virtual X server measures,
# for the game and the peer alike: start to first content (wall time and
# CPU), memory at the title (resident, private and file-backed parts), idle
# CPU on the title and on an open board, the same strokes dragged over boards
# of 10x10, 20x20 and 50x50 cells, the pointer moving inside one cell without
# a button, and memory after several solved levels; for the game also the CPU
# per drawn frame while dragging on each board size, the idle cost with its
# music playing, and the puzzle checker's time on all puzzles. The game's
# strokes and motion are measured with its music off, as the peer has none.
#
# A third program, the floor (scripts/bench-floor.c, built here), is the least
# a program on the game's own libraries (SDL2, OpenGL through the same
# driver, OpenAL Soft) costs for the same screen work: it starts, opens the
# sound, shows a background, and for each step of a stroke redraws the strip
# the game redraws (and, as a second measure, only the cell). What the game
# costs above it is the game's own; what the floor costs above the peer is
# the price of the libraries the game is built on.
#
# Fair by construction: both programs get the same gestures (strokes of the
# same number of cell steps at the same pace, on a row of their boards), the
# runs alternate between the two (game, peer, peer, game, ...) so that a busy
# minute of a shared machine weighs on both, and the X server's CPU over the
# same time is counted with each program's own ("with X"). Medians of
# BENCH_RUNS runs (default 5). Nothing here is a test: it only prints numbers.
#
#   scripts/bench.sh                 build into build/, measure
#   BENCH_BUILD=dir scripts/bench.sh use another build folder
#   BENCH_NO_BUILD=1                 measure what is built already
#   BENCH_ONLY=game,drag             only some programs (game, peer, floor) and some
#                                    parts (start, drag, motion, played,
#                                    checker); a group left unnamed runs whole
#   BENCH_IDLE_SECONDS=10            length of each idle measurement
#   BENCH_SHOTS=dir                  a screenshot of each board after its strokes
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
mkdir -p "$BUILD/bench"
if [ ! -x "$BUILD/bench/bench-floor" ] || [ "$ROOT/scripts/bench-floor.c" -nt "$BUILD/bench/bench-floor" ]; then
    # shellcheck disable=SC2046
    cc -O2 -o "$BUILD/bench/bench-floor" "$ROOT/scripts/bench-floor.c" $(pkg-config --cflags --libs sdl2 gl openal x11)
fi

export BENCH_ROOT=$ROOT BENCH_BUILD=$BUILD BENCH_RUNS=$RUNS
exec python3 - <<'PY'
import ctypes, os, random, re, shutil, statistics, subprocess, sys, tempfile, time

ROOT = os.environ["BENCH_ROOT"]
BUILD = os.environ["BENCH_BUILD"]
RUNS = int(os.environ["BENCH_RUNS"])
IDLE_SECONDS = float(os.environ.get("BENCH_IDLE_SECONDS", "10"))
SHOTS = os.environ.get("BENCH_SHOTS")
GAME = os.path.join(BUILD, "app", "nonogram")
INSTALL = os.path.join(BUILD, "nonogram")
ASSETGEN = os.path.join(BUILD, "tools", "assetgen", "assetgen")
PEER = "/usr/games/sgt-pattern"
FLOOR = os.path.join(BUILD, "bench", "bench-floor")
TICK = os.sysconf("SC_CLK_TCK")
PAGE_KIB = os.sysconf("SC_PAGE_SIZE") // 1024

PROGRAMS = {"game", "peer", "floor"}
PARTS = {"start", "drag", "motion", "played", "checker"}
_only = set(filter(None, os.environ.get("BENCH_ONLY", "").split(",")))
ONLY_PROGRAMS = (_only & PROGRAMS) or PROGRAMS
ONLY_PARTS = (_only & PARTS) or PARTS
if _only - PROGRAMS - PARTS:
    raise SystemExit(f"bench: unknown BENCH_ONLY words {sorted(_only - PROGRAMS - PARTS)}")
HAVE_PEER = "peer" in ONLY_PROGRAMS and os.access(PEER, os.X_OK)

# The gestures, the same for both programs.
STEP_SECONDS = 0.03      # one cell a step while a stroke is dragged
PASSES = 4               # back and forth over the row before the button goes up
STROKE_ROWS = (3, 6)     # the rows stroked (empty on the game's boards)
MOTION_SECONDS = 10.0    # the pointer circling inside one cell
MOTION_STEP = 0.01
SIZES = (10, 20, 50)
SOLVED_LEVELS = 3


def cpu_seconds(pid):
    """User and system time of the process and all its threads."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / TICK


def memory(pid):
    """Resident memory in MiB: all of it, the private part (anonymous and
    written pages: what this process alone costs), and the clean pages of
    mapped files (program and library code and data, shared with whoever
    maps the same files)."""
    rss = clean_files = 0
    mapping_is_file = False
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split(None, 1)[0]
                if not head.endswith(":") or "-" in head:
                    # a mapping's header: address range, perms, offset, dev, inode, path
                    parts = line.split()
                    path = parts[5] if len(parts) > 5 else ""
                    mapping_is_file = path.startswith("/") and not path.startswith("/memfd:") and \
                        not path.startswith("/dev/") and "(deleted)" not in line
                elif head == "Rss:":
                    rss += int(line.split()[1])
                elif head in ("Shared_Clean:", "Private_Clean:") and mapping_is_file:
                    clean_files += int(line.split()[1])
    except OSError:
        return None
    return dict(rss=rss / 1024.0, private=(rss - clean_files) / 1024.0, files=clean_files / 1024.0)


# ---- the X server ------------------------------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Display:
    """A private Xvfb, read from this process (no helper process per look, so
    that polling for a program's first picture costs both programs alike)."""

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
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(self.name.encode())
        self.root = x11.XDefaultRootWindow(self.dpy)

    def image(self, x, y, w, h):
        """Rows of (r, g, b) of a rectangle of the screen (the part on it)."""
        x0, y0, x1, y1 = max(x, 0), max(y, 0), min(x + w, 1024), min(y + h, 768)
        if x1 <= x0 or y1 <= y0:
            return None
        x, y, w, h = x0, y0, x1 - x0, y1 - y0
        ximage = self.x11.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not ximage:
            return None
        img = ximage.contents
        stride = img.bytes_per_line
        raw = ctypes.string_at(img.data, stride * h)
        img.destroy_image(ctypes.cast(ximage, ctypes.c_void_p))
        rows = []
        for row in range(h):
            line = raw[row * stride:row * stride + 4 * w]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, 4 * w, 4)])
        return rows

    def pixel(self, x, y):
        rows = self.image(x, y, 1, 1)
        return rows[0][0] if rows else (0, 0, 0)

    def largest_window(self):
        """The largest mapped top-level window: (x, y, width, height) or None."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return None
        best = None
        for i in range(count.value):
            a = XWindowAttributes()
            if self.x11.XGetWindowAttributes(self.dpy, children[i], ctypes.byref(a)) and a.map_state == 2 \
                    and a.c_class == 1 and (best is None or a.width * a.height > best[2] * best[3]):
                best = (a.x, a.y, a.width, a.height)
        if children:
            self.x11.XFree(children)
        return best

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


def end(proc):
    """Asks the program to end, and ends it if it does not within 5 s."""
    proc.terminate()
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def wait_for(test, limit):
    start = time.monotonic()
    while time.monotonic() - start < limit:
        if test():
            return True
        time.sleep(0.005)
    return False


def cpu_over(display, pid, seconds=0.0, action=None):
    """Share of one core the process and the X server used over the time (or
    the action): (process, X server)."""
    xpid = display.server.pid
    t0, c0, x0 = time.monotonic(), cpu_seconds(pid), cpu_seconds(xpid)
    if action:
        action()
    else:
        time.sleep(seconds)
    span = time.monotonic() - t0
    return 100.0 * (cpu_seconds(pid) - c0) / span, 100.0 * (cpu_seconds(xpid) - x0) / span


# ---- gestures on a board, whoever draws it -------------------------------------------

class Board:
    """Where a board's cells are on the screen: a regular grid from its
    top-left corner, or the middles between the grid's own lines where they
    were found on the screen (lines of different widths make the cells
    uneven by a pixel or two)."""

    def __init__(self, left, top, cell_w, cell_h, size, middles_x=None, middles_y=None):
        self.left, self.top, self.cell_w, self.cell_h, self.size = left, top, cell_w, cell_h, size
        self.middles_x = middles_x or [int(left + (c + 0.5) * cell_w) for c in range(size)]
        self.middles_y = middles_y or [int(top + (r + 0.5) * cell_h) for r in range(size)]

    def centre(self, column, row):
        return self.middles_x[column], self.middles_y[row]


def cell_looks(display, board):
    """What the middle of every cell shows (a square of about half the cell),
    row by row: compared before and after the strokes, it tells which cells
    they marked."""
    half = max(1, int(min(board.cell_w, board.cell_h)) // 4)
    x0, y0 = board.middles_x[0] - half, board.middles_y[0] - half
    x1, y1 = board.middles_x[-1] + half + 1, board.middles_y[-1] + half + 1
    rows = display.image(x0, y0, x1 - x0, y1 - y0)
    if not rows:
        return None
    looks = []
    for my in board.middles_y:
        for mx in board.middles_x:
            looks.append(tuple(p for r in rows[my - half - y0:my + half + 1 - y0]
                               for p in r[mx - half - x0:mx + half + 1 - x0]))
    return looks


def strokes_landed(before, after, board, expected):
    """The strokes landed: every cell they should have marked looks
    different after them, and no other cell does (a stroke that missed the
    grid marks nothing; one on the wrong rows marks others)."""
    if not before or not after:
        return False
    changed = {(i % board.size, i // board.size) for i, (b, a) in enumerate(zip(before, after)) if b != a}
    return changed == set(expected)


def drag_strokes(display, board, button):
    """One stroke per row of STROKE_ROWS: the button goes down on the row's
    first cell, the pointer steps cell by cell to its last and back PASSES
    times, the button goes up, a pause."""
    words = []
    for row in STROKE_ROWS:
        words += ["mousemove", *board.centre(0, row), "mousedown", button]
        for p in range(PASSES):
            steps = range(1, board.size) if p % 2 == 0 else range(board.size - 2, -1, -1)
            for c in steps:
                words += ["sleep", STEP_SECONDS, "mousemove", *board.centre(c, row)]
        words += ["mouseup", button, "sleep", "0.3"]
    display.xdo(*words)


def stroked_cells(board):
    """The cells the strokes mark: both programs mark, when the button goes
    up, the run of cells from where it went down to where it is (the strokes
    here end where they began, on the row's first cell)."""
    last = 0 if PASSES % 2 == 0 else board.size - 1
    return [(c, row) for row in STROKE_ROWS for c in range(0, last + 1)]


def measured_strokes(display, pid, board, out, size, program, settle):
    """The strokes, their CPU, and whether they landed: the cells they should
    mark are marked and no others. Strokes that did not land give no drag
    figure (the CPU of a pointer dragged over nothing is kept aside, in the
    run's log only)."""
    before = cell_looks(display, board)
    out[f"drag{size}"] = cpu_over(display, pid, action=lambda: drag_strokes(display, board, 3))
    settle()
    # What is still fading (a mark's animation, the lit row going dark) is
    # waited out: the cells are taken once they look the same twice running.
    after, deadline = cell_looks(display, board), time.monotonic() + 5.0
    while time.monotonic() < deadline:
        time.sleep(0.3)
        again = cell_looks(display, board)
        if again == after:
            break
        after = again
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", "-display", display.name,
                        os.path.join(SHOTS, f"{program}-{size}x{size}-{time.strftime('%H%M%S')}.png")],
                       check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    out[f"landed{size}"] = strokes_landed(before, after, board, stroked_cells(board))
    if not out[f"landed{size}"]:
        out[f"missed_drag{size}"] = out.pop(f"drag{size}")
    return out[f"landed{size}"]


def motion_in_cell(display, board, seconds):
    """The pointer circles inside one cell, no button held."""
    cx, cy = board.centre(board.size // 2, board.size // 2)
    radius = max(2, int(min(board.cell_w, board.cell_h)) // 4)
    offsets = [(radius, 0), (0, radius), (-radius, 0), (0, -radius)]
    words = []
    for i in range(int(seconds / MOTION_STEP)):
        dx, dy = offsets[i % 4]
        words += ["mousemove", cx + dx, cy + dy, "sleep", MOTION_STEP]
    display.xdo(*words)


# ---- the game ----------------------------------------------------------------------

def green(p):
    return p[1] > p[0] + 40 and p[1] > p[2] + 40


GAME_CELL = {5: 32, 10: 32, 20: 16, 50: 8}
GAME_CENTRE = (597, 485)


def level_xml(size, kinds):
    cell = GAME_CELL[size]
    cells = "\n".join('\t\t<e type="%d" />' % kind for kind in kinds)
    return f"""<level>
\t<settings elSize="{cell} {cell}" grid="{size} {size}" block="5 5" shiftBlock="-2 -2" position="{GAME_CENTRE[0]} {GAME_CENTRE[1]}" bonuses="2">
\t\t<block><FILE>board_block.png</FILE><HOT_SPOT>HS_UL</HOT_SPOT><SIZE>{5 * cell + 4} {5 * cell + 4}</SIZE></block>
\t\t<selection_yes><FILE>sel_fill.png</FILE><HOT_SPOT>HS_MID</HOT_SPOT><SIZE>{cell} {cell}</SIZE></selection_yes>
\t\t<selection_no><FILE>sel_cross.png</FILE><HOT_SPOT>HS_MID</HOT_SPOT><SIZE>{cell} {cell}</SIZE></selection_no>
\t</settings>
\t<gElements>
{cells}
\t</gElements>
</level>
"""


def random_board(size, seed):
    """A random picture whose stroked rows are empty: strokes of crosses
    (right button) there are all right and the level goes on."""
    rnd = random.Random(seed)
    kinds = [100 if rnd.random() < 0.55 else 101 for _ in range(size * size)]
    for row in STROKE_ROWS:
        kinds[row * size:(row + 1) * size] = [101] * size
    return kinds


def game_board(size):
    cell = GAME_CELL[size]
    half = size * cell // 2
    return Board(GAME_CENTRE[0] - half, GAME_CENTRE[1] - half, cell, cell, size)


def level_files(install):
    pack = os.path.join(install, "Resources", "pack01")
    return [os.path.join(pack, n) for n in sorted(n for n in os.listdir(pack) if re.match(r"\d\d_.*\.xml$", n))]


def game_install(levels, music=True):
    """A copy of the install folder whose first levels are the given ones
    (pairs of size and cell kinds); without music the default player's music
    volume is 0, so no music plays."""
    folder = tempfile.mkdtemp(prefix="bench-install-")
    install = os.path.join(folder, "nonogram")
    shutil.copytree(INSTALL, install)
    for path, (size, kinds) in zip(level_files(install), levels):
        with open(path, "w") as f:
            f.write(level_xml(size, kinds))
    if not music:
        player = os.path.join(install, "Resources", "data", "share", "main", "other", "player.xml")
        with open(player) as f:
            text = f.read()
        with open(player, "w") as f:
            f.write(re.sub(r'music_volume="[^"]*"', 'music_volume="0"', text))
    return folder, install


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
        self.park()

    def park(self):
        self.display.xdo("mousemove", 1000, 20)
        time.sleep(1.0)

    def frames(self, overlay=False, pixels=False):
        """Frames drawn so far: whole ones (drawn where they changed), or
        with overlay those that drew only the cursor over the kept scene, or
        with pixels the pixels all frames redrew."""
        try:
            with open(self.counter) as f:
                words = f.read().split()
            # An older game writes fewer numbers: no cursor frames of its
            # own, no count of pixels.
            if pixels:
                return int(words[2]) if len(words) > 2 else None
            if overlay:
                return int(words[1]) if len(words) > 1 else 0
            return int(words[0])
        except (OSError, ValueError, IndexError, TypeError):
            return None

    def close(self):
        end(self.proc)
        shutil.rmtree(self.home, ignore_errors=True)


def game_drag(display, game, size, out):
    """The strokes over the board and the CPU per frame drawn meanwhile."""
    f0, o0, p0, c0 = game.frames(), game.frames(overlay=True), game.frames(pixels=True), cpu_seconds(game.proc.pid)
    # Its cursor parked off the board before the cells are looked at again,
    # so that the lit row and column are not taken for marks.
    counted = []

    def settle():
        time.sleep(0.5)
        counted.extend((game.frames(), game.frames(overlay=True), game.frames(pixels=True),
                        cpu_seconds(game.proc.pid)))
        game.park()

    landed = measured_strokes(display, game.proc.pid, game_board(size), out, size, "game", settle)
    f1, o1, p1, c1 = counted
    if landed and None not in (f0, f1, o0, o1) and f1 + o1 > f0 + o0:
        out[f"frame_ms{size}"] = 1000.0 * (c1 - c0) / (f1 + o1 - f0 - o0)
        if None not in (p0, p1):
            out[f"frame_px{size}"] = (p1 - p0) / (f1 + o1 - f0 - o0)


def game_session(display, size, parts):
    """What the parts ask of the game on a board of the size. Start-up, the
    title and the idle board with music are measured as shipped, music on,
    in a start of their own on the 10x10 board; everything else (the strokes
    and the frames they draw, the idle board without music, the in-cell
    motion) in a start without music, as the peer plays none."""
    out = {}
    if size == 10 and "start" in parts:
        out.update(game_start(display, size, {"start"}, music=True))
        parts = parts - {"start"}
    if parts:
        out.update(game_start(display, size, parts, music=False))
    return out


def game_start(display, size, parts, music):
    """One start of the game on a board of the size: what the parts ask."""
    folder, install = game_install([(size, random_board(size, size))], music=music)
    counter = os.path.join(folder, "frames")
    game = Game(display, install, counter)
    out = {}
    try:
        start_wall, start_cpu = game.wait_title()
        if size == 10 and "start" in parts:
            out.update(start_wall=start_wall, start_cpu=start_cpu)
            time.sleep(2.0)
            m = memory(game.proc.pid)
            out.update(rss=m["rss"], private=m["private"], files=m["files"])
            out["idle_title"] = cpu_over(display, game.proc.pid, IDLE_SECONDS)
        if not parts & {"start", "drag", "motion"}:
            return out
        game.open_first_level()
        if "start" in parts and (music or size == 20):
            out["idle_level_music" if music else "idle_level"] = cpu_over(display, game.proc.pid, IDLE_SECONDS)
        if "motion" in parts and size == 20:
            board = game_board(size)
            display.xdo("mousemove", *board.centre(size // 2, size // 2))
            time.sleep(1.0)
            f0, o0 = game.frames(), game.frames(overlay=True)
            out["motion"] = cpu_over(display, game.proc.pid,
                                     action=lambda: motion_in_cell(display, board, MOTION_SECONDS))
            time.sleep(0.5)
            f1, o1 = game.frames(), game.frames(overlay=True)
            if None not in (f0, f1, o0, o1):
                out["motion_frames"] = f1 - f0
                out["motion_overlays"] = o1 - o0
            game.park()
        if "drag" in parts:
            game_drag(display, game, size, out)
        return out
    finally:
        game.close()
        shutil.rmtree(folder, ignore_errors=True)


def solve_game_level(display, game, size):
    """Every row of a filled board, a stroke each with the left button."""
    board = game_board(size)
    words = []
    for row in range(size):
        words += ["mousemove", *board.centre(0, row), "mousedown", 1]
        for c in range(1, size):
            words += ["sleep", STEP_SECONDS, "mousemove", *board.centre(c, row)]
        words += ["mouseup", 1, "sleep", "0.2"]
    display.xdo(*words)


def game_played(display):
    """Memory after SOLVED_LEVELS levels solved one after another."""
    size = 5
    folder, install = game_install([(size, [100] * size * size)] * SOLVED_LEVELS, music=True)
    game = Game(display, install)
    try:
        game.wait_title()
        game.open_first_level()
        for level in range(SOLVED_LEVELS):
            solve_game_level(display, game, size)
            time.sleep(6.0)                   # the win, a trophy perhaps, the finish window
            for _ in range(2):
                game.click(512, 527, 2.0)     # a trophy's "OK" (on the finish window: nothing)
            if level + 1 < SOLVED_LEVELS:
                game.click(686, 557, 2.5)     # the finish window's "Next"
                game.click(512, 467, 2.0)     # "Start"
            game.park()
        time.sleep(2.0)
        m = memory(game.proc.pid)
        return dict(rss_played=m["rss"], private_played=m["private"])
    finally:
        game.close()
        shutil.rmtree(folder, ignore_errors=True)


# ---- what the peer and the floor measure alike ------------------------------------

def start_numbers(display, pid, start_wall, start_cpu):
    """Start, memory and idle CPU of a program that shows its one screen (its
    idle counts as the title's and, with its sound, as a board's with music)."""
    m = memory(pid)
    idle = cpu_over(display, pid, IDLE_SECONDS)
    return dict(start_wall=start_wall, start_cpu=start_cpu, rss=m["rss"], private=m["private"], files=m["files"],
                idle_title=idle, idle_level_music=idle)


# ---- the peer ----------------------------------------------------------------------

def peer_game_id(size, kinds):
    """The peer's description of the picture: the clues of every column, then
    of every row (its generator would take minutes for a 50x50 board, and
    this way both programs show the same puzzle)."""
    def clues(line):
        runs, n = [], 0
        for kind in line + [101]:
            if kind == 100:
                n += 1
            elif n:
                runs.append(str(n))
                n = 0
        return ".".join(runs)
    columns = [clues([kinds[r * size + c] for r in range(size)]) for c in range(size)]
    rows = [clues(kinds[r * size:(r + 1) * size]) for r in range(size)]
    return f"{size}x{size}:" + "/".join(columns + rows)


class Peer:
    def __init__(self, display, size, kinds=None):
        self.display = display
        self.size = size
        self.started = time.monotonic()
        what = peer_game_id(size, kinds) if kinds else f"{size}x{size}"
        # Its cells as big as the game's on the same board.
        env = dict(display.env(), PATTERN_TILESIZE=str(GAME_CELL[size]))
        self.proc = subprocess.Popen([PEER, what], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = None

    def wait_shown(self):
        def shown():
            self.window = self.display.largest_window()
            if not self.window or self.window[2] < 100:
                return False
            x, y, w, h = self.window
            # the grid is drawn: a pixel in the window's middle is no longer the bare background
            return self.display.pixel(x + w // 2, y + h // 2) != self.display.pixel(x + 2, y + h - 3)

        if not wait_for(shown, 30):
            raise SystemExit("bench: the peer did not show")
        return time.monotonic() - self.started, cpu_seconds(self.proc.pid)

    def board(self):
        """The grid, found from its lines: the columns and rows of the
        window that one colour crosses from end to end of the grid. Nothing
        else on the peer's window draws lines that long (its clue digits
        hold the blank cells' grey and the lines' colour, but in short
        runs)."""
        x, y, w, h = self.window
        w, h = min(w, 1024 - x), min(h, 768 - y)
        rows = self.display.image(x, y, w, h)
        background = rows[h - 3][2]

        def longest_run(pixels):
            """(length, colour, first, last) of the longest run of one colour
            other than the window's background."""
            best, start = (0, None, 0, 0), 0
            for i in range(1, len(pixels) + 1):
                if i == len(pixels) or pixels[i] != pixels[start]:
                    if pixels[start] != background and i - start > best[0]:
                        best = (i - start, pixels[start], start, i - 1)
                    start = i
            return best

        columns = [longest_run([r[c] for r in rows]) for c in range(w)]
        longest = max(columns)
        line = longest[1]
        if line is None:
            raise SystemExit("bench: the peer's grid was not found")
        xs = [c for c, run in enumerate(columns) if run[1] == line and run[0] >= 0.9 * longest[0]]
        top = min(columns[c][2] for c in xs)
        bottom = max(columns[c][3] for c in xs)
        left, right = min(xs), max(xs)

        def run_of_line(pixels):
            best = n = 0
            for p in pixels:
                n = n + 1 if p == line else 0
                best = max(best, n)
            return best

        ys = [r for r in range(top, bottom + 1) if run_of_line(rows[r][left:right + 1]) >= 0.9 * (right - left + 1)]

        def lines_of(places):
            """Neighbouring places are one line: (first, last) of each."""
            groups = []
            for p in places:
                if groups and p == groups[-1][1] + 1:
                    groups[-1][1] = p
                else:
                    groups.append([p, p])
            return groups

        def middles(groups, origin):
            return [origin + (a[1] + b[0]) // 2 for a, b in zip(groups, groups[1:])]

        lines_x, lines_y = lines_of(xs), lines_of(ys)
        cell_w, cell_h = (right - left) / self.size, (bottom - top) / self.size
        board = Board(x + left, y + top, cell_w, cell_h, self.size,
                      middles(lines_x, x) if len(lines_x) == self.size + 1 else None,
                      middles(lines_y, y) if len(lines_y) == self.size + 1 else None)
        if len(lines_x) != self.size + 1 or len(lines_y) != self.size + 1:
            print(f"bench: the peer's {self.size}x{self.size} grid shows {len(lines_x)} x {len(lines_y)} lines, "
                  f"not {self.size + 1}: its cells are taken as even", file=sys.stderr)
        return board

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def peer_session(display, size, parts):
    peer = Peer(display, size, random_board(size, size))
    out = {}
    try:
        start_wall, start_cpu = peer.wait_shown()
        time.sleep(2.0)
        board = peer.board()
        if size == 10 and "start" in parts:
            out.update(start_numbers(display, peer.proc.pid, start_wall, start_cpu))
        if "start" in parts and size == 20:
            out["idle_level"] = cpu_over(display, peer.proc.pid, IDLE_SECONDS)
        if "motion" in parts and size == 20:
            display.xdo("mousemove", *board.centre(size // 2, size // 2))
            time.sleep(1.0)
            out["motion"] = cpu_over(display, peer.proc.pid,
                                     action=lambda: motion_in_cell(display, board, MOTION_SECONDS))
            display.xdo("mousemove", 1000, 700)
            time.sleep(1.0)
        if "drag" in parts:
            measured_strokes(display, peer.proc.pid, board, out, size, "peer", lambda: time.sleep(1.0))
        return out
    finally:
        peer.close()


def peer_played(display):
    """Memory after SOLVED_LEVELS puzzles: each stroked over, then solved
    from the menu, then a new one."""
    size = 5
    peer = Peer(display, size)
    try:
        peer.wait_shown()
        time.sleep(1.0)
        x, y, w, h = peer.window
        for level in range(SOLVED_LEVELS):
            board = peer.board()
            words = []
            for row in range(size):
                words += ["mousemove", *board.centre(0, row), "mousedown", 1]
                for c in range(1, size):
                    words += ["sleep", STEP_SECONDS, "mousemove", *board.centre(c, row)]
                words += ["mouseup", 1, "sleep", "0.2"]
            display.xdo(*words)
            display.xdo("mousemove", x + 27, y + 12, "click", 1, "sleep", 0.5, "key", "Escape",
                        "sleep", 0.3, "key", "n")
            time.sleep(2.0)
        m = memory(peer.proc.pid)
        return dict(rss_played=m["rss"], private_played=m["private"])
    finally:
        peer.close()


# ---- the floor ---------------------------------------------------------------------

# The height of the game's column clue strip on the bench's boards (read off
# the rectangles it redraws while a stroke is dragged): the floor redraws a
# strip as tall.
FLOOR_CLUE_STRIP = {10: 182, 20: 186, 50: 198}


class Floor:
    def __init__(self, display, size, cell_only=False):
        self.display = display
        self.started = time.monotonic()
        words = [FLOOR, size, GAME_CELL[size], *GAME_CENTRE, FLOOR_CLUE_STRIP[size]] + (["cell"] if cell_only else [])
        self.proc = subprocess.Popen(list(map(str, words)), env=display.env(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

    def wait_shown(self):
        # Its first picture carries the green mark where the game's title has its first button.
        if not wait_for(lambda: green(self.display.pixel(430, 360)), 30):
            raise SystemExit("bench: the floor did not show")
        return time.monotonic() - self.started, cpu_seconds(self.proc.pid)

    def close(self):
        end(self.proc)


def floor_session(display, size, parts):
    out = {}
    floor = Floor(display, size)
    try:
        start_wall, start_cpu = floor.wait_shown()
        time.sleep(2.0)
        if size == 10 and "start" in parts:
            # Its sound plays all along, as the game's music does.
            out.update(start_numbers(display, floor.proc.pid, start_wall, start_cpu))
        if "drag" in parts:
            out[f"drag{size}"] = cpu_over(display, floor.proc.pid,
                                          action=lambda: drag_strokes(display, game_board(size), 3))
    finally:
        floor.close()
    if "drag" in parts:
        floor = Floor(display, size, cell_only=True)
        try:
            floor.wait_shown()
            time.sleep(1.0)
            out[f"dragcell{size}"] = cpu_over(display, floor.proc.pid,
                                              action=lambda: drag_strokes(display, game_board(size), 3))
        finally:
            floor.close()
    return out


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


def one_run(display, program, parts):
    out = {}
    session = {"game": game_session, "peer": peer_session, "floor": floor_session}[program]
    # Start-up and the title on the 10x10 board, the idle board without music
    # and the in-cell motion on the 20x20 one, strokes on all three.
    asked = {10: {"start", "drag"}, 20: {"start", "drag", "motion"}, 50: {"drag"}}
    for size in SIZES:
        wanted = set(parts) & asked[size]
        if wanted:
            out.update(session(display, size, wanted))
    if "played" in parts and program != "floor":
        out.update((game_played if program == "game" else peer_played)(display))
    return out


def main():
    display = Display()
    programs = [p for p in ("game", "peer", "floor") if p in ONLY_PROGRAMS and (p != "peer" or HAVE_PEER)]
    runs = {p: [] for p in programs}
    checks = []
    try:
        print(f"bench: {RUNS} runs, display {display.name}, {', '.join(programs)}", file=sys.stderr)
        for run in range(RUNS):
            # Alternated: each program leads in turn, and every other run the order turns round.
            turned = programs[run % len(programs):] + programs[:run % len(programs)]
            order = turned if run % 2 == 0 else turned[::-1]
            for program in order:
                load0 = os.getloadavg()[0]
                result = one_run(display, program, ONLY_PARTS)
                result["load"] = load0
                runs[program].append(result)
                print(f"bench: run {run + 1} {program}: " +
                      ", ".join(f"{k}={v[0] + v[1]:.2f}" if isinstance(v, tuple) else
                                f"{k}={'yes' if v else 'no'}" if isinstance(v, bool) else f"{k}={v:.2f}"
                                for k, v in sorted(result.items())), file=sys.stderr)
        if "checker" in ONLY_PARTS and "game" in ONLY_PROGRAMS:
            checks = [checker_seconds() for _ in range(RUNS)]
    finally:
        display.close()

    def med(program, key, part=None):
        values = []
        for r in runs.get(program, []):
            v = r.get(key)
            if isinstance(v, tuple):
                v = v[0] + v[1] if part is None else v[part]
            values.append(v)
        return median(values)

    def fmt(v, unit):
        if v is None:
            return "-"
        return f"{v:.2f}{unit}" if unit in (" s", " %") else f"{v:.1f}{unit}"

    rows = [("start to first content (wall)", "start_wall", " s"),
            ("start to first content (CPU)", "start_cpu", " s"),
            ("memory at the title: resident", "rss", " MiB"),
            ("memory at the title: private (anonymous and written)", "private", " MiB"),
            ("memory at the title: clean pages of mapped files (code, shared)", "files", " MiB"),
            ("idle CPU, title screen", "idle_title", " %"),
            ("idle CPU, untouched board, no music", "idle_level", " %"),
            ("idle CPU, untouched board, music playing (peer: no music)", "idle_level_music", " %")]
    rows += [(f"CPU while dragging strokes, {s}x{s}, no music", f"drag{s}", " %") for s in SIZES]
    rows += [(f"CPU while dragging strokes, {s}x{s}, only the cell under the pointer redrawn (floor)", f"dragcell{s}", " %")
             for s in SIZES]
    rows += [("CPU, pointer moving inside one cell, no button (20x20), no music", "motion", " %"),
             (f"memory after {SOLVED_LEVELS} solved levels: resident", "rss_played", " MiB"),
             (f"memory after {SOLVED_LEVELS} solved levels: private", "private_played", " MiB")]
    print()
    print("CPU is % of one core, the program and the X server together (each alone in the last columns).")
    print("The floor: the game's libraries alone doing the same screen work (scripts/bench-floor.c).")
    print()
    print("| what | this game | peer | floor | game / peer | game / floor | game alone | peer alone | floor alone "
          "| X server (game / peer / floor) |")
    print("|---|---|---|---|---|---|---|---|---|---|")

    def ratio(a, b):
        return "-" if a is None or not b else f"{a / b:.1f}x"

    def landed(program, size):
        """yes, no, or how many runs of how many: the strokes marked what
        they should (the floor marks nothing: "-")."""
        marks = [r[f"landed{size}"] for r in runs.get(program, []) if f"landed{size}" in r]
        if not marks:
            return "-"
        return "yes" if all(marks) else "no" if not any(marks) else f"{sum(marks)} of {len(marks)} runs"

    for s in SIZES:
        said = [landed(who, s) for who in ("game", "peer", "floor")]
        if said != ["-"] * 3:
            print(f"| strokes landed, {s}x{s} (no drag figure where they did not) | " + " | ".join(said) +
                  " | - | - | - | - | - | - |")
    for label, key, unit in rows:
        g, p, f = med("game", key), med("peer", key), med("floor", key)
        if g is None and p is None and f is None:
            continue
        alone = ["-"] * 4
        if unit == " %":
            alone = [fmt(med(who, key, 0), unit) for who in ("game", "peer", "floor")]
            alone.append(" / ".join(fmt(med(who, key, 1), unit) for who in ("game", "peer", "floor")))
        print(f"| {label} | {fmt(g, unit)} | {fmt(p, unit)} | {fmt(f, unit)} | {ratio(g, p)} | {ratio(g, f)} | "
              + " | ".join(alone) + " |")
    frames, overlays = med("game", "motion_frames"), med("game", "motion_overlays")
    if frames is not None:
        extra = f" whole, {overlays:.0f} of the cursor alone" if overlays is not None else ""
        print(f"| frames the game drew during the {MOTION_SECONDS:.0f} s of in-cell motion, no music | {frames:.0f}{extra} | - | - | - | - | - | - | - | - |")
    base = med("game", "frame_ms10")
    for s in SIZES:
        ms = med("game", f"frame_ms{s}")
        if ms is not None:
            growth = f" ({ms / base:.2f}x of 10x10)" if base else ""
            print(f"| game CPU per drawn frame while dragging, {s}x{s}, no music | {ms:.2f} ms{growth} | - | - | - | - | - | - | - | - |")
    for s in SIZES:
        px = med("game", f"frame_px{s}")
        if px is not None:
            print(f"| game pixels redrawn per drawn frame while dragging, {s}x{s}, no music | {px / 1000:.1f} k | - | - | - | - | - | - | - | - |")
    if checks:
        print(f"| puzzle checker, all puzzles | {fmt(median(checks), ' s')} | - | - | - | - | - | - | - | - |")
    loads = [r["load"] for rs in runs.values() for r in rs]
    if loads:
        print(f"\nload average (1 min) at the runs' starts: median {median(loads):.1f}, "
              f"from {min(loads):.1f} to {max(loads):.1f}, on {os.cpu_count()} cores")


main()
PY
