"""Insects (side view, facing left: they fly out to the left and are flipped on the way back),
weather items and particles, and the turbo pickup."""

import math

from icons import BOLT, CLOUD
from svgkit import (INK, WHITE, Doc, ball_fill, circle, dark, ellipse, glint, gloss_fill, group, light, line, n,
                    path, polygon, star_points)

GLOW = {"Abeja": "#ffb520", "Avispa": "#ff3b5c", "Mosquito": "#b45cff"}


def band_in_ellipse(cx, cy, rx, ry, x0, x1, steps=8):
    """The part of an ellipse between two vertical lines, as a polygon (stripes without clipping)."""
    x0, x1 = max(x0, cx - rx + 0.01), min(x1, cx + rx - 0.01)
    top, bottom = [], []
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        h = ry * math.sqrt(max(0.0, 1 - ((x - cx) / rx) ** 2))
        top.append((x, cy - h))
        bottom.append((x, cy + h))
    return top + list(reversed(bottom))


def wing(d, cx, cy, rx, ry, angle):
    fill = d.linear([(0, WHITE, 0.85), (1, "#bfe6ff", 0.55)], 0, 0, 100, 100)
    return group([
        ellipse(0, 0, rx, ry, fill=fill, stroke="#5b78b8", stroke_width=2.2),
        path(f"M{n(-rx * 0.8)} 0Q0 {n(-ry * 0.3)} {n(rx * 0.7)} {n(-ry * 0.2)}", stroke="#8fb0e6", stroke_width=1.6,
             fill="none"),
        ellipse(-rx * 0.2, -ry * 0.35, rx * 0.35, ry * 0.18, fill=WHITE, opacity=0.8),
    ], transform=f"translate({n(cx)} {n(cy)}) rotate({n(angle)}) translate({n(rx * 0.8)} 0)")


def eye(cx, cy, r, angry=False, glow_c=None):
    out = [ellipse(cx, cy, r * 0.85, r, fill=WHITE, stroke=INK, stroke_width=2.2),
           circle(cx - r * 0.3, cy + r * 0.1, r * 0.5, fill=glow_c or INK),
           circle(cx - r * 0.45, cy - r * 0.15, r * 0.18, fill=WHITE)]
    if angry:
        out.append(path(f"M{n(cx - r * 1.1)} {n(cy - r * 1.25)}L{n(cx + r * 0.9)} {n(cy - r * 0.75)}", stroke=INK,
                        stroke_width=3, stroke_linecap="round"))
    return out


def insect(kind, frame, boss=False):
    d = Doc(150, 125, (0, 0, 120, 100))
    gc = GLOW[kind]
    if boss:
        d.add(circle(60, 52, 58, fill=d.radial([(0, WHITE, 0.9), (0.3, light(gc, 0.3), 0.8), (0.65, gc, 0.45),
                                                (1, gc, 0)], 50, 50, 50)))
    up = frame == 1
    if kind == "Abeja":
        # wings behind the body
        d.add(wing(d, 48, 36, 22, 11, -70 if up else -20))
        d.add(wing(d, 52, 38, 18, 9, -50 if up else 5))
        for x0, x1 in ((36, 32), (44, 44), (52, 56)):
            d.add(path(f"M{x0} 64L{x1} 78", stroke=INK, stroke_width=3, stroke_linecap="round"))
        d.add(path("M98 58L110 62L98 66Z", fill=INK, stroke=INK, stroke_width=2, stroke_linejoin="round"))
        d.add(ellipse(72, 58, 29, 23, fill=ball_fill(d, "#ffd23f"), stroke=INK, stroke_width=3.6))
        for a, b in ((58, 66), (76, 84), (94, 102)):
            d.add(polygon(band_in_ellipse(72, 58, 29, 23, a, b), fill="#2c2f40"))
        d.add(ellipse(72, 58, 29, 23, fill="none", stroke=INK, stroke_width=3.6))
        d.add(glint(64, 44, 9, 4, -15, 0.55))
        d.add(circle(46, 56, 13, fill=ball_fill(d, "#ffb52b"), stroke=INK, stroke_width=3.2))
        d.add(path("M20 36Q14 18 6 16M28 34Q28 16 22 8", stroke=INK, stroke_width=2.8, fill="none",
                   stroke_linecap="round"))
        d.add(circle(6, 16, 3.6, fill=INK))
        d.add(circle(22, 8, 3.6, fill=INK))
        d.add(circle(26, 52, 16, fill=ball_fill(d, "#ffd23f"), stroke=INK, stroke_width=3.4))
        for e in eye(20, 48, 6.5, boss, gc if boss else None):
            d.add(e)
        d.add(ellipse(28, 59, 4, 2.4, fill="#ff8fa8", opacity=0.8))
        d.add(path("M14 58Q18 62 22 59", stroke=INK, stroke_width=2.2, fill="none", stroke_linecap="round"))
    elif kind == "Avispa":
        d.add(wing(d, 50, 40, 26, 8, -60 if up else -14))
        d.add(wing(d, 54, 42, 20, 7, -40 if up else 8))
        for x0, x1 in ((40, 34), (46, 46), (52, 58)):
            d.add(path(f"M{x0} 60L{x1} 76", stroke=INK, stroke_width=2.6, stroke_linecap="round"))
        d.add(path("M104 64L118 70L103 71Z", fill=INK, stroke=INK, stroke_width=2, stroke_linejoin="round"))
        body = d.linear([(0, "#fff06a"), (0.5, "#ffc226"), (1, "#ff8c2b")], 0, 0, 0, 100)
        d.add(ellipse(80, 62, 26, 14, fill=body, stroke=INK, stroke_width=3.4, transform="rotate(12 80 62)"))
        stripes = group([polygon(band_in_ellipse(80, 62, 26, 14, a, b), fill="#2c2f40")
                         for a, b in ((66, 72), (80, 86), (94, 100))], transform="rotate(12 80 62)")
        d.add(stripes)
        d.add(ellipse(80, 62, 26, 14, fill="none", stroke=INK, stroke_width=3.4, transform="rotate(12 80 62)"))
        d.add(glint(74, 53, 8, 2.6, -4, 0.55))
        d.add(path("M52 54Q56 56 58 60", stroke=INK, stroke_width=5, stroke_linecap="round", fill="none"))
        d.add(ellipse(46, 52, 11, 9.5, fill=ball_fill(d, "#2c2f40"), stroke=INK, stroke_width=3.2))
        d.add(ellipse(44, 48, 4, 2, fill="#ffd23f", opacity=0.9))
        d.add(path("M22 36Q20 20 10 14M28 36Q32 20 26 10", stroke=INK, stroke_width=2.6, fill="none",
                   stroke_linecap="round"))
        d.add(circle(26, 49, 14, fill=ball_fill(d, "#ffc226"), stroke=INK, stroke_width=3.4))
        for e in eye(20, 46, 6, True, gc if boss else None):
            d.add(e)
        d.add(path("M12 58L18 56L16 62", stroke=INK, stroke_width=2.4, fill="none", stroke_linejoin="round",
                   stroke_linecap="round"))
    else:  # Mosquito
        d.add(wing(d, 50, 44, 28, 6.5, -55 if up else -10))
        d.add(wing(d, 52, 45, 22, 5.5, -35 if up else 10))
        for x0, kx, ky, x1 in ((42, 32, 72, 26), (48, 46, 76, 40), (54, 62, 74, 68), (58, 76, 70, 86)):
            d.add(path(f"M{x0} 54L{kx} {ky}L{x1} 92", stroke=INK, stroke_width=2.2, fill="none",
                       stroke_linejoin="round", stroke_linecap="round"))
        d.add(ellipse(82, 56, 28, 8.5, fill=ball_fill(d, "#9aa3b8"), stroke=INK, stroke_width=3,
                      transform="rotate(10 82 56)"))
        stripes = group([polygon(band_in_ellipse(82, 56, 28, 8.5, a, b), fill="#5d6680")
                         for a, b in ((66, 70), (76, 80), (86, 90), (96, 100))], transform="rotate(10 82 56)")
        d.add(stripes)
        d.add(ellipse(82, 56, 28, 8.5, fill="none", stroke=INK, stroke_width=3, transform="rotate(10 82 56)"))
        d.add(ellipse(48, 50, 11, 9, fill=ball_fill(d, "#7a6f8f"), stroke=INK, stroke_width=3))
        d.add(path("M26 50L2 58", stroke=INK, stroke_width=2.6, stroke_linecap="round"))
        d.add(path("M28 40Q22 28 14 26M32 40Q34 28 30 20", stroke=INK, stroke_width=2.2, fill="none",
                   stroke_linecap="round"))
        d.add(circle(31, 48, 10.5, fill=ball_fill(d, "#8f849f"), stroke=INK, stroke_width=3))
        for e in eye(27, 46, 5.5, boss, gc if boss else "#c4314b"):
            d.add(e)
    if boss:
        for x, y, r in ((10, 84, 6), (108, 20, 7), (100, 90, 5), (14, 4, 4)):
            d.add(polygon(star_points(x, y, r, r * 0.35, 4), fill=WHITE))
            d.add(polygon(star_points(x, y, r * 0.6, r * 0.2, 4), fill=gc))
    return d


# --------------------------------------------------------------------------- weather

def rain_item():
    d = Doc(170, 160, (0, 0, 100, 94))
    d.add(circle(50, 46, 48, fill=d.radial([(0, "#bfe6ff", 0.55), (1, "#bfe6ff", 0)], 50, 50, 50)))
    for x, y in ((30, 72), (52, 80), (72, 72)):
        d.add(path(f"M{x} {y}C{x + 6} {y + 8} {x + 6} {y + 14} {x} {y + 14}C{x - 6} {y + 14} {x - 6} {y + 8} {x} {y}Z",
                   fill=d.linear([(0, "#bfe9ff"), (1, "#3a9cf0")], 0, 0, 0, 100), stroke=INK, stroke_width=2.6,
                   stroke_linejoin="round"))
        d.add(ellipse(x - 1.8, y + 8.5, 1.2, 2.2, fill=WHITE, opacity=0.8))
    g = group([path(CLOUD, fill=d.linear([(0, WHITE), (0.6, "#e3ecff"), (1, "#a9bde6")], 0, 0, 0, 100),
                    stroke=INK, stroke_width=4, stroke_linejoin="round"),
               path("M30 54Q34 58 38 54M62 54Q66 58 70 54", stroke=INK, stroke_width=3, fill="none",
                    stroke_linecap="round"),
               path("M45 62Q50 66 55 62", stroke=INK, stroke_width=3, fill="none", stroke_linecap="round"),
               ellipse(26, 62, 4.5, 2.6, fill="#ff8fa8", opacity=0.8), ellipse(74, 62, 4.5, 2.6, fill="#ff8fa8",
                                                                                 opacity=0.8),
               path("M22 50Q20 40 30 38", stroke=WHITE, stroke_width=4, fill="none", stroke_linecap="round")],
              transform="translate(2 -16)")
    d.add(g)
    return d


def flake_arms(d, cx, cy, r, width, colour, ink=True, branch=True):
    arms = []
    for k in range(6):
        a = math.radians(-90 + k * 60)
        ux, uy = math.cos(a), math.sin(a)
        px, py = -uy, ux
        tip = (cx + ux * r, cy + uy * r)
        seg = f"M{n(cx)} {n(cy)}L{n(tip[0])} {n(tip[1])}"
        if branch:
            for f, l in ((0.62, 0.3),):
                bx, by = cx + ux * r * f, cy + uy * r * f
                for s in (-1, 1):
                    ex = bx + (ux * 0.6 + s * px * 0.8) * r * l
                    ey = by + (uy * 0.6 + s * py * 0.8) * r * l
                    seg += f"M{n(bx)} {n(by)}L{n(ex)} {n(ey)}"
        arms.append(seg)
    dpath = "".join(arms)
    out = []
    if ink:
        out.append(path(dpath, fill="none", stroke=INK, stroke_width=width + 6, stroke_linecap="round",
                        stroke_linejoin="round"))
    out.append(path(dpath, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round",
                    stroke_linejoin="round"))
    return out


def snow_item():
    d = Doc(160, 160, (0, 0, 100, 100))
    d.add(circle(50, 50, 50, fill=d.radial([(0, "#dff4ff", 0.8), (0.6, "#bfe6ff", 0.35), (1, "#bfe6ff", 0)],
                                            50, 50, 50)))
    ice = d.linear([(0, WHITE), (0.5, "#cdeeff"), (1, "#7cc4ff")], 0, 0, 100, 100)
    for e in flake_arms(d, 50, 50, 40, 6.5, ice):
        d.add(e)
    hexagon = [(50 + 13 * math.cos(math.radians(a)), 50 + 13 * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
    d.add(polygon(hexagon, fill=gloss_fill(d, "#9fdcff"), stroke=INK, stroke_width=3.6, stroke_linejoin="round"))
    d.add(circle(45, 45, 3.4, fill=WHITE))
    d.add(path("M43 55Q50 60 57 55", stroke=INK, stroke_width=2.6, fill="none", stroke_linecap="round"))
    return d


def drop():
    d = Doc(26, 40, (0, 0, 26, 40))
    d.add(path("M13 2C20 14 24 22 24 28C24 35 19 38 13 38C7 38 2 35 2 28C2 22 6 14 13 2Z",
               fill=d.linear([(0, "#dff4ff"), (1, "#3a9cf0")], 0, 0, 0, 100), stroke="#2a6fc0", stroke_width=2))
    d.add(ellipse(9, 27, 2, 4, fill=WHITE, opacity=0.85))
    return d


def flake():
    d = Doc(40, 40, (0, 0, 40, 40))
    for e in flake_arms(d, 20, 20, 17, 3.4, WHITE, ink=False):
        d.add(e)
    d.add(path("".join(f"M20 20L{n(20 + 17 * math.cos(math.radians(a)))} {n(20 + 17 * math.sin(math.radians(a)))}"
                       for a in range(-90, 270, 60)), stroke="#8fc8ff", stroke_width=1.2, fill="none"))
    d.add(circle(20, 20, 3.6, fill=WHITE, stroke="#8fc8ff", stroke_width=1.2))
    return d


# --------------------------------------------------------------------------- turbo pickup

def turbo_pickup():
    d = Doc(150, 150, (0, 0, 100, 100))
    d.add(circle(50, 50, 50, fill=d.radial([(0, "#ffe14d", 0.8), (0.55, "#ff8c2b", 0.35), (1, "#ff8c2b", 0)],
                                            50, 50, 50)))
    for k in range(12):
        a = math.radians(k * 30)
        d.add(line(50 + 38 * math.cos(a), 50 + 38 * math.sin(a), 50 + 47 * math.cos(a), 50 + 47 * math.sin(a),
                   stroke="#fff6c0", stroke_width=3, stroke_linecap="round", opacity=0.8))
    d.add(circle(50, 50, 33, fill=gloss_fill(d, "#ff5a3d"), stroke=INK, stroke_width=4))
    d.add(circle(50, 50, 27, fill="none", stroke=WHITE, stroke_width=3, opacity=0.6))
    d.add(group([path(BOLT, fill=d.linear([(0, "#fff38a"), (1, "#ffc226")], 0, 0, 0, 100), stroke=INK,
                      stroke_width=5, stroke_linejoin="round")], transform="translate(50 50) scale(0.46) translate(-50 -50)"))
    # the "up" chevron badge
    d.add(circle(78, 22, 13, fill=gloss_fill(d, "#3ccf6e"), stroke=INK, stroke_width=3.4))
    d.add(path("M71 25L78 17L85 25", stroke=WHITE, stroke_width=4.4, fill="none", stroke_linecap="round",
               stroke_linejoin="round"))
    d.add(glint(36, 32, 7, 3.4, -35, 0.6))
    return d


def build(reg):
    for kind, what in (("Abeja", "bee"), ("Avispa", "wasp"), ("Mosquito", "mosquito")):
        reg.add(f"Insects/{kind}", insect(kind, 1), meaning=f"{what}, facing left (wings up)")
        for f in (1, 2):
            reg.add(f"Insects/{kind}_{f}", insect(kind, f), meaning=f"{what}, wing frame {f}")
            reg.add(f"Insects/{kind}_glow_{f}", insect(kind, f, True),
                    meaning=f"{what} boss look with its glow, wing frame {f}")
        reg.add(f"Insects/{kind}_glow", insect(kind, 1, True), meaning=f"{what} boss look with its glow")
    reg.add("Meteorology/Rain", rain_item(), meaning="rain event item to tap (a rain cloud)")
    reg.add("Meteorology/Snow", snow_item(), meaning="snow event item to tap (a snow flake)")
    reg.add("Meteorology/drop", drop(), meaning="rain particle")
    reg.add("Meteorology/flake", flake(), meaning="snow particle")
    reg.add("Icons/Turbo2Up", turbo_pickup(), meaning="turbo pickup dropped by a boss insect")
