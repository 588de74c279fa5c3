'''Lists the windows of the display below its root (every level, as xwininfo -tree walks them) each time it reads a
line: one JSON object a window with what xwininfo and xprop would say of it (its id, _NET_WM_PID,
_NET_WM_WINDOW_TYPE, _NET_WM_STRUT_PARTIAL, WM_NAME, whether it is viewable or override-redirect, and its place on
the screen), then an empty line. A window that goes while it is looked at is left out. One process for many looks:
starting xwininfo and xprop for every window at every look took seconds on a busy machine.
Usage: window_lister.py'''

import json
import sys

from Xlib import X, display, error

d = display.Display()
root = d.screen().root
atoms = {name: d.intern_atom(name) for name in
         ('_NET_WM_PID', '_NET_WM_WINDOW_TYPE', '_NET_WM_STRUT_PARTIAL', 'WM_NAME')}


def values(window, name):
    prop = window.get_full_property(atoms[name], X.AnyPropertyType)
    return list(prop.value) if prop is not None else []


def describe(window):
    attributes = window.get_attributes()
    geometry = window.get_geometry()
    at = root.translate_coords(window, -geometry.border_width, -geometry.border_width)
    name = window.get_full_property(atoms['WM_NAME'], X.AnyPropertyType)
    text = name.value if name is not None else b''
    return {
        'id': '0x%x' % window.id,
        'pid': (values(window, '_NET_WM_PID') or [0])[0],
        'types': [d.get_atom_name(atom) for atom in values(window, '_NET_WM_WINDOW_TYPE')],
        'strut': values(window, '_NET_WM_STRUT_PARTIAL'),
        'x': at.x, 'y': at.y, 'width': geometry.width, 'height': geometry.height,
        'viewable': attributes.map_state == X.IsViewable,
        'overrideRedirect': bool(attributes.override_redirect),
        'name': text.decode('utf-8', 'replace') if isinstance(text, bytes) else str(text),
    }


def walk(window):
    try:
        children = window.query_tree().children
    except error.XError:
        return
    # Topmost first, as xwininfo lists them.
    for child in reversed(children):
        try:
            print(json.dumps(describe(child)))
        except error.XError:
            continue
        walk(child)


for _ in sys.stdin:
    walk(root)
    print(flush=True)
