#!/usr/bin/env python3
"""Checks the component classes and fields a scene generator writes against the game's own
registry, as `truckgame components --json` prints it, so a misspelt or renamed field fails the
generator instead of the scene loader later.

For a generator:
  registry(truckgame=None)   the registry: runs `truckgame components --json` (the build's
                             executable, build/debug/truckgame unless told, or $TRUCKGAME)
  pairs_in(doc)              the (class, field) pairs a scene or template document writes: every
                             component entry's keys but "type" ((class, None) for an entry with
                             no field), and every override "PATH#Class.field" / "#Class.field"
  check(pairs, components)   one error text for each unknown class or field, with the file
                             the class lives in; empty when all are known. `components` is
                             the text `truckgame components --json` printed, that text parsed,
                             or what registry() returns
  require(pairs, registry, where)  exits naming `where` and every error, if there are any

As a command: tools/components_check.py [--truckgame PATH | --components FILE] SCENE.json...
checks scene files (--components reads a saved `truckgame components --json`).
"""
import difflib
import json
import os
import subprocess
import sys

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(TOOLS, ".."))


def truckgame_path():
    if os.environ.get("TRUCKGAME"):
        return os.environ["TRUCKGAME"]
    return os.path.join(ROOT, "build", "debug", "truckgame")


def registry(truckgame=None):
    """{class name: {"file": ..., "fields": {name: field}, "operations": {name: op}}}."""
    exe = truckgame or truckgame_path()
    if not os.path.exists(exe):
        raise SystemExit("components_check: %s is not built (cmake --build --preset debug, or give "
                         "--truckgame PATH or $TRUCKGAME)" % exe)
    result = subprocess.run([exe, "components", "--json"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    if result.returncode != 0:
        raise SystemExit("components_check: %s components --json failed: %s" % (exe, result.stderr.strip()))
    return from_json(result.stdout)


def from_json(text):
    """The registry from the text of `truckgame components --json`."""
    out = {}
    for c in json.loads(text)["components"]:
        out[c["name"]] = {"file": c["file"],
                          "fields": {f["name"]: f for f in c["fields"]},
                          "operations": {o["name"]: o for o in c["operations"]}}
    return out


def pairs_in(doc):
    """The (class, field) pairs written by a scene document, a template document or an object."""
    pairs = []

    def walk(node):
        if isinstance(node, list):
            for item in node:
                walk(item)
            return
        if not isinstance(node, dict):
            return
        for c in node.get("components") or []:
            if isinstance(c, dict) and isinstance(c.get("type"), str):
                fields = [key for key in c if key != "type"]
                pairs.extend((c["type"], key) for key in fields or [None])
        for key in node.get("overrides") or {}:
            if "#" in key and "." in key.split("#", 1)[1]:
                cls, field = key.split("#", 1)[1].split(".", 1)
                pairs.append((cls, field))
        for key in ("objects", "templates", "children"):
            walk(node.get(key))

    walk(doc)
    return pairs


def _registry_of(components):
    if isinstance(components, str):
        return from_json(components)
    if isinstance(components, dict) and isinstance(components.get("components"), list):
        return from_json(json.dumps(components))
    return components


def check(pairs, components):
    """The errors, once each, in the order first met."""
    reg = _registry_of(components)
    errors = []
    for cls, field in pairs:
        info = reg.get(cls)
        if info is None:
            near = difflib.get_close_matches(cls, list(reg), 1)
            error = "unknown component class %s%s" % (cls, " (did you mean %s?)" % near[0] if near else "")
        elif field is not None and field not in info["fields"]:
            near = difflib.get_close_matches(field, list(info["fields"]), 1)
            error = "%s (%s) has no field %r%s" % (cls, info["file"], field,
                                                   " (did you mean %r?)" % near[0] if near else "")
        else:
            continue
        if error not in errors:
            errors.append(error)
    return errors


def require(pairs, components, where):
    errors = check(pairs, components)
    if errors:
        raise SystemExit("%s:\n  %s" % (where, "\n  ".join(errors)))


def main(argv):
    exe = None
    saved = None
    files = []
    args = iter(argv)
    for a in args:
        if a == "--truckgame":
            exe = next(args, None)
        elif a == "--components":
            saved = next(args, None)
        elif a in ("-h", "--help"):
            print(__doc__.strip())
            return 0
        else:
            files.append(a)
    if not files:
        print("usage: tools/components_check.py [--truckgame PATH | --components FILE] SCENE.json...",
              file=sys.stderr)
        return 2
    if saved:
        with open(saved, encoding="utf-8") as f:
            reg = from_json(f.read())
    else:
        reg = registry(exe)
    failed = 0
    for path in files:
        with open(path, encoding="utf-8") as f:
            errors = check(pairs_in(json.load(f)), reg)
        for e in errors:
            print("%s: %s" % (path, e))
        failed += bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
