#include <gtest/gtest.h>

#include "ChildProgram.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// The standalone program on a virtual display of its own, with a home folder of its own and
// no audio device: it must come up, show its window and quit cleanly.
namespace
{
using namespace childprogram;

struct XConnection
{
    explicit XConnection (const juce::String& displayName) : display (XOpenDisplay (displayName.toRawUTF8()))
    {
        // Windows may vanish between listing and looking; such errors are not failures.
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    }
    ~XConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display;
};

juce::String titleOf (Display* display, Window window)
{
    for (const Atom property : { XInternAtom (display, "_NET_WM_NAME", False), Atom (XA_WM_NAME) })
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, window, property, 0, 256, False, AnyPropertyType, &type, &format, &count,
                                &remaining, &data)
                == Success
            && data != nullptr)
        {
            const auto title = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (count));
            XFree (data);
            if (title.isNotEmpty())
                return title;
        }
    }
    return {};
}

// Titles of the top-level windows that are shown.
juce::StringArray shownWindowTitles (Display* display, std::vector<Window>& windows)
{
    juce::StringArray titles;
    windows.clear();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return titles;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
        {
            titles.add (titleOf (display, children[i]));
            windows.push_back (children[i]);
        }
    }
    XFree (children);
    return titles;
}

// What a window manager sends when the user clicks a window's close button.
void askToClose (Display* display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
}

enum class QuitBy
{
    closingTheWindow,
    interruptFromTerminal
};

std::string quitName (const testing::TestParamInfo<QuitBy>& info)
{
    return info.param == QuitBy::closingTheWindow ? "ClosingTheWindow" : "InterruptFromTerminal";
}

void PrintTo (QuitBy way, std::ostream* os)
{
    *os << (way == QuitBy::closingTheWindow ? "closing the window" : "interrupt");
}

class Standalone : public testing::TestWithParam<QuitBy>
{
};
} // namespace

TEST_P (Standalone, ShowsItsWindowAndQuitsCleanly)
{
    VirtualDisplay virtualDisplay;
    ASSERT_TRUE (virtualDisplay.name.isNotEmpty()) << "Xvfb could not be started";
    XConnection x (virtualDisplay.name);
    ASSERT_NE (x.display, nullptr);
    // A window manager would have registered these before any program starts; the program
    // looks them up once, at start.
    XInternAtom (x.display, "WM_PROTOCOLS", False);
    XInternAtom (x.display, "WM_DELETE_WINDOW", False);
    XSync (x.display, False);

    const auto home = juce::File::createTempFile ("ostrada-home");
    ASSERT_TRUE (home.createDirectory());
    const juce::ScopeGuard removeHome { [&] { home.deleteRecursively(); } };

    ChildProgram program ({ OSTRADA_STANDALONE },
                          { "DISPLAY=" + virtualDisplay.name, "HOME=" + home.getFullPathName() });

    std::vector<Window> windows;
    juce::StringArray titles;
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (juce::Time::getMillisecondCounter() < deadline && program.isRunning())
    {
        titles = shownWindowTitles (x.display, windows);
        if (titles.contains ("Ostrada"))
            break;
        juce::Thread::sleep (100);
    }
    ASSERT_TRUE (program.isRunning()) << program.standardError();
    EXPECT_EQ (titles, juce::StringArray ("Ostrada"));
    ASSERT_FALSE (windows.empty());

    if (GetParam() == QuitBy::closingTheWindow)
        askToClose (x.display, windows.front());
    else
        program.signal (SIGINT);

    ASSERT_TRUE (program.waitForExit (15000)) << "still running after being asked to quit";
    EXPECT_TRUE (program.exitedNormally());
    EXPECT_EQ (program.exitCode(), 0) << program.standardError();

    // The wrapper keeps its settings in JUCE's default place for the program's name, as XML.
    const auto settings = home.getChildFile (".config/Ostrada.settings");
    const auto xml = juce::parseXML (settings);
    ASSERT_NE (xml, nullptr) << settings.getFullPathName();
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    // Closing the window stores the instrument's state; any way of quitting stores the window.
    const auto hasValue = [&] (const char* name)
    {
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == name)
                return true;
        return false;
    };
    EXPECT_TRUE (hasValue ("windowX"));
    if (GetParam() == QuitBy::closingTheWindow)
    {
        EXPECT_TRUE (hasValue ("filterState"));
    }
}

INSTANTIATE_TEST_SUITE_P (QuitBy, Standalone, testing::Values (QuitBy::closingTheWindow, QuitBy::interruptFromTerminal),
                          quitName);
