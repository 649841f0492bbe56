"""The prize wheel: nine equal slices making five prize sectors, pins, needle and centre cap.

Angles are degrees clockwise from 12 o'clock on the unrotated picture. Slices in the order of the
prize table (roll 1..9): 20screws, turbo, turbo, 5screws, 5screws, money, money, moto, moto, the first
centred on 12 o'clock. The game turns the wheel anticlockwise on screen, so the needle at 12 o'clock
meets the sectors in increasing clockwise angle: 20screws, turbo, 5screws, money, moto, 20screws...
which is the order Moto -> 20Screws -> Turbo -> 5Screws -> Money -> Moto.
"""

import math

from icons import BOLT, coin_into, screw_into
from motos import mini_moto
from svgkit import (INK, WHITE, Doc, chrome_fill, circle, dark, glint, gloss_fill, gold_fill, group, lettering,
                    light, line, n, path, polygon, star_points)

SIZE = 800
C = SIZE / 2
R_RIM = 392
R_SLICE = 348
R_PIN = 330
SLICE = 40.0
PRIZES = ["20screws", "turbo", "turbo", "5screws", "5screws", "money", "money", "moto", "moto"]
COLLIDERS = {"20screws": "collider_20Screws", "turbo": "collider_Turbo", "5screws": "collider_5Screws",
             "money": "collider_Money", "moto": "collider_Moto"}
COLOURS = {"20screws": ("#9a5cf0", "#9a5cf0"), "turbo": ("#ff8c2b", "#ffa248"), "5screws": ("#3a74f0", "#4f8bff"),
           "money": ("#2fbf63", "#45d27a"), "moto": ("#ff4d5e", "#ff6b7a")}


def at(angle, r):
    """Point at a clockwise angle from 12 o'clock and a radius, picture pixels (y down)."""
    a = math.radians(angle)
    return C + r * math.sin(a), C - r * math.cos(a)


def slice_range(i):
    return i * SLICE - SLICE / 2, i * SLICE + SLICE / 2


def sectors():
    """The five prize sectors: consecutive slices of the same prize."""
    out = []
    i = 0
    while i < len(PRIZES):
        j = i
        while j + 1 < len(PRIZES) and PRIZES[j + 1] == PRIZES[i]:
            j += 1
        a0, _ = slice_range(i)
        _, a1 = slice_range(j)
        out.append((PRIZES[i], a0, a1))
        i = j + 1
    return out


def wheel():
    d = Doc(SIZE, SIZE)
    # rim with bulbs
    d.add(circle(C, C, R_RIM, fill=gold_fill(d, False), stroke=INK, stroke_width=8))
    d.add(circle(C, C, R_RIM - 22, fill=d.linear([(0, "#c23a2f"), (1, "#8a1f2a")], 0, 0, 0, 100), stroke=INK,
                 stroke_width=5))
    for k in range(18):
        x, y = at(k * 20 + 10, R_RIM - 22)
        lit = k % 2 == 0
        d.add(circle(x, y, 9, fill="#fff6c0" if lit else "#ffc226", stroke=INK, stroke_width=3))
        if lit:
            d.add(circle(x - 2.5, y - 2.5, 3, fill=WHITE))
    # slices
    for i, prize in enumerate(PRIZES):
        a0, a1 = slice_range(i)
        base = COLOURS[prize][i % 2] if prize != "20screws" else COLOURS[prize][0]
        fill = d.radial([(0, light(base, 0.45)), (0.65, base), (1, dark(base, 0.2))], C, C, R_SLICE, user=True)
        p0, p1 = at(a0, R_SLICE), at(a1, R_SLICE)
        d.add(path(f"M{n(C)} {n(C)}L{n(p0[0])} {n(p0[1])}A{R_SLICE} {R_SLICE} 0 0 1 {n(p1[0])} {n(p1[1])}Z",
                   fill=fill))
    # thin lines between slices of one sector, strong lines between sectors
    for i in range(len(PRIZES)):
        a0, _ = slice_range(i)
        x, y = at(a0, R_SLICE)
        boundary = PRIZES[i] != PRIZES[i - 1]
        d.add(line(C, C, x, y, stroke=INK if boundary else WHITE, stroke_width=8 if boundary else 4,
                   stroke_opacity=1 if boundary else 0.45, stroke_linecap="round"))
    d.add(circle(C, C, R_SLICE, fill="none", stroke=INK, stroke_width=8))
    # soft light from the upper left over the whole face
    d.add(circle(C, C, R_SLICE - 4, fill=d.linear([(0, WHITE, 0.22), (0.5, WHITE, 0), (1, "#151338", 0.12)],
                                                  0, 0, 100, 100)))
    # the prize pictures, each facing outwards; local frame: origin at the centre, up along the slice
    for i, prize in enumerate(PRIZES):
        local = captured(d, lambda: prize_picture(d, prize))
        d.add(group(local, transform=f"translate({n(C)} {n(C)}) rotate({n(i * SLICE)})"))
    # pins between the sectors
    for prize, a0, a1 in sectors():
        x, y = at(a0, R_PIN)
        d.add(circle(x + 2, y + 4, 15, fill="#151338", opacity=0.35))
        d.add(circle(x, y, 14, fill=chrome_fill(d, True), stroke=INK, stroke_width=4))
        d.add(circle(x - 4, y - 4, 4, fill=WHITE))
    # hub under the cap
    d.add(circle(C, C, 78, fill=gold_fill(d, False), stroke=INK, stroke_width=6))
    d.add(circle(C, C, 62, fill="#8a1f2a", stroke=INK, stroke_width=4))
    return d


def captured(d, draw):
    """Runs a drawing function on d and hands back what it added (gradients stay registered in d)."""
    mark = len(d.body)
    draw()
    added = d.body[mark:]
    del d.body[mark:]
    return added


def prize_picture(d, prize):
    if prize in ("20screws", "5screws"):
        screw_into(d, 4, -262, 1.75)
        d.add(lettering("20" if prize == "20screws" else "5", 0, -140, 58, WHITE, INK, 0.24, 5))
    elif prize == "turbo":
        d.add(group([path(BOLT, fill=d.linear([(0, "#fff38a"), (0.5, "#ffd23f"), (1, "#ff8c2b")], 0, 0, 60, 100),
                          stroke=INK, stroke_width=5, stroke_linejoin="round"),
                     path("M54 14L32 48", stroke=WHITE, stroke_width=4, stroke_linecap="round", opacity=0.7,
                          fill="none")],
                    transform="translate(0 -248) scale(1.45) translate(-50 -50)"))
    elif prize == "money":
        coin_into(d, -20, -182, 40)
        coin_into(d, 16, -262, 48)
    else:
        mini_moto(d, 0, -218, 1.05)


def needle():
    d = Doc(120, 170, (0, 0, 120, 170))
    d.add(path("M60 164L24 52Q22 40 32 34H88Q98 40 96 52Z", fill="#151338", opacity=0.3,
               transform="translate(4 5)"))
    d.add(path("M60 164L24 52Q22 40 32 34H88Q98 40 96 52Z", fill=gloss_fill(d, "#ff4d5e"), stroke=INK,
               stroke_width=6, stroke_linejoin="round"))
    d.add(path("M60 150L36 56", stroke=WHITE, stroke_width=6, stroke_linecap="round", opacity=0.45, fill="none"))
    d.add(circle(60, 40, 30, fill=gold_fill(d, False), stroke=INK, stroke_width=6))
    d.add(circle(60, 40, 12, fill="#8a1f2a", stroke=INK, stroke_width=4))
    d.add(glint(48, 28, 8, 4, -35, 0.7))
    return d


def pin():
    d = Doc(40, 40)
    d.add(circle(20, 20, 16, fill=chrome_fill(d, True), stroke=INK, stroke_width=4))
    d.add(circle(15, 15, 4.5, fill=WHITE))
    return d


def cap():
    d = Doc(180, 180)
    d.add(circle(94, 96, 82, fill="#151338", opacity=0.3))
    d.add(circle(90, 90, 82, fill=gold_fill(d, False), stroke=INK, stroke_width=7))
    d.add(circle(90, 90, 62, fill=d.radial([(0, "#ff8a8a"), (0.6, "#ff4d5e"), (1, "#b3122e")], 35, 30, 75),
                 stroke=INK, stroke_width=5))
    d.add(polygon(star_points(90, 93, 40, 18), fill=gold_fill(d, False), stroke=INK, stroke_width=5,
                  stroke_linejoin="round"))
    d.add(glint(66, 60, 14, 7, -35, 0.6))
    return d


def build(reg):
    reg.add("Roulette/wheel", wheel(), meaning="prize wheel face: nine slices in five prize sectors, pins and hub")
    reg.add("Roulette/needle", needle(), pivot=(0.5, 40 / 170),
            meaning="needle above the wheel pointing down; pivot at its mount, tip at the bottom")
    reg.add("Roulette/pin", pin(), meaning="a pin between two sectors (also drawn on the wheel face)")
    reg.add("Roulette/cap", cap(), meaning="centre cap over the wheel's hub (does not turn)")
    def vec(angle):
        a = math.radians(angle)
        return [round(math.sin(a), 4), round(math.cos(a), 4)]

    reg.section("roulette", {
        "about": __doc__.strip().split("\n\n")[1].replace("\n", " "),
        "angles": "degrees clockwise from 12 o'clock on the unrotated wheel picture",
        "wheel_size_px": SIZE,
        "slices": [{"slice": i + 1, "prize": p, "from": slice_range(i)[0], "to": slice_range(i)[1]}
                   for i, p in enumerate(PRIZES)],
        "sectors": [{"prize": p, "collider": COLLIDERS[p], "from": a0, "to": a1, "centre": (a0 + a1) / 2,
                     "centre_direction_y_up": vec((a0 + a1) / 2)} for p, a0, a1 in sectors()],
        "pins": [{"angle": a0, "radius_px": R_PIN, "position_y_up": [round(math.sin(math.radians(a0)) * R_PIN, 1),
                                                                       round(math.cos(math.radians(a0)) * R_PIN, 1)]}
                 for _, a0, _ in sectors()],
        "pin_radius_px": 14,
        "face_radius_px": R_SLICE,
        "needle": {"place_tip_at_px_from_centre": [0, R_PIN + 4], "tip_in_picture": [60, 164]},
        "cap_size_px": 180,
    })
