#!/usr/bin/env python3
"""Checks the shape of a macOS VST 3 bundle as hosts load it, with LLVM's Mach-O tools.

Usage: check_bundle.py BUNDLE --name NAME [--identifier ID] [--version X.Y.Z] [--minos 11.0]
                       [--export SYMBOL]... [--dylib PATH]... [--libsystem-tbd FILE]

Every check runs and reports; the exit status is 1 when any failed. When BUNDLE does not exist
the status is 77 (a skip for CTest), or 1 when KESTLE_REQUIRE_MACOS_BUNDLE=1.
"""
import argparse
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import xml.parsers.expat

CPU_TYPE_X86_64 = 0x01000007
MH_MAGIC_64 = 0xFEEDFACF
MH_BUNDLE = 8
SYSTEM = "/usr/lib/libSystem.B.dylib"
TBD_SYMBOL_LISTS = ("symbols", "weak-symbols", "thread-local-symbols")


def tool(name):
    for candidate in (name + "-14", name):
        path = shutil.which(candidate)
        if path:
            return path
    sys.exit(f"check_bundle: {name}-14 is missing; scripts/deps.sh installs llvm-14")


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def problems_of(check, *args):
    """A check's problems; a tool that cannot read the binary is one."""
    try:
        return check(*args)
    except subprocess.CalledProcessError as e:
        return [f"{os.path.basename(e.cmd[0])} failed: {e.stderr.strip()}"]


class Checks:
    def __init__(self):
        self.failures = 0

    def report(self, name, check, *args):
        problems = problems_of(check, *args)
        if problems:
            self.failures += 1
            for problem in problems:
                print(f"FAIL {name}: {problem}")
        else:
            print(f"ok   {name}")


def check_header(binary):
    with open(binary, "rb") as f:
        header = f.read(16)
    if len(header) < 16:
        return ["shorter than a Mach-O header"]
    magic, cpu, _, filetype = struct.unpack("<IIII", header)
    problems = []
    if magic != MH_MAGIC_64:
        problems.append(f"magic {magic:#x}, not a 64-bit Mach-O image ({MH_MAGIC_64:#x})")
    if cpu != CPU_TYPE_X86_64:
        problems.append(f"CPU type {cpu}, not x86-64 ({CPU_TYPE_X86_64})")
    if filetype != MH_BUNDLE:
        problems.append(f"file type {filetype}, not MH_BUNDLE ({MH_BUNDLE})")
    return problems


def check_exports(binary, expected):
    out = run(tool("llvm-nm"), "--extern-only", "--defined-only", "-P", binary)
    exported = sorted(line.split()[0] for line in out.splitlines() if line.strip())
    if exported != sorted(expected):
        return [f"exports {exported}, expected exactly {sorted(expected)}"]
    return []


def linked_dylibs(binary):
    lines = run(tool("llvm-otool"), "-L", binary).splitlines()[1:]
    return [line.split(" (compatibility")[0].strip() for line in lines if line.strip()]


def tbd_exports(path):
    """The x86-64 macOS symbols a text stub exports, its re-exported libraries' included."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    symbols = set()
    section, targets = None, []
    for match in re.finditer(r"^(\S[\w-]*):|([\w-]+):\s*\[([^\]]*)\]", text, re.M):
        if match.group(1):
            section = match.group(1)
            continue
        key, items = match.group(2), [i.strip().strip("'") for i in match.group(3).split(",")]
        if key == "targets":
            targets = items
        elif key in TBD_SYMBOL_LISTS and section in ("exports", "reexports") \
                and "x86_64-macos" in targets:
            symbols.update(i for i in items if i)
    return symbols


def library_short_name(install_name):
    base = os.path.basename(install_name)
    return base.split(".")[0]


def check_dylibs(binary, allowed, tbd):
    problems = []
    dylibs = linked_dylibs(binary)
    for dylib in dylibs:
        if dylib not in allowed:
            problems.append(f"links {dylib}; only {sorted(allowed)} may be named")
    if SYSTEM not in dylibs:
        problems.append(f"does not link {SYSTEM}")
    named = {library_short_name(d) for d in dylibs}
    # Two-level namespace: nm names each undefined symbol's library.
    undefined = []
    for line in run(tool("llvm-nm"), "-m", "--undefined-only", binary).splitlines():
        found = re.search(r"external (\S+)(?: \(from ([^)]+)\))?", line)
        if not found:
            continue
        symbol, library = found.group(1), found.group(2)
        undefined.append(symbol)
        if library is None or library not in named:
            problems.append(f"undefined {symbol} is bound to {library or 'no library'}")
    if tbd is not None:
        if not os.path.isfile(tbd):
            return problems + [f"no libSystem stub at {tbd} to check the undefined symbols against"]
        exported = tbd_exports(tbd)
        for symbol in undefined:
            if symbol not in exported:
                problems.append(f"undefined {symbol} is not in {os.path.basename(tbd)}")
    return problems


def check_minos(binary, minos):
    out = run(tool("llvm-otool"), "-l", binary)
    found = re.findall(r"cmd LC_BUILD_VERSION.*?platform (\S+).*?minos (\S+)", out, re.S)
    if len(found) != 1:
        return [f"{len(found)} LC_BUILD_VERSION commands, expected one"]
    platform, got = found[0]
    problems = []
    if platform not in ("macos", "1"):
        problems.append(f"platform {platform}, not macos")
    if got != minos:
        problems.append(f"minos {got}, expected {minos}")
    return problems


def check_plist(contents, name, identifier, version):
    path = os.path.join(contents, "Info.plist")
    try:
        with open(path, "rb") as f:
            plist = plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ValueError, xml.parsers.expat.ExpatError) as e:
        return [f"Info.plist does not read as a property list: {e}"], None
    problems = []
    expected = {"CFBundleExecutable": name, "CFBundlePackageType": "BNDL"}
    if identifier:
        expected["CFBundleIdentifier"] = identifier
    if version:
        expected["CFBundleVersion"] = version
        expected["CFBundleShortVersionString"] = version
    for key, value in expected.items():
        if plist.get(key) != value:
            problems.append(f"{key} is {plist.get(key)!r}, expected {value!r}")
    for key in ("CFBundleIdentifier", "CFBundleVersion", "CFBundleSignature"):
        if not plist.get(key):
            problems.append(f"{key} is missing")
    executable = plist.get("CFBundleExecutable")
    if executable and not os.path.isfile(os.path.join(contents, "MacOS", str(executable))):
        problems.append(f"CFBundleExecutable {executable!r} names no file in Contents/MacOS")
    return problems, plist


def check_pkginfo(contents, plist):
    try:
        with open(os.path.join(contents, "PkgInfo"), "rb") as f:
            data = f.read()
    except OSError as e:
        return [f"PkgInfo: {e}"]
    expected = b"BNDL"
    if plist and isinstance(plist.get("CFBundleSignature"), str):
        expected += plist["CFBundleSignature"].encode("ascii", "replace")
    else:
        expected += b"????"
    return [] if data == expected else [f"PkgInfo holds {data!r}, expected {expected!r}"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bundle")
    parser.add_argument("--name", required=True)
    parser.add_argument("--identifier")
    parser.add_argument("--version")
    parser.add_argument("--minos", default="11.0")
    parser.add_argument("--export", action="append",
                        default=None, help="an exported symbol (default: the three VST 3 entries)")
    parser.add_argument("--dylib", action="append", default=None,
                        help="a library the binary may name (default: libSystem only)")
    parser.add_argument("--libsystem-tbd")
    args = parser.parse_args()

    if not os.path.isdir(args.bundle):
        message = f"no bundle at {args.bundle}; scripts/macos.sh builds it"
        if os.environ.get("KESTLE_REQUIRE_MACOS_BUNDLE") == "1":
            print(f"FAIL {message}")
            return 1
        print(f"skip {message}")
        return 77

    contents = os.path.join(args.bundle, "Contents")
    binary = os.path.join(contents, "MacOS", args.name)
    checks = Checks()
    problems, plist = check_plist(contents, args.name, args.identifier, args.version)
    checks.report("Info.plist", lambda: problems)
    checks.report("PkgInfo", check_pkginfo, contents, plist)
    if not os.path.isfile(binary):
        checks.report("binary", lambda: [f"{binary} is missing"])
        return 1
    exports = args.export or ["_GetPluginFactory", "_bundleEntry", "_bundleExit"]
    checks.report("Mach-O header", check_header, binary)
    checks.report("exports", check_exports, binary, exports)
    checks.report("dylibs and undefined symbols",
                  check_dylibs, binary, set(args.dylib or [SYSTEM]), args.libsystem_tbd)
    checks.report("minos", check_minos, binary, args.minos)
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
