/*
 * Reports the modifier keys held right now. On Linux and BSD the Alt flag is replaced by what the
 * X server's pointer query says; elsewhere JUCE's realtime query is returned unchanged. The X
 * library is loaded once, on the first call, and each later query opens a display, asks for the
 * pointer's modifier mask and closes the display again.
 */
#include "LiveModifierKeys.h"

#if JUCE_LINUX || JUCE_BSD
namespace
{
// libX11 is opened as JUCE opens it, at run time, so nothing links it for the plug-in.
struct XLibrary
{
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using DefaultRootWindow = unsigned long (*) (void*);
    using QueryPointer = int (*) (void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                                  unsigned int*);

    XLibrary()
    {
        // Without libX11 every function pointer stays null, so isAltDown answers false and Alt
        // always comes back cleared.
        if (! library.open ("libX11.so.6"))
            return;
        openDisplay = reinterpret_cast<OpenDisplay> (library.getFunction ("XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (library.getFunction ("XCloseDisplay"));
        defaultRootWindow = reinterpret_cast<DefaultRootWindow> (library.getFunction ("XDefaultRootWindow"));
        queryPointer = reinterpret_cast<QueryPointer> (library.getFunction ("XQueryPointer"));
    }

    bool isAltDown() const
    {
        if (openDisplay == nullptr || closeDisplay == nullptr || defaultRootWindow == nullptr ||
            queryPointer == nullptr)
            return false;
        // A null name opens the display named by the DISPLAY environment variable; with none
        // reachable, Alt reads as up.
        void* display = openDisplay (nullptr);
        if (display == nullptr)
            return false;
        unsigned long root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;
        const bool read =
            queryPointer (display, defaultRootWindow (display), &root, &child, &rootX, &rootY, &x, &y, &mask) != 0;
        // Closed before the mask is tested, so no connection outlives the call.
        closeDisplay (display);
        constexpr unsigned int altMask = 1u << 3; // Mod1Mask, where X puts both Alt keys
        return read && (mask & altMask) != 0;
    }

    juce::DynamicLibrary library;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    DefaultRootWindow defaultRootWindow = nullptr;
    QueryPointer queryPointer = nullptr;
};
} // namespace

juce::ModifierKeys liveModifierKeys()
{
    // Built on the first call and kept for the rest of the process, so the library is opened only
    // once.
    static const XLibrary x;
    const auto keys = juce::ModifierKeys::getCurrentModifiersRealtime();
    return x.isAltDown() ? keys.withFlags (juce::ModifierKeys::altModifier)
                         : keys.withoutFlags (juce::ModifierKeys::altModifier);
}
#else
juce::ModifierKeys liveModifierKeys()
{
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}
#endif
