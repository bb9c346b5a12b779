"""Contrast measured from the pixels of a screenshot (WCAG 2 relative luminance), with ImageMagick's
convert reading the picture and python3 alone doing the arithmetic."""

import collections
import subprocess


def raw_pixels(picture, box):
    """The RGB bytes of `box` (x, y, width, height) of the picture, row by row."""
    x, y, width, height = (int(round(v)) for v in box)
    return subprocess.run(["convert", picture, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                           "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def pixels(picture, box):
    """The RGB pixels of `box` (x, y, width, height) of the picture."""
    raw = raw_pixels(picture, box)
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw) - 2, 3)]


def luminance(colour):
    def linear(channel):
        c = channel / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(first, second):
    light, dark = sorted((luminance(first), luminance(second)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def text_contrast(picture, box):
    """(ratio, background, text colour) of the text in `box`: the background is the commonest
    colour, the text the colour furthest from it among those that cover a few pixels (the cores of
    the glyphs; a stray pixel of smoothing does not count)."""
    counts = collections.Counter(pixels(picture, box))
    if not counts:
        return 0.0, None, None
    background, _ = counts.most_common(1)[0]
    least = max(3, sum(counts.values()) // 2000)
    best = (1.0, background, background)
    for colour, count in counts.items():
        if count >= least and colour != background:
            r = ratio(colour, background)
            if r > best[0]:
                best = (r, background, colour)
    return best


def hex_colour(colour):
    return "#%02x%02x%02x" % colour if colour else "none"
