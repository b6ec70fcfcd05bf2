#!/usr/bin/env python3
"""x_layout_levels.py LAYOUT: the four levels of the main keys of an X keyboard layout (xkeyboard-config,
through libxkbcommon), as rows of the table in platform/win32/wine_third_level.cpp. Keys by their scan
code (the X key code less 8); 0 where a level has no character (a dead key, no symbol)."""
import ctypes
import sys


class RuleNames(ctypes.Structure):
    _fields_ = [(n, ctypes.c_char_p) for n in ("rules", "model", "layout", "variant", "options")]


def main():
    xkb = ctypes.CDLL("libxkbcommon.so.0")
    xkb.xkb_context_new.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.restype = ctypes.c_void_p
    xkb.xkb_keymap_new_from_names.argtypes = [ctypes.c_void_p, ctypes.POINTER(RuleNames), ctypes.c_int]
    xkb.xkb_keymap_key_get_syms_by_level.argtypes = [
        ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32,
        ctypes.POINTER(ctypes.POINTER(ctypes.c_uint32))]
    xkb.xkb_keysym_to_utf32.restype = ctypes.c_uint32
    names = RuleNames(b"evdev", b"pc105", sys.argv[1].encode(), b"", b"")
    keymap = xkb.xkb_keymap_new_from_names(xkb.xkb_context_new(0), ctypes.byref(names), 0)
    if not keymap:
        sys.exit("no such layout: " + sys.argv[1])
    scans = [*range(0x02, 0x0E), *range(0x10, 0x1C), *range(0x1E, 0x2A), *range(0x2B, 0x36), 0x56]
    for scan in scans:
        levels = []
        for level in range(4):
            syms = ctypes.POINTER(ctypes.c_uint32)()
            count = xkb.xkb_keymap_key_get_syms_by_level(keymap, scan + 8, 0, level, ctypes.byref(syms))
            code = xkb.xkb_keysym_to_utf32(syms[0]) if count == 1 else 0
            levels.append(code if 0x20 <= code <= 0xFFFF else 0)
        if any(levels):
            print("    {0x%02X, {0x%04X, 0x%04X, 0x%04X, 0x%04X}}," % (scan, *levels))


if __name__ == "__main__":
    main()
