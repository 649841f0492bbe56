"""Interface frames (9-slice) and particles.

Frames are drawn in natural pixels (viewBox = size) so the 9-slice borders in the manifest are exact.
Every frame has the house outline, corners rounded, light from the top (gloss band) and a darker
lip at the bottom for pressable things.
"""

import math

from icons import coin_into, screw_into
from svgkit import (INK, WHITE, Doc, ball_fill, circle, dark, ellipse, glint, gloss_fill, group, light, line, n,
                    path, polygon, rect, rrect_path, star_points)

OUT = 5


def _gloss(d, x, y, w, h, r, op=0.5):
    g = d.linear([(0, WHITE, op), (1, WHITE, 0.05)], 0, 0, 0, 100)
    return rect(x, y, w, h, r, fill=g)


def panel():
    s, b = 256, 72
    d = Doc(s, s)
    rim = "#3a74f0"
    d.add(rect(8, 12, s - 14, s - 16, 58, fill="#151338", opacity=0.25))
    d.add(rect(5, 5, s - 14, s - 14, 56, fill=d.linear([(0, "#5a9bff"), (1, "#2f5bd0")], 0, 0, 0, 100),
               stroke=INK, stroke_width=OUT))
    d.add(rect(22, 22, s - 48, s - 50, 40, fill=d.linear([(0, "#fffdf6"), (1, "#ffefd2")], 0, 0, 0, 100),
               stroke=dark(rim, 0.3), stroke_width=4))
    d.add(rect(26, 26, s - 56, 18, 9, fill="#e9dcc0", opacity=0.55))
    d.add(rect(48, 10, s - 100, 9, 4.5, fill=WHITE, opacity=0.45))
    d.add(circle(28, 30, 5, fill=WHITE, opacity=0.7))
    return d, (b, b, b, b)


def panel_title():
    w, h = 520, 130
    d = Doc(w, h)
    red = "#ff4d5e"
    for s in (1, -1):
        x0 = 6 if s == 1 else w - 6
        tail = [(x0, 44), (x0 + s * 86, 44), (x0 + s * 86, 120), (x0, 120), (x0 + s * 26, 82)]
        d.add(polygon(tail, fill=d.linear([(0, dark(red, 0.15)), (1, dark(red, 0.4))], 0, 0, 0, 100), stroke=INK,
                      stroke_width=OUT, stroke_linejoin="round"))
        fold = [(x0 + s * 56, 100), (x0 + s * 86, 120), (x0 + s * 86, 100)]
        d.add(polygon(fold, fill=dark(red, 0.55), stroke=INK, stroke_width=3, stroke_linejoin="round"))
    d.add(rect(56, 14, w - 112, 86, 20, fill=d.linear([(0, light(red, 0.3)), (0.55, red), (1, dark(red, 0.2))],
                                                      0, 0, 0, 100), stroke=INK, stroke_width=OUT))
    d.add(rect(70, 22, w - 140, 22, 11, fill=WHITE, opacity=0.35))
    d.add(line(72, 88, w - 72, 88, stroke=dark(red, 0.3), stroke_width=4, stroke_linecap="round", opacity=0.6))
    return d, (112, 40, 112, 48)


def visible_body(left, top, right, bottom, radius):
    """The visible part of a button picture as a rounded rectangle (insets from the left, top, right and
    bottom edges and corner radius): the game lets presses outside it through to what lies under."""
    return [round(v, 2) for v in (left, top, right, bottom, radius)]


def button(colour, flat=False):
    w, h = 240, 124
    d = Doc(w, h)
    r = 40
    d.add(rect(4, 10, w - 8, h - 14, r, fill=dark(colour, 0.4), stroke=INK, stroke_width=OUT))
    face = d.linear([(0, light(colour, 0.35)), (0.6, colour), (1, dark(colour, 0.1))], 0, 0, 0, 100)
    d.add(rect(4, 4, w - 8, h - 22, r, fill=colour if flat else face, stroke=INK, stroke_width=OUT))
    if not flat:
        d.add(_gloss(d, 18, 10, w - 36, 34, 17, 0.55))
        d.add(circle(30, 30, 5, fill=WHITE, opacity=0.8))
    # the face and its shadow below it, outline included
    d.visible = visible_body(4 - OUT / 2, 4 - OUT / 2, 4 - OUT / 2, h - (10 + h - 14) - OUT / 2, r + OUT / 2)
    return d, (56, 40, 56, 52)


def button_round(colour="#3fb2ff"):
    s = 140
    d = Doc(s, s)
    d.add(circle(70, 75, 64, fill=dark(colour, 0.4), stroke=INK, stroke_width=OUT))
    d.add(circle(70, 67, 62, fill=d.linear([(0, light(colour, 0.35)), (0.6, colour), (1, dark(colour, 0.1))],
                                           0, 0, 0, 100), stroke=INK, stroke_width=OUT))
    d.add(ellipse(70, 36, 40, 20, fill=d.linear([(0, WHITE, 0.55), (1, WHITE, 0.05)], 0, 0, 0, 100)))
    # the disc of the face over the disc of its shadow, outline included: the corners are see-through
    reach = 64 + OUT / 2
    d.visible = visible_body(70 - reach, 67 - (62 + OUT / 2), s - (70 + reach), max(0, s - (75 + reach)), reach)
    return d, (66, 66, 66, 70)


def button_close():
    d, border = button_round("#ff4d5e")
    for w, c in ((26, INK), (14, WHITE)):
        d.add(path("M48 45L92 89M92 45L48 89", stroke=c, stroke_width=w, stroke_linecap="round", fill="none"))
    return d, None


def tab(on):
    w, h = 240, 110
    d = Doc(w, h)
    top = 4 if on else 16
    colour = "#ffc226" if on else "#8d9bd0"
    dp = (f"M4 {h}V{top + 34}Q4 {top} 38 {top}H{w - 38}Q{w - 4} {top} {w - 4} {top + 34}V{h}Z")
    d.add(path(dp, fill=d.linear([(0, light(colour, 0.35)), (1, dark(colour, 0.12))], 0, 0, 0, 100), stroke=INK,
               stroke_width=OUT, stroke_linejoin="round"))
    if on:
        d.add(_gloss(d, 18, top + 8, w - 36, 26, 13, 0.55))
    else:
        d.add(rect(4, h - 14, w - 8, 14, fill="#151338", opacity=0.18))
    return d, (44, 48, 44, 24)


def progress_frame():
    w, h = 240, 60
    d = Doc(w, h)
    d.add(rect(3, 3, w - 6, h - 6, 27, fill=d.linear([(0, "#1b1d3a"), (1, "#3a3f66")], 0, 0, 0, 100), stroke=INK,
               stroke_width=OUT))
    d.add(rect(11, 9, w - 22, 8, 4, fill="#151338", opacity=0.45))
    return d, (30, 28, 30, 28)


def progress_fill(colour="#3ccf6e"):
    w, h = 240, 60
    d = Doc(w, h)
    d.add(rect(9, 9, w - 18, h - 18, 21, fill=d.linear([(0, light(colour, 0.4)), (0.6, colour),
                                                         (1, dark(colour, 0.2))], 0, 0, 0, 100)))
    d.add(rect(17, 13, w - 34, 10, 5, fill=WHITE, opacity=0.5))
    return d, (30, 28, 30, 28)


def input_field():
    w, h = 300, 100
    d = Doc(w, h)
    d.add(rect(4, 4, w - 8, h - 8, 26, fill=WHITE, stroke=INK, stroke_width=OUT))
    d.add(rect(10, 10, w - 20, 14, 7, fill="#d6dcf0", opacity=0.7))
    d.add(rect(12, 12, w - 24, h - 24, 20, fill="none", stroke="#9fb3e8", stroke_width=3))
    return d, (40, 40, 40, 40)


def toggle(on):
    w, h = 170, 90
    d = Doc(w, h)
    colour = "#3ccf6e" if on else "#9aa3b8"
    d.add(rect(4, 4, w - 8, h - 8, 41, fill=d.linear([(0, dark(colour, 0.25)), (1, colour)], 0, 0, 0, 100),
               stroke=INK, stroke_width=OUT))
    cx = w - 45 if on else 45
    d.add(circle(cx + 2, 49, 32, fill="#151338", opacity=0.3))
    d.add(circle(cx, 45, 32, fill=ball_fill(d, "#ffffff"), stroke=INK, stroke_width=OUT))
    if on:
        d.add(path("M30 46L40 56L58 34", stroke=WHITE, stroke_width=9, fill="none", stroke_linecap="round",
                   stroke_linejoin="round"))
    else:
        d.add(path(f"M{w - 56} 34L{w - 36} 56M{w - 36} 34L{w - 56} 56", stroke=WHITE, stroke_width=8, fill="none",
                   stroke_linecap="round"))
    return d, (82, 45, 82, 45)


def list_card():
    w, h = 320, 200
    d = Doc(w, h)
    d.add(rect(6, 12, w - 10, h - 14, 36, fill="#151338", opacity=0.2))
    d.add(rect(4, 4, w - 10, h - 14, 36, fill=d.linear([(0, WHITE), (1, "#eef2ff")], 0, 0, 0, 100), stroke=INK,
               stroke_width=OUT))
    d.add(rect(14, 14, w - 30, h - 34, 26, fill="none", stroke="#c9d6ff", stroke_width=4))
    d.add(rect(22, 10, w - 54, 8, 4, fill=WHITE, opacity=0.8))
    return d, (52, 52, 52, 56)


def bubble():
    w, h = 340, 220
    d = Doc(w, h)
    body = rrect_path(6, 6, w - 12, 160, 36)
    tail = "M52 150L40 212L112 150Z"
    d.add(path(body, fill="#151338", opacity=0.18, transform="translate(4 6)"))
    d.add(path(tail, fill=WHITE, stroke=INK, stroke_width=OUT, stroke_linejoin="round"))
    d.add(path(body, fill=WHITE, stroke=INK, stroke_width=OUT))
    d.add(path("M50 146L104 146", stroke=WHITE, stroke_width=9, stroke_linecap="round"))
    d.add(rect(24, 16, w - 48, 12, 6, fill="#dbe6ff", opacity=0.8))
    return d, (120, 48, 48, 96)


def hud_pill():
    w, h = 240, 90
    d = Doc(w, h)
    d.add(rect(4, 4, w - 8, h - 8, 41, fill="#1b1d3a", fill_opacity=0.72, stroke=INK, stroke_width=OUT))
    d.add(rect(10, 10, w - 20, h - 20, 35, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.35))
    d.add(rect(24, 12, w - 48, 12, 6, fill=WHITE, opacity=0.18))
    d.visible = visible_body(4 - OUT / 2, 4 - OUT / 2, 4 - OUT / 2, 4 - OUT / 2, 41 + OUT / 2)
    return d, (45, 45, 45, 45)


def day_card(state):
    w, h = 200, 240
    d = Doc(w, h)
    head = {"wait": "#8d9bd0", "ready": "#ff8c2b", "claimed": "#3ccf6e"}[state]
    if state == "ready":
        d.add(rect(2, 2, w - 4, h - 4, 38, fill="#ffe14d", opacity=0.55))
    d.add(rect(8, 12, w - 14, h - 16, 30, fill="#151338", opacity=0.2))
    d.add(rect(6, 6, w - 12, h - 14, 30, fill=WHITE if state != "claimed" else "#e8f7ec", stroke=INK,
               stroke_width=OUT))
    d.add(path(f"M6 60V36Q6 6 36 6H{w - 36}Q{w - 6} 6 {w - 6} 36V60Z",
               fill=d.linear([(0, light(head, 0.3)), (1, dark(head, 0.1))], 0, 0, 0, 100), stroke=INK,
               stroke_width=OUT, stroke_linejoin="round"))
    d.add(rect(18, 12, w - 36, 14, 7, fill=WHITE, opacity=0.4))
    return d, (40, 72, 40, 44)


def bright():
    s = 256
    d = Doc(s, s)
    c = s / 2
    for k in range(12):
        a0 = math.radians(k * 30 - 6)
        a1 = math.radians(k * 30 + 6)
        r = 126
        d.add(polygon([(c, c), (c + r * math.cos(a0), c + r * math.sin(a0)), (c + r * math.cos(a1), c + r * math.sin(a1))],
                      fill=d.radial([(0, "#fff6c0", 0.8), (1, "#ffe14d", 0)], c, c, r, user=True)))
    d.add(circle(c, c, 96, fill=d.radial([(0, WHITE, 0.95), (0.4, "#fff2a0", 0.6), (1, "#ffd23f", 0)], 50, 50, 50)))
    return d


def rays():
    s = 512
    d = Doc(s, s)
    c = s / 2
    fill = d.radial([(0, "#fff6c0", 0.9), (0.6, "#ffd23f", 0.45), (1, "#ffb52b", 0)], c, c, c, user=True)
    dp = ""
    for k in range(16):
        a0 = math.radians(k * 22.5 - 6)
        a1 = math.radians(k * 22.5 + 6)
        dp += (f"M{n(c)} {n(c)}L{n(c + c * math.cos(a0))} {n(c + c * math.sin(a0))}"
               f"L{n(c + c * math.cos(a1))} {n(c + c * math.sin(a1))}Z")
    d.add(path(dp, fill=fill))
    d.add(circle(c, c, c * 0.5, fill=d.radial([(0, WHITE, 0.8), (1, "#fff6c0", 0)], 50, 50, 50)))
    return d


# --------------------------------------------------------------------------- particles

def p_sparkle():
    d = Doc(64, 64)
    d.add(circle(32, 32, 30, fill=d.radial([(0, WHITE, 0.8), (1, "#fff2a0", 0)], 50, 50, 50)))
    d.add(polygon(star_points(32, 32, 28, 5, 4), fill="#fff8d0"))
    d.add(polygon(star_points(32, 32, 16, 3, 4, -45), fill=WHITE, opacity=0.8))
    d.add(circle(32, 32, 5, fill=WHITE))
    return d


def p_star():
    d = Doc(64, 64, (0, 0, 100, 100))
    d.add(polygon(star_points(50, 53, 44, 20), fill=d.linear([(0, "#fff3b0"), (0.5, "#ffd23f"), (1, "#f29a1d")],
                                                             0, 0, 0, 100), stroke=INK, stroke_width=6,
                  stroke_linejoin="round"))
    d.add(glint(36, 36, 7, 3.5, -35, 0.8))
    return d


def p_coin():
    d = Doc(64, 64, (0, 0, 100, 100))
    coin_into(d, 50, 48, 40)
    return d


def p_screw():
    d = Doc(64, 64, (0, 0, 100, 100))
    screw_into(d, 52, 52, 1.15)
    return d


def p_smoke():
    d = Doc(96, 96)
    g = d.radial([(0, WHITE, 0.95), (0.6, "#eef1fa", 0.7), (1, "#d6dcf0", 0)], 50, 50, 50)
    for x, y, r in ((36, 52, 26), (58, 44, 28), (52, 62, 24), (30, 38, 18)):
        d.add(circle(x, y, r, fill=g))
    return d


def p_confetti(k):
    d = Doc(40, 40)
    colours = ["#ff4d5e", "#ffd23f", "#3fb2ff", "#3ccf6e", "#9a5cf0", "#ff8c2b"]
    c = colours[k - 1]
    if k in (1, 4):
        d.add(rect(8, 14, 24, 12, 3, fill=c, stroke=dark(c, 0.35), stroke_width=2, transform=f"rotate({k * 17} 20 20)"))
    elif k in (2, 5):
        d.add(path("M6 24Q13 10 20 20T34 16", fill="none", stroke=dark(c, 0.35), stroke_width=8, stroke_linecap="round"))
        d.add(path("M6 24Q13 10 20 20T34 16", fill="none", stroke=c, stroke_width=5, stroke_linecap="round"))
    elif k == 3:
        d.add(circle(20, 20, 9, fill=c, stroke=dark(c, 0.35), stroke_width=2))
    else:
        d.add(polygon(star_points(20, 21, 14, 6), fill=c, stroke=dark(c, 0.35), stroke_width=2,
                      stroke_linejoin="round"))
    d.add(circle(15, 15, 2.5, fill=WHITE, opacity=0.7))
    return d


def p_glow_dot(c="#ffffff"):
    d = Doc(64, 64)
    d.add(circle(32, 32, 32, fill=d.radial([(0, WHITE, 1), (0.25, c, 0.9), (0.6, c, 0.35), (1, c, 0)], 50, 50, 50)))
    return d


def p_bolt():
    from icons import BOLT
    d = Doc(64, 64, (0, 0, 100, 100))
    d.add(path(BOLT, fill=d.linear([(0, "#fff38a"), (0.5, "#ffd23f"), (1, "#ff8c2b")], 0, 0, 60, 100), stroke=INK,
               stroke_width=6, stroke_linejoin="round"))
    return d


def p_heart():
    from icons import HEART
    d = Doc(64, 64, (0, 0, 100, 100))
    d.add(path(HEART, fill=ball_fill(d, "#ff4d7a"), stroke=INK, stroke_width=6, stroke_linejoin="round"))
    return d


def build(reg):
    frames = [
        ("UI/panel", panel, "panel background (blue rim, cream face)"),
        ("UI/panel_title", panel_title, "title ribbon across the top of a panel"),
        ("UI/button_primary", lambda: button("#3ccf6e"), "primary button (green)"),
        ("UI/button_secondary", lambda: button("#3fb2ff"), "secondary button (blue)"),
        ("UI/button_accent", lambda: button("#ff8c2b"), "accent button (orange: video, special offers)"),
        ("UI/button_gold", lambda: button("#ffc226"), "gold button (paid with screws or wheels)"),
        ("UI/button_disabled", lambda: button("#aab2c5", True), "disabled button (grey, flat)"),
        ("UI/button_round", button_round, "round icon button (stretches to a pill)"),
        ("UI/button_close", button_close, "round red close button with its cross"),
        ("UI/tab_on", lambda: tab(True), "tab, selected"), ("UI/tab_off", lambda: tab(False), "tab, not selected"),
        ("UI/progress_frame", progress_frame, "progress bar frame (trough)"),
        ("UI/progress_fill", progress_fill, "progress bar fill; draw it over the frame's rect, filled horizontally"),
        ("UI/progress_fill_gold", lambda: progress_fill("#ffc226"), "progress bar fill, gold"),
        ("UI/input_field", input_field, "integer input field"),
        ("UI/toggle_on", lambda: toggle(True), "toggle switched on"),
        ("UI/toggle_off", lambda: toggle(False), "toggle switched off"),
        ("UI/list_card", list_card, "list entry card (shop entries, missions)"),
        ("UI/bubble", bubble, "tooltip / guide dialogue bubble, tail at the bottom left"),
        ("UI/hud_pill", hud_pill, "counter box at the top of the screen (money, screws, wheels, level)"),
        ("UI/day_card", lambda: day_card("wait"), "daily reward day, not yet available"),
        ("UI/day_card_ready", lambda: day_card("ready"), "daily reward day, ready to claim"),
        ("UI/day_card_claimed", lambda: day_card("claimed"), "daily reward day, claimed (put Icons/check on it)"),
    ]
    for res, fn, meaning in frames:
        d, border = fn()
        extra = {"body": d.visible} if getattr(d, "visible", None) else {}
        reg.add(res, d, border=border, meaning=meaning, **extra)
    reg.add("UI/bright", bright(), meaning="glow behind a main-screen button that wants attention")
    reg.add("UI/rays", rays(), meaning="sun-ray burst behind celebrations (new moto, new level)")
    particles = [
        ("sparkle", p_sparkle, "sparkle"), ("star", p_star, "star"), ("coin", p_coin, "coin"),
        ("screw", p_screw, "screw"), ("smoke", p_smoke, "smoke puff"), ("glow_dot", p_glow_dot, "glow dot"),
        ("bolt", p_bolt, "turbo bolt"), ("heart", p_heart, "heart"),
    ] + [(f"confetti_{k}", (lambda k=k: p_confetti(k)), f"confetti piece {k}") for k in range(1, 7)]
    for name, fn, meaning in particles:
        reg.add(f"Particles/{name}", fn(), meaning=f"particle: {meaning}")
