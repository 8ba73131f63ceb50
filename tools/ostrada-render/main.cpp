#include <juce_events/juce_events.h>

#include "CommandLine.h"
#include "Renderer.h"

#include <csignal>
#include <iostream>

#if JUCE_WINDOWS
#include <windows.h>
#include <shellapi.h>
#endif

int main (int argc, char* argv[])
{
    // The instrument's parameter tree and timers expect JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
#if JUCE_WINDOWS
    // There argv is in the ANSI code page, which cannot hold every file name; the wide
    // command line can. A pipe whose reader quits early already fails the write there.
    juce::ignoreUnused (argc, argv);
    int count = 0;
    if (auto** wide = ::CommandLineToArgvW (::GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            args.add (juce::String (wide[i]));
        ::LocalFree (wide);
    }
#else
    // A pipe whose reader quits early fails the write with a message instead of killing
    // the tool without a word.
    std::signal (SIGPIPE, SIG_IGN);

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
#endif

    RenderRequest request;
    auto result = parseCommandLine (args, request);
    if (result)
        result = runRequest (request);

    if (result.failed())
    {
        std::cerr << "ostrada-render: " << result.getErrorMessage() << std::endl;
        return 1;
    }
    return 0;
}
