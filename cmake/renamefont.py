#!/usr/bin/env python3
# Copies an icon font under a family name of the app's own, so that a font of
# the same family installed on the system (another version of it, or a
# compressed copy that takes a decoding on every start) is never drawn in
# place of the one the app ships. Glyphs and code points stay as they are.
# Run by the build with Debian's python3-fontforge:
#   renamefont.py IN.ttf OUT.ttf FAMILY POSTSCRIPT_NAME
import sys

import fontforge


def main():
    source, out, family, postscript = sys.argv[1:5]
    font = fontforge.open(source)
    original = font.familyname
    font.familyname = family
    font.fontname = postscript
    font.fullname = family
    # The typographic family, where the font names one, is the family Qt and fontconfig list first.
    for lang, key, _ in list(font.sfnt_names):
        if key in ("Preferred Family", "WWS Family"):
            font.appendSFNTName(lang, key, family)
    font.appendSFNTName("English (US)", "Descriptor",
                        f"{original}, renamed {family} for Brindlewick; its glyphs are unchanged.")
    font.generate(out)


if __name__ == "__main__":
    main()
