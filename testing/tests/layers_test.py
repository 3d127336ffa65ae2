#!/usr/bin/python3
"""Checks every #include of the production code against the table of the libraries' layers.

Each production folder belongs to one library; a library may include its own headers and those
of the libraries below it (the table's direct entries and, through them, everything further
down). An include is resolved as the compiler would find it: beside the including file first,
then as a path under any production folder; an include found in no production folder is a
system or platform header and is not checked. Exits 1 and names each include that reaches up
(or sideways), 0 when there is none.

    layers_test.py [SOURCE_ROOT]     (default: the repository this script sits in)
"""
import os
import re
import sys

# folder (relative to the repository root) -> library; the longest matching folder wins
FOLDERS = {
    "include": "platform",
    "framework/net": "framework_net",
    "framework/base": "framework",
    "framework/gdi": "framework_gdi",
    "framework/windows": "framework_windows",
    "framework/dialogs": "framework_dialogs",
    "framework/controls": "framework_controls",
    "framework/frames": "framework_frames",
    "framework/docking": "framework_docking",
    "Monitor/include": "MonitorApi",
    "Monitor/src": "Monitor",
    "workers": "workers",
    "Postrel": "Postrel",
    "mailqueue": "mailqueue",
    "reports": "reports",
    "orvservice": "orvservice",
    "uilib/core": "uilib_core",
    "uilib/menus": "uilib_menus",
    "uilib/bars": "uilib_bars",
    "uilib/toolbars": "uilib_toolbars",
    "uilib/dialogs": "uilib_dialogs",
    "uilib/dialogs/colour": "uilib_dialogs_colour",
    "orvgui/core": "orvgui_core",
    "orvgui/res": "orvgui_res",
    "orvgui/windows": "orvgui_windows",
    "orvgui/program": "orvgui_app",
}

# library -> the libraries directly below it that it may include (their own lower ones follow)
BELOW = {
    "platform": [],
    "framework_net": ["platform"],
    "framework": ["framework_net"],
    "framework_gdi": ["framework"],
    "framework_windows": ["framework_gdi"],
    "framework_dialogs": ["framework_windows"],
    "framework_controls": ["framework_dialogs"],
    "framework_frames": ["framework_dialogs"],
    "framework_docking": ["framework_frames"],
    "MonitorApi": ["platform"],
    "Monitor": ["MonitorApi"],
    "workers": ["MonitorApi", "framework_net"],
    "Postrel": ["framework"],
    "mailqueue": ["Postrel", "workers"],
    "reports": ["Monitor", "workers"],
    "orvservice": ["Monitor", "workers", "mailqueue", "reports"],
    # the UI library: core <- menus <- bars <- toolbars <- dialogs
    "uilib_core": ["framework_windows"],
    "uilib_menus": ["uilib_core", "framework_controls", "framework_docking"],
    "uilib_bars": ["uilib_menus"],
    "uilib_toolbars": ["uilib_bars"],
    "uilib_dialogs": ["uilib_toolbars"],
    "uilib_dialogs_colour": ["uilib_dialogs"],
    # the GUI above it: its data layer, its resources' ids, its windows, the program
    "orvgui_core": ["Monitor", "workers", "mailqueue", "reports"],
    "orvgui_res": ["framework_windows"],
    "orvgui_windows": ["orvgui_core", "orvgui_res", "uilib_dialogs_colour"],
    "orvgui_app": ["orvgui_windows"],
}

# (including file, included header) -> why a lower layer may name a higher one here
ALLOWED = {
    ("framework/windows/afxwin.h", "framework/dialogs/afxdialogs.h"):
        "the usual umbrella header: a program that links the dialogs module gets it through "
        "<afxwin.h>; under __has_include, so the window module itself (whose include path does "
        "not name the dialogs folder) never sees it",
    ("framework/windows/afxwin.h", "framework/frames/afxframes.h"):
        "the usual umbrella header, as above, for the frames module",
    ("framework/controls/afxext.h", "framework/docking/afxdocking.h"):
        "the usual umbrella header, as above: <afxext.h> brings the docking module's bars to a "
        "program that links it",
}

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def library_of(rel):
    best = None
    for folder, lib in FOLDERS.items():
        if rel == folder or rel.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, lib)
    return best[1] if best else None


def production_files(root):
    for folder in sorted({f.split("/")[0] for f in FOLDERS}):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = sorted(d for d in dirnames if d != "tests" and not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def lower_libraries():
    def walk(lib, seen):
        for below in BELOW[lib]:
            if below not in seen:
                seen.add(below)
                walk(below, seen)
        return seen
    return {lib: walk(lib, {lib}) for lib in BELOW}


def resolve(including, header, by_suffix, files):
    beside = os.path.normpath(os.path.join(os.path.dirname(including), header)).replace(os.sep, "/")
    if beside in files:
        return [beside]
    return by_suffix.get(header, [])


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    files = set(production_files(root))
    unknown = sorted(lib for lib in set(FOLDERS.values()) if lib not in BELOW)
    if unknown:
        print("libraries missing from the table: " + ", ".join(unknown))
        return 1
    by_suffix = {}
    for f in files:
        parts = f.split("/")
        for i in range(len(parts)):
            by_suffix.setdefault("/".join(parts[i:]), []).append(f)
    lower = lower_libraries()
    faults = []
    used_allowances = set()
    checked = 0
    for f in sorted(files):
        lib = library_of(f)
        with open(os.path.join(root, f), encoding="latin-1") as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                targets = resolve(f, m.group(2), by_suffix, files)
                if not targets:
                    continue   # a system or platform header
                checked += 1
                target_libs = {library_of(t) for t in targets}
                if len(target_libs) > 1:
                    faults.append("%s:%d: \"%s\" is found in more than one library (%s)"
                                  % (f, number, m.group(2), ", ".join(sorted(target_libs))))
                    continue
                target, target_lib = targets[0], target_libs.pop()
                if target_lib in lower[lib]:
                    continue
                if (f, target) in ALLOWED:
                    used_allowances.add((f, target))
                    continue
                faults.append("%s:%d: %s includes %s (%s), which is not below it"
                              % (f, number, lib, m.group(2), target_lib))
    for stale in sorted(set(ALLOWED) - used_allowances):
        faults.append("allowed include no longer in the code: %s -> %s" % stale)
    for fault in faults:
        print(fault)
    print("%d includes of %d files checked, %d faults" % (checked, len(files), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
