"""What the scene generators (tools/make-*) share: building scene objects and writing files.

A scene file is {"generated": TOOL, "objects": [OBJECT...], "templates": [OBJECT...]} and a
template file (scenes/templates/NAME.json) is one OBJECT with "generated" among its keys.
The game's loader ignores "generated"; it says which tool wrote the file, so edit that tool
and run it again rather than the file (tools/make-scenes runs them all, and
tools/make-scenes --check fails on a committed file that differs from what its tool writes).

Building blocks, each a plain dict or list ready for json:
  obj(name, pos, rot, scale, comps, children, tag=, active=, rect=, yaw=)  an object
  copy(name, template, pos, yaw, overrides, tag=, active=, rot=, scale=)   a template copy
  mesh(name, kind, material, pos, scale, rot, comps=, children=, shadows=) an object drawn
                                          by one MeshRenderer of "mesh:KIND" in "material:MAT"
  renderer(kind, material, shadows=)      that MeshRenderer component alone
  material(name)                          the asset text "material:NAME"
  rect(anchor, size, pos)                 the "rect" of a UI object
  bind(target, operation, argument)       one event binding of a button or control
  scene(objects, templates)               a scene file's content
Vectors are lists or tuples; None leaves a key out, so the game's default holds. Components
are dicts {"type": CLASS, FIELD: VALUE...} with the game's field names.

Reading and writing:
  read(path)            a hand-written file under scenes/ (a generator builds on hand-written
                        files only, never on what a generator wrote: no tool reads its own
                        output, and the order they run in does not matter)
  retarget(tpl, where)  overrides that point a template's references somewhere else
  write(path, doc, digits)  writes scenes/PATH (or DIR/PATH with --out DIR), "generated"
                        first, positions, rotations and scales rounded to `digits` decimals,
                        a list of numbers or short texts on one line
  arguments()           the command line without --out DIR (every generator takes it)
A generator writes the same bytes on every run (seed whatever it draws at random): the check
compares files byte for byte.
"""
import json
import os
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.normpath(os.path.join(TOOLS, "..", "scenes"))
LINE = 100  # the longest one-line list


# ---- building blocks ----

def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None, rect=None,
        yaw=None, template=None, overrides=None):
    """An object; `yaw` is a rotation about the vertical axis (rot [0, yaw, 0]), left out when
    0. With `template` it is a copy of that template instead (see copy())."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if template:
        o["template"] = template
    if pos is not None:
        o["position"] = list(pos)
    if rot is not None:
        o["rotation"] = list(rot)
    elif yaw:
        o["rotation"] = [0, yaw, 0]
    if scale is not None:
        o["scale"] = list(scale)
    if rect is not None:
        o["rect"] = rect
    if overrides:
        o["overrides"] = overrides
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def copy(name, template_name, pos=None, yaw=None, overrides=None, tag=None, active=None, rot=None, scale=None):
    """A copy of template `template_name`: a file under scenes/templates/ or one of the
    scene's own templates. `overrides` maps "PATH#Class.field", "#Class.field", "PATH.key" or
    "key" to a value (src/host/scene/SceneLoader.h says how they apply)."""
    return obj(name, pos, rot, scale, tag=tag, active=active, yaw=yaw, template=template_name, overrides=overrides)


def renderer(kind, mat, shadows=True):
    r = {"type": "MeshRenderer", "mesh": "mesh:" + kind, "materials": [material(mat)]}
    if not shadows:
        r["castShadows"] = False
    return r


def mesh(name, kind, mat, pos=None, scale=None, rot=None, comps=(), children=(), shadows=True, active=None,
         tag=None):
    return obj(name, pos, rot, scale, [renderer(kind, mat, shadows)] + list(comps), children, tag=tag,
               active=active)


def material(name):
    return "material:" + name


def rect(anchor, size, pos=(0, 0)):
    return {"anchor": anchor, "size": list(size), "position": list(pos)}


def bind(target, operation, argument=None):
    b = {"target": target, "operation": operation}
    if argument is not None:
        b["argument"] = argument
    return b


def reward_row(top):
    """What a level pays into the wallet (and the mission total) by accidents, 0 to 5: the clean
    reward, then four fifths, three fifths ... nothing."""
    return [top * k // 5 for k in (5, 4, 3, 2, 1, 0)]


def scene(objects, templates=None):
    doc = {"objects": list(objects)}
    if templates:
        doc["templates"] = list(templates)
    return doc


# ---- reading ----

def read(path):
    """The hand-written file scenes/PATH."""
    with open(os.path.join(SCENES, path), encoding="utf-8") as f:
        doc = json.load(f)
    if "generated" in doc:
        raise SystemExit("%s: scenes/%s is written by %s; generators read hand-written files only"
                         % (_tool(), path, doc["generated"]))
    return doc


def retarget(tpl, where):
    """Overrides for a copy of the template object `tpl` that replace, in every component
    field, each reference named in `where` (a dict, old -> new; a binding's target counts) by
    its new text. A bindings field is overridden as a whole list."""
    out = {}

    def swap(v):
        if isinstance(v, str):
            return where.get(v, v)
        if isinstance(v, list):
            return [swap(x) for x in v]
        if isinstance(v, dict):
            return {k: (swap(x) if k == "target" else x) for k, x in v.items()}
        return v

    def walk(o, path):
        types = [c["type"] for c in o.get("components", [])]
        for c in o.get("components", []):
            for field, v in c.items():
                new = swap(v) if field != "type" else v
                if new == v:
                    continue
                if types.count(c["type"]) > 1:
                    raise SystemExit("%s: %s has two %s; an override reaches only the first"
                                     % (_tool(), path or tpl["name"], c["type"]))
                out["%s#%s.%s" % (path, c["type"], field)] = new
        for ch in o.get("children", []):
            walk(ch, ch["name"] if not path else path + "/" + ch["name"])

    walk(tpl, "")
    return out


# ---- writing ----

def arguments(usage=""):
    """sys.argv[1:] without "--out DIR"; -h prints the generator's docstring (`usage` names
    what else it takes)."""
    args = sys.argv[1:]
    if "-h" in args or "--help" in args:
        print("usage: %s %s[--out DIR]\n\n%s" % (_tool(), usage + " " if usage else "",
                                                 sys.modules["__main__"].__doc__ or ""))
        sys.exit(0)
    if "--out" in args:
        k = args.index("--out")
        args = args[:k] + args[k + 2:]
    return args


def _out_folder():
    args = sys.argv[1:]
    if "--out" in args:
        k = args.index("--out")
        if k + 1 >= len(args):
            raise SystemExit("%s: --out needs a folder" % _tool())
        return args[k + 1]
    return SCENES


def write(path, doc, digits=None):
    """Writes scenes/PATH (below --out DIR if given) with "generated" first; `digits` rounds
    every object's position, rotation and scale to that many decimals."""
    full = os.path.join(_out_folder(), path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    marked = {"generated": _tool()}
    marked.update((k, v) for k, v in doc.items() if k != "generated")
    if digits is not None:
        _round_transforms(marked, digits)
    with open(full, "w", encoding="utf-8") as f:
        f.write(dumps(marked) + "\n")
    print("wrote scenes/" + path)


def _round_transforms(value, digits):
    if isinstance(value, dict):
        if ("name" in value or "template" in value) and "type" not in value:
            for key in ("position", "rotation", "scale"):
                if key in value:
                    value[key] = [round(x, digits) for x in value[key]]
        for v in value.values():
            _round_transforms(v, digits)
    elif isinstance(value, list):
        for v in value:
            _round_transforms(v, digits)


def dumps(value, indent=0):
    """JSON indented by one space a level; a list of numbers, booleans or texts that fits in
    LINE characters stays on one line."""
    pad = " " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 1) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(v is None or isinstance(v, (bool, int, float, str)) for v in value):
            line = json.dumps(value, ensure_ascii=False)
            if len(line) + indent <= LINE:
                return line
        return "[\n" + ",\n".join(pad + dumps(v, indent + 1) for v in value) + "\n" + " " * indent + "]"
    return json.dumps(value, ensure_ascii=False)


def _tool():
    return "tools/" + os.path.basename(sys.argv[0])
