#!/usr/bin/env python3
"""Writes assets/scenes/valley.json, the second level: a river valley in autumn.

It starts from the first ranch (assets/scenes/ranch.json) and changes what scripts/valley-layout.json
says: which kind stands in each pen (and so the chain's order), the keys and prices of the zones, where
the cash box, upgrade area, sheriff's post, auction ring, stable and farm stand, the river and its
bridge, the autumn colours and the light. Everything the game's code fixes (the customers' start, the
cave, the expansion's slides, the spawn points, the queue's length) comes from the ranch unchanged.

Run it after editing either file:  python3 scripts/make-valley-level.py [--ranch FILE]
(--ranch reads the first level from another file, e.g. the committed one: git show HEAD:assets/scenes/ranch.json)
It refuses, naming what it found, when the ranch no longer has what the layout names.
"""
import argparse
import colorsys
import copy
import json
import pathlib
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
RANCH = "assets/scenes/ranch.json"
LAYOUT = "scripts/valley-layout.json"
OUT = "assets/scenes/valley.json"


def fail(message):
    sys.exit(f"make-valley-level: {message}")


def strip_comments(text):
    """The scene files allow // and /* */ comments; json does not."""
    out, i, n, in_string = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 2
                continue
            if c == '"':
                in_string = False
            i += 1
        elif c == '"':
            in_string = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            i = text.find("*/", i) + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def load(rel):
    try:
        return json.loads(strip_comments((root / rel).read_text()))
    except (OSError, json.JSONDecodeError) as e:
        fail(f"{rel}: {e}")


options = argparse.ArgumentParser(description="Writes the second level from the first and the valley's layout.")
options.add_argument("--ranch", default=RANCH, help=f"the first level to start from (default {RANCH})")
RANCH = options.parse_args().ranch
ranch = load(RANCH)
layout = load(LAYOUT)
level = copy.deepcopy(ranch)


# ---- finding things ---------------------------------------------------------------------------------

def children(node):
    return node.get("children", []) if "template" not in node else []


def find(path, objects=None):
    """The object or instance at a scene path, as the loader reads one."""
    nodes = level["objects"] if objects is None else objects
    node = None
    for step in path.split("/"):
        match = [o for o in nodes if o.get("name", "") == step]
        if len(match) != 1:
            fail(f"{RANCH} has {len(match)} objects '{step}' on the way to '{path}', expected one")
        node = match[0]
        nodes = children(node)
    return node


def component(node, kind, path=""):
    """The fields of a component: an inline object's own, or an instance's override of it."""
    if "template" in node:
        for o in node.get("overrides", []):
            if o.get("component") == kind and o.get("object", "") in ("", "."):
                return o["fields"]
    else:
        for c in node.get("components", []):
            if c["type"] == kind:
                return c
    fail(f"'{path or node.get('name')}' has no {kind}")


def walk(nodes):
    for n in nodes:
        yield n
        yield from walk(children(n))


# ---- the pens take their kinds' names, and every reference follows ---------------------------------

pens = layout["pens"]
rename = {}
for holder, kind in pens.items():
    old = holder.removesuffix("PenHolder")
    rename.update({f"{old}PenHolder": f"{kind}PenHolder", f"{old}Pen": f"{kind}Pen",
                   f"Buy{old}": f"Buy{kind}", f"Lock{old}": f"Lock{kind}"})
if sorted(pens) != sorted({f"{k}PenHolder" for k in pens.values()}):
    fail(f"{LAYOUT}: every kind of the ranch's pens must stand in exactly one pen")

# Names read before the renaming: what each kind carries in the ranch.
kind_of = {}
for holder in pens:
    old = holder.removesuffix("PenHolder")
    pen = find(f"Pens/{holder}/{old}Pen")
    zone = component(find(f"Zones/Buy{old}"), "BuyAnywhereTrigger")
    kind_of[old] = {
        "spawner": {k: component(pen, "AnimalSpawner")[k] for k in ("animalToCreate", "max_numberOfAnimal")},
        "animalType": component(pen, "DropAnimalPlaceTrigger")["animalType"],
        "portrait": zone["levelUpAnimalImage"],
    }

ranch_prices = {}
for zone in walk(level["objects"]):
    for o in zone.get("overrides", []):
        if "MoneyForBuy" in o.get("fields", {}):
            ranch_prices[zone["name"]] = o["fields"]["MoneyForBuy"]


def renamed_path(value):
    return "/".join(rename.get(step, step) for step in value.split("/"))


def rename_fields(fields):
    for key, value in fields.items():
        if key in ("type", "template"):
            continue
        if isinstance(value, str):
            fields[key] = renamed_path(value)
        elif isinstance(value, list):
            fields[key] = [renamed_path(v) if isinstance(v, str) else v for v in value]


for node in walk(level["objects"]):
    if node.get("name") in rename:
        node["name"] = rename[node["name"]]
    for c in node.get("components", []):
        rename_fields(c)
    for o in node.get("overrides", []):
        if "object" in o:
            o["object"] = renamed_path(o["object"])
        rename_fields(o.get("fields", {}))

for holder, kind in pens.items():
    data = kind_of[kind]
    pen = find(f"Pens/{kind}PenHolder/{kind}Pen")
    component(pen, "AnimalSpawner").update(data["spawner"])
    component(pen, "DropAnimalPlaceTrigger")["animalType"] = data["animalType"]
    component(find(f"Zones/Buy{kind}"), "BuyAnywhereTrigger")["levelUpAnimalImage"] = data["portrait"]

# The animal line leads to the kind the first pen takes.
first_kind = pens["SheepPenHolder"]
component(find("Guide/" + rename["SheepPen"]), "LinePositions")  # the first pen's line is there
component(find("Guide/Animal"), "LinePositions")["kind"] = kind_of[first_kind]["animalType"]


# ---- keys, prices and effects ----------------------------------------------------------------------

def has_effect_field():
    """The zone's effect field, once it is in the committed game."""
    try:
        src = subprocess.run(["git", "-C", str(root), "show", "HEAD:game/shop/BuyAnywhereTrigger.cpp"],
                             capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return False
    return 'field("effect"' in src


use_effects = has_effect_field()
prefix, factor = layout["keyPrefix"], layout["priceFactor"]
effects = {f"Buy{k}": e for k, e in layout["effects"].items()}
old_name = {v: k for k, v in rename.items()}
for zone in walk(level["objects"]):
    for o in zone.get("overrides", []):
        f = o.get("fields", {})
        if "saveName" not in f:
            continue
        name = zone["name"]
        f["saveName"] = prefix + name.removeprefix("Buy")
        # the price of the ranch's zone at the same place in the chain
        f["MoneyForBuy"] = int(round(ranch_prices[old_name.get(name, name)] * factor / 5.0) * 5)
        if name in effects and use_effects:
            f["effect"] = effects[name]

# The goal comes with the ranch: without one the valley would never complete by itself. The expansion's
# own flag takes the prefix too, or buying it in one level opens the other level's wall.
goals = [o for o in walk(level["objects"]) if any(c.get("type") == "LevelGoal" for c in o.get("components", []))]
if len(goals) != 1:
    fail(f"{RANCH} has {len(goals)} objects with a LevelGoal, expected one")
component(find("Expansion"), "ExpandGame")["saveExpand"] = prefix + "SaveExpand"


# ---- moves -------------------------------------------------------------------------------------------

def mirror_z(node):
    """Turns an inline object's contents over across its own z axis (templates stay as they are)."""
    for c in node.get("components", []):
        if "center" in c:
            c["center"][2] = -c["center"][2]
        for p in c.get("parts", []):
            p["position"][2] = -p["position"][2]
            if "rotation" in p:
                p["rotation"] = [-p["rotation"][0], -p["rotation"][1], p["rotation"][2]]
    for child in children(node):
        if "position" in child:
            child["position"][2] = -child["position"][2]
        if "rotation" in child and len(child["rotation"]) == 3:
            r = child["rotation"]
            child["rotation"] = [-r[0], (180 - r[1]) % 360 if "template" in child else -r[1] % 360, r[2]]
        if "template" not in child:
            mirror_z(child)


for path, move in layout["moves"].items():
    node = find(path)
    node["position"] = move["position"]
    if "rotation" in move:
        node["rotation"] = move["rotation"]
    if move.get("mirror"):
        mirror_z(node)


# ---- colours -----------------------------------------------------------------------------------------

scenery = find("Scenery")


def parts(path):
    return component(find(path), "Model", path)["parts"]


crowns, pines = layout["crowns"], layout["pineGreens"]
for i, tree in enumerate(n for n in children(scenery) if n["name"].startswith(("Oak", "Pine"))):
    leafy = [p for p in component(tree, "Model")["parts"] if p["shape"] != "cylinder"]
    for j, p in enumerate(leafy):
        palette = crowns if tree["name"].startswith("Oak") else pines
        p["color"] = palette[(2 * i + j) % len(palette)]

grass = layout["grass"]
for path, colour in (("Scenery/Meadow", grass["meadow"]), ("Scenery/Wilds", grass["wilds"]),
                     ("Scenery/RightField", grass["field"]), ("Scenery/LeftField", grass["field"]),
                     ("Scenery/GrassTufts", grass["tufts"])):
    for p in parts(path):
        p["color"] = colour
for j, p in enumerate(parts("Scenery/Bushes")):
    p["color"] = grass["bushes"][j % len(grass["bushes"])]


# ---- the river and its bridge ------------------------------------------------------------------------

river = layout["river"]
rx, rw, bank = river["x"], river["width"], river["bank"]
bz, bw = river["bridgeZ"], river["bridgeWidth"]
border = find("Border")
wilds = find("Border/Wilds")
# Nothing of the wilds stands in the water or on its banks.
wilds["children"] = [w for w in wilds["children"] if abs(w["position"][0] - rx) > rw / 2 + bank + 1.5]
wild_trees = layout["wildTrees"]
n_trees = 0
for w in wilds["children"]:
    if w["template"] == "models/props/tree.json":
        w["template"] = wild_trees[n_trees % len(wild_trees)]
        n_trees += 1

meadow = parts("Scenery/Meadow")[0]
z_far = meadow["scale"][2] / 2  # the water runs out to the ground's edges, past every camera view
inner = [-75.0, 75.0]           # the border's sides, where the river's solid banks end
for i, line in enumerate(("Left", "Right")):
    inner[i] = find(f"Border/{line}")["position"][2]

water_parts = []
for z0, z1 in ((-z_far, bz - bw / 2), (bz + bw / 2, z_far)):
    length, mid = z1 - z0, (z0 + z1) / 2
    water_parts += [
        {"shape": "box", "position": [0, 0.01, mid], "scale": [rw + 2 * bank, 0.02, length], "color": river["sand"]},
        {"shape": "box", "position": [0, 0.03, mid], "scale": [rw, 0.03, length], "color": river["water"]},
        {"shape": "box", "position": [-rw / 4, 0.05, mid], "scale": [0.25, 0.01, length], "color": river["ripple"]},
        {"shape": "box", "position": [rw / 5, 0.05, mid], "scale": [0.18, 0.01, length], "color": river["ripple"]},
    ]
# Under the bridge the water goes on, below the deck.
water_parts.append({"shape": "box", "position": [0, 0.03, bz], "scale": [rw, 0.03, bw], "color": river["water"]})
stones = [(-rw / 2 - 0.4, bz - bw / 2 - 2.5, 0.9), (rw / 2 + 0.5, bz - bw / 2 - 4.0, 0.7),
          (-rw / 2 - 0.3, bz + bw / 2 + 3.0, 0.8), (rw / 2 + 0.4, bz + bw / 2 + 2.0, 1.0),
          (rw / 2 + 0.3, -20.0, 0.9), (-rw / 2 - 0.5, -34.0, 1.1), (rw / 2 + 0.6, 40.0, 0.8),
          (-rw / 2 - 0.4, 52.0, 1.0)]
for sx, sz, s in stones:
    water_parts.append({"shape": "sphere", "position": [sx, 0.15, sz], "scale": [s, 0.5 * s, 0.8 * s],
                        "color": river["stone"]})

# Solid from bank to bank, so neither the cowboy nor a walking agent goes into the water; the border's
# sides close the ends, and the boxes run past them as the border's own lines run past each other.
solid_w = rw + 2 * bank
banks = []
for name, z0, z1 in (("BankLeft", inner[0] - 2, bz - bw / 2), ("BankRight", bz + bw / 2, inner[1] + 2)):
    banks.append({"name": name, "position": [0, 0, (z0 + z1) / 2], "components": [
        {"type": "BoxVolume", "center": [0, 1.2, 0], "size": [solid_w, 2.4, z1 - z0], "navObstacle": True}]})

level["objects"].insert(level["objects"].index(border) + 1, {
    "name": "River", "position": [rx, 0, 0],
    "components": [{"type": "Model", "parts": water_parts, "castShadows": False}],
    "children": banks + [{"template": "models/props/bridge.json", "name": "Bridge", "position": [0, 0, bz]}],
})


# ---- the light ----------------------------------------------------------------------------------------

light = layout["light"]
component(find("MainCamera"), "Camera")["clearColor"] = light["clearColor"]
component(find("MainCamera"), "LevelSound")["music"] = "musicValley"  # the theme in its own key and voice
sun = find("Sun")
sun["rotation"] = light["sun"]["rotation"]
component(sun, "Sun").update({k: v for k, v in light["sun"].items() if k != "rotation"})


# ---- a check of the layout: nothing solid or for sale stands on another --------------------------------

def footprints():
    """(what, x0, x1, z0, z1) of the zones, pens, solid props, the river's banks and the bridge's way."""
    out = []

    def world(node_path):
        x = z = 0.0
        nodes = level["objects"]
        for step in node_path.split("/"):
            n = [o for o in nodes if o.get("name") == step][0]
            p = n.get("position", [0, 0, 0])
            x, z = x + p[0], z + p[2]
            nodes = children(n)
        return x, z

    def add(what, x, z, sx, sz):
        out.append((what, x - sx / 2, x + sx / 2, z - sz / 2, z + sz / 2))

    for z in children(find("Zones")):
        if z["name"].startswith("Buy") and z.get("active", True) is not None:
            add(f"Zones/{z['name']}", *world(f"Zones/{z['name']}"), 3.2, 3.2)
    for h in children(find("Pens")):
        add(f"Pens/{h['name']}", *world(f"Pens/{h['name']}"), 7.6, 5.6)
    for n in children(scenery):
        v = [c for c in n.get("components", []) if c["type"] == "BoxVolume" and not c.get("isTrigger")]
        for c in v:
            x, z = world(f"Scenery/{n['name']}")
            turned = round(n.get("rotation", [0, 0, 0])[1]) % 180 == 90
            sx, sz = (c["size"][2], c["size"][0]) if turned else (c["size"][0], c["size"][2])
            add(f"Scenery/{n['name']}", x + c["center"][0], z + c["center"][2], sx, sz)
    sx, sz = world("SheriffPlace")
    add("SheriffPlace/SheriffPen", sx, sz, 7.6, 5.6)
    add("SheriffPlace/Jail", sx + 5.5, sz - 2.5, 4.4, 4.4)
    add("SheriffPlace/Office", sx + 5.5, sz + 3, 4.15, 5)
    ax, az = world("AuctionPlace")
    add("AuctionPlace", ax + 1.8, az, 10, 10)
    add("Stable", *world("Stable"), 1.6, 3.6)
    add("River/BankLeft", rx, (inner[0] - 2 + bz - bw / 2) / 2, solid_w, bz - bw / 2 - inner[0] + 2)
    add("River/BankRight", rx, (bz + bw / 2 + inner[1] + 2) / 2, solid_w, inner[1] + 2 - bz - bw / 2)
    cx, cz = world("Yard/CashBox")
    for s in children(find("Yard/CashBox/Line")):
        add("Yard/CashBox/Line", cx + s["position"][0], cz + s["position"][2], 0.8, 0.8)
    return out


def overlaps():
    fp = footprints()
    found = []
    for i, a in enumerate(fp):
        for b in fp[i + 1:]:
            if a[0] == b[0] or {a[0], b[0]} <= {"Yard/CashBox/Line"}:
                continue
            if a[1] < b[2] and b[1] < a[2] and a[3] < b[4] and b[3] < a[4]:
                found.append(f"{a[0]} and {b[0]}")
    return found


# The ranch's own close neighbours: a pen and the zone that sells it touch, the horse's zone is its
# parking place, the stable stands by it, the expansion's queue slots run into the closed pasture.
allowed = set(layout.get("touching", []))
clashes = [c for c in overlaps() if c not in allowed]


# ---- writing ------------------------------------------------------------------------------------------

def dump(node, indent):
    pad = "  " * indent
    keys = [k for k in node if k != "children"]
    head = ", ".join(f"{json.dumps(k)}: {json.dumps(node[k], separators=(', ', ': '))}" for k in keys)
    if not children(node):
        return f"{pad}{{{head}}}"
    inner_text = ",\n".join(dump(c, indent + 1) for c in node["children"])
    return f"{pad}{{{head}, \"children\": [\n{inner_text}\n{pad}]}}"


header = ("// The second level, a river valley in autumn: written by scripts/make-valley-level.py from\n"
          "// scenes/ranch.json and scripts/valley-layout.json (edit those and run the script). A river runs\n"
          "// across the level between the fields and the cave, crossed by one bridge; the pens hold their\n"
          "// kinds the other way round from the ranch, the zones have keys of their own (\"valley...\").\n")
body = ",\n".join(dump(o, 1) for o in level["objects"])
(root / OUT).write_text(f"{header}{{\"objects\": [\n{body}\n]}}\n")
if clashes:
    print("make-valley-level: these stand on each other:\n  " + "\n  ".join(clashes), file=sys.stderr)
print(f"make-valley-level: wrote {OUT} ({'with' if use_effects else 'without'} zone effects)")
