#!/usr/bin/env python3
"""Writes assets/scenes/mesa.json, the third level: a ranch on a red-rock desert mesa.

The level's machinery (the cowboy and the rider, the stack, the cameras and framing rigs, the cave, the
border's solid lines, the expansion's sliding wall and rocks, the auction ring with its bidders, the
sheriff's pen) is the first level's, read from assets/scenes/ranch.json; where things stand, what the
chain sells and for how much, the light, the ground and the props come from scripts/mesa-layout.json.
Edit the layout (or the first level) and run this script again:  python3 scripts/make-mesa-level.py [--ranch FILE]
(--ranch reads the first level from another file, e.g. the committed one: git show HEAD:assets/scenes/ranch.json)
"""
import argparse
import copy
import json
import math
import pathlib
import random
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent


def read_commented(path):
    text = path.read_text()
    return json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


def fail(message):
    sys.exit(f"make-mesa-level: {message}")


layout = read_commented(root / "scripts/mesa-layout.json")
# A zone's "effect" field is written only once the game reads it, so the level loads either way.
effects_known = 'field("effect"' in (root / "game/shop/BuyAnywhereTrigger.cpp").read_text()
options = argparse.ArgumentParser(description="Writes the third level from its layout and the first level's machinery.")
options.add_argument("--ranch", default=str(root / "assets/scenes/ranch.json"), help="the first level to read")
ranch = read_commented(pathlib.Path(options.parse_args().ranch))
prefix = layout["prefix"]

top = {}
for o in ranch["objects"]:
    top[o["name"]] = o


def first(name):
    if name not in top:
        fail(f"assets/scenes/ranch.json has no top-level object '{name}'")
    return copy.deepcopy(top[name])


def child(o, name):
    for c in o.get("children", []):
        if c.get("name") == name:
            return c
    fail(f"'{o.get('name')}' has no child '{name}'")


def component(o, kind):
    for c in o.get("components", []):
        if c["type"] == kind:
            return c
    fail(f"'{o.get('name')}' has no {kind}")


def rounded(v):
    return [round(x, 3) for x in v]


# What each kind of animal is called in the level and its templates.
KINDS = {
    "sheep": ("Sheep", "templates/animals/sheep.json", "Sheep"),
    "turkey": ("Turkey", "templates/animals/turkey.json", "Turkey"),
    "cow": ("Cow", "templates/animals/cow.json", "Cow"),
    "moose": ("Moose", "templates/animals/moose.json", "Moose"),
    "hedgehog": ("Hedgehog", "templates/animals/hedgehog.json", "kirpi"),
    "antelope": ("Antelope", "templates/animals/antelope.json", "antilop"),
    "bison": ("Bison", "templates/animals/bison.json", "bizon"),
    "bear": ("Bear", "templates/animals/bear.json", "bear"),
}

# ---- pens: each takes the fence, drop spots and customers' loop of the first level's pen in its slot.
ranch_pens = first("Pens")
ranch_paths = first("CustomerPaths")
pens = {"name": "Pens", "children": []}
paths = {"name": "CustomerPaths", "children": []}
pen_path = {}
for pen in layout["pens"]:
    kind = pen["kind"]
    title, template, animal_type = KINDS[kind]
    holder = next((h for h in ranch_pens["children"] if h["position"] == pen["at"]), None)
    if holder is None:
        fail(f"no pen of the first level stands at {pen['at']} for the {kind} pen")
    old = holder["children"][0]["name"]
    new = f"{title}Pen"
    text = json.dumps(holder).replace(f"{old[:-3]}PenHolder", f"{title}PenHolder").replace(f'"{old}"', f'"{new}"')
    text = text.replace(f"/{old}/", f"/{new}/").replace(f"CustomerPaths/{old}/", f"CustomerPaths/{new}/")
    holder = json.loads(text)
    p = holder["children"][0]
    spawner = component(p, "AnimalSpawner")
    spawner.update({"animalToCreate": template, "max_numberOfAnimal": pen["max"], "isRight": pen["rightField"]})
    drop = component(p, "DropAnimalPlaceTrigger")
    drop.update({"animalType": animal_type, "isTutroialBuy": False})
    loop = copy.deepcopy(child(ranch_paths, old))
    loop["name"] = new
    paths["children"].append(loop)
    pen_path[kind] = f"Pens/{title}PenHolder/{new}"
    pens["children"].append(holder)

# ---- the chain of zones, in the order it is bought.
zones = {"name": "Zones", "children": []}
chain = layout["chain"]
zone_name = {}
for link in chain:
    z = link["zone"]
    zone_name[z] = "Expansion/BuyExpand" if z == "expand" else "Zones/Buy" + (KINDS[z][0] if z in KINDS else z.capitalize())
pen_at = {p["kind"]: p for p in layout["pens"]}
ranch_zones = {c["name"]: c for c in first("Zones")["children"]}
pasture = []
expand_price = None
for i, link in enumerate(chain):
    z = link["zone"]
    if z == "expand":
        expand_price = link["price"]
        continue
    nxt = chain[i + 1]["zone"] if i + 1 < len(chain) else None
    fields = {"MoneyForBuy": link["price"], "saveName": prefix + (KINDS[z][0] if z in KINDS else z.capitalize())}
    if "effect" in link and effects_known:
        fields["effect"] = link["effect"]
    if z in KINDS:
        at = pen_at[z]["zone"]
        fields.update({"placeActivate": pen_path[z], "levelUpAnimalImage": f"portrait-{z}"})
    elif z == "hand":
        at = link["at"]
        fields.update({"saveName": prefix + "HiredHand1", "placeActivate": "HiredHand", "isAIbuy": True,
                       "hiremebuy": "HiredHand/Touch"})
    elif z == "sheriff":
        at = layout["sheriffZone"]
        fields.update({"placeActivate": "SheriffPlace", "isSheriff": True, "hapisAlan": "SheriffPlace",
                       "animaSpawner": "SheriffPlace/SheriffPenHolder/SheriffPen"})
    elif z == "horse":
        at = layout["horse"]
        fields.update({"placeActivate": "ParkedHorse", "isHorse": True, "levelUpAnimalImage": "portrait-horse"})
    else:
        fail(f"unknown zone '{z}' in the chain")
    if link.get("effect") == "moose":
        fields.update({"auctionPlacekilit": "AuctionPlace/Lock", "hapisAlan": "SheriffPlace"})
    if link.get("opensAuction"):
        fields.update({"isAuctionOpener": True, "auctionPlacekilit": "AuctionPlace/Lock",
                       "auctionTrigger": "AuctionPlace/BuyAuction"})
    lock_of_next = None
    if nxt:
        nxt_name = zone_name[nxt]
        lock_of_next = "Zones/Lock" + nxt_name.split("/Buy")[1]
        fields.update({"birSonrakiTrigger": nxt_name, "birSonrakiKilit": lock_of_next})
    else:
        fields["isOpenKilit"] = False
    name = zone_name[z].split("/")[1]
    zone = {"template": "templates/shop/buy_zone.json", "name": name, "position": at,
            "overrides": [{"component": "BuyAnywhereTrigger", "fields": fields}]}
    if i > 0:
        zone["active"] = False
    if chain[i - 1]["zone"] == "expand":
        pasture.append(zone_name[z])
    zones["children"].append(zone)
# A lock sign stands where each later zone will be, but for the pasture's first: the wall hides it, and
# the expansion opens it.
for i, link in enumerate(chain[1:], start=1):
    z = link["zone"]
    if zone_name[z] in pasture:
        continue
    if z == "expand":
        at = ranch_zones["LockExpand"]["position"]
    else:
        at = next(c["position"] for c in zones["children"] if "Zones/" + c["name"] == zone_name[z])
    zones["children"].append({"template": "models/props/lock_sign.json", "name": "Lock" + zone_name[z].split("/Buy")[1],
                              "position": at})

# ---- the yard: door as in the first level, cash box and upgrade area where the layout puts them.
yard = first("Yard")
cash = child(yard, "CashBox")
side = 1 if layout["cashBox"][2] > 0 else -1  # the queue runs on the far side of the counter from the yard's middle
cash["position"] = layout["cashBox"]
child(cash, "Cashier")["position"] = [0, 0, -1.6 * side]
for slot in child(cash, "Line")["children"]:
    slot["position"][2] = 1.4 * side
child(yard, "UpgradeArea")["position"] = layout["upgradeArea"]

hand = first("HiredHand")
hand["position"] = layout["hiredHand"]

sheriff = first("SheriffPlace")
sheriff["position"] = layout["sheriffPlace"]

horse = first("ParkedHorse")
horse["position"] = layout["horse"]
parking = first("HorseParking")
parking["position"] = layout["horse"]
riding = first("RidingCowboy")
riding["position"] = layout["horse"]
stable = first("Stable")
stable["position"] = layout["stable"]["position"]
stable["rotation"] = layout["stable"]["rotation"]

auction = first("AuctionPlace")
auction["position"] = layout["auctionPlace"]
for c in auction["children"]:
    if c.get("name") == "BuyAuction":
        c["overrides"][0]["fields"].update({"MoneyForBuy": layout["auctionPrice"], "saveName": prefix + "AuctionArea"})

expansion = first("Expansion")
expansion_component = component(expansion, "ExpandGame")
expansion_component["buyableArea"] = pasture
# A flag of its own, or buying the expansion in one level opens every level's wall.
expansion_component["saveExpand"] = prefix + "SaveExpand"
for c in expansion["children"]:
    if c.get("name") == "BuyExpand":
        c["overrides"][0]["fields"].update({"MoneyForBuy": expand_price, "saveName": prefix + "Expand"})
child(child(child(expansion, "WallTrack"), "Wall"), "Model")["template"] = "models/props/adobe_wall.json"
child(child(child(expansion, "RocksTrack"), "Rocks"), "Model")["template"] = "models/props/red_rock_pile.json"

# ---- the spawn fields.
fields_layout = layout["fields"]


def field(name, tag, sign):
    kids = []
    n = 0
    for r, x in enumerate(fields_layout["rows"]):
        for z in fields_layout["columns"]:
            n += 1
            zz = z + (fields_layout["stagger"] if r % 2 else 0)
            kids.append({"name": f"Spawn{n:02d}", "tag": tag, "position": [x, 0, sign * zz]})
    return {"name": name, "children": kids}


right_fields = field("RightFields", "spawnPos", 1)
left_fields = field("LeftFields", "spawnPos2", -1)

# ---- guidance: the guide lines stay for the sheriff's, the cave's and the auction's steps, all off at
# the start; the first level's own first-time steps (the sheep pen's line) do not start here.
guide = first("Guide")
for line in guide["children"]:
    line["active"] = False
    positions = component(line, "LinePositions")
    if positions["pos1"] == "Zones/BuySheep":
        positions["pos1"] = zone_name[chain[0]["zone"]]
    if positions["pos1"] == "Pens/TurkeyPenHolder/TurkeyPen":
        positions["pos1"] = pen_path[chain[1]["zone"]] if chain[1]["zone"] in pen_path else positions["pos1"]
    if positions.get("kind") == "Sheep":
        positions["kind"] = KINDS[chain[0]["zone"]][2]
    if positions["pos1"] == "RightFields/Spawn13":
        positions["pos1"] = pen_path[chain[0]["zone"]]

# ---- framing: the view points follow the places they show.
views = first("ViewPoints")
for v in views["children"]:
    if v["name"] == "Auction":
        a = layout["auctionPlace"]
        v["position"] = [a[0] + 2, 0, a[2]]
    if v["name"] == "Sheriff":
        s, zz = layout["sheriffPlace"], layout["sheriffZone"]
        v["position"] = rounded([(s[0] + zz[0]) / 2, 0, (s[2] + zz[2]) / 2])

# ---- light.
light = layout["light"]
camera = first("MainCamera")
component(camera, "Camera")["clearColor"] = light["sky"]
component(camera, "LevelSound")["music"] = "musicMesa"  # the theme in its own key and voice
sun = first("Sun")
sun["rotation"] = light["sunRotation"]
component(sun, "Sun").update({"color": light["sunColour"], "intensity": light["sunIntensity"], "skyColor": light["skyLight"],
                              "groundColor": light["groundLight"], "ambientIntensity": light["ambient"],
                              "shadowStrength": light["shadowStrength"]})

# ---- the cave: the first level's, in red rock.
RED = {"#7d746b": "#a4503a", "#6b635b": "#8e4331", "#847a70": "#b25d40", "#958b80": "#c87a50", "#3b3430": "#4a2e25",
       "#2c2623": "#3a231c"}
cave_text = json.dumps(first("Cave"))
for grey, red in RED.items():
    cave_text = cave_text.replace(grey, red)
cave = json.loads(cave_text.replace("models/props/rock_pile.json", "models/props/red_rock_pile.json"))

# ---- the border: the first level's solid lines, seen as red cliffs; a low ledge down the screen, where
# a cliff would stand between the camera and the cowboy.
ranch_border = first("Border")
border = {"name": "Border", "children": [c for c in ranch_border["children"] if "components" in c]}
cliffs = []
for k, z in enumerate(range(-92, 92, 23)):
    cliffs.append({"template": "models/props/cliff.json", "name": f"CliffTop{k}", "position": [-143.8, 0, z]})
for k, x in enumerate(range(-146, 92, 23)):
    cliffs.append({"template": "models/props/cliff.json", "name": f"CliffLeft{k}", "position": [x, 0, -77.6],
                   "rotation": [0, 90, 0]})
    cliffs.append({"template": "models/props/cliff.json", "name": f"CliffRight{k}", "position": [x + 23, 0, 77.6],
                   "rotation": [0, 270, 0]})
for k, z in enumerate(range(-78, 78, 23)):
    cliffs.append({"template": "models/props/red_rock_pile.json", "name": f"Ledge{k}", "position": [91.6, 0, z],
                   "scale": [1, 0.6, 1]})
border["children"].append({"name": "Cliffs", "children": cliffs})

# Beyond the cliffs: buttes on the skyline, and scrub, cactus and boulders on the badlands between.
rng = random.Random(17)
wilds = []


def scatter(model, n, band, lo, hi, scale):
    for _ in range(n):
        t = rng.uniform(lo, hi)
        d = rng.uniform(*band)
        edge = rng.randrange(4)
        if edge == 0:
            pos = [-140 - d, 0, t * 1.0]
        elif edge == 1:
            pos = [t * 1.7 - 25, 0, -75 - d]
        elif edge == 2:
            pos = [t * 1.7 - 25, 0, 75 + d]
        else:
            pos = [90 + d, 0, t * 1.0]
        if edge == 3 and -4 < pos[2] < 27:
            continue  # the lane where the expansion's rocks come to rest stays clear
        s = round(rng.uniform(*scale), 2)
        wilds.append({"template": model, "name": f"Wild{len(wilds):03d}", "position": rounded(pos),
                      "rotation": [0, rng.randrange(0, 360, 15), 0], "scale": [s, s, s]})


scatter("models/props/butte.json", 26, (14, 34), -110, 110, (0.8, 1.5))
scatter("models/props/cactus.json", 40, (3, 12), -110, 110, (0.8, 1.3))
scatter("models/props/scrub.json", 50, (2, 16), -110, 110, (0.9, 1.6))
scatter("models/props/red_rock.json", 40, (2, 16), -110, 110, (1.0, 2.2))
border["children"].append({"name": "Wilds", "children": wilds})

# ---- the scenery inside: ground, tracks, the yard's fence and gate, and the props.
ground = layout["ground"]
ranch_scenery = {c["name"]: c for c in first("Scenery")["children"]}


def flat(name, parts):
    return {"name": name, "components": [{"type": "Model", "castShadows": False, "parts": parts}]}


def box(pos, scale, colour, rotation=None):
    part = {"shape": "box", "position": pos, "scale": scale, "color": colour}
    if rotation:
        part["rotation"] = rotation
    return part


meadow = ranch_scenery["Meadow"]["components"][0]["parts"][0]
wild_parts = ranch_scenery["Wilds"]["components"][0]["parts"]
auction_at = layout["auctionPlace"]
scenery = [
    flat("Sand", [dict(meadow, color=ground["sand"])]),
    flat("Badlands", [dict(p, color=ground["badlands"]) for p in wild_parts]),
    flat("YardSand", [dict(p, color=ground["yard"]) for p in ranch_scenery["YardDirt"]["components"][0]["parts"]]),
    flat("CustomerTrack", [dict(p, color=ground["track"]) for p in ranch_scenery["CustomerTrack"]["components"][0]["parts"]]),
    # From the door up the screen, and on along the right-hand fields' edge to the auction ring.
    flat("DoorPath", [box([-27.0, 0.008, 0.0], [26.0, 0.016, 3.2], ground["track"]),
                      box([auction_at[0] + 6, 0.009, auction_at[2] / 2], [3.0, 0.018, abs(auction_at[2]) + 3], ground["track"])]),
    flat("RightField", [box([-20.0, 0.005, 35.0], [30.0, 0.01, 28.0], ground["fields"])]),
    flat("LeftField", [box([-20.0, 0.005, -35.0], [30.0, 0.01, 28.0], ground["fields"])]),
]
# The yard's fence and its gate are the first level's, in weathered wood and adobe red.
fence_text = json.dumps(ranch_scenery["YardFence"]).replace("#f4ecdc", "#c9a27a").replace("#8a5a35", "#7a4b2a")
scenery.append(json.loads(fence_text))
arch_text = json.dumps(ranch_scenery["DoorArch"]).replace("#c9473d", "#8b5a32").replace("#f6e7c8", "#f0c98e")
scenery.append(json.loads(arch_text.replace("#8e9196", "#b4553a")))
scenery.append(copy.deepcopy(ranch_scenery["CashCounter"]))
scenery[-1]["position"] = layout["cashBox"]
scenery.append(copy.deepcopy(ranch_scenery["UpgradePad"]))
scenery[-1]["position"] = layout["upgradeArea"]
scenery.append({"template": "models/props/tumbleweed.json", "name": "Tumbleweed", "position": [-17, 0, 3]})

# Each model's solid footprint, for the props that stand on one.
VOLUMES = {
    "models/props/cactus.json": {"center": [0, 2.1, 0], "size": [2.6, 4.2, 2.6]},  # the arms reach 1.05 m out
}
for prop in layout["props"]:
    if prop.get("fromFirstLevel"):
        o = copy.deepcopy(ranch_scenery[prop["name"]])
        o["position"] = prop["at"]
        if "rotation" in prop:
            o["rotation"] = prop["rotation"]
        scenery.append(o)
        continue
    s = prop.get("scale", 1)
    o = {"name": prop["name"], "position": prop["at"], "rotation": prop.get("rotation", [0, 0, 0]), "scale": [s, s, s]}
    if not prop.get("ownVolume"):
        v = prop.get("volume", VOLUMES.get(prop["model"]))
        if v is None:
            fail(f"the prop '{prop['name']}' has no volume")
        o["components"] = [{"type": "BoxVolume", "center": v["center"], "size": v["size"], "navObstacle": True}]
        o["children"] = [{"template": prop["model"], "name": "Model"}]
        scenery.append(o)
    else:
        o["template"] = prop["model"]
        scenery.append(o)

scenery.append({"name": "Scrub", "children": [
    {"template": "models/props/scrub.json", "name": f"Scrub{k}", "position": [x, 0, z], "rotation": [0, (k * 47) % 360, 0]}
    for k, (x, z) in enumerate(layout["scrub"])]})
scenery.append({"name": "Stones", "children": [
    {"template": "models/props/red_rock.json", "name": f"Stone{k}", "position": [x, 0, z], "rotation": [0, (k * 61) % 360, 0],
     "scale": [0.7, 0.7, 0.7]} for k, (x, z) in enumerate(layout["stones"])]})

# ---- the level, in the first level's order.
replaced = {"Yard": yard, "CustomerPaths": paths, "RightFields": right_fields, "LeftFields": left_fields, "Pens": pens,
            "Zones": zones, "SheriffPlace": sheriff, "ParkedHorse": horse, "HorseParking": parking, "Stable": stable,
            "Expansion": expansion, "Cave": cave, "Border": border, "RidingCowboy": riding, "HiredHand": hand,
            "ViewPoints": views, "AuctionPlace": auction, "Guide": guide, "MainCamera": camera, "Sun": sun,
            "Scenery": {"name": "Scenery", "children": scenery}}
objects = [replaced.get(o["name"], None) or first(o["name"]) for o in ranch["objects"]]
# The goal is the first level's (every zone counts): without it the mesa would never complete by itself.
goals = [o for o in objects if any(c.get("type") == "LevelGoal" for c in o.get("components", []))]
if len(goals) != 1:
    fail(f"the level would hold {len(goals)} objects with a LevelGoal, expected one")


def dump(value, indent, depth):
    """One object per line down to a pen's parts, so the file reads like the hand-written ones."""
    if isinstance(value, dict) and value.get("children") and depth < 4:
        head = {k: v for k, v in value.items() if k != "children"}
        text = json.dumps(head)[:-1]
        kids = ",\n".join(" " * (indent + 2) + dump(c, indent + 2, depth + 1) for c in value["children"])
        return f'{text}, "children": [\n{kids}\n{" " * indent}]}}'
    return json.dumps(value)


body = ",\n".join("    " + dump(o, 4, 0) for o in objects)
header = (f"// {layout['header']}: written by scripts/make-mesa-level.py from scripts/mesa-layout.json and\n"
          "// the first level's machinery in ranch.json (edit those and run the script).\n")
(root / "assets/scenes/mesa.json").write_text(header + '{\n  "objects": [\n' + body + "\n  ]\n}\n")
