/*
 * Fakes the left Alt key through XTest on its own short-lived display connection.
 */
#include "X11Keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

void setAltKeyHeld (bool held)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    XTestFakeKeyEvent (display, XKeysymToKeycode (display, XK_Alt_L), held ? True : False, CurrentTime);
    // Makes the server take the event before the connection closes.
    XSync (display, False);
    XCloseDisplay (display);
}
