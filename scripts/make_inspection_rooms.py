#!/usr/bin/env python3
"""Writes the galley and workshop location scenes (content/scenes/locations/Galley.json and
Workshop.json): the room, its navigation mesh, the doorway and props, and the room's inspection
organizer with its fault spots below it. Each spot has a trigger with a collider, an emissive
material, an inspection camera position, a dialog, a title-and-explanation text and a correct
version beside the organizer. Run it again after changing the tables below."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def colour(r, g, b):
    return {"r": r, "g": g, "b": b, "a": 1}


def renderer(name, rgb, emission=None):
    colors = {"_Color": colour(*rgb)}
    if emission:
        colors["_EmissionColor"] = colour(*emission)
    return {"type": "Renderer", "fields": {"materials": [{"name": name, "colors": colors}]}}


def mesh_renderer(name, rgb, emission):
    r = renderer(name, rgb, emission)
    r["type"] = "MeshRenderer"
    return r


def box(name, position, size, rgb, material, walkable=None, tag=None):
    components = [{"type": "Engine.BoxCollider", "fields": {"size": size}}]
    if walkable is not None:
        components.append({"type": "Engine.NavMeshSource", "fields": {"walkable": walkable}})
    components.append(renderer(material, rgb))
    o = {"name": name, "position": position}
    if tag:
        o["tag"] = tag
    o["components"] = components
    return o


def room(x):
    """Floor, corridor, walls with a doorway in the south wall at z = -3.1 (as the conference
    room), and the navigation mesh baked on start."""
    deck = (0.45, 0.45, 0.42)
    wall = (0.85, 0.85, 0.8)
    return [
        {"name": "NavMesh", "components": [{"type": "Engine.NavMeshSurface", "fields": {
            "agentRadius": 0.3, "agentHeight": 1.8, "agentClimb": 0.3, "agentSlope": 45,
            "cellSize": 0.1, "cellHeight": 0.05}}]},
        box("Floor", [x, -0.05, 0], [8, 0.1, 6], deck, "Deck", True, "Floor"),
        box("CorridorFloor", [x, -0.05, -6], [3, 0.1, 6], deck, "Deck", True, "Floor"),
        box("NorthWall", [x, 1.25, 3.1], [8.4, 2.5, 0.2], wall, "Bulkhead", False),
        box("EastWall", [x + 4.1, 1.25, 0], [0.2, 2.5, 6], wall, "Bulkhead", False),
        box("WestWall", [x - 4.1, 1.25, 0], [0.2, 2.5, 6], wall, "Bulkhead", False),
        box("SouthWallEast", [x + 2.3, 1.25, -3.1], [3.4, 2.5, 0.2], wall, "Bulkhead", False),
        box("SouthWallWest", [x - 2.3, 1.25, -3.1], [3.4, 2.5, 0.2], wall, "Bulkhead", False),
        box("CorridorEastWall", [x + 1.6, 1.25, -6], [0.2, 2.5, 6], wall, "Bulkhead", False),
        box("CorridorWestWall", [x - 1.6, 1.25, -6], [0.2, 2.5, 6], wall, "Bulkhead", False),
        {"name": "Doorway", "position": [x, 0, -3.1], "children": [
            {"name": "Frame", "position": [0, 2.1, 0],
             "components": [renderer("DoorFrame", (0.3, 0.3, 0.32))]}]},
        {"name": "Lights", "children": [
            {"name": "CeilingLight1", "position": [x - 2, 2.45, 0],
             "components": [renderer("LampGlow", (1, 1, 0.9), (1, 0.95, 0.8))]},
            {"name": "CeilingLight2", "position": [x + 2, 2.45, 0],
             "components": [renderer("LampGlow", (1, 1, 0.9), (1, 0.95, 0.8))]}]},
    ]


def spot(organizer, s):
    """A fault spot: its own object (the faulty look) with the element, a trigger child with a
    collider, and the inspection camera position; the correct version is returned apart."""
    kind = s["kind"]
    fields = {
        "errorType": kind,
        "fireState": "fireCorrect" if kind == "fire" else "none",
        "fireErrorType": s.get("fire", "none"),
        "injuryState": "injuryCorrect" if kind == "injury" else "none",
        "auditState": s.get("audit", "auditCorrect") if kind == "auditError" else "none",
        "localizedTitleAndInspect": s["text"],
        "dialogName": s["dialog"],
        "usePhoneFilter": False,
        "disableSceneObjectOnDeactivate": True,
        "charactersLookOnlyOnPlayer": s.get("lookAtPlayer", False),
        "correctSceneObject": {"ref": "CorrectVersions/" + s["name"] + "Correct"},
        "inspectTransform": {"ref": organizer + "/" + s["name"] + "/InspectPosition"},
        "lipsyncAudioToCharacter": "None",
    }
    if "injuryText" in s:
        fields["localizedInjuryText"] = s["injuryText"]
    # Every spot is looked at from the room's one vantage point inside the door, facing into the
    # room: the learner is put where the camera was after each look, and from there every other
    # spot stays in view (and so can be pressed). The inspect position is the spot's child, so
    # the vantage point is given relative to the spot.
    vantage = [s["room"], 1.65, -2.6]
    inspect = [round(v - a, 4) for v, a in zip(vantage, s["at"])]
    element = {
        "name": s["name"], "position": s["at"],
        "components": [
            mesh_renderer(s["name"] + "Look", s["rgb"], s["glow"]),
            {"type": "InspectionActionElement", "fields": fields}],
        "children": [
            {"name": s["press"], "components": [
                {"type": "Engine.BoxCollider", "fields": {"size": s.get("size", [0.6, 0.6, 0.6])}},
                {"type": "WorldActionTrigger"}]},
            {"name": "InspectPosition", "position": inspect, "rotation": [10, 0, 0]}]}
    correct = {"name": s["name"] + "Correct", "position": s["at"],
               "components": [renderer(s["name"] + "Sound", s["rgb"])]}
    return element, correct


def scene(x, organizer, settings, spots, props):
    elements, corrects = [], []
    for s in spots:
        s["room"] = x
        e, c = spot(organizer, s)
        elements.append(e)
        corrects.append(c)
    objects = room(x) + props + [
        {"name": organizer, "components": [
            {"type": "InspectionOrganizer", "fields": settings},
            {"type": "Core.Dialogs.AutonomeNpcConversation"}],
         "children": elements},
        {"name": "CorrectVersions", "children": corrects}]
    return {"objects": objects}


GX = 160
GALLEY_SPOTS = [
    {"name": "FireDetector", "press": "Galley smoke detector", "kind": "fire", "fire": "fireDetector",
     "at": [GX - 1, 2.45, 1], "rgb": (0.9, 0.9, 0.9), "glow": (0.9, 0.2, 0.1),
     "text": "spot_galley_detector", "dialog": "120_GalleyDetector", "size": [0.5, 0.2, 0.5]},
    {"name": "FireExtinguisher", "press": "Galley fire extinguisher", "kind": "fire",
     "fire": "fireExtinguisher", "at": [GX + 3.5, 0.6, 2.9], "rgb": (0.8, 0.1, 0.1),
     "glow": (0.8, 0.1, 0.1), "text": "spot_galley_extinguisher",
     "dialog": "121_GalleyExtinguisher"},
    {"name": "FireDoor", "press": "Galley fire door", "kind": "fire", "fire": "fireDoor",
     "at": [GX + 1.8, 1.0, 2.95], "rgb": (0.6, 0.6, 0.62), "glow": (0.5, 0.5, 0.55),
     "text": "spot_galley_firedoor", "dialog": "122_GalleyFireDoor", "size": [1, 2, 0.3]},
    {"name": "Fan", "press": "Galley extractor fan", "kind": "fire", "at": [GX - 2.5, 2.1, 2.6],
     "rgb": (0.5, 0.5, 0.5), "glow": (0.6, 0.5, 0.3), "text": "spot_galley_fan",
     "dialog": "123_GalleyFan", "size": [1.2, 0.4, 0.6]},
    {"name": "HygieneLog", "press": "Galley cleaning log", "kind": "auditError",
     "audit": "auditCorrectTagDriven", "at": [GX - 0.5, 0.95, 0.5], "rgb": (0.95, 0.95, 0.8),
     "glow": (0.9, 0.9, 0.6), "text": "spot_galley_log", "dialog": "124_GalleyCleaningLog",
     "size": [0.4, 0.2, 0.4]},
    {"name": "Radio", "press": "Galley radio", "kind": "distraction", "at": [GX + 2, 1.0, 2.6],
     "rgb": (0.2, 0.2, 0.25), "glow": (0.3, 0.6, 0.9), "text": "spot_galley_radio",
     "dialog": "119_GalleyDistraction", "size": [0.4, 0.3, 0.3]},
]
GALLEY_PROPS = [
    box("Stove", [GX - 2.5, 0.45, 2.5], [2, 0.9, 0.9], (0.3, 0.3, 0.3), "Steel", False),
    box("Counter", [GX + 1.2, 0.45, 2.6], [2.6, 0.9, 0.7], (0.7, 0.7, 0.72), "Steel", False),
    box("WorkTable", [GX, 0.45, 0.5], [1.6, 0.9, 0.8], (0.7, 0.7, 0.72), "Steel", False),
]
GALLEY = {
    "isGalleyOrganizer": True,
    # Every fire spot, the fan among them, is drawn, so each outcome follows from what the learner
    # fixes; the audit point and the distraction are the only ones of their kind.
    "numberOfFireItems": 4, "numberOfInjuryItems": 0, "numberOfAuditErrors": 1,
    "numberOfDistractions": 1, "escalatingDialogName": "119_GalleyDistraction",
}

WX = 180
WORKSHOP_SPOTS = [
    {"name": "Grinder", "press": "Workshop grinder", "kind": "injury", "at": [WX - 2.5, 1.0, 2.5],
     "rgb": (0.3, 0.4, 0.3), "glow": (0.9, 0.5, 0.1), "text": "spot_workshop_grinder",
     "dialog": "126_WorkshopGrinder",
     "injuryText": "The fitter used the grinder without its guard. A fragment from the disc cut his hand, and he is out of work for two weeks."},
    {"name": "Cables", "press": "Workshop cables", "kind": "injury", "at": [WX + 1, 0.05, 1],
     "rgb": (0.1, 0.1, 0.1), "glow": (0.9, 0.8, 0.1), "text": "spot_workshop_cables",
     "dialog": "127_WorkshopCables", "size": [1.5, 0.2, 0.4],
     "injuryText": "The fitter tripped over the loose welding cables and broke his wrist on the "
                   "deck."},
    {"name": "ToolLog", "press": "Workshop tool log", "kind": "auditError",
     "at": [WX + 0.5, 1.5, 2.95], "rgb": (0.95, 0.95, 0.8), "glow": (0.9, 0.9, 0.6),
     "text": "spot_workshop_toollog", "dialog": "128_WorkshopToolLog", "size": [0.4, 0.5, 0.2]},
    {"name": "Checklist", "press": "Workshop permit board", "kind": "auditError",
     "at": [WX - 1, 1.5, 2.95], "rgb": (0.9, 0.85, 0.7), "glow": (0.9, 0.9, 0.6),
     "text": "spot_workshop_permits", "dialog": "129_WorkshopPermits", "size": [0.8, 0.6, 0.2]},
    {"name": "Phone", "press": "Workshop phone", "kind": "distraction", "at": [WX + 2, 1.3, 2.95],
     "rgb": (0.2, 0.2, 0.25), "glow": (0.3, 0.6, 0.9), "text": "spot_workshop_phone",
     "dialog": "125_WorkshopDistraction", "size": [0.3, 0.4, 0.2]},
]
WORKSHOP_PROPS = [
    box("Workbench", [WX - 2.5, 0.45, 2.5], [2.4, 0.9, 0.9], (0.5, 0.4, 0.3), "Wood", False),
    box("Lathe", [WX + 3.2, 0.6, 2.3], [1.2, 1.2, 0.8], (0.3, 0.4, 0.5), "Machine", False),
    {"name": "Toolbox", "position": [WX + 0.5, 0.3, 1.3],
     "components": [renderer("ToolboxRed", (0.7, 0.1, 0.1))]},
]
WORKSHOP = {
    "isGalleyOrganizer": False,
    # One of the two injury hazards and one of the two audit points are drawn each time.
    "numberOfFireItems": 0, "numberOfInjuryItems": 1, "numberOfAuditErrors": 1,
    "numberOfDistractions": 1, "escalatingDialogName": "125_WorkshopDistraction",
}


def write(name, document):
    path = os.path.join(ROOT, "content", "scenes", "locations", name + ".json")
    with open(path + ".tmp", "w") as f:
        json.dump(document, f, indent=1)
        f.write("\n")
    os.replace(path + ".tmp", path)


if __name__ == "__main__":
    write("Galley", scene(GX, "GalleyInspection", GALLEY, GALLEY_SPOTS, GALLEY_PROPS))
    write("Workshop", scene(WX, "WorkshopInspection", WORKSHOP, WORKSHOP_SPOTS, WORKSHOP_PROPS))
