"""A small drawing list rendered by ImageMagick into a PPM raster.

Coordinates are pixels, y downwards.  Text uses DejaVu Sans, which has the
Greek letters the diagrams label their quantities with.
"""

import contextlib
import math
import os
import re
import subprocess
import tempfile

import picture_files

FONT = "DejaVu-Sans"
FONT_ITALIC = "DejaVu-Sans-Oblique"
FONT_BOLD = "DejaVu-Sans-Bold"


def _q(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


NORMAL, SUB, SUP = 0, 1, 2
# Clear pixels a label keeps from the picture's edges.
EDGE_MARGIN = 2
# Clear pixels a shape that must stand free keeps from all other drawing, so that the
# gap survives the shrinking to the page's width.
SHAPE_MARGIN = 2
# A script is four fifths of its label, as the pane's are at its default size (8 point
# scripts in 10 point text).
SCRIPT = 4 / 5
# Characters that are scripts in themselves; drawn at some fraction of the label's size,
# which a size check cannot see.
SCRIPT_CHARS = set("\u00b2\u00b3\u00b9") | {chr(c) for c in range(0x2070, 0x20a0)}


def script_size(size):
    return round(size * SCRIPT)


def split_scripts(s):
    """[(text, NORMAL / SUB / SUP)] of a label written with _x, _{xy}, ^x and ^{xy}."""
    parts = []
    i = 0
    while i < len(s):
        kind = {"_": SUB, "^": SUP}.get(s[i], NORMAL)
        if kind == NORMAL:
            j = i
            while j < len(s) and s[j] not in "_^":
                j += 1
            parts.append((s[i:j], NORMAL))
            i = j
            continue
        if s[i + 1:i + 2] == "{":
            end = s.find("}", i + 2)
            if end < 0:
                raise ValueError("%r: a script's { has no }" % s)
            parts.append((s[i + 2:end], kind))
            i = end + 1
        elif i + 1 < len(s):
            parts.append((s[i + 1], kind))
            i += 2
        else:
            raise ValueError("%r ends in a script mark" % s)
    return [p for p in parts if p[0]]


_METRICS = {}


def metrics(font, size, s):
    """(advance, ascent, descent) of s as convert draws it; descent is negative."""
    key = (font, size, s)
    if key not in _METRICS:
        args = ["convert", "-debug", "annotate", "-size", "8x8", "xc:white", "-draw",
                "font %s font-size %g text 0,0 %s" % (_q(font), size, _q(s)), "null:"]
        log = subprocess.run(args, check=True, capture_output=True, text=True).stderr
        found = [re.search(r"\b%s: ([-\d.]+)" % k, log) for k in ("origin", "ascent", "descent")]
        if not all(found):
            raise RuntimeError("convert gave no metrics for %r" % s)
        _METRICS[key] = tuple(float(f.group(1)) for f in found)
    return _METRICS[key]


class Drawing:
    def __init__(self, width, height, background="white", max_width=None):
        self.w = width
        self.h = height
        # Pictures in a page are scaled down to this width after drawing, so that they
        # fit the narrowest text pane; pop-ups keep their size (None).
        self.max_width = max_width
        self.background = background
        self.cmds = []
        self.labels = []
        # (text, smallest font size, holds a script character) of every text drawn
        self.texts = []
        # (name, first, end): commands cmds[first:end] that must touch no other drawing
        self.free_shapes = []

    # State-free primitives: each sets what it needs.
    def line(self, x1, y1, x2, y2, colour="black", width=1, dash=None):
        self.polyline([(x1, y1), (x2, y2)], colour, width, dash)

    def polyline(self, points, colour="black", width=1, dash=None):
        if len(points) < 2:
            return
        pts = " ".join("%.2f,%.2f" % p for p in points)
        d = ("stroke-dasharray %s " % " ".join(str(v) for v in dash)) if dash else "stroke-dasharray none "
        self.cmds.append("push graphic-context fill none stroke %s stroke-width %g %s"
                         "stroke-linecap round stroke-linejoin round polyline %s pop graphic-context"
                         % (_q(colour), width, d, pts))

    def polygon(self, points, fill, stroke="none", width=1):
        pts = " ".join("%.2f,%.2f" % p for p in points)
        self.cmds.append("push graphic-context fill %s stroke %s stroke-width %g polygon %s pop graphic-context"
                         % (_q(fill), _q(stroke), width, pts))

    def rect(self, x1, y1, x2, y2, fill="none", stroke="black", width=1):
        self.cmds.append("push graphic-context fill %s stroke %s stroke-width %g rectangle %g,%g %g,%g pop graphic-context"
                         % (_q(fill), _q(stroke), width, x1, y1, x2, y2))

    def circle(self, cx, cy, r, fill="none", stroke="black", width=1):
        self.cmds.append("push graphic-context fill %s stroke %s stroke-width %g circle %g,%g %g,%g pop graphic-context"
                         % (_q(fill), _q(stroke), width, cx, cy, cx + r, cy))

    def ellipse(self, cx, cy, rx, ry, fill="none", stroke="black", width=1, a0=0, a1=360):
        self.cmds.append("push graphic-context fill %s stroke %s stroke-width %g ellipse %g,%g %g,%g %g,%g pop graphic-context"
                         % (_q(fill), _q(stroke), width, cx, cy, rx, ry, a0, a1))

    def arrow(self, x1, y1, x2, y2, colour="black", width=1, head=7):
        """A line with a filled head at (x2, y2)."""
        a = math.atan2(y2 - y1, x2 - x1)
        bx, by = x2 - head * math.cos(a), y2 - head * math.sin(a)
        self.line(x1, y1, bx, by, colour, width)
        self.arrow_head(x2, y2, a, colour, head)

    def arrow_head(self, x, y, angle, colour="black", head=7):
        s = head * 0.45
        bx, by = x - head * math.cos(angle), y - head * math.sin(angle)
        self.polygon([(x, y), (bx - s * math.sin(angle), by + s * math.cos(angle)),
                      (bx + s * math.sin(angle), by - s * math.cos(angle))], colour)

    @contextlib.contextmanager
    def standing_free(self, name):
        """What is drawn inside the block (an arrow that shows a turn, say) must touch no
        other drawing and no label: touching() finds it if it does."""
        first = len(self.cmds)
        yield
        self.free_shapes.append((name, first, len(self.cmds)))

    def arrow_along(self, points, frac, colour="black", head=7):
        """An arrow head part-way along a polyline, pointing along it."""
        if len(points) < 3:
            return
        i = max(1, min(len(points) - 1, int(frac * (len(points) - 1))))
        (x1, y1), (x2, y2) = points[i - 1], points[i]
        if (x1, y1) == (x2, y2):
            return
        self.arrow_head(x2, y2, math.atan2(y2 - y1, x2 - x1), colour, head)

    def text(self, x, y, s, size=12, colour="black", font=FONT, anchor="w", on_shape=False):
        """anchor: w (left, baseline-centred), c (centre), e (right).

        Scripts are written _x or _{xy} (below the line) and ^x or ^{xy} (above it) and
        drawn smaller, as the text pane draws <SUB> and <SUP>.

        on_shape: the label is meant to sit on a filled shape (a sign in a charge, a
        pole's letter); every other label must stand clear of all drawing.
        """
        parts = split_scripts(s)
        sizes = [size if k == NORMAL else script_size(size) for _, k in parts]
        shown = "".join(t for t, _ in parts)
        self.texts.append((shown, min(sizes), any(c in SCRIPT_CHARS for c in shown)))
        if len(parts) == 1 and parts[0][1] == NORMAL:
            cmd = self._gravity_text(x, y, s, size, colour, font, anchor)
        else:
            cmd = self._runs_text(x, y, parts, size, sizes, colour, font, anchor)
        self.cmds.append(cmd)
        if not on_shape:
            self.labels.append((shown, cmd))

    def _gravity_text(self, x, y, s, size, colour, font, anchor):
        gravity = {"w": "West", "c": "Center", "e": "East"}[anchor]
        # With gravity the offset is measured from the gravity point of the canvas.
        if anchor == "w":
            ox, oy = x, y - self.h / 2
        elif anchor == "e":
            ox, oy = self.w - x, y - self.h / 2
        else:
            ox, oy = x - self.w / 2, y - self.h / 2
        return ("push graphic-context font %s font-size %g fill %s stroke none gravity %s text %g,%g %s pop graphic-context"
                % (_q(font), size, _q(colour), gravity, ox, oy, _q(s)))

    def _runs_text(self, x, y, parts, size, sizes, colour, font, anchor):
        # Placed as gravity places one run: the base font's ascent and descent centred on y.
        _, ascent, descent = metrics(font, size, "x")
        base = y + (ascent + descent) / 2
        widths = [metrics(font, z, t)[0] for (t, _), z in zip(parts, sizes)]
        left = {"w": x, "c": x - sum(widths) / 2, "e": x - sum(widths)}[anchor]
        runs = []
        for (t, kind), z, wd in zip(parts, sizes, widths):
            _, a, d = metrics(font, z, t)
            # The pane's shifts: a subscript drops a third of its cell, a superscript rises 4/9.
            shift = {NORMAL: 0, SUB: (a - d) / 3, SUP: -(a - d) * 4 / 9}[kind]
            runs.append("font-size %g text %g,%g %s" % (z, left, base + shift, _q(t)))
            left += wd
        return ("push graphic-context font %s fill %s stroke none %s pop graphic-context"
                % (_q(font), _q(colour), " ".join(runs)))

    def _raster(self, cmds, background=None):
        with tempfile.TemporaryDirectory() as tmp:
            ppm = os.path.join(tmp, "layer.ppm")
            args = ["convert", "-size", "%dx%d" % (self.w, self.h), "xc:" + (background or self.background)]
            for i in range(0, len(cmds), 200):
                args += ["-draw", "\n".join(cmds[i:i + 200])]
            subprocess.run(args + ["-depth", "8", "ppm:" + ppm], check=True)
            return picture_files.read_ppm(ppm)[2]

    def ink_box(self, x, y, s, size=12, font=FONT, anchor="w"):
        """(x0, y0, x1, y1), the pixels a label would ink if drawn so (nothing is drawn)."""
        probe = Drawing(self.w, self.h)
        probe.text(x, y, s, size, "black", font, anchor)
        pix = probe._raster(probe.cmds)
        inked = [i // 3 for i in range(0, len(pix), 3) if pix[i:i + 3] != b"\xff\xff\xff"]
        if not inked:
            raise ValueError("%r inks nothing inside the picture" % s)
        xs = [i % self.w for i in inked]
        ys = [i // self.w for i in inked]
        return min(xs), min(ys), max(xs), max(ys)

    def clashes(self):
        """Labels whose box (plus a pixel round it) holds any drawing but one plain fill,
        meets another label's box, or comes within a pixel of the picture's edge.

        Returns [(label, pixels that differ from the box's commonest colour)]; -1 for a
        label wholly outside the picture, -2 for one at its edge.
        """
        label_cmds = {cmd for _, cmd in self.labels}
        drawn = self._raster([c for c in self.cmds if c not in label_cmds])
        # A background no label is drawn in, so that white text shows too.
        odd = "#fe01fd"
        blank = self._raster([], odd)
        found = []
        boxes = []
        for s, cmd in self.labels:
            ink = self._raster([cmd], odd)
            xs, ys = [], []
            for i in range(0, len(ink), 3):
                if ink[i:i + 3] != blank[i:i + 3]:
                    xs.append(i // 3 % self.w)
                    ys.append(i // 3 // self.w)
            if not xs:
                found.append((s, -1))  # drawn outside the picture
                continue
            # Two clear pixels at least: on a coloured page a label one pixel from the
            # picture's edge looks pressed against it.
            m = EDGE_MARGIN
            if min(xs) < m or min(ys) < m or max(xs) >= self.w - m or max(ys) >= self.h - m:
                found.append((s, -2))  # cut by the picture's edge, or pressed against it
            x0, x1 = max(0, min(xs) - 1), min(self.w - 1, max(xs) + 1)
            y0, y1 = max(0, min(ys) - 1), min(self.h - 1, max(ys) + 1)
            for other, (a0, b0, a1, b1) in boxes:
                if x0 <= a1 and a0 <= x1 and y0 <= b1 and b0 <= y1:
                    found.append((s + " / " + other, 0))
            boxes.append((s, (x0, y0, x1, y1)))
            counts = {}
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    i = 3 * (y * self.w + x)
                    c = drawn[i:i + 3]
                    counts[c] = counts.get(c, 0) + 1
            differ = sum(counts.values()) - max(counts.values())
            if differ:
                found.append((s, differ))
        return found

    def touching(self):
        """[(name, pixels)] of the free-standing shapes that come within SHAPE_MARGIN
        pixels of any other drawing or label; pixels counts the shape's pixels that do."""
        odd = "#fe01fd"
        blank = self._raster([], odd)
        found = []
        for name, first, end in self.free_shapes:
            shape = self._raster(self.cmds[first:end], odd)
            rest = self._raster(self.cmds[:first] + self.cmds[end:], odd)
            m = SHAPE_MARGIN
            near = 0
            for i in range(0, len(shape), 3):
                if shape[i:i + 3] == blank[i:i + 3]:
                    continue
                x, y = i // 3 % self.w, i // 3 // self.w
                if any(rest[j:j + 3] != blank[j:j + 3]
                       for v in range(max(0, y - m), min(self.h, y + m + 1))
                       for j in range(3 * (v * self.w + max(0, x - m)),
                                      3 * (v * self.w + min(self.w, x + m + 1)), 3)):
                    near += 1
            if near:
                found.append((name, near))
        return found

    def render(self, antialias=True, colours=None):
        """Returns (w, h, rgb).  colours: quantise to at most this many (no dither)."""
        with tempfile.TemporaryDirectory() as tmp:
            ppm = os.path.join(tmp, "pic.ppm")
            args = ["convert", "-size", "%dx%d" % (self.w, self.h), "xc:" + self.background]
            args += ["-antialias"] if antialias else ["+antialias"]
            # One argument may hold at most 128 KiB: split the list over several -draw.
            chunk = []
            size = 0
            for c in self.cmds:
                if size + len(c) > 60000 and chunk:
                    args += ["-draw", "\n".join(chunk)]
                    chunk, size = [], 0
                chunk.append(c)
                size += len(c) + 1
            if chunk:
                args += ["-draw", "\n".join(chunk)]
            if self.max_width and self.w > self.max_width:
                args += ["-filter", "Lanczos", "-resize", "%dx" % self.max_width]
            if colours:
                args += ["+dither", "-colors", str(colours)]
            args += ["-depth", "8", "ppm:" + ppm]
            subprocess.run(args, check=True)
            return picture_files.read_ppm(ppm)

    def render_to_ppm(self, path, antialias=True):
        pic = self.render(antialias)
        w, h, pix = pic
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h) + pix)
        return pic
