"""Small SVG builder and the shared look of every Trundlewick sprite.

Only what SDL_image's rasteriser draws is used: paths and basic shapes, linear and radial
gradients (percentages or userSpaceOnUse), strokes, dashes, opacity, group transforms and
evenodd. No <use>, clipPath, gradientTransform, filters or <text>.

The style in one place: a deep navy outline (INK), light from the top left (gradients run
light top-left to dark bottom-right, white gloss on the upper left), round joins, friendly
rounded corners, and the palette below.
"""

import math

INK = "#23264a"          # outline colour of everything
INK_SOFT = "#3a3f6b"     # inner lines
WHITE = "#ffffff"
SHADOW = "#1b1d3a"

PALETTE = {
    "red": "#ff4d5e",
    "orange": "#ff8c2b",
    "yellow": "#ffd23f",
    "gold": "#ffc226",
    "lime": "#9be34b",
    "green": "#3ccf6e",
    "teal": "#22c7b8",
    "sky": "#3fb2ff",
    "blue": "#3a74f0",
    "indigo": "#5a55e0",
    "purple": "#9a5cf0",
    "pink": "#ff6fb5",
    "grey": "#9aa3b8",
    "steel": "#c9d2e3",
    "asphalt": "#4b5068",
    "grass": "#63c94f",
    "cream": "#fff7e6",
}


# --------------------------------------------------------------------------- numbers and colours

def n(v):
    """Shortest text of a coordinate, two decimals at most."""
    if isinstance(v, int):
        return str(v)
    s = (f"{v:.1f}" if abs(v) >= 10 else f"{v:.2f}").rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


def pts(points):
    return " ".join(f"{n(x)},{n(y)}" for x, y in points)


def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % (max(0, min(255, round(r))), max(0, min(255, round(g))), max(0, min(255, round(b))))


def mix(a, b, t):
    ra, ga, ba = rgb(a)
    rb, gb, bb = rgb(b)
    return hexc(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def light(c, t):
    return mix(c, WHITE, t)


def dark(c, t):
    """Darker, towards a deep blue rather than grey so shades stay rich."""
    return mix(c, "#151338", t)


def hsl(h, s, l):
    h = (h % 360) / 360.0

    def f(p, q, t):
        t %= 1.0
        if t < 1 / 6:
            return p + (q - p) * 6 * t
        if t < 1 / 2:
            return q
        if t < 2 / 3:
            return p + (q - p) * (2 / 3 - t) * 6
        return p

    q = l * (1 + s) if l < 0.5 else l + s - l * s
    p = 2 * l - q
    return hexc(f(p, q, h + 1 / 3) * 255, f(p, q, h) * 255, f(p, q, h - 1 / 3) * 255)


# --------------------------------------------------------------------------- document

def short_colour(v):
    """#aabbcc -> #abc where that is exact."""
    if isinstance(v, str) and len(v) == 7 and v[0] == "#" and v[1] == v[2] and v[3] == v[4] and v[5] == v[6]:
        return "#" + v[1] + v[3] + v[5]
    return v


OUTLINE_CLASS = "o"
OUTLINE_CSS = f".{OUTLINE_CLASS}{{stroke:{INK};stroke-linejoin:round;stroke-linecap:round}}"


def attrs(**kw):
    """Element attributes. The house outline (stroke INK) becomes the class "o", which also rounds
    joins and caps, so every outline in the game has the same round look."""
    out = []
    if kw.get("stroke") == INK:
        kw.pop("stroke")
        kw.pop("stroke_linejoin", None)
        kw.pop("stroke_linecap", None)
        out.append(f'class="{OUTLINE_CLASS}"')
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = n(v)
        out.append(f'{k}="{short_colour(v)}"')
    return " ".join(out)


class Doc:
    """One SVG picture: natural size in pixels, a viewBox, defs and a body."""

    def __init__(self, w, h, view=None):
        self.w, self.h = w, h
        self.view = view or (0, 0, w, h)
        self.defs = []
        self.body = []
        self._grads = {}

    # gradients are shared inside one document when they are identical
    def _grad(self, kind, key, text):
        if key in self._grads:
            return self._grads[key]
        gid = "g%d" % len(self._grads)
        self._grads[key] = f"url(#{gid})"
        self.defs.append(text.replace("@ID@", gid))
        return self._grads[key]

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else None
            extra = f' stop-opacity="{n(op)}"' if op is not None and op != 1 else ""
            out.append(f'<stop offset="{n(off)}" stop-color="{short_colour(col)}"{extra}/>')
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=100, user=False):
        """Linear gradient; coordinates are percentages of the shape's box unless user=True."""
        if user:
            c = f'gradientUnits="userSpaceOnUse" x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}"'
        else:
            # the rasteriser's defaults are x1 = y1 = 0%, x2 = 100%, y2 = 0%
            c = " ".join(f'{name}="{n(v)}%"' for name, v, default in
                         (("x1", x1, 0), ("y1", y1, 0), ("x2", x2, 100), ("y2", y2, 0)) if v != default)
        sep = " " if c else ""
        text = f'<linearGradient id="@ID@"{sep}{c}>{self._stops(stops)}</linearGradient>'
        return self._grad("l", ("l", c, tuple(map(tuple, stops))), text)

    def radial(self, stops, cx=50, cy=50, r=50, user=False):
        if user:
            c = f'gradientUnits="userSpaceOnUse" cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"'
        else:
            c = f'cx="{n(cx)}%" cy="{n(cy)}%" r="{n(r)}%"'
        text = f'<radialGradient id="@ID@" {c}>{self._stops(stops)}</radialGradient>'
        return self._grad("r", ("r", c, tuple(map(tuple, stops))), text)

    def add(self, *elements):
        for e in elements:
            if e:
                self.body.append(e)

    def text(self):
        vx, vy, vw, vh = self.view
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="{n(vx)} {n(vy)} {n(vw)} {n(vh)}">')
        body = "".join(self.body)
        defs = list(self.defs)
        if f'class="{OUTLINE_CLASS}"' in body:
            defs.insert(0, f"<style>{OUTLINE_CSS}</style>")
        defs = f"<defs>{''.join(defs)}</defs>" if defs else ""
        return head + defs + body + "</svg>\n"


# --------------------------------------------------------------------------- elements

def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def rect(x, y, w, h, r=0, **kw):
    rr = f' rx="{n(r)}"' if r else ""
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{rr} {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" {attrs(**kw)}/>'


def polygon(points, **kw):
    return f'<polygon points="{pts(points)}" {attrs(**kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}" {attrs(**kw)}/>'


def group(children, transform=None, opacity=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{n(opacity)}"' if opacity is not None else ""
    return f"<g{t}{o}>" + "".join(c for c in children if c) + "</g>"


def outlined(shape_fn, ink_w, **fill_kw):
    """A shape drawn with the house outline (stroke INK, round joins)."""
    return shape_fn(stroke=INK, stroke_width=ink_w, stroke_linejoin="round", **fill_kw)


def rrect_path(x, y, w, h, r):
    """Rounded rectangle as a path (so it can take evenodd holes)."""
    r = min(r, w / 2, h / 2)
    return (f"M{n(x + r)} {n(y)}H{n(x + w - r)}A{n(r)} {n(r)} 0 0 1 {n(x + w)} {n(y + r)}"
            f"V{n(y + h - r)}A{n(r)} {n(r)} 0 0 1 {n(x + w - r)} {n(y + h)}"
            f"H{n(x + r)}A{n(r)} {n(r)} 0 0 1 {n(x)} {n(y + h - r)}V{n(y + r)}"
            f"A{n(r)} {n(r)} 0 0 1 {n(x + r)} {n(y)}Z")


def circle_path(cx, cy, r):
    return (f"M{n(cx - r)} {n(cy)}A{n(r)} {n(r)} 0 1 1 {n(cx + r)} {n(cy)}"
            f"A{n(r)} {n(r)} 0 1 1 {n(cx - r)} {n(cy)}Z")


def poly_path(points, close=True):
    d = "M" + " L".join(f"{n(x)} {n(y)}" for x, y in points)
    return d + ("Z" if close else "")


def smooth_closed(points, tension=0.5):
    """Closed Catmull-Rom curve through the points, as cubic Béziers."""
    m = len(points)
    d = [f"M{n(points[0][0])} {n(points[0][1])}"]
    for i in range(m):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % m], points[(i + 2) % m]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d.append(f"C{n(c1[0])} {n(c1[1])} {n(c2[0])} {n(c2[1])} {n(p2[0])} {n(p2[1])}")
    return "".join(d) + "Z"


def mirror_x(points, cx):
    """Right half of a symmetric outline (listed top to bottom) -> whole outline, clockwise."""
    right = list(points)
    left = [(2 * cx - x, y) for x, y in reversed(points)]
    return right + left


def star_points(cx, cy, r_out, r_in, k=5, rot=-90):
    out = []
    for i in range(2 * k):
        a = math.radians(rot + i * 180 / k)
        r = r_out if i % 2 == 0 else r_in
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


# --------------------------------------------------------------------------- house fills

def gloss_fill(doc, c, strength=1.0):
    """The house body fill: lit at the top left, deeper at the bottom right."""
    return doc.linear([(0, light(c, 0.38 * strength)), (0.5, c), (1, dark(c, 0.28 * strength))],
                      15, 0, 85, 100)


def vertical_fill(doc, c, top=0.3, bottom=0.22):
    return doc.linear([(0, light(c, top)), (0.55, c), (1, dark(c, bottom))], 0, 0, 0, 100)


def ball_fill(doc, c):
    return doc.radial([(0, light(c, 0.55)), (0.45, c), (1, dark(c, 0.3))], 35, 30, 75)


def chrome_fill(doc, horizontal=True):
    stops = [(0, "#f4f7ff"), (0.3, "#b8c2d8"), (0.5, "#ffffff"), (0.75, "#8e99b4"), (1, "#dfe5f2")]
    return doc.linear(stops, 0, 0, 100, 0) if horizontal else doc.linear(stops, 0, 0, 0, 100)


def gold_fill(doc, horizontal=True):
    stops = [(0, "#fff3b0"), (0.3, "#f2b51f"), (0.5, "#fff6c8"), (0.75, "#c98a10"), (1, "#ffd860")]
    return doc.linear(stops, 0, 0, 100, 0) if horizontal else doc.linear(stops, 0, 0, 0, 100)


def highlight(doc, x, y, w, h, r, opacity=0.5):
    """White gloss band fading downwards, for the upper part of a rounded shape."""
    g = doc.linear([(0, WHITE, opacity), (1, WHITE, 0)], 0, 0, 0, 100)
    return rect(x, y, w, h, r, fill=g)


def glint(cx, cy, rx, ry, rot=-30, opacity=0.55):
    """Small oval shine on the upper left of a round shape."""
    return ellipse(0, 0, rx, ry, fill=WHITE, opacity=opacity,
                   transform=f"translate({n(cx)} {n(cy)}) rotate({n(rot)})")


def soft_shadow(doc, cx, cy, rx, ry, opacity=0.28):
    g = doc.radial([(0, SHADOW, opacity), (0.6, SHADOW, opacity * 0.6), (1, SHADOW, 0)], 50, 50, 50)
    return ellipse(cx, cy, rx, ry, fill=g)


def glow(doc, cx, cy, r, c, opacity=0.8):
    g = doc.radial([(0, c, opacity), (0.45, c, opacity * 0.45), (1, c, 0)], cx, cy, r, user=True)
    return circle(cx, cy, r, fill=g)


# --------------------------------------------------------------------------- stroke lettering

# Glyphs on a 10 x 16 box (x right, y down), drawn as round-capped strokes.
GLYPHS = {
    "0": "M5 0C1 0 0 4 0 8C0 12 1 16 5 16C9 16 10 12 10 8C10 4 9 0 5 0Z",
    "1": "M1.5 3.5L6 0V16",
    "2": "M0.6 4C1.2 0.4 9.2 -0.4 9.6 4.2C10 7.6 3.5 10.5 0.4 16H10",
    "3": "M0.8 2C4 -0.6 9.5 0 9.5 4C9.5 7 6.5 7.6 4.5 7.6C7 7.6 10 8.6 10 12C10 16.5 3 17 0.3 14",
    "4": "M7.5 16V0L0 11H10.2",
    "5": "M9.5 0H1.6L0.8 7C3 5.6 10 5.2 10 10.6C10 16.2 2.4 17 0 13.6",
    "6": "M8.8 0.8C4 -0.8 0 3 0 9.5C0 14 2 16 5 16C8 16 10 14 10 11C10 8 8 6.4 5 6.4C2.6 6.4 0.6 8 0.2 10",
    "7": "M0 0H10L3.5 16",
    "8": "M5 7.4C2.2 7.4 0.8 6 0.8 3.8C0.8 1.4 2.6 0 5 0C7.4 0 9.2 1.4 9.2 3.8C9.2 6 7.8 7.4 5 7.4C1.8 7.4 0 9.2 0 11.8C0 14.6 2.2 16 5 16C7.8 16 10 14.6 10 11.8C10 9.2 8.2 7.4 5 7.4Z",
    "9": "M9.8 6C9.4 8 7.4 9.6 5 9.6C2 9.6 0 8 0 5C0 2 2 0 5 0C8 0 10 2 10 6.5C10 13 6 17 1.2 15.2",
    "x": "M1.5 6L8.5 15M8.5 6L1.5 15",
    "+": "M5 4V14M0.5 9H9.5",
}
GLYPH_ADVANCE = {"1": 8.5, "x": 10.5, "+": 11}


def lettering(text, x, y, height, fill=WHITE, outline=INK, weight=0.2, ink=None, anchor="middle"):
    """Digits drawn as thick strokes with the house outline; y is the vertical centre."""
    s = height / 16.0
    sw = 16 * weight
    ink = sw * 0.55 if ink is None else ink / s
    widths = [GLYPH_ADVANCE.get(ch, 12.5) for ch in text]
    total = sum(widths) - 2.5
    if anchor == "middle":
        x0 = x - total * s / 2
    elif anchor == "end":
        x0 = x - total * s
    else:
        x0 = x
    parts_out, parts_in = [], []
    cx = 0.0
    for ch, adv in zip(text, widths):
        d = GLYPHS[ch]
        off = cx + (-1.5 if ch == "1" else 0)
        g_out = path(d, fill="none", stroke=outline, stroke_width=sw + 2 * ink, stroke_linecap="round",
                     stroke_linejoin="round", transform=f"translate({n(off)} 0)")
        g_in = path(d, fill="none", stroke=fill, stroke_width=sw, stroke_linecap="round",
                    stroke_linejoin="round", transform=f"translate({n(off)} 0)")
        parts_out.append(g_out)
        parts_in.append(g_in)
        cx += adv
    return group(parts_out + parts_in, transform=f"translate({n(x0)} {n(y - height / 2)}) scale({n(s)})")


# --------------------------------------------------------------------------- dashes as geometry

# The rasteriser's own stroke-dasharray is unreliable on curved paths (the same file sometimes
# comes out with stray wedges or a filled block), so dashed outlines are built as separate short
# sub-paths and stroked plainly.

def rrect_walker(x, y, w, h, r):
    """Length and point function of a rounded rectangle's outline, clockwise from the top-left
    end of its top edge."""
    r = min(r, w / 2, h / 2)
    a = math.pi / 2 * r
    segs = [("line", (x + r, y), (x + w - r, y)), ("arc", (x + w - r, y + r), -90),
            ("line", (x + w, y + r), (x + w, y + h - r)), ("arc", (x + w - r, y + h - r), 0),
            ("line", (x + w - r, y + h), (x + r, y + h)), ("arc", (x + r, y + h - r), 90),
            ("line", (x, y + h - r), (x, y + r)), ("arc", (x + r, y + r), 180)]
    lens = [math.dist(s[1], s[2]) if s[0] == "line" else a for s in segs]
    total = sum(lens)

    def at(s):
        s %= total
        for seg, ln in zip(segs, lens):
            if s <= ln or seg is segs[-1]:
                u = s / ln if ln else 0
                if seg[0] == "line":
                    (x0, y0), (x1, y1) = seg[1], seg[2]
                    return x0 + (x1 - x0) * u, y0 + (y1 - y0) * u
                (cx, cy), start = seg[1], seg[2]
                ang = math.radians(start + 90 * u)
                return cx + r * math.cos(ang), cy + r * math.sin(ang)
            s -= ln
        raise AssertionError

    return total, at


def dashes_d(total, at, dash, gap, phase=0.0, step=4.0):
    """Sub-paths of the dashes along a closed outline; dash and gap are evened out so that a whole
    number of them go round."""
    period = dash + gap
    count = max(1, round(total / period))
    k = total / (count * period)
    dash, period = dash * k, period * k
    out = []
    for i in range(count):
        s0 = phase + i * period
        pieces = max(1, math.ceil(dash / step))
        pts_ = [at(s0 + dash * j / pieces) for j in range(pieces + 1)]
        out.append("M" + " ".join(f"{n(px)} {n(py)}" for px, py in _drop_collinear(pts_)))
    return "".join(out)


def _drop_collinear(points, tol=0.05):
    keep = [points[0]]
    for i in range(1, len(points) - 1):
        (ax, ay), (bx, by), (cx, cy) = keep[-1], points[i], points[i + 1]
        cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
        if abs(cross) > tol * max(1e-9, math.dist((ax, ay), (cx, cy))):
            keep.append(points[i])
    keep.append(points[-1])
    return keep


def dashed_rrect(x, y, w, h, r, dash, gap, phase=0.0):
    total, at = rrect_walker(x, y, w, h, r)
    return dashes_d(total, at, dash, gap, phase)
