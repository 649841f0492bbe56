"""Board, track and the things that stand on them: slots, road, start and finish, backdrop,
boxes, bin and the pointing hand.

World layout (units, y up, view 3.6 x 6.4 centred on the origin, 300 px per unit):
  slots     centres x in {-0.9, 0, 0.9}, y in {1.5, 0.6, -0.3, -1.2, -2.1}; pads 0.78 wide
  road      a rounded rectangle round the board: centre line x = +-1.575 between y = -2.8 and 2.2,
            corner radius 0.55, asphalt 0.38 wide; motos lap it anticlockwise (up the right side)
  finish    across the right straight at the path's first control point (1.575, -0.098)
  start     the start zone on the right straight below the finish, arrows 1..10 from the front
"""

import math

from svgkit import (INK, WHITE, Doc, circle, circle_path, dark, dashed_rrect, ellipse, glint, gloss_fill, group, highlight,
                    light, line, mix, n, path, polygon, rect, rrect_path, soft_shadow, star_points, vertical_fill)

PX = 300.0
VIEW_W, VIEW_H = 1080, 1920

ROAD_X = 1.575
ROAD_TOP = 2.2
ROAD_BOTTOM = -2.8
ROAD_R = 0.55
ROAD_W = 0.38
PAD = 0.78
SLOT_X = (-0.9, 0.0, 0.9)
SLOT_Y = (1.5, 0.6, -0.3, -1.2, -2.1)

# Path parameter ranges the moving motos treat as straights, and the bends between them.
SECTIONS = [("straight_right", 0.84, 1.13), ("bend_top", 0.13, 0.35), ("straight_left", 0.35, 0.63),
            ("bend_bottom", 0.63, 0.84)]

FINISH_Y = None   # filled by centre_line()
ARROW_FIRST_Y = -0.42
ARROW_PITCH = 0.18
START_TOP, START_BOTTOM = -0.24, -2.2


def X(x):
    return VIEW_W / 2 + x * PX


def Y(y):
    return VIEW_H / 2 - y * PX


# --------------------------------------------------------------------------- road centre line

def _section_points(name, u):
    """Point at fraction u (0..1, by length) of a section, world units."""
    r, xr, yt, yb = ROAD_R, ROAD_X, ROAD_TOP, ROAD_BOTTOM
    if name == "straight_right":
        return (xr, (yb + r) + u * ((yt - r) - (yb + r)))
    if name == "straight_left":
        return (-xr, (yt - r) - u * ((yt - r) - (yb + r)))
    arc = math.pi / 2 * r
    flat = 2 * (xr - r)
    total = 2 * arc + flat
    s = u * total
    if name == "bend_top":
        if s < arc:
            a = s / r
            return (xr - r + r * math.cos(a), yt - r + r * math.sin(a))
        if s < arc + flat:
            return (xr - r - (s - arc), yt)
        a = math.pi / 2 + (s - arc - flat) / r
        return (-(xr - r) + r * math.cos(a), yt - r + r * math.sin(a))
    # bend_bottom
    if s < arc:
        a = math.pi + s / r
        return (-(xr - r) + r * math.cos(a), yb + r + r * math.sin(a))
    if s < arc + flat:
        return (-(xr - r) + (s - arc), yb)
    a = 1.5 * math.pi + (s - arc - flat) / r
    return (xr - r + r * math.cos(a), yb + r + r * math.sin(a))


def point_at(t):
    t %= 1.0
    for name, t0, t1 in SECTIONS:
        span = t1 - t0
        tt = t if t >= t0 else t + 1.0
        if t0 <= tt <= t1:
            return _section_points(name, (tt - t0) / span)
    raise AssertionError(t)


def centre_line():
    pts = []
    for i in range(100):
        t = i / 100
        x, y = point_at(t)
        pts.append([round(t, 2), round(x, 4), round(y, 4)])
    return pts


def lap_length():
    r = ROAD_R
    return 2 * (ROAD_TOP - ROAD_BOTTOM - 2 * r) + 2 * (2 * ROAD_X - 2 * r) + 2 * math.pi * r


def road_rect_px(inset=0.0):
    x0, x1 = X(-ROAD_X + inset), X(ROAD_X - inset)
    y0, y1 = Y(ROAD_TOP - inset), Y(ROAD_BOTTOM + inset)
    return x0, y0, x1 - x0, y1 - y0, (ROAD_R - inset) * PX


def road_loop_px(inset=0.0):
    """The centre line (offset inwards by `inset` world units) as a rounded-rectangle path in pixels."""
    return rrect_path(*road_rect_px(inset))


# --------------------------------------------------------------------------- sprites

def slot_pad():
    s = 234
    d = Doc(s, s)
    m = 8
    d.add(rect(m + 4, m + 7, s - 2 * m, s - 2 * m, 34, fill="#1b1d3a", opacity=0.25))
    d.add(rect(m, m, s - 2 * m, s - 2 * m, 34, fill=vertical_fill(d, "#4a5170", 0.18, 0.25), stroke=INK,
               stroke_width=5))
    # the recessed top where a moto stands
    inner = 26
    d.add(rect(inner, inner, s - 2 * inner, s - 2 * inner, 22,
               fill=d.linear([(0, "#2c3049"), (1, "#3b4160")], 0, 0, 0, 100)))
    d.add(rect(inner, inner, s - 2 * inner, s - 2 * inner, 22, fill="none", stroke="#23263d",
               stroke_width=3))
    d.add(path(f"M{inner + 4} {s - inner - 3}H{s - inner - 18}", stroke="#6c7494", stroke_width=3,
               stroke_linecap="round", fill="none", opacity=0.8))
    d.add(rect(m + 10, m + 5, s - 2 * m - 20, 12, 6, fill=WHITE, opacity=0.22))
    # corner rivets
    for cx in (m + 16, s - m - 16):
        for cy in (m + 16, s - m - 16):
            d.add(circle(cx, cy, 4.5, fill="#7a83a6", stroke="#23263d", stroke_width=1.5))
    return d


def slot_highlight():
    s = 300
    d = Doc(s, s)
    c = "#ffe14d"
    for w, op, inset in ((34, 0.12, 30), (22, 0.22, 30), (12, 0.45, 30)):
        d.add(rect(inset, inset, s - 2 * inset, s - 2 * inset, 40, fill="none", stroke=c, stroke_width=w,
                   stroke_opacity=op))
    d.add(rect(30, 30, s - 60, s - 60, 40, fill="none", stroke=WHITE, stroke_width=5, stroke_opacity=0.95))
    d.add(path(dashed_rrect(30, 30, s - 60, s - 60, 40, 26, 18), fill="none", stroke=c, stroke_width=5,
               stroke_linecap="round"))
    for cx, cy in ((30, 30), (s - 30, 30), (30, s - 30), (s - 30, s - 30)):
        d.add(polygon(star_points(cx, cy, 12, 4.5, 4, -90), fill=WHITE, opacity=0.95))
    return d


def road():
    d = Doc(VIEW_W, VIEW_H)
    loop = road_loop_px()
    w = ROAD_W * PX
    d.add(path(loop, fill="none", stroke="#1b1d3a", stroke_width=w + 26, stroke_opacity=0.22,
               transform="translate(5 8)"))
    # kerbs, red and white, showing outside the asphalt all round
    d.add(path(loop, fill="none", stroke=INK, stroke_width=w + 24))
    d.add(path(loop, fill="none", stroke=WHITE, stroke_width=w + 18))
    d.add(path(dashed_rrect(*road_rect_px(), 36, 36), fill="none", stroke="#ff4d5e", stroke_width=w + 18))
    asphalt = d.linear([(0, "#5d6380"), (0.5, "#4b5068"), (1, "#3e4259")], 0, 0, VIEW_W, VIEW_H, user=True)
    d.add(path(loop, fill="none", stroke=INK, stroke_width=w + 4))
    d.add(path(loop, fill="none", stroke=asphalt, stroke_width=w))
    # white edge lines and the dashed centre line
    for inset in (ROAD_W / 2 - 0.035, -(ROAD_W / 2 - 0.035)):
        d.add(path(road_loop_px(inset), fill="none", stroke=WHITE, stroke_width=5, stroke_opacity=0.9))
    d.add(path(dashed_rrect(*road_rect_px(), 34, 30), fill="none", stroke=WHITE, stroke_width=5, stroke_opacity=0.5,
               stroke_linecap="round"))
    # a soft sheen along the upper left of the loop
    d.add(path(road_loop_px(0.08), fill="none", stroke=WHITE, stroke_width=10, stroke_opacity=0.06))
    return d


def finish_line():
    cols, rows, c = 10, 3, 12
    w, h = cols * c, rows * c
    d = Doc(w + 8, h + 8)
    d.add(rect(2, 2, w + 4, h + 4, 4, fill=INK))
    d.add(rect(4, 4, w, h, 2, fill=WHITE))
    cells = []
    for r in range(rows):
        for k in range(cols):
            if (r + k) % 2:
                cells.append(f"M{4 + k * c} {4 + r * c}h{c}v{c}h{-c}z")
    d.add(path("".join(cells), fill="#23264a"))
    d.add(rect(4, 4, w, 5, 2, fill=WHITE, opacity=0.25))
    return d


def start_zone():
    w = 108
    h = round((START_TOP - START_BOTTOM) * PX)
    d = Doc(w, h)
    d.add(rect(6, 3, w - 12, h - 6, 16, fill="#ffe14d", fill_opacity=0.16))
    d.add(path(dashed_rrect(6, 3, w - 12, h - 6, 16, 18, 12), fill="none", stroke=WHITE, stroke_width=4,
               stroke_linecap="round"))
    # grid marks between the arrow places
    for i in range(11):
        yy = (START_TOP - (ARROW_FIRST_Y - ARROW_PITCH / 2) + i * ARROW_PITCH) * PX
        if 10 < yy < h - 10:
            for x0, x1 in ((12, 24), (w - 24, w - 12)):
                d.add(line(x0, yy, x1, yy, stroke=WHITE, stroke_width=4, stroke_linecap="round", opacity=0.7))
    # hazard chevrons at the back of the zone
    for i in range(3):
        yy = h - 30 - i * 0
        d.add(path(f"M{22 + i * 22} {yy + 14}l10 -14h12l-10 14z", fill="#ffd23f", opacity=0.85))
    return d


def chevron_path(w, h):
    """An arrow head pointing up, as a closed outline in a w x h box."""
    t = h * 0.42
    return (f"M{n(w / 2)} 4L{n(w - 6)} {n(h - t - 2)}Q{n(w - 2)} {n(h - t + 4)} {n(w - 8)} {n(h - 4)}"
            f"L{n(w / 2)} {n(h - t - 4)}L8 {n(h - 4)}Q2 {n(h - t + 4)} 6 {n(h - t - 2)}Z")


def arrow(full):
    w, h = 76, 44
    d = Doc(w, h)
    p = chevron_path(w, h)
    if full:
        d.add(path(p, fill="#1b1d3a", opacity=0.3, transform="translate(2 3)"))
        d.add(path(p, fill=d.linear([(0, "#e9ff8a"), (0.5, "#9be34b"), (1, "#4fb52a")], 0, 0, 0, 100),
                   stroke=INK, stroke_width=4, stroke_linejoin="round"))
        d.add(path(f"M{w / 2} 12L{w - 18} {h * 0.5}", stroke=WHITE, stroke_width=4, stroke_linecap="round",
                   opacity=0.6, fill="none"))
    else:
        d.add(path(p, fill="#23264a", fill_opacity=0.3, stroke=WHITE, stroke_width=3.5, stroke_opacity=0.6,
                   stroke_linejoin="round"))
    return d


def background():
    d = Doc(VIEW_W, VIEW_H)
    d.add(rect(0, 0, VIEW_W, VIEW_H, fill=d.linear([(0, "#7ad75e"), (0.5, "#63c94f"), (1, "#4fb544")],
                                                    0, 0, 0, VIEW_H, user=True)))
    # mowing stripes
    stripes = "".join(f"M{x} 0h60v{VIEW_H}h-60z" for x in range(0, VIEW_W, 120))
    d.add(path(stripes, fill=WHITE, opacity=0.07))
    # the infield inside the road: lighter lawn
    ins = ROAD_W / 2 + 0.02
    x0, x1 = X(-ROAD_X + ins), X(ROAD_X - ins)
    y0, y1 = Y(ROAD_TOP - ins), Y(ROAD_BOTTOM + ins)
    d.add(rect(x0, y0, x1 - x0, y1 - y0, (ROAD_R - ins) * PX, fill="#8be06d", opacity=0.55))
    # the board plate with the fifteen slot places
    half = PAD / 2 + 0.03
    bx0, bx1 = X(SLOT_X[0] - half), X(SLOT_X[-1] + half)
    by0, by1 = Y(SLOT_Y[0] + half), Y(SLOT_Y[-1] - half)
    d.add(rect(bx0 + 6, by0 + 10, bx1 - bx0, by1 - by0, 40, fill="#1b1d3a", opacity=0.16))
    d.add(rect(bx0, by0, bx1 - bx0, by1 - by0, 40, fill=d.linear([(0, "#4c8f3f"), (1, "#3f7d36")], 0, 0, 0, 100),
               fill_opacity=0.5, stroke="#2f6a2b", stroke_width=5, stroke_opacity=0.6))
    ps = PAD * PX
    for sx in SLOT_X:
        for sy in SLOT_Y:
            cx, cy = X(sx), Y(sy)
            d.add(rect(cx - ps / 2 + 10, cy - ps / 2 + 10, ps - 20, ps - 20, 28, fill="#2a5e2a", fill_opacity=0.35))
            d.add(path(dashed_rrect(cx - ps / 2 + 10, cy - ps / 2 + 10, ps - 20, ps - 20, 28, 20, 14), fill="none",
                       stroke=WHITE, stroke_width=4, stroke_opacity=0.35, stroke_linecap="round"))
    # flowers and tufts in the grass outside the road
    rng = _Rand(7)
    dots = []
    for _ in range(70):
        x, y = rng.uniform(10, VIEW_W - 10), rng.uniform(6, VIEW_H - 6)
        wx, wy = (x - VIEW_W / 2) / PX, (VIEW_H / 2 - y) / PX
        if _near_road(wx, wy, 0.26) or _inside_infield(wx, wy, -0.05):
            continue
        dots.append((x, y))
    for i, (x, y) in enumerate(dots):
        c = ("#ffffff", "#ffe14d", "#ff8fc4")[i % 3]
        if i % 4 == 3:
            d.add(path(f"M{n(x - 8)} {n(y + 6)}q4 -14 8 -2q4 -14 8 2", stroke="#3f9a3a", stroke_width=3,
                       fill="none", stroke_linecap="round"))
        else:
            for a in range(0, 360, 72):
                d.add(circle(x + 5 * math.cos(math.radians(a)), y + 5 * math.sin(math.radians(a)), 3.6, fill=c))
            d.add(circle(x, y, 3, fill="#ffb52b"))
    # top and bottom bands behind the HUD and buttons, a little darker so text reads
    d.add(rect(0, 0, VIEW_W, Y(ROAD_TOP + ROAD_W / 2 + 0.02), fill=d.linear(
        [(0, "#2a5e2a", 0.35), (1, "#2a5e2a", 0)], 0, 0, 0, 100)))
    return d


def _near_road(x, y, margin):
    # distance from the centre line rounded rectangle
    r = ROAD_R
    cx = max(abs(x) - (ROAD_X - r), 0)
    cy_top = y - (ROAD_TOP - r)
    cy_bot = (ROAD_BOTTOM + r) - y
    cy = max(cy_top, cy_bot, 0)
    if cy_top <= 0 and cy_bot <= 0 and abs(x) < ROAD_X - r:
        dist = min(ROAD_X - abs(x), ROAD_TOP - y, y - ROAD_BOTTOM)
    else:
        dist = abs(math.hypot(cx, cy) - r) if cx > 0 and cy > 0 else min(
            abs(abs(x) - ROAD_X) if cy <= 0 else 99, abs(y - ROAD_TOP) if y > 0 and cx <= 0 else 99,
            abs(y - ROAD_BOTTOM) if y < 0 and cx <= 0 else 99)
    return dist < ROAD_W / 2 + margin


def _inside_infield(x, y, margin):
    return abs(x) < ROAD_X + margin and ROAD_BOTTOM - margin < y < ROAD_TOP + margin


class _Rand:
    """Tiny deterministic generator (no dependence on Python's random module versions)."""

    def __init__(self, seed):
        self.s = seed * 2654435761 % 2 ** 32 or 1

    def next(self):
        self.s ^= (self.s << 13) & 0xFFFFFFFF
        self.s ^= self.s >> 17
        self.s ^= (self.s << 5) & 0xFFFFFFFF
        return self.s / 2 ** 32

    def uniform(self, a, b):
        return a + (b - a) * self.next()


# --------------------------------------------------------------------------- boxes

def _box_base(d, body, lid, dark_body=None):
    """A box in three-quarter view: shadow, front face, lid band and lid top (viewBox 100)."""
    d.add(soft_shadow(d, 50, 92, 42, 7))
    d.add(rect(13, 40, 74, 50, 8, fill=gloss_fill(d, body), stroke=INK, stroke_width=3.2))
    d.add(rect(13, 74, 74, 16, 8, fill=dark_body or dark(body, 0.25), opacity=0.35))
    d.add(path("M12 30Q12 22 20 22H80Q88 22 88 30V38Q88 46 80 46H20Q12 46 12 38Z", fill=gloss_fill(d, lid),
               stroke=INK, stroke_width=3.2, stroke_linejoin="round"))
    d.add(rect(17, 25, 56, 6, 3, fill=WHITE, opacity=0.4))


def _ribbon(d, c, bow=True):
    d.add(rect(43, 22, 14, 68, 2, fill=gloss_fill(d, c), stroke=INK, stroke_width=2.6))
    d.add(rect(46, 24, 3, 64, 1.5, fill=WHITE, opacity=0.45))
    if bow:
        for s in (-1, 1):
            d.add(path(f"M50 22C{50 + s * 8} 6 {50 + s * 30} 4 {50 + s * 26} 18C{50 + s * 24} 24 {50 + s * 10} 24 50 22Z",
                       fill=gloss_fill(d, c), stroke=INK, stroke_width=2.6, stroke_linejoin="round"))
            d.add(path(f"M50 22C{50 + s * 4} 28 {50 + s * 10} 34 {50 + s * 14} 36", fill="none", stroke=INK,
                       stroke_width=6.5, stroke_linecap="round"))
            d.add(path(f"M50 22C{50 + s * 4} 28 {50 + s * 10} 34 {50 + s * 14} 36", fill="none",
                       stroke=dark(c, 0.1), stroke_width=3.6, stroke_linecap="round"))
        d.add(circle(50, 21, 6.5, fill=gloss_fill(d, c), stroke=INK, stroke_width=2.6))
        d.add(glint(48, 19, 2.2, 1.4))


def _badge(d, cx, cy, r, c):
    d.add(circle(cx, cy, r, fill=gloss_fill(d, c), stroke=INK, stroke_width=2.8))
    d.add(glint(cx - r * 0.35, cy - r * 0.4, r * 0.35, r * 0.2))


def box(kind):
    d = Doc(210, 210, (0, 0, 100, 100))
    if kind == 1:       # the periodic free box: a taped cardboard crate
        _box_base(d, "#d9a05b", "#e8b470")
        d.add(rect(43, 22, 14, 24, 1, fill="#f2d49b", stroke=INK, stroke_width=2))
        d.add(rect(44, 46, 12, 14, 1, fill="#f2d49b", opacity=0.9))
        d.add(path("M22 58l8 -7 8 7M30 51v16", fill="none", stroke="#8a5a2b", stroke_width=3, stroke_linecap="round",
                   stroke_linejoin="round"))
        d.add(path("M62 56h16M62 63h12", stroke="#8a5a2b", stroke_width=3, stroke_linecap="round", fill="none"))
        d.add(polygon(star_points(70, 78, 5, 2.2), fill="#8a5a2b", opacity=0.7))
    elif kind == 2:     # bought with money: blue present, golden ribbon
        _box_base(d, "#3a74f0", "#4f8bff")
        _ribbon(d, "#ffd23f")
        for x, y in ((24, 58), (74, 66), (30, 80)):
            d.add(polygon(star_points(x, y, 4.5, 2), fill=WHITE, opacity=0.7))
    elif kind == 3:     # rewarded video: purple present with a play badge
        _box_base(d, "#9a5cf0", "#ab74ff")
        _ribbon(d, "#ff6fb5")
        _badge(d, 50, 64, 13, "#ff4d5e")
        d.add(path("M46 57.5L57 64L46 70.5Z", fill=WHITE, stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
    elif kind == 4:     # video purchase or prize wheel: red present with golden star
        _box_base(d, "#ff4d5e", "#ff6b78")
        _ribbon(d, "#ffc226")
        d.add(polygon(star_points(50, 64, 13, 6), fill=gloss_fill(d, "#ffd23f"), stroke=INK, stroke_width=2.4,
                      stroke_linejoin="round"))
        for x, y in ((24, 56), (76, 78)):
            d.add(circle(x, y, 3, fill=WHITE, opacity=0.75))
    elif kind == 5:     # screws or guide gift: green tool crate with metal corners and a screw
        _box_base(d, "#3ccf6e", "#56e086")
        for x in (13, 79):
            d.add(rect(x, 40, 8, 50, 2, fill="#c9d2e3", stroke=INK, stroke_width=2))
        d.add(rect(12, 22, 76, 24, 8, fill="none", stroke="#c9d2e3", stroke_width=0))
        for x in (17, 83):
            for y in (46, 84):
                d.add(circle(x, y, 1.8, fill=INK))
        from icons import screw_into
        d.add(circle(50, 65, 14, fill=gloss_fill(d, "#fff7e6"), stroke=INK, stroke_width=2.8))
        screw_into(d, 51, 66, 0.42)
        d.add(rect(40, 30, 20, 8, 4, fill="#c9d2e3", stroke=INK, stroke_width=2))
    else:               # the money box: a treasure chest with coins and a dollar lock
        d.add(soft_shadow(d, 50, 92, 42, 7))
        wood = "#b5652e"
        # coins heaped in the open chest
        d.add(path("M16 40Q50 6 84 40Z", fill=gloss_fill(d, "#ffd23f"), stroke=INK, stroke_width=3))
        for x, y in ((30, 30), (44, 23), (58, 22), (70, 29), (50, 33), (38, 36), (63, 35)):
            d.add(ellipse(x, y, 7, 3.6, fill="#ffe680", stroke="#c98a10", stroke_width=1.6))
        d.add(circle(72, 14, 5, fill="#ffe680", stroke=INK, stroke_width=2))
        d.add(polygon(star_points(28, 14, 5, 2), fill=WHITE))
        d.add(rect(11, 40, 78, 50, 8, fill=gloss_fill(d, wood), stroke=INK, stroke_width=3.2))
        d.add(rect(11, 40, 78, 12, 6, fill=gloss_fill(d, "#cf7a3c"), stroke=INK, stroke_width=3))
        for x in (20, 74):
            d.add(rect(x, 40, 7, 50, 1.5, fill=gloss_fill(d, "#ffc226"), stroke=INK, stroke_width=2))
        # lock plate with a dollar sign
        d.add(rect(38, 48, 24, 28, 6, fill=gloss_fill(d, "#ffc226"), stroke=INK, stroke_width=2.6))
        d.add(dollar(50, 62, 16, INK))
        d.add(rect(13, 80, 74, 9, 4, fill="#7a3d1c", opacity=0.4))
    return d


def dollar(cx, cy, h, colour, width=None):
    """A dollar sign drawn as one stroke (S and bar), h tall, centred."""
    s = h / 16
    w = width or 2.6 * s
    d = ("M11 3.5C9 1.5 2 1 2 5C2 9 11 7 11 11.5C11 15.5 3.5 15 1.5 12.5M6.5 0V16")
    return path(d, fill="none", stroke=colour, stroke_width=w / s, stroke_linecap="round",
                stroke_linejoin="round", transform=f"translate({n(cx - 6.5 * s)} {n(cy - 8 * s)}) scale({n(s)})")


# --------------------------------------------------------------------------- bin and hand

def garbage(opened):
    d = Doc(150, 180, (0, 0, 100, 120))
    body = "#3fb2ff"
    d.add(soft_shadow(d, 50, 112, 36, 6))
    # can body, slightly tapered, with ribs
    d.add(path("M20 40H80L74 108Q73 112 68 112H32Q27 112 26 108Z", fill=gloss_fill(d, body), stroke=INK,
               stroke_width=3.4, stroke_linejoin="round"))
    for x in (38, 50, 62):
        d.add(path(f"M{x} 50L{x + (x - 50) * 0.08} 102", stroke=dark(body, 0.3), stroke_width=4,
                   stroke_linecap="round", fill="none"))
        d.add(path(f"M{x - 2.5} 50L{x - 2.5 + (x - 50) * 0.08} 100", stroke=WHITE, stroke_width=1.6,
                   stroke_linecap="round", fill="none", opacity=0.5))
    d.add(path("M26 44H36L33 100H29Z", fill=WHITE, opacity=0.22))
    if opened:
        d.add(ellipse(50, 40, 31, 6.5, fill="#23264a", stroke=INK, stroke_width=3.2))
        d.add(ellipse(50, 41.5, 26, 4, fill="#11132a"))
        lid = group([
            ellipse(50, 30, 34, 7.5, fill=gloss_fill(d, "#2f93e0"), stroke=INK, stroke_width=3.2),
            path("M40 24Q40 16 50 16Q60 16 60 24", fill="none", stroke=INK, stroke_width=6.5, stroke_linecap="round"),
            path("M40 24Q40 16 50 16Q60 16 60 24", fill="none", stroke="#c9d2e3", stroke_width=3, stroke_linecap="round"),
        ], transform="rotate(-38 82 38) translate(6 -6)")
        d.add(lid)
        d.add(path("M30 14l-4 -6M38 9l-1 -7M22 22l-7 -3", stroke=WHITE, stroke_width=3, stroke_linecap="round",
                   fill="none", opacity=0.9))
    else:
        d.add(path("M15 40Q15 30 50 30Q85 30 85 40Q85 46 50 46Q15 46 15 40Z", fill=gloss_fill(d, "#2f93e0"),
                   stroke=INK, stroke_width=3.4, stroke_linejoin="round"))
        d.add(path("M40 30Q40 20 50 20Q60 20 60 30", fill="none", stroke=INK, stroke_width=6.5, stroke_linecap="round"))
        d.add(path("M40 30Q40 20 50 20Q60 20 60 30", fill="none", stroke="#c9d2e3", stroke_width=3,
                   stroke_linecap="round"))
        d.add(ellipse(34, 35, 9, 2.4, fill=WHITE, opacity=0.45))
    return d


def pointer_hand():
    """A white glove pointing up; the fingertip is the pivot."""
    d = Doc(140, 170, (0, 0, 100, 121.4))
    glove = "#ffffff"
    shade = "#d6dcf0"
    fill = d.linear([(0, WHITE), (0.6, "#f3f5fc"), (1, shade)], 10, 0, 90, 100)
    # a soft shadow copy behind
    hand = ("M36 8Q36 2 42 2Q48 2 48 8V46Q50 40 56 41Q62 42 62 49Q64 44 70 45Q76 46 76 53Q78 49 83 50"
            "Q89 52 89 59V80Q89 98 76 106H46Q36 100 30 90L16 68Q12 61 17 57Q22 53 28 59L36 68Z")
    d.add(path(hand, fill="#1b1d3a", opacity=0.25, transform="translate(4 5)"))
    d.add(path(hand, fill=fill, stroke=INK, stroke_width=3.6, stroke_linejoin="round"))
    for x0, y0, y1 in ((62, 49, 64), (76, 53, 66)):
        d.add(path(f"M{x0} {y0}V{y1}", stroke=INK_LINE, stroke_width=2.6, stroke_linecap="round", fill="none"))
    d.add(path("M48 46V62", stroke=INK_LINE, stroke_width=2.6, stroke_linecap="round", fill="none"))
    d.add(path("M39 10V40", stroke=WHITE, stroke_width=3, stroke_linecap="round", fill="none", opacity=0.9))
    # cuff
    d.add(path("M44 104H80Q84 104 84 108V116Q84 120 80 120H44Q40 120 40 116V108Q40 104 44 104Z",
               fill=gloss_fill(d, "#3fb2ff"), stroke=INK, stroke_width=3.4))
    d.add(rect(45, 107, 20, 3, 1.5, fill=WHITE, opacity=0.5))
    _ = glove
    return d


INK_LINE = "#9aa3c8"


def build(reg):
    reg.add("Slots/Slot_GrisOscuro", slot_pad(), meaning="dark grey slot pad (0.78 units; the board's 15 places)")
    reg.add("Slots/resaltar_slot", slot_highlight(),
            meaning="highlight glow drawn round a slot where a merge is possible (1.0 unit, centred on the slot)")
    reg.add("Track/background", background(),
            meaning="grass backdrop for the whole 3.6 x 6.4 view, with the board plate and the 15 locked places")
    reg.add("Track/road", road(), meaning="the road loop round the board, drawn for the whole 3.6 x 6.4 view")
    reg.add("Track/finish_line", finish_line(), meaning="chequered strip across the road at the finishing line")
    reg.add("Track/start_line", start_zone(), meaning="the start zone on the right straight, behind the finish")
    reg.add("Track/arrow_full", arrow(True), meaning="start line arrow of an occupied line (points along the road)")
    reg.add("Track/arrow_void", arrow(False), meaning="start line arrow of a free line")
    meanings = {1: "periodic free box (taped cardboard crate)", 2: "box bought with money (blue present)",
                3: "rewarded-video box (purple present, play badge)",
                4: "video purchase or prize-wheel box (red present, gold star)",
                5: "screws or guide gift (green tool crate)", 6: "money box (treasure chest of coins)"}
    for k in range(1, 7):
        reg.add(f"Boxes/Box{k}", box(k), pivot=(0.5, 0.55), meaning=meanings[k])
    reg.add("Icons/garbage_closed", garbage(False), meaning="the bin, closed")
    reg.add("Icons/garbage_open", garbage(True), meaning="the bin, open (a moto is held over it)")
    reg.add("Icons/PointerHand", pointer_hand(), pivot=(42 / 100, 2 / 121.4),
            meaning="pointing hand; the pivot is the fingertip")

    finish = point_at(0.0)
    arrows = [[ROAD_X, round(ARROW_FIRST_Y - i * ARROW_PITCH, 3)] for i in range(10)]
    reg.section("track", {
        "about": "Road round the board. The centre line is listed at path parameters t = 0.00 .. 0.99 "
                 "(closed: after 0.99 comes 0.00 again); inside each section t grows with distance.",
        "direction": "anticlockwise on screen: up the right straight, left along the top, down the left",
        "lap_length": round(lap_length(), 4),
        "road_width": ROAD_W,
        "centre_rectangle": {"x": ROAD_X, "top": ROAD_TOP, "bottom": ROAD_BOTTOM, "corner_radius": ROAD_R},
        "sections": [{"name": s, "t_from": round(a % 1.0, 2), "t_to": round(b % 1.0, 2)} for s, a, b in SECTIONS],
        "first_control_point": [round(finish[0], 4), round(finish[1], 4)],
        "centre_line": centre_line(),
        "layout": {
            "Track/road": {"position": [0, 0]},
            "Track/background": {"position": [0, 0]},
            "Track/finish_line": {"position": [round(finish[0], 4), round(finish[1], 4)], "rotation": 0},
            "Track/start_line": {"position": [ROAD_X, round((START_TOP + START_BOTTOM) / 2, 3)],
                                 "size": [0.36, round(START_TOP - START_BOTTOM, 3)]},
            "start_line arrows 1..10": arrows,
            "slot centres": [[x, y] for y in SLOT_Y for x in SLOT_X],
            "garbage (suggested)": [1.42, 2.74],
        },
    })
