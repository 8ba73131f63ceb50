#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "standalone/NoAudioDeviceNotice.h"

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The standalone program on a virtual display of its own, with a home folder of its own and
// no audio device: it must come up, show its window, say that no device is open and quit
// cleanly. Without a display it must say so and end.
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
                                &remaining, &data) == Success &&
            data != nullptr)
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

// How many rows of the window, within its top `topRows`, are mostly the notice's colour.
int rowsOfNoticeColour (Display* display, Window window, int topRows)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return 0;
    const auto height = std::min (attributes.height, topRows);
    XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned int> (attributes.width),
                               static_cast<unsigned int> (height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;

    const auto colour = NoAudioDeviceNotice::background;
    const auto wanted = (static_cast<unsigned long> (colour.getRed()) << 16) |
                        (static_cast<unsigned long> (colour.getGreen()) << 8) | colour.getBlue();
    int rows = 0;
    for (int y = 0; y < height; ++y)
    {
        int matching = 0;
        for (int x = 0; x < attributes.width; ++x)
            if ((XGetPixel (image, x, y) & 0xffffff) == wanted)
                ++matching;
        if (matching * 2 >= attributes.width)
            ++rows;
    }
    XDestroyImage (image);
    return rows;
}

// A display name that no X server answers: no socket and no lock file for its number.
juce::String unusedDisplayName()
{
    for (int number = 4000;; ++number)
        if (! juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists() &&
            ! juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
            return ":" + juce::String (number);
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

// A virtual display with the atoms a window manager would have registered before any
// program starts (the program looks them up once, at start), and a home folder of its own.
class StandaloneSession
{
public:
    StandaloneSession()
    {
        if (x.display != nullptr)
        {
            XInternAtom (x.display, "WM_PROTOCOLS", False);
            XInternAtom (x.display, "WM_DELETE_WINDOW", False);
            XSync (x.display, False);
        }
        home.createDirectory();
    }

    ~StandaloneSession() { home.deleteRecursively(); }

    bool isReady() const { return x.display != nullptr && home.isDirectory(); }

    std::unique_ptr<ChildProgram> start (const juce::StringArray& moreEnvironment = {}) const
    {
        juce::StringArray environment { "DISPLAY=" + virtualDisplay.name, "HOME=" + home.getFullPathName() };
        environment.addArray (moreEnvironment);
        return std::make_unique<ChildProgram> (juce::StringArray { OSTRADA_STANDALONE }, environment);
    }

    // The settings file as the wrapper would have stored it after the user chose JACK's
    // system ports in the audio settings.
    bool chooseJack() const
    {
        const auto settings = home.getChildFile (".config/Ostrada.settings");
        return settings.getParentDirectory().createDirectory() &&
               settings.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""/>
  </VALUE>
</PROPERTIES>
)");
    }

    // Asks every shown window to close, as a close button would, until the programs quit. A
    // request can stay unhandled now and then, with the program idle in its message loop and
    // its window open (JUCE 7 on a slow, loaded machine: the event waits in the program's X
    // queue until more X traffic arrives), so the windows still shown are asked again, as a
    // user would click again.
    bool closeAndWaitForExit (const std::vector<ChildProgram*>& programs)
    {
        for (int attempt = 0; attempt < 4; ++attempt)
        {
            std::vector<Window> windows;
            shownWindowTitles (x.display, windows);
            for (const auto window : windows)
                askToClose (display(), window);
            const auto end = juce::Time::getMillisecondCounter() + 5000;
            while (std::any_of (programs.begin(), programs.end(), [] (auto* p) { return p->isRunning(); }) &&
                   juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (50);
            if (std::none_of (programs.begin(), programs.end(), [] (auto* p) { return p->isRunning(); }))
                return true;
        }
        return false;
    }

    // Waits until `count` windows are shown (or a program ends) and returns them.
    std::vector<Window> waitForWindows (size_t count, const std::vector<ChildProgram*>& programs,
                                        juce::StringArray& titles)
    {
        std::vector<Window> windows;
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        const auto allRunning = [&]
        { return std::all_of (programs.begin(), programs.end(), [] (auto* p) { return p->isRunning(); }); };
        while (juce::Time::getMillisecondCounter() < deadline && allRunning())
        {
            titles = shownWindowTitles (x.display, windows);
            if (windows.size() >= count)
                break;
            juce::Thread::sleep (100);
        }
        return windows;
    }

    // Waits until the window shows the notice band under its title bar.
    bool waitForNotice (Window window, ChildProgram& program)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 15000;
        while (juce::Time::getMillisecondCounter() < deadline && program.isRunning())
        {
            if (rowsOfNoticeColour (x.display, window, 100) >= NoAudioDeviceNotice::height - 5)
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    // The wrapper keeps its settings in JUCE's default place for the program's name, as XML.
    juce::StringArray storedSettingNames() const
    {
        juce::StringArray names;
        if (const auto xml = juce::parseXML (home.getChildFile (".config/Ostrada.settings")))
            if (xml->hasTagName ("PROPERTIES"))
                for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                    names.add (value->getStringAttribute ("name"));
        return names;
    }

    Display* display() const { return x.display; }

private:
    VirtualDisplay virtualDisplay;
    XConnection x { virtualDisplay.name };
    juce::File home = juce::File::createTempFile ("ostrada-home");
};

class Standalone : public testing::TestWithParam<QuitBy>
{
};
} // namespace

TEST_P (Standalone, ShowsItsWindowAndQuitsCleanly)
{
    StandaloneSession session;
    ASSERT_TRUE (session.isReady()) << "no virtual display";
    auto program = session.start();

    juce::StringArray titles;
    const auto windows = session.waitForWindows (1, { program.get() }, titles);
    ASSERT_TRUE (program->isRunning()) << program->standardError();
    EXPECT_EQ (titles, juce::StringArray ("Ostrada"));
    ASSERT_EQ (windows.size(), 1u);

    if (GetParam() == QuitBy::closingTheWindow)
    {
        ASSERT_TRUE (session.closeAndWaitForExit ({ program.get() })) << "still running after being asked to quit";
    }
    else
    {
        program->signal (SIGINT);
        ASSERT_TRUE (program->waitForExit (15000)) << "still running after being asked to quit";
    }
    EXPECT_TRUE (program->exitedNormally());
    EXPECT_EQ (program->exitCode(), 0) << program->standardError();

    // Closing the window stores the instrument's state; any way of quitting stores the window.
    const auto stored = session.storedSettingNames();
    EXPECT_TRUE (stored.contains ("windowX")) << stored.joinIntoString (", ");
    if (GetParam() == QuitBy::closingTheWindow)
    {
        EXPECT_TRUE (stored.contains ("filterState")) << stored.joinIntoString (", ");
    }
}

INSTANTIATE_TEST_SUITE_P (QuitBy, Standalone, testing::Values (QuitBy::closingTheWindow, QuitBy::interruptFromTerminal),
                          quitName);

TEST (StandaloneCopies, RunSideBySide)
{
    StandaloneSession session;
    ASSERT_TRUE (session.isReady()) << "no virtual display";
    auto first = session.start();
    auto second = session.start();

    juce::StringArray titles;
    const auto windows = session.waitForWindows (2, { first.get(), second.get() }, titles);
    EXPECT_EQ (titles, juce::StringArray ("Ostrada", "Ostrada"));
    ASSERT_EQ (windows.size(), 2u) << second->standardError();

    ASSERT_TRUE (session.closeAndWaitForExit ({ first.get(), second.get() }));
    for (auto* program : { first.get(), second.get() })
        EXPECT_EQ (program->exitCode(), 0);
}

// The machine running the tests has no sound card: the window says so at its top, with the
// way to the settings, and so does standard error.
TEST (StandaloneWithoutAudioDevice, ShowsTheNotice)
{
    StandaloneSession session;
    ASSERT_TRUE (session.isReady()) << "no virtual display";
    auto program = session.start();

    juce::StringArray titles;
    const auto windows = session.waitForWindows (1, { program.get() }, titles);
    ASSERT_EQ (windows.size(), 1u) << program->standardError();

    EXPECT_TRUE (session.waitForNotice (windows.front(), *program)) << "no notice band under the title bar";
    const auto err = program->standardError();
    EXPECT_TRUE (err.contains (NoAudioDeviceNotice::message)) << err;
    EXPECT_TRUE (err.contains ("Audio/MIDI Settings")) << err;

    ASSERT_TRUE (session.closeAndWaitForExit ({ program.get() }));
    EXPECT_EQ (program->exitCode(), 0);
}

namespace
{
struct MissingDisplay
{
    const char* name;
    juce::StringArray environment;
};

void PrintTo (const MissingDisplay& missing, std::ostream* os)
{
    *os << missing.name;
}

class StandaloneWithoutDisplay : public testing::TestWithParam<MissingDisplay>
{
};
} // namespace

TEST_P (StandaloneWithoutDisplay, SaysSoAndExits)
{
    const juce::File home = juce::File::createTempFile ("ostrada-home");
    home.createDirectory();
    auto environment = GetParam().environment;
    environment.add ("HOME=" + home.getFullPathName());

    const auto result = run ({ OSTRADA_STANDALONE }, environment, {}, 30000);
    home.deleteRecursively();

    ASSERT_TRUE (result.ended);
    EXPECT_EQ (result.exitCode, 1) << "ended by a signal, or with another status\n" << result.err;
    const auto lines = juce::StringArray::fromLines (result.err.trimEnd());
    ASSERT_EQ (lines.size(), 1) << result.err;
    EXPECT_TRUE (lines[0].contains ("needs a display")) << lines[0];
    EXPECT_TRUE (lines[0].contains ("ostrada-render")) << lines[0];
}

INSTANTIATE_TEST_SUITE_P (Cases, StandaloneWithoutDisplay,
                          testing::Values (MissingDisplay { "NoDisplayVariables", { "DISPLAY", "WAYLAND_DISPLAY" } },
                                           MissingDisplay { "DisplayThatCannotBeOpened",
                                                            { "DISPLAY=" + unusedDisplayName(), "WAYLAND_DISPLAY" } }),
                          [] (const testing::TestParamInfo<MissingDisplay>& param)
                          { return std::string (param.param.name); });

namespace
{
// A JACK server of the test's own, on the dummy driver (no sound card needed), under a
// name that no other server uses and without realtime priority, which CI does not grant.
class JackServer
{
public:
    JackServer()
    {
        server = std::make_unique<ChildProgram> (
            juce::StringArray { "jackd", "--no-realtime", "-d", "dummy", "-r", "44100", "-p", "256" }, environment());
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (! ready && server->isRunning() && juce::Time::getMillisecondCounter() < deadline)
            if (! (ready = run ({ "jack_lsp" }, environment()).exitCode == 0))
                juce::Thread::sleep (50);
    }

    ~JackServer() { stop(); }

    // What a client needs to find this server, and never to start one of its own.
    juce::StringArray environment() const { return { "JACK_DEFAULT_SERVER=" + name, "JACK_NO_START_SERVER=1" }; }

    // The ports and, under each, what it is connected to.
    juce::String portsAndConnections() const { return run ({ "jack_lsp", "-c" }, environment()).out; }

    // True when the server ended by itself once asked to.
    bool stop()
    {
        if (server == nullptr || ! server->isRunning())
            return false;
        server->signal (SIGTERM);
        const bool ended = server->waitForExit (15000) && server->exitCode() == 0;
        server = nullptr;
        return ended;
    }

    bool ready = false;

private:
    const juce::String name = "ostrada-test-" + juce::String (getpid()) + "-" + juce::Uuid().toString();
    std::unique_ptr<ChildProgram> server;
};

// The lines of `jack_lsp -c` that follow a port: the ports it is connected to.
juce::StringArray connectionsOf (const juce::String& listing, const juce::String& port)
{
    juce::StringArray connections;
    const auto lines = juce::StringArray::fromLines (listing);
    for (int i = lines.indexOf (port) + 1; i > 0 && i < lines.size() && lines[i].startsWithChar (' '); ++i)
        connections.add (lines[i].trim());
    return connections;
}
} // namespace

// A Linux studio's setup: the program plays into a running JACK server, its two outputs
// connected to the system's playback ports, and leaves the server as it found it.
TEST (StandaloneOnJack, PlaysIntoTheServersOutputs)
{
    JackServer jack;
    ASSERT_TRUE (jack.ready) << "no JACK server: is jackd2 installed?";
    StandaloneSession session;
    ASSERT_TRUE (session.isReady()) << "no virtual display";
    ASSERT_TRUE (session.chooseJack());
    auto program = session.start (jack.environment());

    juce::StringArray titles;
    const auto windows = session.waitForWindows (1, { program.get() }, titles);
    ASSERT_EQ (windows.size(), 1u) << program->standardError();

    juce::String listing;
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    while (program->isRunning() && juce::Time::getMillisecondCounter() < deadline &&
           connectionsOf (listing = jack.portsAndConnections(), "Ostrada:out_2").isEmpty())
        juce::Thread::sleep (100);
    EXPECT_EQ (connectionsOf (listing, "Ostrada:out_1").joinIntoString (", "), "system:playback_1") << listing;
    EXPECT_EQ (connectionsOf (listing, "Ostrada:out_2").joinIntoString (", "), "system:playback_2") << listing;
    EXPECT_FALSE (program->standardError().contains (NoAudioDeviceNotice::message)) << program->standardError();

    ASSERT_TRUE (session.closeAndWaitForExit ({ program.get() }));
    EXPECT_EQ (program->exitCode(), 0) << program->standardError();
    EXPECT_FALSE (jack.portsAndConnections().contains ("Ostrada")) << "the program's ports outlived it";
    EXPECT_TRUE (jack.stop()) << "the server did not end cleanly";
}

// JACK chosen but no server running, as after a reboot: the program still comes up, on
// whatever else it finds (here nothing, so with its notice), and quits cleanly.
TEST (StandaloneOnJack, StartsWithoutAServer)
{
    StandaloneSession session;
    ASSERT_TRUE (session.isReady()) << "no virtual display";
    ASSERT_TRUE (session.chooseJack());
    auto program = session.start ({ "JACK_DEFAULT_SERVER=ostrada-test-no-such-server", "JACK_NO_START_SERVER=1" });

    juce::StringArray titles;
    const auto windows = session.waitForWindows (1, { program.get() }, titles);
    ASSERT_EQ (windows.size(), 1u) << program->standardError();
    EXPECT_TRUE (session.waitForNotice (windows.front(), *program)) << "no notice band under the title bar";

    ASSERT_TRUE (session.closeAndWaitForExit ({ program.get() }));
    EXPECT_EQ (program->exitCode(), 0) << program->standardError();
}
