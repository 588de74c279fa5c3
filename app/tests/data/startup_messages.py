'''Prints the X11 startup notification messages sent to the display's root window for SECONDS, one a
line once it is whole, after "ready" once it listens. Usage: startup_messages.py SECONDS'''

import sys
import time

from Xlib import X, display

d = display.Display()
d.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
begin, more = d.intern_atom('_NET_STARTUP_INFO_BEGIN'), d.intern_atom('_NET_STARTUP_INFO')
d.sync()
print('ready', flush=True)
pieces = {}
end = time.time() + float(sys.argv[1])
while time.time() < end:
    while d.pending_events():
        e = d.next_event()
        if e.type != X.ClientMessage or e.client_type not in (begin, more):
            continue
        data = e.data[1]
        chunk = data.encode('latin-1') if isinstance(data, str) else bytes(data)
        whole = (b'' if e.client_type == begin else pieces.get(e.window.id, b'')) + chunk
        if b'\0' in whole:
            pieces.pop(e.window.id, None)
            print(whole.split(b'\0')[0].decode(), flush=True)
        else:
            pieces[e.window.id] = whole
    time.sleep(0.02)
