/*
 * Sends a left-button release straight to a window over its own short-lived display connection.
 */
#include "X11Pointer.h"

#include <X11/Xlib.h>

void sendLeftButtonRelease (unsigned long window)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    XEvent event {};
    event.xbutton.type = ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = static_cast<Window> (window);
    event.xbutton.root = DefaultRootWindow (display);
    event.xbutton.time = CurrentTime;
    event.xbutton.button = Button1;
    // The state shows button 1 as held, as it is just before a real release.
    event.xbutton.state = Button1Mask;
    event.xbutton.same_screen = True;
    XSendEvent (display, static_cast<Window> (window), True, ButtonReleaseMask, &event);
    // Sends the event out before the connection closes.
    XFlush (display);
    XCloseDisplay (display);
}
