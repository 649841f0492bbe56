"""The 42 motorbikes, seen from above with the nose up, from one parametric design.

Design space is 100 x 200 (x right, y down, nose at the top); the picture's natural size is
MOTO_W x MOTO_H pixels. Every model is drawn in three stacked layers that share the canvas:
  1  tyres and frame: underglow, tyres, swingarm, exhausts, fork, handlebars, mirrors
  2  body: fender, bodywork (fairing, tank, side covers, tail), side cases, wings, stripes,
     windscreen, seat, trims
  3  rider and details: legs, back, arms, helmet, lights, number disc, gem, neon lines
The whole picture is the three layers in that order, so the parts line up exactly.
"""

import math

from svgkit import (INK, WHITE, Doc, chrome_fill, circle, dark, ellipse, gold_fill, group, light,
                    lettering, line, mix, n, path, polygon, rect, smooth_closed)

MOTO_W, MOTO_H = 112, 224
CX = 50.0
OUT = 3.6          # outline width in design units (about 4 px at natural size)

# Fairing shapes: right half of the bodywork as (offset from the centre line, y), nose to tail.
# "tip" is where the nose starts; lamps sit just behind it.
FAIRINGS = {
    "naked": dict(tip=44, outline=[(0, 44), (9, 46), (13, 54), (15, 63), (21, 72), (23, 86), (21, 100),
                                   (19, 116), (16, 132), (12, 150), (8, 163), (0, 166)]),
    "round": dict(tip=24, outline=[(0, 24), (13, 27), (23, 36), (27, 50), (24, 63), (21, 72), (22, 88),
                                   (24, 104), (25, 122), (23, 140), (18, 158), (10, 168), (0, 170)]),
    "sport": dict(tip=22, outline=[(0, 22), (8, 27), (18, 40), (24, 54), (22, 66), (20, 74), (21, 90),
                                   (22, 106), (21, 122), (17, 140), (10, 160), (5, 170), (0, 172)]),
    "tourer": dict(tip=26, outline=[(0, 26), (14, 28), (26, 38), (30, 52), (27, 66), (23, 75), (23, 92),
                                    (25, 108), (26, 126), (25, 146), (21, 164), (12, 172), (0, 173)]),
    "racer": dict(tip=17, outline=[(0, 17), (6, 24), (15, 38), (22, 52), (21, 64), (18, 74), (20, 90),
                                   (21, 106), (19, 122), (14, 142), (8, 162), (3, 174), (0, 175)]),
    "arrow": dict(tip=12, outline=[(0, 12), (5, 20), (14, 34), (25, 50), (27, 58), (20, 68), (20, 86),
                                   (23, 104), (22, 122), (17, 140), (13, 158), (12, 172), (6, 166),
                                   (0, 168)]),
}


def _side_bulge(dx, y):
    """Side covers swell a little beside the rider's legs so the paint shows around them."""
    if dx == 0:
        return 0.0
    t = (y - 114) / 26.0
    return 3.0 * max(0.0, 1 - t * t)


def body_points(look):
    f = FAIRINGS[look["fairing"]]
    k = look.get("width", 1.0)
    right = [(CX + dx * k + _side_bulge(dx, y), y) for dx, y in f["outline"]]
    left = [(2 * CX - x, y) for x, y in reversed(right[1:-1])]
    return right + left


def body_path(look):
    return smooth_closed(body_points(look), 0.55)


def tail_end(look):
    return FAIRINGS[look["fairing"]]["outline"][-1][1]


def nose_tip(look):
    return FAIRINGS[look["fairing"]]["tip"]


def half_width_at(look, y):
    """Half width of the bodywork at height y (linear between outline points)."""
    o = FAIRINGS[look["fairing"]]["outline"]
    k = look.get("width", 1.0)
    for (x0, y0), (x1, y1) in zip(o, o[1:]):
        if y0 <= y <= y1 and y1 > y0:
            dx = (x0 + (x1 - x0) * (y - y0) / (y1 - y0)) * k
            return dx + _side_bulge(dx, y)
    return 0.0


def finish_fill(doc, finish, horizontal=True):
    if finish == "chrome":
        return chrome_fill(doc, horizontal)
    if finish == "gold":
        return gold_fill(doc, horizontal)
    if finish == "black":
        stops = [(0, "#5b6078"), (0.45, "#2b2e40"), (1, "#15172a")]
    elif finish == "carbon":
        stops = [(0, "#6a7088"), (0.35, "#3b3f55"), (0.6, "#55597a"), (1, "#1d1f30")]
    else:  # steel
        stops = [(0, "#e3e8f2"), (0.45, "#a8b1c6"), (1, "#6b7590")]
    return doc.linear(stops, 0, 0, 100, 0) if horizontal else doc.linear(stops, 0, 0, 0, 100)


def paint_fill(doc, c, paint, tint=None):
    """Body paint. gloss: lit top left; metal: bright band down the left; pearl: a second hue."""
    if paint == "metal":
        return doc.linear([(0, dark(c, 0.35)), (0.18, light(c, 0.2)), (0.32, light(c, 0.6)),
                           (0.5, c), (0.85, dark(c, 0.25)), (1, dark(c, 0.45))], 0, 0, 100, 0)
    if paint == "pearl":
        t = tint or light(c, 0.5)
        return doc.linear([(0, light(t, 0.5)), (0.35, t), (0.7, c), (1, dark(c, 0.3))], 10, 0, 90, 100)
    return doc.linear([(0, light(c, 0.4)), (0.5, c), (1, dark(c, 0.3))], 15, 0, 85, 100)


def capsule(x1, y1, x2, y2, w, fill, ink=OUT):
    """A rounded limb: the outline stroke, then the colour stroke on top."""
    d = f"M{n(x1)} {n(y1)}L{n(x2)} {n(y2)}"
    return (path(d, fill="none", stroke=INK, stroke_width=w + 2 * ink * 0.8, stroke_linecap="round") +
            path(d, fill="none", stroke=fill, stroke_width=w, stroke_linecap="round"))


def bent_limb(points, w, fill, ink=OUT):
    d = "M" + " L".join(f"{n(x)} {n(y)}" for x, y in points)
    return (path(d, fill="none", stroke=INK, stroke_width=w + 2 * ink * 0.8, stroke_linecap="round",
                 stroke_linejoin="round") +
            path(d, fill="none", stroke=fill, stroke_width=w, stroke_linecap="round", stroke_linejoin="round"))


# --------------------------------------------------------------------------- layer 1: tyres and frame

def tyre(doc, x, y, w, h):
    rubber = doc.linear([(0, "#4a4f66"), (0.35, "#2c2f40"), (0.7, "#1c1e2b"), (1, "#3a3e52")], 0, 0, 100, 0)
    out = [rect(x, y, w, h, w / 2, fill=rubber, stroke=INK, stroke_width=OUT)]
    # tread blocks
    step = 6.5
    yy = y + 5
    while yy < y + h - 5:
        out.append(line(x + w * 0.28, yy, x + w * 0.72, yy + 1.6, stroke="#60667f", stroke_width=1.8,
                        stroke_linecap="round"))
        yy += step
    out.append(rect(x + w * 0.2, y + 3, w * 0.18, h - 6, w * 0.09, fill=WHITE, opacity=0.12))
    return out


def exhaust_pipe(doc, x, y, w, h, angle, finish, flare=False):
    """One silencer: a cylinder with a darker outlet at its rear end."""
    fill = finish_fill(doc, finish)
    cx, cy = x + w / 2, y + h / 2
    parts = []
    if flare:
        d = (f"M{n(x + w * 0.2)} {n(y)}H{n(x + w * 0.8)}L{n(x + w * 1.08)} {n(y + h)}"
             f"H{n(x - w * 0.08)}Z")
        parts.append(path(d, fill=fill, stroke=INK, stroke_width=OUT * 0.85, stroke_linejoin="round"))
        parts.append(ellipse(cx, y + h, w * 0.58, 2.6, fill="#1a1b28", stroke=INK, stroke_width=1.6))
    else:
        parts.append(rect(x, y, w, h, w / 2, fill=fill, stroke=INK, stroke_width=OUT * 0.85))
        parts.append(ellipse(cx, y + h - 3.2, w * 0.3, 1.9, fill="#1a1b28"))
    parts.append(line(x + w * 0.3, y + 4, x + w * 0.3, y + h - 7, stroke=WHITE, stroke_width=1.4,
                      stroke_linecap="round", opacity=0.7))
    return group(parts, transform=f"rotate({n(angle)} {n(cx)} {n(cy)})")


def exhausts(doc, look):
    ex = look["exhaust"]
    layout, finish = ex["layout"], ex["finish"]
    out = []
    side = {"right": [1], "dual": [1, -1], "quad": [1, -1], "mega": [1, -1]}.get(layout, [])
    for s in side:
        def place(xoff, w, h, ang, flare=False, y0=124):
            x = CX + s * xoff - w / 2
            out.append(exhaust_pipe(doc, x, y0, w, h, -s * ang, finish, flare))
        if layout == "quad":
            place(17.5, 7, 46, 7, y0=126)
            place(24.5, 7, 42, 9, y0=124)
        elif layout == "mega":
            place(20, 11, 52, 8, flare=True, y0=122)
        else:
            place(20, 10, 50, 8)
    if layout == "under":
        for s in (-1, 1):
            out.append(exhaust_pipe(doc, CX + s * 5.5 - 4, 160, 8, 26, 0, finish))
    return out


def frame_layer(doc, look):
    out = []
    glow_c = look.get("glow")
    if glow_c:
        bp = body_path(look)
        out.append(path(bp, fill=glow_c, opacity=0.22, stroke=glow_c, stroke_width=14, stroke_linejoin="round"))
        out.append(path(bp, fill="none", stroke=glow_c, stroke_width=7, stroke_opacity=0.45,
                        stroke_linejoin="round"))
    # rear: swingarm beside the tyre, then the tyre
    arm = finish_fill(doc, "black", True)
    for s in (-1, 1):
        out.append(rect(CX + s * 12.5 - 2.2, 134, 4.4, 46, 2.2, fill=arm, stroke=INK, stroke_width=2.2))
    out += tyre(doc, CX - 10.5, 146, 21, 50)
    out += exhausts(doc, look)
    # front: tyre, fork legs and clamp
    out += tyre(doc, CX - 7.5, 4, 15, 44)
    fork = finish_fill(doc, look.get("fork", "steel"))
    for s in (-1, 1):
        out.append(rect(CX + s * 10 - 2.4, 20, 4.8, 40, 2.4, fill=fork, stroke=INK, stroke_width=2.4))
    out.append(rect(CX - 13, 55, 26, 7, 3.5, fill=finish_fill(doc, "black", False), stroke=INK,
                    stroke_width=2.4))
    # handlebars, grips and levers
    bar = "M19 69Q33 60 50 60Q67 60 81 69"
    out.append(path(bar, fill="none", stroke=INK, stroke_width=7.5, stroke_linecap="round"))
    out.append(path(bar, fill="none", stroke=finish_fill(doc, look.get("bars", "steel"), False),
                    stroke_width=3.6, stroke_linecap="round"))
    for s in (-1, 1):
        gx = CX + s * 31
        out.append(rect(-6, -3.6, 12, 7.2, 3.6, fill="#2c2f40", stroke=INK, stroke_width=2.2,
                        transform=f"translate({n(gx)} {n(68.5)}) rotate({n(s * 28)})"))
        # mirror on its stalk
        mx, my = CX + s * 27, 52
        out.append(line(CX + s * 22, 62, mx, my + 3, stroke=INK, stroke_width=2.6, stroke_linecap="round"))
        out.append(ellipse(mx, my, 5.2, 3.4, fill=finish_fill(doc, "chrome", True), stroke=INK,
                           stroke_width=2.2, transform=f"rotate({n(s * -18)} {n(mx)} {n(my)})"))
    return out


# --------------------------------------------------------------------------- layer 2: body

def body_layer(doc, look):
    out = []
    c = look["body"]
    acc = look["accent"]
    fair = look["fairing"]
    tip = nose_tip(look)
    ye = tail_end(look)
    # front fender over the tyre
    if fair != "naked":
        out.append(rect(CX - 4.6, 9, 9.2, tip - 2, 4.6, fill=paint_fill(doc, acc, "gloss"), stroke=INK,
                        stroke_width=2.6))
    else:
        out.append(rect(CX - 4.6, 12, 9.2, 24, 4.6, fill=paint_fill(doc, c, "gloss"), stroke=INK,
                        stroke_width=2.6))
    # side cases of a tourer hang beside the tail
    if look.get("cases"):
        for s in (-1, 1):
            x = CX + s * 26 - 8
            out.append(rect(x, 128, 16, 38, 6, fill=paint_fill(doc, acc, "gloss"), stroke=INK,
                            stroke_width=OUT))
            out.append(rect(x + 3, 132, 4, 30, 2, fill=WHITE, opacity=0.3))
    # winglets on the fairing sides
    wings = look.get("wings", 0)
    if wings:
        wf = half_width_at(look, 52)
        wing_fill = paint_fill(doc, look.get("wing_colour", acc), "gloss")
        for s in (-1, 1):
            def fin(y0, size):
                pts = [(wf - 3, y0), (wf + 9 * size, y0 + 4), (wf + 10 * size, y0 + 9), (wf - 2, y0 + 12)]
                return polygon([(CX + s * x, y) for x, y in pts], fill=wing_fill, stroke=INK,
                               stroke_width=2.6, stroke_linejoin="round")
            out.append(fin(40, 1.0 if wings == 1 else 1.15))
            if wings >= 2:
                out.append(fin(54, 0.8))
    # the bodywork
    bp = body_path(look)
    out.append(path(bp, fill=paint_fill(doc, c, look.get("paint", "gloss"), look.get("tint")), stroke=INK,
                    stroke_width=OUT, stroke_linejoin="round"))
    # two-tone: accent panels along the lower sides (an inset outline band)
    if look.get("two_tone"):
        out.append(path(bp, fill="none", stroke=acc, stroke_width=4.2, stroke_linejoin="round",
                        transform=f"translate({n(CX)} {n(100)}) scale(0.84 0.93) translate({n(-CX)} {n(-100)})"))
    # stripes down the centre line
    stripes = look.get("stripes", "none")
    sc = look.get("stripe", WHITE)
    segs = [(tip + 7, 66), (76, 100), (132, ye - 7)]
    if fair == "naked":
        segs = [(74, 100), (132, ye - 7)]
    offsets = {"none": [], "single": [(0, 6)], "double": [(-4.4, 3.2), (4.4, 3.2)],
               "triple": [(-5.6, 2.4), (0, 2.4), (5.6, 2.4)], "wide": [(0, 11)]}[stripes]
    for y0, y1 in segs:
        for dx, w in offsets:
            hw = half_width_at(look, (y0 + y1) / 2)
            if abs(dx) + w / 2 > hw - 2:
                continue
            out.append(rect(CX + dx - w / 2, y0, w, y1 - y0, w / 2, fill=sc))
    # pinstripe trim: gold on the precious models, white or accent otherwise
    trim = look.get("trim")
    if trim:
        tc = {"gold": gold_fill(doc, False), "chrome": chrome_fill(doc, False)}.get(trim, trim)
        out.append(path(bp, fill="none", stroke=tc, stroke_width=2.2, stroke_linejoin="round",
                        transform=f"translate({n(CX)} {n(100)}) scale(0.72 0.9) translate({n(-CX)} {n(-100)})"))
    # seat and rear hump
    out.append(path(f"M{n(CX - 11)} 104Q{n(CX)} 98 {n(CX + 11)} 104L{n(CX + 11)} 132Q{n(CX)} 138 "
                    f"{n(CX - 11)} 132Z", fill=doc.linear([(0, "#4d5168"), (1, "#25283a")], 0, 0, 100, 100),
                    stroke=INK, stroke_width=2.4, stroke_linejoin="round"))
    # windscreen, tinted, with its shine
    if fair != "naked":
        wf = half_width_at(look, 50)
        top = tip + 6
        d = (f"M{n(CX)} {n(top)}C{n(CX + wf * 0.5)} {n(top + 2)} {n(CX + wf * 0.75)} {n(top + 16)} "
             f"{n(CX + wf * 0.62)} {n(62)}Q{n(CX)} {n(58)} {n(CX - wf * 0.62)} {n(62)}"
             f"C{n(CX - wf * 0.75)} {n(top + 16)} {n(CX - wf * 0.5)} {n(top + 2)} {n(CX)} {n(top)}Z")
        vis = look.get("screen", "#7fd3ff")
        out.append(path(d, fill=doc.linear([(0, light(vis, 0.55)), (0.6, vis), (1, dark(vis, 0.35))],
                                           0, 0, 100, 100), opacity=0.92, stroke=INK, stroke_width=2.4,
                        stroke_linejoin="round"))
        out.append(path(f"M{n(CX - wf * 0.18)} {n(top + 6)}Q{n(CX - wf * 0.48)} {n(top + 12)} "
                        f"{n(CX - wf * 0.5)} {n(56)}", fill="none", stroke=WHITE, stroke_width=2.6,
                        stroke_linecap="round", opacity=0.75))
    else:
        # naked bikes: a round headlamp housing on the fork
        out.append(circle(CX, 40, 9, fill=paint_fill(doc, c, "gloss"), stroke=INK, stroke_width=OUT))
    # tank shine
    out.append(ellipse(CX - 9, 80, 3.2, 8, fill=WHITE, opacity=0.45, transform=f"rotate(12 {n(CX - 9)} 80)"))
    return out


# --------------------------------------------------------------------------- layer 3: rider and details

def lamp(doc, cx, cy, r):
    g = doc.radial([(0, WHITE), (0.5, "#fff6c0"), (1, "#ffc93d")], 40, 35, 70)
    return [circle(cx, cy, r, fill=g, stroke=INK, stroke_width=2.2),
            circle(cx - r * 0.3, cy - r * 0.3, r * 0.32, fill=WHITE, opacity=0.9)]


def gem(doc, cx, cy, r, c):
    """A cut gem seen from above: octagon with a table and facets."""
    outer = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(-90, 270, 45)]
    inner = [(cx + r * 0.5 * math.cos(math.radians(a)), cy + r * 0.5 * math.sin(math.radians(a)))
             for a in range(-90, 270, 45)]
    out = [circle(cx, cy, r * 1.9, fill=doc.radial([(0, light(c, 0.6), 0.8), (1, c, 0)], 50, 50, 50))]
    out.append(polygon(outer, fill=doc.linear([(0, light(c, 0.65)), (0.5, c), (1, dark(c, 0.4))], 0, 0, 100, 100),
                       stroke=INK, stroke_width=1.8, stroke_linejoin="round"))
    for i in range(8):
        a, b = outer[i], outer[(i + 1) % 8]
        ia, ib = inner[i], inner[(i + 1) % 8]
        shade = light(c, 0.35) if i in (5, 6, 7) else dark(c, 0.2) if i in (1, 2, 3) else c
        out.append(polygon([a, b, ib, ia], fill=shade, opacity=0.85))
    out.append(polygon(inner, fill=light(c, 0.45)))
    out.append(circle(cx - r * 0.25, cy - r * 0.3, r * 0.2, fill=WHITE))
    return out


def rider_layer(doc, look):
    out = []
    suit, suit2 = look["suit"], look["suit2"]
    helmet, helmet2 = look["helmet"], look["helmet2"]
    tip = nose_tip(look)
    ye = tail_end(look)
    fair = look["fairing"]
    suit_fill = doc.linear([(0, light(suit, 0.35)), (0.55, suit), (1, dark(suit, 0.3))], 15, 0, 85, 100)
    # legs: knees out beside the tank, boots on the pegs
    for s in (-1, 1):
        out.append(bent_limb([(CX + s * 10, 122), (CX + s * 19.5, 109), (CX + s * 21.5, 127)], 7.2, suit))
        out.append(ellipse(CX + s * 22, 129, 3.8, 5.6, fill="#2b2e40", stroke=INK, stroke_width=2.2))
        out.append(circle(CX + s * 19.5, 109, 2.8, fill=suit2))
    # back
    back = [(CX, 88), (CX + 14, 91), (CX + 17.5, 100), (CX + 14.5, 115), (CX + 10.5, 126), (CX, 129),
            (CX - 10.5, 126), (CX - 14.5, 115), (CX - 17.5, 100), (CX - 14, 91)]
    out.append(path(smooth_closed(back, 0.6), fill=suit_fill, stroke=INK, stroke_width=OUT, stroke_linejoin="round"))
    out.append(path(f"M{n(CX)} 94L{n(CX)} 124", stroke=suit2, stroke_width=4.2, stroke_linecap="round", fill="none"))
    for s in (-1, 1):
        out.append(ellipse(CX + s * 11, 96, 5, 3.6, fill=suit2, opacity=0.95))
    # arms to the grips, gloves
    for s in (-1, 1):
        out.append(bent_limb([(CX + s * 13, 96), (CX + s * 23, 85), (CX + s * 29.5, 70.5)], 6.4, suit))
        out.append(circle(CX + s * 30, 69, 4.2, fill=look.get("glove", "#2b2e40"), stroke=INK, stroke_width=2.2))
    # helmet with visor and stripe
    hx, hy = CX, 80
    out.append(ellipse(hx, hy, 12, 13.5, fill=doc.radial([(0, light(helmet, 0.6)), (0.5, helmet),
                                                          (1, dark(helmet, 0.35))], 35, 30, 75),
                       stroke=INK, stroke_width=OUT))
    stripe_kind = look.get("helmet_stripe", "single")
    if stripe_kind == "double":
        for dx in (-3.6, 3.6):
            out.append(rect(hx + dx - 1.5, hy - 9, 3, 22, 1.5, fill=helmet2))
    elif stripe_kind == "wide":
        out.append(rect(hx - 4.5, hy - 9, 9, 22, 4.5, fill=helmet2))
    else:
        out.append(rect(hx - 2, hy - 9, 4, 22, 2, fill=helmet2))
    vis = look.get("visor", "#7fd3ff")
    out.append(path(f"M{n(hx - 10.5)} {n(hy - 6)}Q{n(hx)} {n(hy - 16.5)} {n(hx + 10.5)} {n(hy - 6)}"
                    f"Q{n(hx)} {n(hy - 10.5)} {n(hx - 10.5)} {n(hy - 6)}Z",
                    fill=doc.linear([(0, light(vis, 0.3)), (1, dark(vis, 0.5))], 0, 0, 100, 100),
                    stroke=INK, stroke_width=2.2, stroke_linejoin="round"))
    out.append(ellipse(hx - 5, hy - 3, 2.6, 4.5, fill=WHITE, opacity=0.6, transform=f"rotate(25 {n(hx - 5)} {n(hy - 3)})"))

    # lamps at the nose
    lights = look.get("lights", "round")
    ly = tip + 4 if fair != "naked" else 40
    if fair == "naked":
        out += lamp(doc, CX, 40, 6)
    elif lights == "round":
        out += lamp(doc, CX, ly + 1, 4.2)
    elif lights == "twin":
        for s in (-1, 1):
            out += lamp(doc, CX + s * 5.5, ly + 3, 3.4)
    elif lights == "triple":
        out += lamp(doc, CX, ly + 1, 3.6)
        for s in (-1, 1):
            out += lamp(doc, CX + s * 8, ly + 6, 3)
    elif lights in ("led", "led_fog"):
        w = max(6.0, half_width_at(look, ly + 4) - 3)
        d = f"M{n(CX - w)} {n(ly + 6)}Q{n(CX)} {n(ly - 3)} {n(CX + w)} {n(ly + 6)}"
        out.append(path(d, fill="none", stroke=INK, stroke_width=5.6, stroke_linecap="round"))
        out.append(path(d, fill="none", stroke="#eafcff", stroke_width=2.8, stroke_linecap="round"))
        if lights == "led_fog":
            for s in (-1, 1):
                out += lamp(doc, CX + s * 13, 30, 3)
    # indicators on the fairing sides
    if look.get("indicators", True):
        iy = 58
        hw = half_width_at(look, iy)
        for s in (-1, 1):
            out.append(ellipse(CX + s * (hw - 1), iy, 2.4, 3.4, fill="#ffa726", stroke=INK, stroke_width=1.6))
    # tail light
    tail = look.get("tail_light", "bar")
    if tail == "twin":
        for s in (-1, 1):
            out.append(circle(CX + s * 4, ye - 4.5, 2.8, fill="#ff3b4f", stroke=INK, stroke_width=1.8))
    elif tail == "led":
        w = max(4.0, half_width_at(look, ye - 6) - 1.5)
        out.append(path(f"M{n(CX - w)} {n(ye - 6)}Q{n(CX)} {n(ye - 1)} {n(CX + w)} {n(ye - 6)}", fill="none",
                        stroke=INK, stroke_width=5, stroke_linecap="round"))
        out.append(path(f"M{n(CX - w)} {n(ye - 6)}Q{n(CX)} {n(ye - 1)} {n(CX + w)} {n(ye - 6)}", fill="none",
                        stroke="#ff4a5e", stroke_width=2.4, stroke_linecap="round"))
    else:
        out.append(rect(CX - 5, ye - 7.5, 10, 4.6, 2.3, fill="#ff3b4f", stroke=INK, stroke_width=1.8))
    # race number on the tail
    num = look.get("number")
    ny = 150 if fair != "naked" else 146
    if num:
        out.append(circle(CX, ny, 8.4, fill=look.get("number_bg", WHITE), stroke=INK, stroke_width=2.2))
        out.append(lettering(str(num), CX, ny, 8.6 if num < 10 else 7.4, fill=look.get("number_ink", INK),
                             outline=look.get("number_bg", WHITE), weight=0.22, ink=0.01))
    # neon lines along the body
    neon = look.get("neon")
    if neon:
        for s in (-1, 1):
            pts_line = [(CX + s * (half_width_at(look, y) - 4.5), y) for y in (40, 56, 70)]
            d = "M" + " L".join(f"{n(x)} {n(y)}" for x, y in pts_line)
            out.append(path(d, fill="none", stroke=neon, stroke_width=6, stroke_opacity=0.35, stroke_linecap="round",
                            stroke_linejoin="round"))
            out.append(path(d, fill="none", stroke=light(neon, 0.6), stroke_width=2, stroke_linecap="round",
                            stroke_linejoin="round"))
    # a gem on the nose
    g = look.get("gem")
    if g:
        gy = tip + 14 if fair != "naked" else 52
        if fair != "naked":
            gy = 64
        out += gem(doc, CX, gy, 4.6, g)
    return out


LAYERS = (frame_layer, body_layer, rider_layer)


def moto_doc(look, layers=(0, 1, 2)):
    doc = Doc(MOTO_W, MOTO_H, (0, 0, 100, 200))
    for i in layers:
        doc.add(*LAYERS[i](doc, look))
    return doc


_LOOKS = {}


def set_looks(looks):
    _LOOKS.clear()
    _LOOKS.update({m["name"]: m for m in looks})


def moto_doc_into(doc, name, cx, cy, scale, angle=0.0):
    """Draws a whole moto into another picture, centred at (cx, cy), scaled and turned."""
    look = _LOOKS[name]
    parts = []
    for fn in LAYERS:
        parts += fn(doc, look)
    doc.add(group(parts, transform=f"translate({n(cx)} {n(cy)}) rotate({n(angle)}) scale({n(scale)}) "
                                   f"translate({n(-CX)} -100)"))


def mini_moto(doc, cx, cy, scale, body="#ff4d5e", helmet="#ffffff", angle=0.0):
    """A simplified moto (few shapes) for small pictures such as the prize wheel."""
    look = {"fairing": "sport"}
    rubber = "#2c2f40"
    parts = [
        rect(CX - 10, 146, 20, 50, 10, fill=rubber, stroke=INK, stroke_width=OUT),
        rect(CX - 7.5, 4, 15, 44, 7.5, fill=rubber, stroke=INK, stroke_width=OUT),
        path("M19 69Q33 60 50 60Q67 60 81 69", fill="none", stroke=INK, stroke_width=7.5, stroke_linecap="round"),
        path(body_path(look), fill=paint_fill(doc, body, "gloss"), stroke=INK, stroke_width=OUT,
             stroke_linejoin="round"),
        path("M44 32Q50 28 56 32L60 60Q50 56 40 60Z", fill="#8fdcff", stroke=INK, stroke_width=2.4,
             stroke_linejoin="round"),
        ellipse(CX, 108, 17, 22, fill=light(body, 0.55), stroke=INK, stroke_width=OUT),
        ellipse(CX, 80, 12, 13.5, fill=doc.radial([(0, WHITE), (1, dark(helmet, 0.25))], 35, 30, 75),
                stroke=INK, stroke_width=OUT),
        rect(CX - 2, 71, 4, 22, 2, fill=body),
    ]
    doc.add(group(parts, transform=f"translate({n(cx)} {n(cy)}) rotate({n(angle)}) scale({n(scale)}) "
                                   f"translate({n(-CX)} -100)"))


def turbo_flame():
    """Flame behind a running moto; the pivot is the top centre, where it meets the rear tyre."""
    d = Doc(72, 132, (0, 0, 60, 110))
    outer = "M30 2C44 2 52 16 50 34C48 56 38 78 30 108C22 78 12 56 10 34C8 16 16 2 30 2Z"
    mid = "M30 4C40 4 44 16 43 30C42 48 36 64 30 86C24 64 18 48 17 30C16 16 20 4 30 4Z"
    core = "M30 6C36 6 38 14 37 24C36 36 33 46 30 60C27 46 24 36 23 24C22 14 24 6 30 6Z"
    d.add(path(outer, fill=d.linear([(0, "#ff8c2b"), (0.6, "#ff4d5e", 0.85), (1, "#ff4d5e", 0)], 0, 0, 0, 100)))
    d.add(path(mid, fill=d.linear([(0, "#fff38a"), (0.7, "#ffb52b", 0.9), (1, "#ff8c2b", 0)], 0, 0, 0, 100)))
    d.add(path(core, fill=d.linear([(0, WHITE), (0.8, "#fff8d0", 0.8), (1, "#fff38a", 0)], 0, 0, 0, 100)))
    for x, y, r in ((12, 62, 3), (48, 70, 2.5), (20, 90, 2), (42, 96, 2.2)):
        d.add(circle(x, y, r, fill="#ffd23f", opacity=0.8))
    return d


def extras(reg):
    reg.add("Motos/turbo_flame", turbo_flame(), pivot=(0.5, 0.02),
            meaning="turbo flame drawn behind a running moto; pivot at the top centre, against the rear tyre")
