#pragma once

// The end of a press as the windowing system reports it, for drags that the system itself
// runs (dragging files out of a window): synthetic mouse input never reaches those.
// `window` is the native X window handle of a component's peer.
void sendLeftButtonRelease (unsigned long window);
