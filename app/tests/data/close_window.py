'''Asks the owner of an X window to close it, as a window manager does for the user (WM_DELETE_WINDOW), and
returns once the owner has handled the request: it pings the window twice (_NET_WM_PING), each time after the
answer to the last. An owner answers a ping as it reads it and handles what it read before it by the time it
reads more, so the second answer comes after the request was handled, and after whatever the owner did to its
windows then; a window destroyed meanwhile was closed. Status 1 when an answer does not come within SECONDS
(60 unless given).
Usage: close_window.py WINDOW-ID [SECONDS]'''

import select
import sys
import time

from Xlib import X, display, protocol

d = display.Display()
w = d.create_resource_object('window', int(sys.argv[1], 16))
root = d.screen().root
protocols, ping = d.intern_atom('WM_PROTOCOLS'), d.intern_atom('_NET_WM_PING')
# Answers to pings go to the root window, to those who watch it (StructureNotify, as a window manager does).
root.change_attributes(event_mask=X.StructureNotifyMask)
w.change_attributes(event_mask=X.StructureNotifyMask)
# A ping sent to a window destroyed meanwhile is refused; its destruction says what is needed.
d.set_error_handler(lambda *_: None)
message = protocol.event.ClientMessage(window=w, client_type=protocols,
                                       data=(32, [d.intern_atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
w.send_event(message, event_mask=0)
end = time.time() + (float(sys.argv[2]) if len(sys.argv) > 2 else 60)
for stamp in (1, 2):
    w.send_event(protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [ping, stamp, w.id, 0, 0])),
                 event_mask=0)
    d.flush()
    answered = False
    while not answered:
        while not answered and d.pending_events():
            e = d.next_event()
            if e.type == X.DestroyNotify and e.window.id == w.id:
                sys.exit(0)
            answered = (e.type == X.ClientMessage and e.window.id == root.id and e.client_type == protocols
                        and e.data[1][0] == ping and e.data[1][1] == stamp)
        if answered:
            break
        left = end - time.time()
        if left <= 0:
            sys.exit('%s did not answer ping %d' % (sys.argv[1], stamp))
        select.select([d.fileno()], [], [], left)
