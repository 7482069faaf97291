#!/usr/bin/env python3
# Builds the app's icon font of the AI services ("Brindlewick Services"):
# one glyph per service at U+E900..U+E905, in the order of the service
# table. A service whose mark is freely licensed gets that mark (Simple
# Icons, CC0 1.0); the others get their initial, drawn from DejaVu Sans
# Bold. Run by the build with Debian's python3-fontforge:
#   servicefont.py OUT.ttf SIMPLE_ICONS_DIR DEJAVU_SANS_BOLD_TTF
import sys

import fontforge
import psMat

# (service, Simple Icons slug or None, initial)
SERVICES = [
    ("ChatGPT", None, "C"),  # OpenAI's marks are not in Simple Icons
    ("Gemini", "googlegemini", None),
    ("Perplexity", "perplexity", None),
    ("Claude", "claude", None),
    ("Grok", None, "G"),  # neither Grok's nor xAI's mark is in Simple Icons
    ("Copilot", None, "C"),  # GitHub Copilot's mark is another product's; Microsoft's is not there
]
FIRST = 0xE900
EM = 1024
# The marks fill the em square with a small margin; the initials sit on the same box.
BOX = 896
MARGIN = (EM - BOX) // 2


def fit(glyph):
    """Scales and moves the outline into the centred box, keeping its proportions."""
    xmin, ymin, xmax, ymax = glyph.boundingBox()
    width, height = xmax - xmin, ymax - ymin
    scale = BOX / max(width, height)
    glyph.transform(psMat.translate(-xmin, -ymin))
    glyph.transform(psMat.scale(scale))
    dx = MARGIN + (BOX - width * scale) / 2
    dy = MARGIN + (BOX - height * scale) / 2 - EM * 0.125
    glyph.transform(psMat.translate(dx, dy))
    glyph.width = EM


def main():
    out, icons, letters_path = sys.argv[1:4]
    font = fontforge.font()
    font.encoding = "UnicodeFull"
    font.em = EM
    font.ascent = EM - EM // 8
    font.descent = EM // 8
    font.familyname = "Brindlewick Services"
    font.fontname = "BrindlewickServices"
    font.fullname = "Brindlewick Services"
    font.copyright = ("Service marks from Simple Icons (CC0 1.0); initials from DejaVu Sans Bold "
                      "(Bitstream Vera licence). The marks belong to their owners.")
    letters = fontforge.open(letters_path)
    for index, (service, slug, initial) in enumerate(SERVICES):
        glyph = font.createChar(FIRST + index, "service_" + service.lower())
        if slug:
            glyph.importOutlines(f"{icons}/{slug}.svg")
        else:
            letters.selection.select(initial)
            letters.copy()
            font.selection.select(FIRST + index)
            font.paste()
            glyph = font[FIRST + index]
        glyph.removeOverlap()
        glyph.correctDirection()
        fit(glyph)
        glyph.round()
    letters.close()
    font.generate(out)


if __name__ == "__main__":
    main()
