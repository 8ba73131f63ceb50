#include <juce_events/juce_events.h>

#include "CommandLine.h"
#include "Renderer.h"

#include <csignal>
#include <iostream>

int main (int argc, char* argv[])
{
    // The instrument's parameter tree and timers expect JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;

    // A pipe whose reader quits early fails the write with a message instead of killing
    // the tool without a word.
    std::signal (SIGPIPE, SIG_IGN);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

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
