/*
 * Replaces Xlib's default error handler with one that ignores every error.
 */
#include "X11Host.h"

#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void installHostXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}
