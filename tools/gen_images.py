#!/usr/bin/python3
"""Regenerates the bitmaps under resources/images/.

The artwork is drawn procedurally so it can be tweaked and rebuilt without an
image editor.  Output is byte-for-byte reproducible: fixed seeds, no PNG
metadata, so re-running the script never shows up as a spurious diff.

Each bitmap is drawn twice: NAME.png at 1x and NAME@2x.png at twice the
pixels for 200 % screens, where Qt picks the @2x file by its name.  The 2x
artwork is drawn from the same shapes at the finer grid, never enlarged from
the 1x pixels, and drawing it leaves the 1x output exactly as it was.

Usage: tools/gen_images.py [DIR]   (needs python3-pil and fonts-dejavu-core)
DIR defaults to resources/images; the tests write to a scratch one to compare.
"""

import math
import random
import sys
from pathlib import Path

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont
except ImportError:
    sys.exit("gen_images.py: Pillow is missing (apt-get install python3-pil)")

REPO = Path(__file__).resolve().parent.parent
OUT = REPO / "resources" / "images"
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")

# The window title bars are painted in exactly this grey; anything that sits on
# them must match it pixel for pixel or a seam shows.
TITLE_GREY = (86, 86, 86)
CAPTION_INK = (236, 236, 236)

LANCZOS = Image.Resampling.LANCZOS

# 1x for ordinary screens, 2x for 200 % ones.
SCALES = (1, 2)


def font(name, size):
    path = FONT_DIR / name
    if not path.is_file():
        sys.exit(f"gen_images.py: font {path} not found "
                 "(apt-get install fonts-dejavu-core)")
    return ImageFont.truetype(str(path), size)


def scaled_name(name, scale):
    return name if scale == 1 else name.replace(".png", f"@{scale}x.png")


def save(img, name, scale=1):
    # A plain save with a pinned compression level keeps the bytes stable;
    # Pillow writes no time chunk unless asked to.
    path = OUT / scaled_name(name, scale)
    img.save(path, format="PNG", optimize=False, compress_level=9)
    shown = path.relative_to(REPO) if path.is_relative_to(REPO) else path
    print(f"wrote {shown}  {img.size[0]}x{img.size[1]} {img.mode}")


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(lerp(x, y, t))) for x, y in zip(c1, c2))


def downsample(layer, size):
    """Shrinks a supersampled RGBA layer and drops the faint ringing LANCZOS
    leaves outside the shapes, so untouched background stays exactly itself."""
    small = layer.resize(size, LANCZOS)
    r, g, b, a = small.split()
    a = a.point(lambda v: 0 if v < 4 else v)
    return Image.merge("RGBA", (r, g, b, a))


def flatten(layer, bg):
    base = Image.new("RGBA", layer.size, bg + (255,))
    return Image.alpha_composite(base, layer).convert("RGB")


def vgradient(size, stops):
    """Vertical gradient through (position, colour) stops, positions 0..1."""
    w, h = size
    img = Image.new("RGB", size)
    d = ImageDraw.Draw(img)
    for y in range(h):
        t = y / max(1, h - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                col = mix(c0, c1, (t - p0) / max(1e-9, p1 - p0))
                break
        else:
            col = stops[-1][1]
        d.line([(0, y), (w, y)], fill=col)
    return img


# ---------------------------------------------------------------------------
# Title bar captions

def draw_tracked(draw, x, baseline, text, size, fill, tracking, scale):
    # Spaced-out capitals read better than the font's default fit at 9 px on a
    # 15 px bar; kerning is irrelevant for all-caps so per-glyph placement is fine.
    # Glyphs go where the 1x advances put them, so a scaled caption keeps every
    # letter where the 1x one has it.
    layout = font("DejaVuSans-Bold.ttf", size)
    ink = font("DejaVuSans-Bold.ttf", size * scale)
    for ch in text:
        draw.text((x * scale, baseline * scale), ch, font=ink, fill=fill, anchor="ls")
        x += round(layout.getlength(ch)) + tracking
    return x


def caption(name, size, text, suffix=None, scale=1):
    img = Image.new("RGB", (size[0] * scale, size[1] * scale), TITLE_GREY)
    d = ImageDraw.Draw(img)
    baseline = 11
    x = draw_tracked(d, 4, baseline, text, 9, CAPTION_INK, 1, scale)
    if suffix:
        draw_tracked(d, x + 3, baseline, suffix, 7, (176, 176, 176), 0, scale)
    save(img, name, scale)


# ---------------------------------------------------------------------------
# Push buttons

BUTTON_CORNER = (40, 40, 40)

# (top of highlight, bottom of highlight, bottom of body, top of body, edge)
BUTTON_STYLES = {
    "button_normal.png": ((250, 250, 250), (226, 226, 226),
                          (200, 200, 200), (186, 186, 186), (92, 92, 92)),
    "button_hover.png": ((255, 240, 196), (255, 214, 120),
                         (246, 188, 64), (232, 164, 30), (138, 88, 10)),
    "button_pressed.png": ((214, 246, 204), (164, 226, 146),
                           (124, 204, 104), (100, 184, 80), (40, 104, 30)),
}


def button(name, colours, scale=1):
    hi_top, hi_bot, body_bot, body_top, edge = colours
    w, h, s = 72 * scale, 20 * scale, 8
    W, H = w * s, h * s
    # One pixel of the 1x image, on the supersampled canvas.
    p = s * scale
    radius = 5 * p

    # Glossy look: a bright band over the upper half that breaks sharply into a
    # darker body, which then brightens again towards the bottom edge as if lit
    # from below by reflected light.
    split = 0.48
    face = vgradient((W, H), [(0.0, hi_top), (split, hi_bot),
                              (split + 0.001, body_top), (1.0, body_bot)])

    outer = Image.new("L", (W, H), 0)
    ImageDraw.Draw(outer).rounded_rectangle([0, 0, W - 1, H - 1], radius, fill=255)
    inner = Image.new("L", (W, H), 0)
    ImageDraw.Draw(inner).rounded_rectangle([p, p, W - 1 - p, H - 1 - p],
                                            radius - p, fill=255)

    layer = Image.new("RGBA", (W, H), edge + (255,))
    layer.paste(face, (0, 0), inner)
    # A one-pixel inner rim along the top catches the light.
    rim = Image.new("L", (W, H), 0)
    ImageDraw.Draw(rim).rounded_rectangle([p, p, W - 1 - p, H - 1 - p],
                                          radius - p, outline=255, width=p)
    rim_top = Image.new("L", (W, H), 0)
    ImageDraw.Draw(rim_top).rectangle([0, 0, W, H // 2], fill=150)
    rim = ImageChops.multiply(rim, rim_top)
    layer.paste(Image.new("RGB", (W, H), (255, 255, 255)), (0, 0), rim)
    layer.putalpha(outer)

    save(flatten(downsample(layer, (w, h)), BUTTON_CORNER), name, scale)


# ---------------------------------------------------------------------------
# Title bar caption buttons (close / minimise / help)

SYS_IDLE_FACE = ((246, 246, 246), (196, 196, 196))


def sys_button(name, face, ink, glyph, scale=1):
    n, s = 14 * scale, 32
    N = n * s
    # One pixel of the 1x image, on the supersampled canvas.
    p = s * scale
    layer = Image.new("RGBA", (N, N), (0, 0, 0, 0))

    disc = Image.new("L", (N, N), 0)
    ImageDraw.Draw(disc).ellipse([0.5 * p, 0.5 * p, N - 0.5 * p, N - 0.5 * p], fill=255)
    # Lit from the top: a vertical gradient gives the face some volume.
    grad = vgradient((N, N), [(0.0, face[0]), (1.0, face[1])])
    layer.paste(grad, (0, 0), disc)
    ring = Image.new("L", (N, N), 0)
    ImageDraw.Draw(ring).ellipse([0.5 * p, 0.5 * p, N - 0.5 * p, N - 0.5 * p],
                                 outline=255, width=int(0.8 * p))
    layer.paste((50, 50, 50, 255), (0, 0), ring)

    d = ImageDraw.Draw(layer)
    c = N / 2
    stroke = int(1.5 * p)
    if glyph == "cross":
        stroke = int(1.35 * p)
        k = 2.7 * p
        for a, b in (((c - k, c - k), (c + k, c + k)), ((c - k, c + k), (c + k, c - k))):
            d.line([a, b], fill=ink, width=stroke)
            for end in (a, b):
                d.ellipse([end[0] - stroke / 2, end[1] - stroke / 2,
                           end[0] + stroke / 2, end[1] + stroke / 2], fill=ink)
    elif glyph == "bar":
        # Exactly two pixel rows tall on the pixel grid so it stays crisp.
        d.rounded_rectangle([3.5 * p, 7 * p, 10.5 * p - 1, 9 * p - 1], p, fill=ink)
    elif glyph == "question":
        f = font("DejaVuSans-Bold.ttf", int(10 * p))
        d.text((c + 0.2 * p, c + 0.1 * p), "?", font=f, fill=ink, anchor="mm")

    save(flatten(downsample(layer, (n, n)), TITLE_GREY), name, scale)


# ---------------------------------------------------------------------------
# About box banner

def conifer(draw, x, base, h, colour, rng):
    # A spruce silhouette: stacked drooping tiers whose tips stick out a bit
    # irregularly, narrowing towards a spiky top.
    tiers = max(4, int(h / 9))
    w = h * rng.uniform(0.30, 0.38)
    left, right = [], []
    for i in range(tiers + 1):
        t = i / tiers
        y = base - t * h
        half = w * (1 - t) ** 1.1 * rng.uniform(0.85, 1.1)
        notch = half * 0.45
        left.append((x - half, y))
        right.append((x + half, y))
        if i < tiers:
            yn = y - h / tiers * 0.35
            left.append((x - notch * (1 - t * 0.3), yn))
            right.append((x + notch * (1 - t * 0.3), yn))
    tip = (x + rng.uniform(-0.6, 0.6), base - h - h * 0.06)
    poly = left + [tip] + right[::-1]
    draw.polygon(poly, fill=colour)
    draw.rectangle([x - h * 0.02, base - h * 0.1, x + h * 0.02, base + 2], fill=colour)


def banner(scale=1):
    # s is one pixel of the 1x banner on the supersampled canvas; every length
    # below is in those units, so a finer canvas draws the same scene.
    w, h, s = 400, 119, 3 * scale
    W, H = w * s, h * s
    horizon = 78 * s
    sun_x, sun_y, sun_r = 128 * s, 63 * s, 11 * s
    rng = random.Random(20240611)

    sky = vgradient((W, horizon), [
        (0.00, (34, 40, 86)),
        (0.35, (92, 70, 128)),
        (0.62, (196, 104, 112)),
        (0.84, (244, 152, 88)),
        (1.00, (255, 200, 120)),
    ])

    img = Image.new("RGB", (W, H))
    img.paste(sky, (0, 0))

    # Glow: a wide soft halo plus a tighter hot core around the disc.
    glow = Image.new("L", (W, H), 0)
    gd = ImageDraw.Draw(glow)
    for r, v in ((sun_r * 7, 50), (sun_r * 4, 100), (sun_r * 2.2, 170)):
        gd.ellipse([sun_x - r, sun_y - r, sun_x + r, sun_y + r], fill=v)
    glow = glow.filter(ImageFilter.GaussianBlur(sun_r * 1.6))
    # Screen rather than mix, so the halo brightens the sky instead of
    # greying the dusk blue.
    warm = Image.merge("RGB", [glow.point(lambda v, k=k: int(v * k))
                               for k in (1.0, 0.66, 0.36)])
    img = ImageChops.screen(img, warm)

    d = ImageDraw.Draw(img)
    d.ellipse([sun_x - sun_r, sun_y - sun_r, sun_x + sun_r, sun_y + sun_r],
              fill=(255, 244, 206))

    # Water: the sky's lower colours, darkened and reversed.
    water = vgradient((W, H - horizon), [
        (0.00, (196, 122, 96)),
        (0.25, (120, 74, 96)),
        (1.00, (26, 28, 56)),
    ])
    img.paste(water, (0, horizon))

    # Sun path: broken horizontal glints that widen and thin out towards the
    # viewer, like light on small ripples.
    glints = Image.new("L", (W, H), 0)
    gl = ImageDraw.Draw(glints)
    y = horizon + 1 * s
    while y < H:
        t = (y - horizon) / (H - horizon)
        spread = sun_r * (0.8 + 3.0 * t)
        for _ in range(int(4 + 8 * t)):
            cx = sun_x + rng.gauss(0, spread * 0.5)
            length = rng.uniform(0.3, 1.3) * sun_r * (0.3 + 0.8 * t)
            fade = max(0.0, 1 - abs(cx - sun_x) / (spread * 1.4))
            v = int(255 * fade ** 0.7 * (1 - 0.45 * t))
            thick = s * (0.5 + 0.9 * t)
            gl.ellipse([cx - length / 2, y, cx + length / 2, y + thick], fill=v)
        y += s * rng.uniform(1.0, 2.0) * (1 + 1.2 * t)
    glints = glints.filter(ImageFilter.GaussianBlur(s * 0.35))
    img = Image.composite(Image.new("RGB", (W, H), (255, 214, 150)), img, glints)

    # Shore: a low distant band right on the horizon, then nearer, taller
    # spruces that leave a gap around the sun so it still reads as setting
    # over open water.
    trees = Image.new("L", (W, H), 0)
    td = ImageDraw.Draw(trees)
    far = [(0, horizon)]
    x = 0
    while x <= W:
        far.append((x, horizon - s * rng.uniform(1.5, 4.5)))
        x += s * rng.uniform(2, 5)
    far.append((W, horizon))
    td.polygon(far, fill=150)
    x = -4 * s
    while x < W + 4 * s:
        gap = abs(x - sun_x) < sun_r * 2.2
        near_sun = max(0.0, 1 - abs(x - sun_x) / (sun_r * 9))
        # Taller trees towards the edges frame the view.
        frame = (abs(x - W / 2) / (W / 2)) ** 3
        if not gap:
            hh = s * rng.uniform(10, 22) * (1 - 0.65 * near_sun) * (1 + 0.9 * frame)
            conifer(td, x, horizon + s, hh, 255, rng)
        x += s * rng.uniform(3, 7) * (1 + near_sun)
    trees_fill = Image.new("RGB", (W, H), (16, 18, 30))
    img = Image.composite(trees_fill, img, trees.point(lambda v: 255 if v else 0))
    far_fill = Image.new("RGB", (W, H), (60, 40, 70))
    far_mask = trees.point(lambda v: 255 if v == 150 else 0)
    img = Image.composite(far_fill, img, far_mask)

    # The trees' reflection: flipped, squashed, rippled and dimmed.
    refl = trees.point(lambda v: 255 if v else 0).crop((0, 0, W, horizon + s))
    refl = refl.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
    refl = refl.resize((W, int(refl.size[1] * 0.8)))
    rows = []
    for yy in range(refl.size[1]):
        shift = int(s * 1.2 * math.sin(yy / (1.3 * s)))
        rows.append(ImageChops.offset(refl.crop((0, yy, W, yy + 1)), shift, 0))
    rippled = Image.new("L", refl.size, 0)
    for yy, row in enumerate(rows):
        rippled.paste(row, (0, yy))
    refl_mask = Image.new("L", (W, H), 0)
    refl_mask.paste(rippled, (0, horizon))
    refl_mask = refl_mask.filter(ImageFilter.GaussianBlur(s * 0.5))
    refl_mask = refl_mask.point(lambda v: int(v * 0.65))
    below = Image.new("L", (W, H), 0)
    ImageDraw.Draw(below).rectangle([0, horizon + s, W, H], fill=255)
    refl_mask = ImageChops.multiply(refl_mask, below)
    img = Image.composite(Image.new("RGB", (W, H), (20, 20, 40)), img, refl_mask)

    size = (w * scale, h * scale)
    small = img.resize(size, LANCZOS)

    # Lettering at native resolution stays crisp; a soft dark shadow lifts it
    # off the water.  It is placed by the 1x font's width at every scale.
    label = "Tivora 2"
    fnt = font("DejaVuSans.ttf", 12 * scale)
    tw = font("DejaVuSans.ttf", 12).getlength(label)
    tx, ty = w - 8 - tw, h - 7
    shadow = Image.new("L", size, 0)
    ImageDraw.Draw(shadow).text(((tx + 1) * scale, (ty + 1) * scale), label, font=fnt,
                                fill=200, anchor="ls")
    shadow = shadow.filter(ImageFilter.GaussianBlur(scale))
    small = Image.composite(Image.new("RGB", size, (8, 8, 20)), small, shadow)
    ImageDraw.Draw(small).text((tx * scale, ty * scale), label, font=fnt,
                               fill=(236, 232, 226), anchor="ls")
    save(small, "about_banner.png", scale)


# ---------------------------------------------------------------------------
# Program icon

CLOCK_RED = (206, 44, 40)
CLOCK_RED_DARK = (128, 20, 22)
BELL = (232, 186, 58)
BELL_DARK = (150, 104, 18)
FACE = (252, 250, 242)
INK = (30, 30, 34)
NOTE = (40, 96, 196)
OUTLINE = (36, 22, 22, 255)


def icon_layer(N, px):
    """Alarm clock drawn on an N x N canvas.  px is the size of one target
    pixel on that canvas: line weights are floored in target pixels so the
    small sizes keep readable strokes instead of fading into grey."""
    img = Image.new("RGBA", (N, N), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = N / 100.0
    # At 16 px every pixel counts: a bigger face, thinner outlines and no
    # hour marks keep it reading as a clock rather than a red blob.
    tiny = px > 5 * u
    small = px > 2.5 * u

    def lw(units, min_px):
        return int(max(units * u, min_px * px))

    if tiny:
        # Centre on a pixel centre so the one-pixel hands land on whole
        # pixel rows and columns.
        cx, cy, R = 7.5 * px, 9.5 * px, 36 * u
        edge = int(0.8 * px)
        rim = int(1.3 * px)
    else:
        cx, cy, R = 46 * u, 55 * u, 34 * u
        edge = lw(2.2, 0.8)
        rim = lw(6.0, 1.6)

    # Short stubby feet: long ones make the clock read as a magnifying glass.
    for side in (-1, 1):
        a = math.radians(180 - side * 36)
        fw = lw(6.5, 1.3)
        x0, y0 = cx + math.sin(a) * R * 0.8, cy - math.cos(a) * R * 0.8
        x1, y1 = cx + math.sin(a) * (R + 4 * u), cy - math.cos(a) * (R + 4 * u)
        d.line([(x0, y0), (x1, y1)], fill=OUTLINE, width=fw)
        d.ellipse([x1 - fw / 2, y1 - fw / 2, x1 + fw / 2, y1 + fw / 2], fill=OUTLINE)

    # Bells: domes tilted outwards, their rims resting on the case.
    for side in (-1, 1):
        ang = math.radians(side * 40)
        dist = R - 1 * u
        bx = cx + math.sin(ang) * dist
        by = cy - math.cos(ang) * dist
        br = (18 if tiny else 14) * u
        bell = Image.new("RGBA", (N, N), (0, 0, 0, 0))
        bd = ImageDraw.Draw(bell)
        lift = 4 * u
        # A black outline would swallow a 16 px bell, so there it only
        # gets a darker brass edge.
        bd.pieslice([bx - br, by - lift - br, bx + br, by - lift + br], 180, 360,
                    fill=BELL, outline=BELL_DARK if tiny else OUTLINE, width=edge)
        if not tiny:
            bd.rectangle([bx - br, by - lift - edge, bx + br, by - lift + edge * 0.5],
                         fill=OUTLINE)
        if not tiny:
            # A lighter sheen on the dome's upper flank.
            r = br * 0.68
            bd.arc([bx - r, by - lift - r, bx + r, by - lift + r], 200, 245,
                   fill=(252, 230, 150), width=lw(2.4, 0.7))
            k = 3.2 * u
            bd.ellipse([bx - k, by - lift - br - k * 1.6, bx + k, by - lift - br + k * 0.4],
                       fill=BELL_DARK, outline=OUTLINE, width=max(1, edge // 2))
        bell = bell.rotate(-math.degrees(ang), resample=Image.Resampling.BICUBIC,
                           center=(bx, by))
        img.alpha_composite(bell)
    d = ImageDraw.Draw(img)

    # Body: red case with a darker lower rim for a hint of roundness.
    d.ellipse([cx - R, cy - R, cx + R, cy + R], fill=CLOCK_RED_DARK, outline=OUTLINE,
              width=edge)
    if not tiny:
        shade = Image.new("RGBA", (N, N), (0, 0, 0, 0))
        ImageDraw.Draw(shade).ellipse([cx - R + edge, cy - R + edge,
                                       cx + R - edge * 2, cy + R - edge * 2.5],
                                      fill=CLOCK_RED)
        img.alpha_composite(shade)
    else:
        d.ellipse([cx - R + edge, cy - R + edge, cx + R - edge, cy + R - edge],
                  fill=CLOCK_RED)
    d = ImageDraw.Draw(img)

    fr = R - edge - rim
    d.ellipse([cx - fr, cy - fr, cx + fr, cy + fr], fill=FACE,
              outline=None if tiny else OUTLINE, width=max(1, int(edge * 0.6)))

    # Hour marks only where there is room to see them.
    if not tiny:
        for i in range(12):
            if small and i % 3:
                continue
            a = math.radians(i * 30)
            r0 = fr * (0.78 if i % 3 else 0.70)
            r1 = fr * 0.88
            d.line([(cx + math.sin(a) * r0, cy - math.cos(a) * r0),
                    (cx + math.sin(a) * r1, cy - math.cos(a) * r1)],
                   fill=INK, width=lw(2.6 if i % 3 == 0 else 1.5, 0.9))

    # Hands at ten past ten, the classic showroom pose.
    def hand(deg, length, width):
        a = math.radians(deg)
        ex, ey = cx + math.sin(a) * length, cy - math.cos(a) * length
        d.line([(cx, cy), (ex, ey)], fill=INK, width=width)
        d.ellipse([ex - width / 2, ey - width / 2, ex + width / 2, ey + width / 2],
                  fill=INK)

    if tiny:
        # Axis-aligned hands (nine o'clock) stay sharp where slanted ones
        # would smear into a grey blot.
        d.rectangle([cx - px / 2, cy - fr * 0.8, cx + px / 2 - 1, cy + px / 2 - 1], fill=INK)
        d.rectangle([cx - fr * 0.6, cy - px / 2, cx + px / 2 - 1, cy + px / 2 - 1], fill=INK)
    else:
        hand(-55, fr * 0.52, lw(4.2, 1.4))
        hand(60, fr * 0.76, lw(3.0, 1.1))
        hub = lw(3.4, 0.9)
        d.ellipse([cx - hub, cy - hub, cx + hub, cy + hub], fill=CLOCK_RED, outline=INK,
                  width=max(1, hub // 3))

    # Music note tucked against the lower right, outlined in white so it
    # separates from the clock behind it.
    note = Image.new("RGBA", (N, N), (0, 0, 0, 0))
    nd = ImageDraw.Draw(note)
    if tiny:
        stem, hw, hh, flag = px, 13 * u, 10 * u, 9 * u
        hx, hy, top = 14.5 * px - hw + stem / 2, 86 * u, 8 * px
    else:
        hx, hy, hw, hh, top = 77 * u, 87 * u, 9.5 * u, 7.2 * u, 56 * u
        stem, flag = lw(3.2, 1.2), 12 * u

    def note_shape(g, colour):
        nd.ellipse([hx - hw - g, hy - hh - g, hx + hw + g, hy + hh + g], fill=colour)
        sx = hx + hw - stem / 2
        nd.rectangle([sx - stem / 2 - g, top - g, sx + stem / 2 + g, hy], fill=colour)
        nd.polygon([(sx - stem / 2 - g, top - g),
                    (sx + flag + g, top + flag * 0.5 - g),
                    (sx + flag + g, top + flag * 0.95 + g),
                    (sx + stem / 2, top + flag * 0.5 + g)], fill=colour)

    # At 16 px a white halo costs more clock than it buys contrast; blue on
    # red separates well enough.
    if not tiny:
        note_shape(lw(2.6, 0.9), (255, 255, 255, 255))
    note_shape(0, NOTE + (255,))
    if not small:
        nd.ellipse([hx - hw * 0.6, hy - hh * 0.7, hx - hw * 0.05, hy - hh * 0.15],
                   fill=(120, 170, 240, 255))
    img.alpha_composite(note)
    return img


def icon(size, name, scale=1):
    """The clock at size x size logical pixels; the scaled image is the one
    drawn for size * scale pixels, with its strokes floored in those pixels."""
    pixels = size * scale
    sample = max(8, 1024 // pixels)
    N = pixels * sample
    layer = icon_layer(N, sample)
    save(downsample(layer, (pixels, pixels)), name, scale)


def media_icon(scale=1):
    # Two beamed quavers: the generic "this row is audio" glyph.  Stems start
    # on whole pixel columns so they stay sharp at 16 px.
    n, sample = 16 * scale, 32
    N = n * sample
    # One pixel of the 1x image, on the supersampled canvas.
    s = sample * scale
    img = Image.new("RGBA", (N, N), (0, 0, 0, 0))
    col = (46, 70, 128, 255)
    stem = 1.4 * s
    hw, hh = 2.8 * s, 2.1 * s
    stems = (6 * s, 13 * s)
    heads = ((stems[0] - hw + stem, 12.4 * s), (stems[1] - hw + stem, 11.0 * s))
    for hx, hy in heads:
        head = Image.new("RGBA", (N, N), (0, 0, 0, 0))
        ImageDraw.Draw(head).ellipse([hx - hw, hy - hh, hx + hw, hy + hh], fill=col)
        head = head.rotate(20, resample=Image.Resampling.BICUBIC, center=(hx, hy))
        img.alpha_composite(head)
    d = ImageDraw.Draw(img)
    tops = (3.0 * s, 1.6 * s)
    for x, top, (_, hy) in zip(stems, tops, heads):
        d.rectangle([x, top, x + stem - 1, hy - 0.4 * s], fill=col)
    beam = 2.3 * s
    d.polygon([(stems[0], tops[0]), (stems[1] + stem, tops[1]),
               (stems[1] + stem, tops[1] + beam), (stems[0], tops[0] + beam)], fill=col)
    save(downsample(img, (n, n)), "media_16.png", scale)


def main():
    global OUT
    if len(sys.argv) > 1:
        OUT = Path(sys.argv[1]).resolve()
    OUT.mkdir(parents=True, exist_ok=True)

    for scale in SCALES:
        caption("caption_main.png", (105, 15), "TIVORA", "v2", scale)
        caption("caption_playlist.png", (70, 15), "PLAY LIST", scale=scale)
        caption("caption_alarmlist.png", (90, 15), "ALARM LIST", scale=scale)

        for name, colours in BUTTON_STYLES.items():
            button(name, colours, scale)

        idle = SYS_IDLE_FACE
        sys_button("sys_close.png", idle, (0, 0, 0), "cross", scale)
        sys_button("sys_close_hover.png", ((255, 214, 226), (240, 150, 176)), (204, 0, 16),
                   "cross", scale)
        sys_button("sys_min.png", idle, (0, 0, 0), "bar", scale)
        sys_button("sys_min_hover.png", ((255, 252, 204), (236, 226, 140)), (112, 110, 0),
                   "bar", scale)
        sys_button("sys_help.png", idle, (0, 0, 0), "question", scale)
        sys_button("sys_help_hover.png", ((220, 252, 210), (160, 226, 146)), (0, 128, 24),
                   "question", scale)

        banner(scale)
        icon(64, "icon.png", scale)
        media_icon(scale)

    # The installed icon sizes are whole pixel sizes for the desktop's icon
    # theme, which picks among them itself; they need no scaled copies.
    for size in (16, 32, 48, 128, 256):
        icon(size, f"icon_{size}.png")


if __name__ == "__main__":
    main()
