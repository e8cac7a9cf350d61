#!/usr/bin/env python3
"""Each check of check_bundle.py fails when its rule is broken: a copy of the built bundle with
one rule broken at a time (bytes of the binary patched in place, files of the bundle rewritten),
against the intact bundle, which passes every check.

Usage: check_bundle_test.py BUNDLE --libsystem-tbd FILE  (status 77 when BUNDLE is missing, or 1
when KESTLE_REQUIRE_MACOS_BUNDLE=1)
"""
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_bundle  # noqa: E402

LC_SYMTAB = 0x2
LC_BUILD_VERSION = 0x32
N_SECT, N_EXT = 0x0E, 0x01
BUNDLE = None
TBD = None


def patch_bytes(old, new):
    assert len(old) == len(new)

    def apply(data):
        assert old in data, old
        return data.replace(old, new)
    return apply


def patch_u32(offset, value):
    def apply(data):
        return data[:offset] + struct.pack("<I", value) + data[offset + 4:]
    return apply


def load_command(data, wanted):
    """The offset of the first load command of kind wanted."""
    ncmds = struct.unpack_from("<I", data, 16)[0]
    at = 32
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", data, at)
        if cmd == wanted:
            return at
        at += size
    raise AssertionError(f"no load command {wanted:#x}")


def patch_minos(major):
    def apply(data):
        return patch_u32(load_command(data, LC_BUILD_VERSION) + 12, major << 16)(data)
    return apply


def export_one_more(data):
    """Marks the first local symbol defined in a section as external: one more export."""
    at = load_command(data, LC_SYMTAB)
    symoff, nsyms = struct.unpack_from("<II", data, at + 8)
    for i in range(nsyms):
        entry = symoff + 16 * i
        n_type = data[entry + 4]
        if n_type & N_SECT == N_SECT and not n_type & N_EXT:
            return data[:entry + 4] + bytes([n_type | N_EXT]) + data[entry + 5:]
    raise AssertionError("no local symbol")


def results(bundle):
    """The problems each check finds, by check name."""
    contents = os.path.join(bundle, "Contents")
    binary = os.path.join(contents, "MacOS", "Larkspan")
    plist_problems, plist = check_bundle.check_plist(contents, "Larkspan", None, None)
    problems_of = check_bundle.problems_of
    return {
        "Info.plist": plist_problems,
        "PkgInfo": problems_of(check_bundle.check_pkginfo, contents, plist),
        "header": problems_of(check_bundle.check_header, binary),
        "exports": problems_of(check_bundle.check_exports, binary,
                               ["_GetPluginFactory", "_bundleEntry", "_bundleExit"]),
        "dylibs": problems_of(check_bundle.check_dylibs, binary, {check_bundle.SYSTEM}, TBD),
        "minos": problems_of(check_bundle.check_minos, binary, "11.0"),
    }


class BrokenRules(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.bundle = os.path.join(self.scratch, "Larkspan.vst3")
        shutil.copytree(BUNDLE, self.bundle, symlinks=True)

    def tearDown(self):
        shutil.rmtree(self.scratch)

    def rewrite(self, relative, change):
        path = os.path.join(self.bundle, relative)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(change(data))

    def test_the_intact_bundle_passes_every_check(self):
        for check, problems in results(self.bundle).items():
            self.assertEqual(problems, [], check)

    def test_each_broken_rule_fails_its_check(self):
        binary = "Contents/MacOS/Larkspan"
        cases = [
            ("header", binary, patch_u32(4, 0x0100000C)),          # CPU type arm64
            ("header", binary, patch_u32(12, 6)),                  # file type MH_DYLIB
            ("exports", binary, patch_bytes(b"_bundleExit\0", b"_bundleExiz\0")),
            ("exports", binary, export_one_more),
            ("dylibs", binary, patch_bytes(b"/usr/lib/libSystem.B.dylib\0",
                                           b"/usr/lib/libSystem.C.dylib\0")),
            ("dylibs", binary, patch_bytes(b"_uselocale\0", b"_uselocalz\0")),
            ("minos", binary, patch_minos(10)),
            ("Info.plist", "Contents/Info.plist",
             patch_bytes(b"<string>BNDL</string>", b"<string>APPL</string>")),
            ("Info.plist", "Contents/Info.plist",
             patch_bytes(b"<string>Larkspan</string>", b"<string>Larkspaz</string>")),
            ("Info.plist", "Contents/Info.plist", lambda data: data[:-20]),
            ("PkgInfo", "Contents/PkgInfo", lambda data: b"APPL????"),
        ]
        for check, relative, change in cases:
            with self.subTest(check=check, file=relative):
                self.tearDown()
                self.setUp()
                self.rewrite(relative, change)
                self.assertNotEqual(results(self.bundle)[check], [])


def main():
    global BUNDLE, TBD
    args = sys.argv[1:]
    if len(args) != 3 or args[1] != "--libsystem-tbd":
        sys.exit(__doc__)
    BUNDLE, TBD = args[0], args[2]
    if not os.path.isdir(BUNDLE):
        print(f"no bundle at {BUNDLE}; scripts/macos.sh builds it")
        return 1 if os.environ.get("KESTLE_REQUIRE_MACOS_BUNDLE") == "1" else 77
    program = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
