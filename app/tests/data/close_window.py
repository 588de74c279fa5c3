'''Asks the owner of an X window to close it, as a window manager does for the user (WM_DELETE_WINDOW).
Usage: close_window.py WINDOW-ID'''

import sys

from Xlib import X, display, protocol

d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1], 16))
message = protocol.event.ClientMessage(window=w, client_type=d.intern_atom('WM_PROTOCOLS'),
                                       data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
w.send_event(message, event_mask=0)
d.sync()
