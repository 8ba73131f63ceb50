#pragma once

// Hosts install an X error handler for the plug-in windows they open. A test or a tool
// that opens the editor itself is the host, so it installs one too: without it Xlib ends
// the process on the first harmless error, such as a window-manager atom that a bare
// virtual display has never defined.
void installHostXErrorHandler();
