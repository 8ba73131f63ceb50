#pragma once

// Presses or releases the left Alt key on the X server itself, as a user holding it during
// a drag from another program would: no window receives a key event for it.
void setAltKeyHeld (bool held);
