#pragma once

#include <gtest/gtest.h>

#include "ChildProgram.h"
#include "SampleFiles.h"

// ostrada-render run as a user runs it, in a folder of the test's own that receives what it
// writes.
class RenderToolRun : public testing::Test
{
protected:
    void SetUp() override
    {
        out = temp.file ("out");
        out.createDirectory();
    }

    childprogram::Finished runTool (juce::StringArray args)
    {
        args.insert (0, OSTRADA_RENDER_TOOL);
        return childprogram::run (args, {}, out);
    }

    samplefiles::TempFolder temp;
    juce::File out;
};
