"""Icons: currencies, main-screen buttons, menu, missions, equipment and glyphs.

Every icon is 128 x 128 px with a 100 x 100 design box; outline 4 design units.
"""

import math

from board import dollar
from motos import moto_doc_into
from svgkit import (INK, WHITE, Doc, ball_fill, chrome_fill, circle, circle_path, dark, dashed_rrect, ellipse, glint,
                    gloss_fill, gold_fill, group, lettering, light, line, n, path, polygon, rect, rrect_path,
                    star_points, vertical_fill)

W = 4.0  # outline


def icon(size=128):
    return Doc(size, size, (0, 0, 100, 100))


def stroke_glyph(d, dpath, colour=WHITE, width=13, ink=W):
    """A glyph drawn as a fat stroke with the house outline round it."""
    d.add(path(dpath, fill="none", stroke=INK, stroke_width=width + 2 * ink, stroke_linecap="round",
               stroke_linejoin="round"))
    d.add(path(dpath, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round",
               stroke_linejoin="round"))


# --------------------------------------------------------------------------- currencies

def coin_into(d, cx, cy, r, ink=W):
    d.add(circle(cx + r * 0.05, cy + r * 0.12, r, fill="#c98a10", stroke=INK, stroke_width=ink))
    d.add(circle(cx, cy, r, fill=gold_fill(d, False), stroke=INK, stroke_width=ink))
    d.add(circle(cx, cy, r * 0.74, fill=d.linear([(0, "#ffe680"), (1, "#f2a81d")], 20, 0, 80, 100),
                 stroke="#d48f12", stroke_width=r * 0.07))
    d.add(dollar(cx, cy, r * 0.95, "#b06f0a", r * 0.16))
    d.add(glint(cx - r * 0.45, cy - r * 0.5, r * 0.25, r * 0.13, -40, 0.8))


def money():
    d = icon()
    coin_into(d, 50, 48, 40)
    return d


def screw_into(d, cx, cy, s):
    """A shiny screw lying diagonally: round head upper left, point lower right."""
    g = group([
        path("M-8 4L8 4L4 44L0 52L-4 44Z", fill=chrome_fill(d, True), stroke=INK, stroke_width=W,
             stroke_linejoin="round"),
        path("M-8 12L8 8M-7.5 20L7 16M-7 28L6.5 24M-6 36L5.5 32", stroke=INK, stroke_width=2.6,
             stroke_linecap="round", fill="none"),
        ellipse(0, 0, 21, 11, fill=d.linear([(0, "#8fb8ff"), (0.5, "#3a74f0"), (1, "#23409a")], 0, 0, 0, 100),
                stroke=INK, stroke_width=W),
        ellipse(0, -3, 17, 7, fill=d.linear([(0, "#d9e8ff"), (1, "#6f9cff")], 0, 0, 0, 100)),
        path("M-9 -3H9M0 -8V2", stroke=INK, stroke_width=3.6, stroke_linecap="round", fill="none"),
        ellipse(-8, -6, 4, 1.6, fill=WHITE, opacity=0.8),
    ], transform=f"translate({n(cx)} {n(cy)}) rotate(-38) scale({n(s)}) translate(0 -20)")
    d.add(g)


def screw():
    d = icon()
    screw_into(d, 52, 52, 1.15)
    return d


def wheel_into(d, cx, cy, r, rim="#ffd23f"):
    d.add(circle(cx, cy, r, fill=d.linear([(0, "#4a4f66"), (1, "#1c1e2b")], 0, 0, 100, 100), stroke=INK,
                 stroke_width=W))
    # tread notches
    for k in range(16):
        a = math.radians(k * 22.5)
        d.add(line(cx + math.cos(a) * r * 0.82, cy + math.sin(a) * r * 0.82, cx + math.cos(a) * r * 0.96,
                   cy + math.sin(a) * r * 0.96, stroke="#6a7090", stroke_width=r * 0.08, stroke_linecap="round"))
    d.add(circle(cx, cy, r * 0.62, fill=gloss_fill(d, rim), stroke=INK, stroke_width=W * 0.8))
    d.add(circle(cx, cy, r * 0.46, fill="#2c2f40", stroke=INK, stroke_width=W * 0.6))
    for k in range(5):
        a = math.radians(-90 + k * 72)
        d.add(line(cx, cy, cx + math.cos(a) * r * 0.5, cy + math.sin(a) * r * 0.5, stroke=rim, stroke_width=r * 0.14,
                   stroke_linecap="round"))
    d.add(circle(cx, cy, r * 0.17, fill=chrome_fill(d), stroke=INK, stroke_width=W * 0.6))
    d.add(path(f"M{n(cx - r * 0.7)} {n(cy - r * 0.45)}A{n(r * 0.84)} {n(r * 0.84)} 0 0 1 {n(cx - r * 0.2)} "
               f"{n(cy - r * 0.82)}", stroke=WHITE, stroke_width=r * 0.09, stroke_linecap="round", fill="none",
               opacity=0.5))


def wheel():
    d = icon()
    wheel_into(d, 50, 50, 42)
    return d


# --------------------------------------------------------------------------- main screen

def video():
    d = icon()
    d.add(rect(8, 18, 84, 64, 18, fill=gloss_fill(d, "#ff4d5e"), stroke=INK, stroke_width=W))
    d.add(rect(14, 22, 72, 14, 7, fill=WHITE, opacity=0.25))
    d.add(path("M40 34L66 50L40 66Z", fill=WHITE, stroke=INK, stroke_width=W, stroke_linejoin="round"))
    return d


def padlock(opened=False):
    d = icon()
    shackle = "M30 46V32Q30 12 50 12Q70 12 70 32V46" if not opened else "M70 46V22Q70 2 50 2Q30 2 30 22V30"
    tr = None
    d.add(path(shackle, fill="none", stroke=INK, stroke_width=14, stroke_linecap="round", transform=tr))
    d.add(path(shackle, fill="none", stroke=chrome_fill(d, True), stroke_width=7, stroke_linecap="round",
               transform=tr))
    d.add(rect(18, 42, 64, 48, 12, fill=gold_fill(d, False), stroke=INK, stroke_width=W))
    d.add(rect(24, 46, 40, 8, 4, fill=WHITE, opacity=0.45))
    d.add(path("M50 58A6 6 0 1 1 49.9 58ZM47 66H53L54 78H46Z", fill=INK))
    return d


def _flag_cloth(d):
    cloth = "M28 14Q44 6 58 14Q72 22 88 14V56Q72 64 58 56Q44 48 28 56Z"
    d.add(path(cloth, fill=WHITE, stroke=INK, stroke_width=W, stroke_linejoin="round"))
    # chequers along the wave
    cells = []
    for r in range(3):
        for k in range(4):
            if (r + k) % 2 == 0:
                x0 = 28 + k * 15
                wave = lambda x: -6 * math.sin((x - 28) / 60 * 2 * math.pi)  # noqa: E731
                y0 = 14 + r * 14
                cells.append(f"M{n(x0)} {n(y0 + wave(x0))}L{n(x0 + 15)} {n(y0 + wave(x0 + 15))}"
                             f"L{n(x0 + 15)} {n(y0 + 14 + wave(x0 + 15))}L{n(x0)} {n(y0 + 14 + wave(x0))}Z")
    d.add(path("".join(cells), fill=INK))
    d.add(path(cloth, fill="none", stroke=INK, stroke_width=W, stroke_linejoin="round"))
    d.add(rect(20, 8, 9, 86, 4.5, fill=gloss_fill(d, "#ff4d5e"), stroke=INK, stroke_width=W))
    d.add(circle(24.5, 8, 6, fill=gold_fill(d), stroke=INK, stroke_width=W * 0.8))


def flag():
    d = icon()
    _flag_cloth(d)
    return d


def alert_dot_into(d, cx, cy, r):
    d.add(circle(cx, cy, r, fill=ball_fill(d, "#ff3b4f"), stroke=INK, stroke_width=W))
    d.add(path(f"M{n(cx)} {n(cy - r * 0.5)}V{n(cy + r * 0.1)}", stroke=WHITE, stroke_width=r * 0.3,
               stroke_linecap="round", fill="none"))
    d.add(circle(cx, cy + r * 0.48, r * 0.16, fill=WHITE))


def flag_alert():
    d = icon()
    _flag_cloth(d)
    alert_dot_into(d, 78, 74, 17)
    return d


def alert_dot():
    d = Doc(64, 64, (0, 0, 50, 50))
    alert_dot_into(d, 25, 25, 21)
    return d


def calendar():
    d = icon()
    d.add(rect(12, 18, 76, 72, 14, fill=WHITE, stroke=INK, stroke_width=W))
    d.add(path("M12 32Q12 18 26 18H74Q88 18 88 32V40H12Z", fill=gloss_fill(d, "#ff4d5e"), stroke=INK,
               stroke_width=W, stroke_linejoin="round"))
    for x in (32, 68):
        d.add(rect(x - 4, 8, 8, 20, 4, fill=chrome_fill(d), stroke=INK, stroke_width=3))
    for r in range(2):
        for k in range(4):
            x, y = 22 + k * 16, 50 + r * 16
            if (r, k) == (1, 2):
                d.add(polygon(star_points(x + 4, y + 4, 9, 4), fill=gold_fill(d), stroke=INK, stroke_width=2.4,
                              stroke_linejoin="round"))
            else:
                d.add(rect(x, y, 9, 9, 2.5, fill="#c9d2e3" if (r, k) > (1, 2) else "#3ccf6e"))
    return d


def star():
    d = icon()
    d.add(polygon(star_points(50, 53, 46, 21), fill=gold_fill(d, False), stroke=INK, stroke_width=W,
                  stroke_linejoin="round"))
    d.add(polygon(star_points(50, 53, 28, 13), fill="#ffe680", opacity=0.6))
    d.add(glint(36, 34, 6, 3, -35, 0.8))
    return d


BOLT = "M58 4L20 56H46L38 96L80 38H54Z"


def turbo():
    d = icon()
    d.add(path(BOLT, fill=d.linear([(0, "#fff38a"), (0.5, "#ffd23f"), (1, "#ff8c2b")], 0, 0, 60, 100),
               stroke=INK, stroke_width=W, stroke_linejoin="round"))
    d.add(path("M54 14L32 48", stroke=WHITE, stroke_width=4, stroke_linecap="round", opacity=0.7, fill="none"))
    return d


def cart():
    d = icon()
    d.add(path("M6 18H18L28 66H80", fill="none", stroke=INK, stroke_width=10, stroke_linecap="round",
               stroke_linejoin="round"))
    d.add(path("M6 18H18L28 66H80", fill="none", stroke=chrome_fill(d, False), stroke_width=4.5,
               stroke_linecap="round", stroke_linejoin="round"))
    d.add(path("M22 26H90L82 58H29Z", fill=gloss_fill(d, "#3fb2ff"), stroke=INK, stroke_width=W,
               stroke_linejoin="round"))
    d.add(path("M40 30V54M56 30V54M72 30V54", stroke=dark("#3fb2ff", 0.3), stroke_width=3, fill="none",
               stroke_linecap="round"))
    d.add(path("M26 32H84", stroke=WHITE, stroke_width=3, opacity=0.5, stroke_linecap="round", fill="none"))
    for x in (36, 72):
        d.add(circle(x, 80, 8, fill="#2c2f40", stroke=INK, stroke_width=W))
        d.add(circle(x, 80, 3, fill=chrome_fill(d)))
    return d


def gear():
    d = icon()
    teeth = []
    k = 8
    for i in range(k * 2):
        a0 = math.radians(i * 180 / k - 11.25 / 1.4)
        a1 = math.radians(i * 180 / k + 11.25 / 1.4)
        r = 44 if i % 2 == 0 else 34
        teeth += [(50 + r * math.cos(a0), 50 + r * math.sin(a0)), (50 + r * math.cos(a1), 50 + r * math.sin(a1))]
    d_teeth = "M" + " L".join(f"{n(x)} {n(y)}" for x, y in teeth) + "Z" + circle_path(50, 50, 14)
    d.add(path(d_teeth, fill=d.linear([(0, "#e3e8f2"), (0.5, "#9aa3b8"), (1, "#5d6680")], 15, 0, 85, 100),
               stroke=INK, stroke_width=W, stroke_linejoin="round", fill_rule="evenodd"))
    d.add(circle(50, 50, 24, fill="none", stroke=WHITE, stroke_width=3, opacity=0.35))
    return d


def _speaker(d):
    d.add(path("M10 38H26L46 20V80L26 62H10Z", fill=gloss_fill(d, "#3fb2ff"), stroke=INK, stroke_width=W,
               stroke_linejoin="round"))
    d.add(path("M14 42H25", stroke=WHITE, stroke_width=3, stroke_linecap="round", opacity=0.5, fill="none"))


def sound(on):
    d = icon()
    _speaker(d)
    if on:
        stroke_glyph(d, "M57 39Q70 50 57 61", WHITE, 5.5, 2.5)
        stroke_glyph(d, "M64 25Q94 50 64 75", WHITE, 5.5, 2.5)
    else:
        stroke_glyph(d, "M60 36L84 64M84 36L60 64", "#ff4d5e", 8, 3.5)
    return d


def music(on):
    d = icon()
    d.add(path("M34 72V22L82 12V62", fill="none", stroke=INK, stroke_width=11, stroke_linejoin="round"))
    d.add(path("M34 72V22L82 12V62", fill="none", stroke="#9a5cf0", stroke_width=4.5, stroke_linejoin="round"))
    d.add(path("M34 24L82 14", stroke=INK, stroke_width=12, stroke_linecap="round"))
    d.add(path("M34 24L82 14", stroke="#ab74ff", stroke_width=5, stroke_linecap="round"))
    for x, y in ((24, 74), (72, 64)):
        d.add(ellipse(x, y, 13, 10, fill=gloss_fill(d, "#9a5cf0"), stroke=INK, stroke_width=W,
                      transform=f"rotate(-20 {x} {y})"))
        d.add(glint(x - 4, y - 4, 4, 2, -20, 0.6))
    if not on:
        stroke_glyph(d, "M16 86L88 14", "#ff4d5e", 8, 3.5)
    return d


def trophy():
    d = icon()
    for s in (-1, 1):
        d.add(path(f"M{50 + s * 24} 24Q{50 + s * 44} 24 {50 + s * 40} 40Q{50 + s * 36} 54 {50 + s * 20} 54",
                   fill="none", stroke=INK, stroke_width=12, stroke_linecap="round"))
        d.add(path(f"M{50 + s * 24} 24Q{50 + s * 44} 24 {50 + s * 40} 40Q{50 + s * 36} 54 {50 + s * 20} 54",
                   fill="none", stroke="#ffc226", stroke_width=5, stroke_linecap="round"))
    d.add(path("M24 12H76V36Q76 64 50 66Q24 64 24 36Z", fill=gold_fill(d, True), stroke=INK, stroke_width=W,
               stroke_linejoin="round"))
    d.add(rect(44, 64, 12, 12, 2, fill=gold_fill(d, True), stroke=INK, stroke_width=3))
    d.add(rect(28, 74, 44, 16, 5, fill=gloss_fill(d, "#5a55e0"), stroke=INK, stroke_width=W))
    d.add(rect(38, 79, 24, 5, 2.5, fill="#ffd23f"))
    d.add(polygon(star_points(50, 36, 11, 5), fill=WHITE, opacity=0.9))
    d.add(path("M32 18V36Q32 48 40 54", stroke=WHITE, stroke_width=4, stroke_linecap="round", fill="none",
               opacity=0.55))
    return d


def podium():
    d = icon()
    steps = [(36, 34, 28, 56, "#ffc226", "1"), (8, 50, 28, 40, "#c9d2e3", "2"), (64, 60, 28, 30, "#e09a5a", "3")]
    for x, y, w, h, c, label in steps:
        d.add(rect(x, y, w, h, 5, fill=gloss_fill(d, c), stroke=INK, stroke_width=W))
        d.add(rect(x + 4, y + 3, w - 8, 5, 2.5, fill=WHITE, opacity=0.45))
        d.add(lettering(label, x + w / 2, y + 18, 14, WHITE, INK, 0.24, 2.2))
    d.add(polygon(star_points(50, 18, 13, 6), fill=gold_fill(d), stroke=INK, stroke_width=3,
                  stroke_linejoin="round"))
    return d


CLOUD = ("M24 76Q8 76 8 61Q8 46 24 45Q26 26 45 25Q60 24 67 37Q72 33 79 35Q92 39 91 53Q98 58 96 66"
         "Q94 76 82 76Z")


def cloud():
    d = icon()
    d.add(path(CLOUD, fill=d.linear([(0, WHITE), (1, "#cfe6ff")], 0, 0, 0, 100), stroke=INK, stroke_width=W,
               stroke_linejoin="round"))
    stroke_glyph(d, "M40 66V48M32 55L40 46L48 55", "#3a74f0", 5, 2.5)
    stroke_glyph(d, "M62 46V64M54 57L62 66L70 57", "#3ccf6e", 5, 2.5)
    return d


def check():
    d = icon()
    stroke_glyph(d, "M18 52L40 74L84 26", "#3ccf6e", 15)
    d.add(path("M20 50L40 70", stroke=WHITE, stroke_width=4, stroke_linecap="round", opacity=0.5, fill="none"))
    return d


def close():
    d = icon()
    stroke_glyph(d, "M26 26L74 74M74 26L26 74", WHITE, 15)
    return d


def plus():
    d = icon()
    stroke_glyph(d, "M50 20V80M20 50H80", WHITE, 16)
    return d


def minus():
    d = icon()
    stroke_glyph(d, "M20 50H80", WHITE, 16)
    return d


def arrow():
    d = icon()
    d.add(path("M12 38H52V18L90 50L52 82V62H12Z", fill=gloss_fill(d, "#3ccf6e"), stroke=INK, stroke_width=W,
               stroke_linejoin="round"))
    d.add(path("M16 44H56V30", stroke=WHITE, stroke_width=3.5, stroke_linecap="round", stroke_linejoin="round",
               opacity=0.5, fill="none"))
    return d


HEART = "M50 88C24 70 8 56 8 36C8 20 20 10 32 10C41 10 47 15 50 22C53 15 59 10 68 10C80 10 92 20 92 36C92 56 76 70 50 88Z"


def heart():
    d = icon()
    d.add(path(HEART, fill=ball_fill(d, "#ff4d7a"), stroke=INK, stroke_width=W, stroke_linejoin="round"))
    d.add(ellipse(28, 30, 9, 5, fill=WHITE, opacity=0.7, transform="rotate(-40 28 30)"))
    return d


# --------------------------------------------------------------------------- equipment and missions

def speed():
    d = icon()
    d.add(path("M8 70A42 42 0 1 1 92 70Z", fill=d.linear([(0, "#4a5170"), (1, "#23264a")], 0, 0, 0, 100),
               stroke=INK, stroke_width=W, stroke_linejoin="round"))
    for k, c in enumerate(("#3ccf6e", "#9be34b", "#ffd23f", "#ff8c2b", "#ff4d5e")):
        a0 = math.radians(180 + k * 36 + 3)
        a1 = math.radians(180 + (k + 1) * 36 - 3)
        r = 32
        d.add(path(f"M{n(50 + r * math.cos(a0))} {n(70 + r * math.sin(a0))}A{r} {r} 0 0 1 "
                   f"{n(50 + r * math.cos(a1))} {n(70 + r * math.sin(a1))}", stroke=c, stroke_width=8, fill="none"))
    stroke_glyph(d, "M50 70L76 46", WHITE, 5, 2.5)
    d.add(circle(50, 70, 7, fill=gloss_fill(d, "#ff4d5e"), stroke=INK, stroke_width=3))
    return d


def earning():
    d = icon()
    d.add(path("M38 24Q30 12 36 8Q50 14 64 8Q70 12 62 24Z", fill=gloss_fill(d, "#c99a5b"), stroke=INK,
               stroke_width=W, stroke_linejoin="round"))
    d.add(path("M38 24Q10 46 12 70Q14 92 50 92Q86 92 88 70Q90 46 62 24Z", fill=gloss_fill(d, "#d9a05b"),
               stroke=INK, stroke_width=W, stroke_linejoin="round"))
    d.add(path("M36 24H64", stroke="#ff4d5e", stroke_width=6, stroke_linecap="round"))
    d.add(dollar(50, 62, 30, "#7a4a1c", 6))
    d.add(glint(28, 52, 6, 3.2, -60, 0.5))
    return d


def discount():
    d = icon()
    tag = "M50 8H84Q92 8 92 16V50L52 90Q46 96 40 90L10 60Q4 54 10 48Z"
    d.add(path(tag, fill=gloss_fill(d, "#ff8c2b"), stroke=INK, stroke_width=W, stroke_linejoin="round"))
    d.add(circle(76, 24, 6, fill=WHITE, stroke=INK, stroke_width=3))
    stroke_glyph(d, "M34 66L62 38", WHITE, 6, 2.5)
    for x, y in ((36, 42), (60, 62)):
        d.add(circle(x, y, 6.5, fill="none", stroke=INK, stroke_width=8))
        d.add(circle(x, y, 6.5, fill="none", stroke=WHITE, stroke_width=3.5))
    return d


def no_ads():
    d = icon()
    d.add(rect(10, 24, 80, 52, 12, fill=gloss_fill(d, "#3fb2ff"), stroke=INK, stroke_width=W))
    # A and D as strokes
    stroke_glyph(d, "M22 64L32 36L42 64M26 54H38", WHITE, 5, 2.2)
    stroke_glyph(d, "M54 36V64H62Q76 64 76 50Q76 36 62 36Z", WHITE, 5, 2.2)
    d.add(circle(50, 50, 42, fill="none", stroke=INK, stroke_width=14))
    d.add(circle(50, 50, 42, fill="none", stroke="#ff4d5e", stroke_width=7))
    d.add(path("M20 80L80 20", stroke=INK, stroke_width=14, stroke_linecap="round"))
    d.add(path("M20 80L80 20", stroke="#ff4d5e", stroke_width=7, stroke_linecap="round"))
    return d


def loading():
    d = icon()
    for k in range(8):
        a = math.radians(-90 + k * 45)
        op = 0.25 + 0.75 * (k / 7)
        d.add(circle(50 + 34 * math.cos(a), 50 + 34 * math.sin(a), 6 + k * 0.8, fill="#3fb2ff", stroke=INK,
                     stroke_width=3, opacity=op))
    return d


def merge():
    d = icon()
    stroke_glyph(d, "M18 82Q18 52 50 44M82 82Q82 52 50 44", "#3fb2ff", 9, 3.5)
    d.add(path("M50 8L68 34H32Z", fill=gloss_fill(d, "#ffd23f"), stroke=INK, stroke_width=W, stroke_linejoin="round"))
    d.add(path("M44 34H56V50H44Z", fill="#ffd23f", stroke="none"))
    stroke_glyph(d, "M50 32V48", "#ffd23f", 10, 3.5)
    d.add(path("M50 8L68 34H32Z", fill=gloss_fill(d, "#ffd23f"), stroke=INK, stroke_width=W, stroke_linejoin="round"))
    return d


def smash():
    d = icon()
    d.add(path("M62 60L90 92", stroke=INK, stroke_width=12, stroke_linecap="round"))
    d.add(path("M62 60L90 92", stroke="#ff8c2b", stroke_width=6, stroke_linecap="round"))
    d.add(rect(-24, -24, 48, 48, 10, fill=gloss_fill(d, "#3ccf6e"), stroke=INK, stroke_width=W,
               transform="translate(42 40) rotate(-40)"))
    grid = "".join(f"M{-16 + k * 8} -20V20M-20 {-16 + k * 8}H20" for k in range(5))
    d.add(path(grid, stroke=dark("#3ccf6e", 0.35), stroke_width=2.2, fill="none", transform="translate(42 40) rotate(-40)"))
    for a in (200, 250, 300):
        r = math.radians(a)
        d.add(path(f"M{n(42 + 34 * math.cos(r))} {n(40 + 34 * math.sin(r))}l{n(6 * math.cos(r))} {n(6 * math.sin(r))}",
                   stroke=INK, stroke_width=4, stroke_linecap="round"))
    return d


def roulette_icon():
    d = icon()
    cols = ("#9a5cf0", "#ff8c2b", "#3fb2ff", "#3ccf6e", "#ff4d5e", "#ff8c2b", "#3fb2ff", "#3ccf6e")
    d.add(circle(50, 54, 42, fill=gold_fill(d, False), stroke=INK, stroke_width=W))
    for k, c in enumerate(cols):
        a0, a1 = math.radians(k * 45 - 90), math.radians((k + 1) * 45 - 90)
        r = 34
        d.add(path(f"M50 54L{n(50 + r * math.cos(a0))} {n(54 + r * math.sin(a0))}A{r} {r} 0 0 1 "
                   f"{n(50 + r * math.cos(a1))} {n(54 + r * math.sin(a1))}Z", fill=c, stroke=INK, stroke_width=2))
    d.add(circle(50, 54, 9, fill=gold_fill(d), stroke=INK, stroke_width=3))
    d.add(path("M40 4H60L50 22Z", fill=gloss_fill(d, "#ff4d5e"), stroke=INK, stroke_width=3.2, stroke_linejoin="round"))
    return d


def gift():
    d = icon()
    d.add(rect(14, 44, 72, 46, 8, fill=gloss_fill(d, "#ff4d5e"), stroke=INK, stroke_width=W))
    d.add(rect(10, 30, 80, 18, 7, fill=gloss_fill(d, "#ff6b78"), stroke=INK, stroke_width=W))
    d.add(rect(43, 30, 14, 60, 2, fill=gloss_fill(d, "#ffd23f"), stroke=INK, stroke_width=3))
    for s in (-1, 1):
        d.add(path(f"M50 30C{50 + s * 6} 14 {50 + s * 30} 10 {50 + s * 26} 24C{50 + s * 24} 30 {50 + s * 10} 30 50 30Z",
                   fill=gloss_fill(d, "#ffd23f"), stroke=INK, stroke_width=3, stroke_linejoin="round"))
    return d


def moto_icon():
    d = icon()
    d.add(circle(50, 50, 44, fill=gloss_fill(d, "#3fb2ff"), stroke=INK, stroke_width=W))
    d.add(circle(50, 50, 36, fill="#2f93e0", opacity=0.5))
    moto_doc_into(d, "Moto1", 50, 52, 0.5, angle=45)
    return d


def line_icon():
    d = icon()
    d.add(path("M50 12L86 50Q90 56 84 60L50 36L16 60Q10 56 14 50Z", fill=gloss_fill(d, "#9be34b"), stroke=INK,
               stroke_width=W, stroke_linejoin="round"))
    d.add(path("M50 44L86 80Q90 86 84 90L50 66L16 90Q10 86 14 80Z", fill=gloss_fill(d, "#9be34b"), stroke=INK,
               stroke_width=W, stroke_linejoin="round", opacity=0.55))
    return d


def slot_icon():
    d = icon()
    d.add(rect(12, 12, 76, 76, 16, fill=vertical_fill(d, "#4a5170"), stroke=INK, stroke_width=W))
    d.add(rect(22, 22, 56, 56, 10, fill="#2c3049"))
    stroke_glyph(d, "M50 34V66M34 50H66", "#3ccf6e", 10, 3.5)
    return d


def app_icon():
    """The game's own icon for the desktop and the phone's launcher: a moto racing round a little track
    on the lawn, a gold coin in the infield. Drawn at 256 px so launchers can scale it down."""
    d = Doc(256, 256, (0, 0, 100, 100))
    # the lawn tile
    d.add(rect(3, 4.5, 94, 94, 21, fill="#1b1d3a", opacity=0.25))
    d.add(rect(3, 3, 94, 94, 21, fill=d.linear([(0, "#7ad75e"), (0.5, "#63c94f"), (1, "#4fb544")], 0, 0, 0, 100),
               stroke=INK, stroke_width=3))
    d.add(path("".join(f"M{x} 5h8v90h-8z" for x in range(13, 90, 16)), fill=WHITE, opacity=0.07))
    # the track: kerbs red and white, asphalt, white centre dashes
    x, y, w, h, r = 19, 19, 62, 62, 17
    loop = rrect_path(x, y, w, h, r)
    d.add(path(loop, fill="none", stroke=INK, stroke_width=25))
    d.add(path(loop, fill="none", stroke=WHITE, stroke_width=22))
    d.add(path(dashed_rrect(x, y, w, h, r, 5, 5), fill="none", stroke="#ff4d5e", stroke_width=22))
    d.add(path(loop, fill="none", stroke=INK, stroke_width=18.5))
    d.add(path(loop, fill="none", stroke=d.linear([(0, "#5d6380"), (0.5, "#4b5068"), (1, "#3e4259")], 0, 0, 100, 100),
               stroke_width=16))
    d.add(path(dashed_rrect(x, y, w, h, r, 4, 4), fill="none", stroke=WHITE, stroke_width=1.6, stroke_opacity=0.6,
               stroke_linecap="round"))
    # the infield and its coin
    d.add(rect(31.5, 31.5, 37, 37, 6, fill="#8be06d", opacity=0.55))
    coin_into(d, 50, 49.5, 13.5, ink=2.2)
    # a moto racing up the right straight
    moto_doc_into(d, "Moto1", 81, 56, 0.23)
    return d


def build(reg):
    reg.add("Icons/trundlewick", app_icon(), meaning="the game's own icon (window, desktop entry, launcher)")
    items = [
        ("money", money, "money coin"), ("screw", screw, "screw (currency)"), ("wheel", wheel, "wheel (currency)"),
        ("video", video, "rewarded video (play)"), ("padlock", padlock, "padlock, locked"),
        ("padlock_open", lambda: padlock(True), "padlock, open"),
        ("flag", flag, "missions flag"), ("flag_alert", flag_alert, "missions flag with its alert dot"),
        ("alert_dot", alert_dot, "alert dot / badge"), ("calendar", calendar, "daily rewards calendar"),
        ("star", star, "star / player level"), ("turbo", turbo, "turbo bolt"), ("cart", cart, "shop cart"),
        ("gear", gear, "menu gear"), ("sound_on", lambda: sound(True), "sound on"),
        ("sound_off", lambda: sound(False), "sound off"), ("music_on", lambda: music(True), "music on"),
        ("music_off", lambda: music(False), "music off"), ("trophy", trophy, "achievements"),
        ("podium", podium, "leaderboards"), ("cloud", cloud, "cloud / games services"),
        ("check", check, "check mark"), ("close", close, "close cross (white glyph)"), ("plus", plus, "plus"),
        ("minus", minus, "minus"), ("arrow", arrow, "arrow (points right)"), ("heart", heart, "thanks / heart"),
        ("speed", speed, "speed equipment"), ("earning", earning, "earnings equipment (money bag)"),
        ("discount", discount, "discount equipment (price tag)"), ("no_ads", no_ads, "remove advertising"),
        ("loading", loading, "loading indicator"), ("merge", merge, "merge mission"),
        ("smash", smash, "smash mission (swatter)"), ("roulette", roulette_icon, "prize wheel button"),
        ("gift", gift, "gift / reward"), ("moto", moto_icon, "a moto (generic)"),
        ("line", line_icon, "extra start line"), ("slot", slot_icon, "extra board slot"),
    ]
    for name, fn, meaning in items:
        reg.add(f"Icons/{name}", fn(), meaning=meaning)
