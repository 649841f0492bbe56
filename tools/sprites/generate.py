#!/usr/bin/env python3
"""Writes every sprite of the game as SVG under assets/sprites/, plus assets/sprites/manifest.json.

    python3 tools/sprites/generate.py            # write everything (stale SVGs are removed)
    python3 tools/sprites/generate.py --check    # exit 1 when the files on disk differ

Standard library only and deterministic: the same inputs give byte-identical files. The moto
looks come from assets/data/moto_looks.json. The manifest gives, for every sprite, its resource
path (file path without ".svg"), natural size in pixels on a 1080 x 1920 screen, pivot, and for
UI frames the 9-slice border; it also carries the road's centre line and the prize wheel layout.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import board     # noqa: E402  (modules of this folder)
import events    # noqa: E402
import icons     # noqa: E402
import motos     # noqa: E402
import roulette  # noqa: E402
import uikit     # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_DIR = os.path.join(ROOT, "assets", "sprites")
LOOKS = os.path.join(ROOT, "assets", "data", "moto_looks.json")

PX_PER_UNIT = 300  # 1080 px across the 3.6 world units of the view


import re  # noqa: E402

# What SDL_image's rasteriser cannot draw, or draws unreliably (dashes on curves glitch from run to run).
FORBIDDEN = ["<use", "clipPath", "<clip", "<mask", "mask=", "<text", "gradientTransform", "<filter", "filter=",
             "stroke-dasharray", "<image", "<pattern"]
MAX_BYTES = 24 * 1024


def lint(res_path, text):
    problems = [f"uses {f}" for f in FORBIDDEN if f in text]
    for m in re.finditer(r"<(linear|radial)Gradient ([^>]*)>", text):
        attrs_ = m.group(2)
        if "userSpaceOnUse" in attrs_:
            continue
        for name, value in re.findall(r'\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)"', attrs_):
            if not value.endswith("%"):
                problems.append(f"gradient coordinate {name}={value} without % collapses in the rasteriser")
    if len(text.encode()) > MAX_BYTES:
        problems.append(f"{len(text.encode())} bytes (keep sprites under {MAX_BYTES})")
    if problems:
        raise ValueError(f"{res_path}: " + "; ".join(problems))


class Registry:
    def __init__(self):
        self.sprites = {}
        self.sections = {}

    def add(self, res_path, doc, pivot=(0.5, 0.5), border=None, meaning="", **extra):
        if res_path in self.sprites:
            raise ValueError(f"sprite {res_path} registered twice")
        entry = {"size": [doc.w, doc.h], "pivot": [round(pivot[0], 4), round(pivot[1], 4)]}
        if border:
            entry["border"] = list(border)
        if meaning:
            entry["meaning"] = meaning
        entry.update(extra)
        text = doc.text()
        lint(res_path, text)
        self.sprites[res_path] = (text, entry)

    def section(self, name, value):
        self.sections[name] = value


def build_motos(reg):
    with open(LOOKS, encoding="utf-8") as f:
        looks = json.load(f)["motos"]
    if [m["name"] for m in looks] != [f"Moto{i}" for i in range(1, 43)]:
        raise ValueError("moto_looks.json must list Moto1 to Moto42 in order")
    motos.set_looks(looks)
    names = ("tyres and frame", "body and fairing", "rider, helmet and details")
    for look in looks:
        name = look["name"]
        reg.add(f"Motos/variants/{name}", motos.moto_doc(look), meaning=f"{name} seen from above, nose up (+y)",
                tier=look["tier"])
        for k in range(3):
            reg.add(f"Motos/parts/{name}_{k + 1}", motos.moto_doc(look, layers=(k,)),
                    meaning=f"{name} layer {k + 1}: {names[k]}")
    motos.extras(reg)
    reg.section("motos", {
        "about": "Each model has a whole picture Motos/variants/MotoN and three parts Motos/parts/MotoN_1 (tyres "
                 "and frame), MotoN_2 (body and fairing), MotoN_3 (rider, helmet and details). The parts share the "
                 "variant's canvas and pivot; drawn in the order 1, 2, 3 at the same place they give the variant. "
                 "The nose points up (+y), so a moto's rotation is its heading minus 90 degrees.",
        "size": [motos.MOTO_W, motos.MOTO_H],
        "size_world": [round(motos.MOTO_W / PX_PER_UNIT, 4), round(motos.MOTO_H / PX_PER_UNIT, 4)],
        "rear_tyre_end_px": [motos.MOTO_W / 2, round(196 / 200 * motos.MOTO_H, 1)],
        "turbo_flame": "Motos/turbo_flame: place its pivot at rear_tyre_end_px, behind the moto",
        "looks": "assets/data/moto_looks.json",
        "tiers": {str(t): [m["name"] for m in looks if m["tier"] == t] for t in sorted({m["tier"] for m in looks})},
    })


def build_all():
    reg = Registry()
    build_motos(reg)
    board.build(reg)
    events.build(reg)
    icons.build(reg)
    roulette.build(reg)
    uikit.build(reg)
    return reg


def manifest(reg):
    doc = {
        "about": "Written by tools/sprites/generate.py; do not edit by hand.",
        "conventions": {
            "resource_path": "file under assets/sprites/ without the .svg ending",
            "size": "natural size in pixels on a 1080 x 1920 screen (300 px per world unit)",
            "pivot": "fractions of the picture from its top-left corner, x to the right, y downward",
            "border": "9-slice border in natural pixels: left, top, right, bottom",
            "body": "a button's visible part as a rounded rectangle, natural pixels: insets from the left, top, "
                    "right and bottom edges and the corner radius; a press outside it goes through",
            "world": "world units, x to the right, y up, camera centred on (0, 0), view 3.6 x 6.4",
            "silhouettes": "a moto's Black picture is its variant drawn with colour mod (0, 0, 0)",
        },
        "px_per_world_unit": PX_PER_UNIT,
    }
    doc.update(reg.sections)
    doc["sprites"] = {k: reg.sprites[k][1] for k in sorted(reg.sprites)}
    return json.dumps(doc, indent=1, sort_keys=False) + "\n"


def planned_files(reg):
    files = {os.path.join(OUT_DIR, p + ".svg"): text for p, (text, _) in reg.sprites.items()}
    files[os.path.join(OUT_DIR, "manifest.json")] = manifest(reg)
    return files


def main(argv):
    reg = build_all()
    files = planned_files(reg)
    existing = set()
    for base, _, names in os.walk(OUT_DIR):
        for name in names:
            if name.endswith(".svg") or name == "manifest.json":
                existing.add(os.path.join(base, name))
    stale = sorted(existing - set(files))
    if "--check" in argv:
        differ = [p for p, t in files.items()
                  if not os.path.exists(p) or open(p, encoding="utf-8").read() != t]
        for p in differ + stale:
            print("out of date:", os.path.relpath(p, ROOT))
        return 1 if differ or stale else 0
    for p in stale:
        os.remove(p)
    for p, text in sorted(files.items()):
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    sizes = sorted((len(t.encode()), p) for p, t in files.items() if p.endswith(".svg"))
    print(f"wrote {len(files) - 1} sprites and the manifest to {os.path.relpath(OUT_DIR, ROOT)}; "
          f"largest {sizes[-1][0]} bytes ({os.path.relpath(sizes[-1][1], OUT_DIR)})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
