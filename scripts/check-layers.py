#!/usr/bin/env python3
"""Checks the layers that README.md lists against the build and the code.

usage: check-layers.py TARGET_LIST README

TARGET_LIST is the build's list of targets (cmake/target_list.cmake). Each library target and
program of the README's list ("- `target` (`folder/`; links): what it holds", under "### Level
N") must sit in its folder and link exactly the project targets the line names, each of a lower
level. Every target of the build, tests included, may include only headers of its own and of the
targets it links directly; a library must include something of each project target it links.
"""

import os
import re
import sys

ENTRY = re.compile(r"^- `([\w-]+)` \(`([^`]+)/`; ([^)]*)\): ")
LEVEL = re.compile(r"^### Level (\d+)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_readme(path):
    entries, level = {}, None
    with open(path, encoding="utf-8") as readme:
        for line in readme:
            heading = LEVEL.match(line)
            if heading:
                level = int(heading.group(1))
                continue
            entry = ENTRY.match(line)
            if entry and level is not None:
                name, folder, links = entry.groups()
                entries[name] = (level, folder, set(re.findall(r"`([\w-]+)`", links)))
    return entries


def read_targets(path, root):
    targets = {}
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            name, kind, folder, sources, links = line.rstrip("\n").split("|")
            files = []
            for source in filter(None, sources.split(";")):
                full = os.path.normpath(os.path.join(root, folder, source))
                relative = os.path.relpath(full, root)
                if not relative.startswith("..") and os.path.isfile(full):
                    files.append(relative)
            # A target's folder is the one that holds all its sources.
            if files:
                folder = os.path.commonpath([os.path.dirname(f) or "." for f in files])
            targets[name] = (kind, folder, files, set(filter(None, links.split(";"))))
    return targets


def main(target_list, readme_path):
    root = os.path.dirname(os.path.abspath(readme_path))
    entries = read_readme(readme_path)
    targets = read_targets(target_list, root)
    faults = []
    libraries = {n for n, t in targets.items() if t[0] != "EXECUTABLE"}

    for name in sorted(libraries - entries.keys()):
        faults.append(f"{name}: a library target that README.md does not list")
    for name, (level, folder, links) in sorted(entries.items()):
        if name not in targets:
            faults.append(f"{name}: README.md lists it, but the build has no such target")
            continue
        built_in = targets[name][1]
        if folder != built_in and not (not targets[name][2] and folder.startswith(built_in + "/")):
            faults.append(f"{name}: README.md puts it in {folder}/, the build in {built_in}/")
        built = targets[name][3] & targets.keys()
        for missing in sorted(links - built):
            faults.append(f"{name}: README.md says it links {missing}, the build does not")
        for extra in sorted(built - links):
            faults.append(f"{name}: links {extra}, which README.md does not say")
        for link in sorted(links & entries.keys()):
            if entries[link][0] >= level:
                faults.append(f"{name} (level {level}) links {link} of level {entries[link][0]}")

    # Each file belongs to the target that builds it; a header alone, to the target that builds
    # the source of its name, else to the lowest listed library of its folder.
    owner = {}
    for name, (kind, _, files, _) in targets.items():
        for path in files:
            if kind != "EXECUTABLE" or path not in owner:
                owner[path] = name
    lowest = {}
    for name in sorted(libraries & entries.keys(), key=lambda n: -entries[n][0]):
        lowest[entries[name][1]] = name

    def owner_of(path):
        if path in owner:
            return owner[path]
        stem = os.path.splitext(path)[0]
        return owner.get(stem + ".cpp") or lowest.get(os.path.dirname(path))

    headers = {}
    for folder, _, names in os.walk(root):
        if any(part in (".git", "build", "node_modules") for part in
               os.path.relpath(folder, root).split(os.sep)):
            continue
        for file_name in names:
            if file_name.endswith(".h"):
                path = os.path.relpath(os.path.join(folder, file_name), root)
                headers.setdefault(owner_of(path), []).append(path)

    for name, (kind, _, files, links) in sorted(targets.items()):
        used = set()
        for path in sorted(set(files) | set(headers.get(name, []))):
            with open(os.path.join(root, path), encoding="utf-8") as source:
                text = source.read()
            for included in INCLUDE.findall(text):
                if not os.path.isfile(os.path.join(root, included)):
                    continue
                holder = owner_of(included)
                if holder is None:
                    faults.append(f"{path}: includes {included}, which no target holds")
                elif holder != name and holder not in links:
                    faults.append(f"{path} ({name}): includes {included} of {holder}, "
                                  f"which {name} does not link")
                used.add(holder)
        if kind != "EXECUTABLE":
            for link in sorted((links & libraries) - used):
                faults.append(f"{name}: links {link} but includes nothing of it")

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} layer faults", file=sys.stderr)
        return 1
    print(f"layers: {len(entries)} listed targets, {len(targets)} targets checked")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
