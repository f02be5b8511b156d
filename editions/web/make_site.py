#!/usr/bin/env python3
"""The web edition as an installable site: make_site.py PAGE ICON_SVG FOLDER.

From the built single page PAGE it writes into FOLDER:
  index.html            the page, with a description, a theme colour, the manifest, an icon, and
                        a script that registers the service worker where there can be one (a
                        page served over http or https; not one opened from disk)
  manifest.webmanifest  what a browser installs: names, colours, icons, the page to start
  icon-192.png, icon-512.png, icon-maskable-512.png
                        the menu icon ICON_SVG drawn at those sizes (the maskable one on black,
                        inside the middle that every mask keeps)
  sw.js                 the service worker: every file kept at the first visit and served from
                        there after it, so the page opens offline; a new build is a new cache

The icons are drawn here from the SVG's rectangles, circles and straight-edged paths (what the
icon is made of), so the build needs nothing beyond Python. Everything is written in the same
bytes from the same inputs.
"""

import base64
import hashlib
import json
import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

NAME = "Orvelind Capitols/States"
SHORT_NAME = "Orvelind"
DESCRIPTION = ("Learn the fifty US states and their capitals: a full-screen, keyboard-driven "
               "text screen with a live clock, a scrolling list of the states and a capital quiz.")
THEME = "#000000"
ICONS = (("icon-192.png", 192, False), ("icon-512.png", 512, False),
         ("icon-maskable-512.png", 512, True))
# A maskable icon's content stays within the middle circle of 80% of its width; the icon's own
# drawing (about 58 of its 64 units) is scaled to 62% of the width, well inside it.
MASKABLE_CONTENT = 0.62


def colour(text):
    if text is None or text == "none":
        return None
    text = text.strip().lstrip("#")
    if len(text) == 3:
        text = "".join(c * 2 for c in text)
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


def path_polygon(d):
    """The polygon of a path of straight lines (M, L, H, V, Z, absolute or relative)."""
    tokens = re.findall(r"[MmLlHhVvZz]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", d)
    points, x, y, command, i = [], 0.0, 0.0, None, 0
    while i < len(tokens):
        token = tokens[i]
        if token.isalpha():
            command = token
            i += 1
            if command in "Zz":
                continue
        if command in "MmLl":
            dx, dy = float(tokens[i]), float(tokens[i + 1])
            i += 2
            x, y = (x + dx, y + dy) if command.islower() else (dx, dy)
            points.append((x, y))
            command = {"M": "L", "m": "l"}.get(command, command)
        elif command in "Hh":
            value = float(tokens[i])
            i += 1
            x = x + value if command == "h" else value
            points.append((x, y))
        elif command in "Vv":
            value = float(tokens[i])
            i += 1
            y = y + value if command == "v" else value
            points.append((x, y))
        else:
            raise ValueError(f"path command {command!r} is not drawn here")
    return points


def shapes_of(svg_text):
    """Each shape as (signed distance function in SVG units, bounding box, RGB), in drawing order."""
    root = ET.fromstring(svg_text)
    x0, y0, width, height = (float(v) for v in root.get("viewBox").split())
    shapes = []
    for element in root.iter():
        tag = element.tag.rsplit("}", 1)[-1]
        fill = colour(element.get("fill"))
        stroke = colour(element.get("stroke"))
        if tag == "rect":
            x, y = float(element.get("x", 0)), float(element.get("y", 0))
            w, h = float(element.get("width")), float(element.get("height"))
            r = float(element.get("rx", 0))
            cx, cy, hx, hy = x + w / 2, y + h / 2, w / 2 - r, h / 2 - r

            def rect(px, py, cx=cx, cy=cy, hx=hx, hy=hy, r=r):
                qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
                outside = math.hypot(max(qx, 0), max(qy, 0))
                return outside + min(max(qx, qy), 0) - r
            shapes.append((rect, (x, y, x + w, y + h), fill))
        elif tag == "circle":
            cx, cy, r = (float(element.get(k)) for k in ("cx", "cy", "r"))
            if fill:
                shapes.append((lambda px, py, cx=cx, cy=cy, r=r: math.hypot(px - cx, py - cy) - r,
                               (cx - r, cy - r, cx + r, cy + r), fill))
            if stroke:
                half = float(element.get("stroke-width", 1)) / 2
                shapes.append((lambda px, py, cx=cx, cy=cy, r=r, half=half:
                               abs(math.hypot(px - cx, py - cy) - r) - half,
                               (cx - r - half, cy - r - half, cx + r + half, cy + r + half), stroke))
        elif tag == "path" and fill:
            points = path_polygon(element.get("d"))
            edges = list(zip(points, points[1:] + points[:1]))

            def polygon(px, py, edges=edges):
                nearest, inside = float("inf"), False
                for (ax, ay), (bx, by) in edges:
                    ex, ey = bx - ax, by - ay
                    t = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey)))
                    nearest = min(nearest, math.hypot(px - ax - t * ex, py - ay - t * ey))
                    if (ay > py) != (by > py) and px < ax + (py - ay) * ex / ey:
                        inside = not inside
                return -nearest if inside else nearest
            xs, ys = [p[0] for p in points], [p[1] for p in points]
            shapes.append((polygon, (min(xs), min(ys), max(xs), max(ys)), fill))
    return shapes, (x0, y0, width, height)


def draw(shapes, view, size, maskable):
    """RGBA rows of the icon at size x size pixels, each shape's edge smoothed over a pixel."""
    x0, y0, width, height = view
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    if maskable:
        for p in pixels:
            p[:] = [*colour(THEME), 1.0]
        scale = size * MASKABLE_CONTENT / max(width, height)
    else:
        scale = size / max(width, height)
    offset_x = (size - width * scale) / 2
    offset_y = (size - height * scale) / 2
    for distance, (left, top, right, bottom), rgb in shapes:
        if rgb is None:
            continue
        first_x = max(0, int((left - x0) * scale + offset_x) - 1)
        last_x = min(size - 1, int((right - x0) * scale + offset_x) + 1)
        first_y = max(0, int((top - y0) * scale + offset_y) - 1)
        last_y = min(size - 1, int((bottom - y0) * scale + offset_y) + 1)
        for py in range(first_y, last_y + 1):
            sy = (py + 0.5 - offset_y) / scale + y0
            row = py * size
            for px in range(first_x, last_x + 1):
                sx = (px + 0.5 - offset_x) / scale + x0
                coverage = 0.5 - distance(sx, sy) * scale
                if coverage <= 0:
                    continue
                a = min(coverage, 1.0)
                p = pixels[row + px]
                # Over: the shape at coverage a on what is drawn so far (straight alpha).
                out = a + p[3] * (1 - a)
                for c in range(3):
                    p[c] = (rgb[c] * a + p[c] * p[3] * (1 - a)) / out
                p[3] = out
    return [bytes(round(v * 255) for p in pixels[y * size:(y + 1) * size] for v in p)
            for y in range(size)]


def png(rows, size):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def site_page(page):
    """The single page with what a site's page has besides: its description, theme colour,
    manifest, icon, and the service worker's registration where there can be one."""
    registration = ("\n  // Offline after the first visit: the site's service worker keeps its files. A page"
                    "\n  // opened from disk (file://) has no worker and needs none; it runs as it is."
                    "\n  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {"
                    "\n    addEventListener('load', () => {"
                    "\n      navigator.serviceWorker.register('sw.js').catch(() => {});"
                    "\n    });"
                    "\n  }\n")
    policy = re.search(r'(<meta http-equiv="Content-Security-Policy" content=")([^"]*)(")', page)
    if not policy:
        raise ValueError("the page has no Content-Security-Policy")
    directives = [d.strip() for d in policy.group(2).split(";") if d.strip()]
    named = {d.split()[0]: i for i, d in enumerate(directives)}

    def allow(directive, *sources):
        if directive in named:
            present = directives[named[directive]].split()
            present[1:1] = [s for s in sources if s not in present]
            if "'none'" in present:
                present.remove("'none'")
            directives[named[directive]] = " ".join(present)
        else:
            named[directive] = len(directives)
            directives.append(" ".join((directive, *sources)))
    allow("manifest-src", "'self'")
    allow("img-src", "'self'")
    allow("worker-src", "'self'")
    # A policy that lists its scripts by hash ignores 'unsafe-inline': the registration is listed too.
    script = directives[named["script-src"]] if "script-src" in named else ""
    if "'unsafe-inline'" not in script.split():
        digest = hashlib.sha256(registration.encode()).digest()
        allow("script-src", "'sha256-%s'" % base64.b64encode(digest).decode())
    page = page[:policy.start(2)] + "; ".join(directives) + page[policy.end(2):]
    head = ("<!-- On the site the page also has its description, a theme colour, the manifest, an icon\n"
            "     and the service worker, all from the site's own folder. -->\n"
            f'<meta name="description" content="{DESCRIPTION}">\n'
            f'<meta name="theme-color" content="{THEME}">\n'
            '<link rel="manifest" href="manifest.webmanifest">\n'
            '<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">\n'
            '<link rel="apple-touch-icon" href="icon-192.png">\n'
            f"<script>{registration}</script>\n")
    if page.count("</head>") != 1:
        raise ValueError("the page has no single </head>")
    return page.replace("</head>", head + "</head>")


def manifest():
    icons = [{"src": name, "sizes": f"{size}x{size}", "type": "image/png",
              "purpose": "maskable" if maskable else "any"} for name, size, maskable in ICONS]
    return json.dumps({
        "name": NAME, "short_name": SHORT_NAME, "description": DESCRIPTION,
        "id": "./", "start_url": "./", "scope": "./", "display": "standalone",
        "background_color": THEME, "theme_color": THEME, "lang": "en",
        "categories": ["education", "games"], "icons": icons,
    }, indent=2) + "\n"


def service_worker(files):
    version = hashlib.sha256(b"".join(name.encode() + b"\0" + data
                                      for name, data in sorted(files.items()))).hexdigest()[:16]
    kept = json.dumps(["./", *sorted(files)])
    return f"""// The site's service worker. At the first visit it keeps every file of the site; every later
// visit is served from what it kept, the network asked only for what it did not keep, so the page
// opens offline. Each build has a cache of its own (named by its files' bytes), and the worker of
// a new build drops the caches of the builds before it.
const cacheName = 'orvelind-{version}';
const files = {kept};

self.addEventListener('install', (event) => {{
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files))
    .then(() => self.skipWaiting()));
}});

self.addEventListener('activate', (event) => {{
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('orvelind-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
}});

self.addEventListener('fetch', (event) => {{
  const {{ request }} = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, {{ ignoreSearch: true }}))
    .then((kept) => kept ?? fetch(request)));
}});
""".encode()


def main():
    if len(sys.argv) != 4:
        sys.exit("Usage: make_site.py PAGE ICON_SVG FOLDER")
    page_path, svg_path, folder = sys.argv[1:]
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    with open(svg_path, encoding="utf-8") as f:
        shapes, view = shapes_of(f.read())
    files = {"index.html": site_page(page).encode(), "manifest.webmanifest": manifest().encode()}
    for name, size, maskable in ICONS:
        files[name] = png(draw(shapes, view, size, maskable), size)
    files["sw.js"] = service_worker(files)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
