#!/usr/bin/env python3
"""Checks the includes of src/ against the layer table src/layers.txt.

Fails, naming file and line, for an include of a header of a layer the includer's layer may not use, of a library
outside the includer's link closure, of an outside library the table does not allow the includer, or of a heavy
outside header from a header. With the build's link list (written by CMake as layer_links.txt) it also checks that
every library of src/ is in the table, that the table names no folder or library that is not there, that no
library links one of a layer it may not use, and that every source a library compiles lies in a folder the table
gives that library (so no library compiles files of another's folder).

Usage: check_layers.py [--root DIR] [--links FILE]
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass, field

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\b')


@dataclass
class Outside:
    name: str
    sources_only: bool
    patterns: list


@dataclass
class Library:
    name: str
    folders: list
    outside: set
    line: int
    layer: str = ""


@dataclass
class Table:
    path: str
    layers: dict = field(default_factory=dict)  # name -> set of layers it may use (itself included)
    layer_lines: dict = field(default_factory=dict)
    libraries: dict = field(default_factory=dict)  # name -> Library
    outside: list = field(default_factory=list)


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, where, text):
        self.lines.append(f"{where}: {text}")


def read_table(file_path, problems):
    path = "src/layers.txt"
    table = Table(path)
    with open(file_path, encoding="utf-8") as lines:
        for number, raw in enumerate(lines, 1):
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            where = f"{path}:{number}"
            kind, rest = words[0], words[1:]
            if kind == "layer" and len(rest) >= 2 and rest[1] == "uses":
                table.layers[rest[0]] = {rest[0], *rest[2:]}
                table.layer_lines[rest[0]] = number
            elif kind == "library" and len(rest) >= 2:
                folders, outside = rest[1:], []
                if "outside" in folders:
                    at = folders.index("outside")
                    folders, outside = folders[:at], folders[at + 1:]
                table.libraries[rest[0]] = Library(rest[0], [f.strip("/") for f in folders], set(outside), number)
            elif kind == "outside" and len(rest) >= 2:
                sources_only = rest[1] == "sources-only"
                table.outside.append(Outside(rest[0], sources_only, rest[2:] if sources_only else rest[1:]))
            else:
                problems.add(where, f"cannot read this line: {raw.strip()}")
    for layer, uses in table.layers.items():
        for used in uses - set(table.layers):
            problems.add(f"{path}:{table.layer_lines[layer]}", f"layer {layer} uses {used}, which is no layer")
    known_outside = {o.name for o in table.outside}
    for library in table.libraries.values():
        layers = {folder.split("/")[0] for folder in library.folders}
        if len(layers) != 1 or not layers <= set(table.layers):
            problems.add(f"{path}:{library.line}", f"the folders of {library.name} are not in one layer of the table")
        library.layer = sorted(layers)[0]
        for name in library.outside - known_outside:
            problems.add(f"{path}:{library.line}", f"{library.name} names the outside library {name}, which the table lacks")
    return table


def owner_of(table, relative):
    """The library whose folder holds `relative` (a path below src/), the longest folder winning."""
    best, best_length = None, -1
    for library in table.libraries.values():
        for folder in library.folders:
            if (relative == folder or relative.startswith(folder + "/")) and len(folder) > best_length:
                best, best_length = library, len(folder)
    return best


def outside_of(table, include):
    for outside in table.outside:
        for pattern in outside.patterns:
            if pattern.endswith("/") and include.startswith(pattern):
                return outside
            if pattern.endswith("*") and include.startswith(pattern[:-1]):
                return outside
            if include == pattern:
                return outside
    return None


def read_links(path):
    """layer_links.txt: one target a line, `name|source folder|link libraries|interface link libraries[|sources]`;
    a source is relative to the target's source folder or absolute."""
    targets = {}
    with open(path, encoding="utf-8") as lines:
        for raw in lines:
            parts = raw.rstrip("\n").split("|")
            if len(parts) not in (4, 5):
                continue
            name, folder, link, interface = parts[:4]
            sources = parts[4] if len(parts) == 5 else ""
            targets[name] = {
                "folder": folder,
                "link": [d for d in link.split(";") if d],
                "interface": [d for d in interface.split(";") if d],
                "sources": [os.path.join(folder, s) for s in sources.split(";") if s],
            }
    return targets


def link_closures(targets):
    """What each target's files may call into: its direct link libraries and, from each of those, its interface
    link libraries, transitively (what the linker gets on the command line)."""

    def interface_closure(name, seen):
        if name in seen:
            return
        seen.add(name)
        for dep in targets.get(name, {}).get("interface", []):
            interface_closure(dep.removeprefix("$<LINK_ONLY:").removesuffix(">"), seen)

    closures = {}
    for name, target in targets.items():
        seen = set()
        for dep in target["link"]:
            interface_closure(dep, seen)
        seen.add(name)
        closures[name] = seen
    return closures


def check_links(table, targets, root, problems):
    src = os.path.realpath(os.path.join(root, "src"))
    for name, target in sorted(targets.items()):
        folder = os.path.realpath(target["folder"])
        if not (folder == src or folder.startswith(src + os.sep)):
            continue
        if name not in table.libraries:
            relative = os.path.relpath(folder, root)
            problems.add(f"{relative}/CMakeLists.txt", f"{name} is not in the layer table")
            continue
        library = table.libraries[name]
        linked = [d.removeprefix("$<LINK_ONLY:").removesuffix(">") for d in target["link"] + target["interface"]]
        for dep in dict.fromkeys(linked):
            used = table.libraries.get(dep)
            if used and used.layer not in table.layers.get(library.layer, set()):
                problems.add(f"{table.path}:{library.line}",
                             f"{name} links {dep}, but layer {library.layer} may not use layer {used.layer}")
        for source in target["sources"]:
            path = os.path.realpath(source)
            if not path.startswith(src + os.sep):
                continue  # made in the build folder
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            owner = owner_of(table, relative)
            if owner is not library:
                whose = f"the folder of {owner.name}" if owner else "no library's folder"
                problems.add(f"src/{relative}", f"compiled into {name}, but it lies in {whose}")
    for library in table.libraries.values():
        if library.name not in targets:
            problems.add(f"{table.path}:{library.line}", f"{library.name} is not a target of the build")


def check_includes(table, root, closures, problems):
    src = os.path.join(root, "src")
    for library in table.libraries.values():
        for folder in library.folders:
            if not os.path.isdir(os.path.join(src, folder)):
                problems.add(f"{table.path}:{library.line}", f"the folder src/{folder} of {library.name} does not exist")
    for directory, folders, files in os.walk(src):
        folders.sort()
        for file_name in sorted(files):
            if not file_name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, file_name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            shown = "src/" + relative
            library = owner_of(table, relative)
            if library is None:
                problems.add(shown, "belongs to no library of the layer table")
                continue
            is_header = file_name.endswith((".h", ".hpp", ".inl"))
            with open(path, encoding="utf-8", errors="replace") as lines:
                for number, text in enumerate(lines, 1):
                    match = INCLUDE.match(text)
                    if match:
                        check_include(table, src, closures, library, is_header, directory, shown, number,
                                      match.group(1), match.group(2), problems)
                    elif ANY_INCLUDE.match(text):
                        problems.add(f"{shown}:{number}", "an include through a macro, which this check cannot follow")


def check_include(table, src, closures, library, is_header, directory, shown, number, kind, include, problems):
    where = f"{shown}:{number}"
    if kind == '"':
        beside = os.path.join(directory, include)
        target = beside if os.path.isfile(beside) else os.path.join(src, include)
        if not os.path.isfile(target):
            problems.add(where, f'"{include}" is no header of src/')
            return
        relative = os.path.relpath(os.path.realpath(target), os.path.realpath(src)).replace(os.sep, "/")
        used = owner_of(table, relative)
        if used is library:
            return
        if used is None:
            layer = relative.split("/")[0]
            if layer in table.layers and layer not in table.layers.get(library.layer, set()):
                problems.add(where, f'layer {library.layer} may not use layer {layer}: "{include}" is of no library')
            else:
                problems.add(where, f'"{include}" belongs to no library of the layer table')
            return
        if used.layer not in table.layers.get(library.layer, set()):
            problems.add(where, f'layer {library.layer} may not use layer {used.layer}: "{include}" is of {used.name}')
        elif closures is not None and used.name not in closures.get(library.name, {used.name}):
            problems.add(where, f'{library.name} does not link {used.name}, whose header "{include}" it includes')
        return
    if "." not in include and "/" not in include:
        return  # the C++ standard library
    outside = outside_of(table, include)
    if outside is None:
        problems.add(where, f"<{include}> is of an outside library that the layer table does not name")
    elif outside.name not in library.outside:
        problems.add(where, f"{library.name} may not include the outside library {outside.name}: <{include}>")
    elif outside.sources_only and is_header:
        problems.add(where, f"<{include}> is heavy to compile and stays out of headers")


DOC_ROW = re.compile(r"^\|\s*`([a-z_]+)`\s*\|([^|]*)\|")


def check_document(table, document, problems):
    """The layer table of the architecture document names the same layers, in the same order, using the same."""
    shown = os.path.basename(os.path.dirname(document)) + "/" + os.path.basename(document)
    if not os.path.isfile(document):
        problems.add(shown, "is missing; it shows the layer table of src/layers.txt")
        return
    rows = []
    with open(document, encoding="utf-8") as lines:
        inside = False
        for number, text in enumerate(lines, 1):
            if text.startswith("## "):
                inside = text.strip() == "## Layers"
            match = DOC_ROW.match(text) if inside else None
            if match:
                rows.append((number, match.group(1), set(match.group(2).split())))
    if [name for _, name, _ in rows] != list(table.layers):
        problems.add(shown, f"its layer table lists {[name for _, name, _ in rows]}, src/layers.txt {list(table.layers)}")
        return
    for number, name, uses in rows:
        if uses | {name} != table.layers[name]:
            problems.add(f"{shown}:{number}", f"layer {name} may use {sorted(table.layers[name] - {name})} in src/layers.txt")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--links", help="the build's layer_links.txt; without it, link closures are not checked")
    args = parser.parse_args()
    root = os.path.normpath(args.root)
    problems = Problems()
    table = read_table(os.path.join(root, "src", "layers.txt"), problems)
    table.path = "src/layers.txt"
    closures = None
    if args.links:
        targets = read_links(args.links)
        closures = link_closures(targets)
        check_links(table, targets, root, problems)
    check_includes(table, root, closures, problems)
    check_document(table, os.path.join(root, "docs", "architecture.md"), problems)
    for line in problems.lines:
        print(line)
    if problems.lines:
        print(f"check_layers: {len(problems.lines)} problem(s) against {table.path}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
