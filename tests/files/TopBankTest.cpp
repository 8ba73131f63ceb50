/*
 * Checks the bundled bank of 67 "Top" samples from four angles. The listing must follow byte-wise
 * sorted file names, and each entry must point at a real resource. Display names must drop the
 * extension and anything up to the first " - ". Named-resource lookup must give null and a zero
 * size for unknown names. Loading must decode an entry to one channel at its own rate.
 */
#include <gtest/gtest.h>

#include "files/TopBank.h"

#include <BinaryData.h>

#include <algorithm>

TEST (TopBank, ListsTheSixtySevenTopsInFileNameOrder)
{
    const auto& bank = getTopBank();
    ASSERT_EQ (bank.size(), 67u);

    std::vector<std::string> fileNames;
    for (int i = 0; i < 67; ++i)
        fileNames.push_back ("Top " + std::to_string (i));
    // Byte-wise order puts "Top 10" before "Top 2", so the expected list runs Top 0, Top 1, Top 10
    // to Top 19, then Top 2.
    std::sort (fileNames.begin(), fileNames.end()); // byte-wise, as the resources are listed

    const auto& names = getTopBankNames();
    ASSERT_EQ (names.size(), 67);
    for (int i = 0; i < 67; ++i)
    {
        EXPECT_EQ (names[i], juce::String (fileNames[static_cast<size_t> (i)]));
        EXPECT_EQ (bank[static_cast<size_t> (i)].displayName, names[i]);
        int size = 0;
        EXPECT_NE (BinaryData::getNamedResource (bank[static_cast<size_t> (i)].resourceName, size), nullptr) << i;
        EXPECT_GT (size, 44) << i; // more than a WAV header
    }
    // From that order, Top 10 to Top 19 fill indices 2 to 11, which leaves "Top 2" at index 12.
    EXPECT_EQ (names[2], "Top 10");
    EXPECT_EQ (names[12], "Top 2");
    EXPECT_FALSE (names.contains ("icon"));
    // The resource name is the file name with its space and dot turned into underscores: "Top
    // 0.wav" becomes "Top_0_wav".
    EXPECT_EQ (juce::String (bank[0].resourceName), "Top_0_wav");
}

TEST (TopBank, DisplayNames)
{
    EXPECT_EQ (topDisplayNameFor ("Top 5.wav"), "Top 5");
    EXPECT_EQ (topDisplayNameFor ("Kit - Snap.WAV"), "Snap");
    EXPECT_EQ (topDisplayNameFor ("Kit - Snap - Dry.wav"), "Snap - Dry");
    EXPECT_EQ (topDisplayNameFor ("a.wav"), "a");
    // A bare extension leaves an empty name, not ".wav".
    EXPECT_EQ (topDisplayNameFor (".wav"), "");
}

TEST (TopBank, NamedResourceLookupRefusesUnknownNames)
{
    // The names tried are null, empty, one index past the last, and a name whose case differs.
    // Size starts at 123 so each call is shown to reset it to zero.
    for (const char* name : { static_cast<const char*> (nullptr), "", "Top_67_wav", "top_0_wav" })
    {
        int size = 123;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    int size = 0;
    EXPECT_NE (BinaryData::getNamedResource ("icon_png", size), nullptr);
    EXPECT_GT (size, 0); // that it decodes is the editor's to check (tests/editor/LogoTest.cpp)
}

TEST (TopBank, DecodesEntriesToMonoAtTheirOwnRate)
{
    // Only indices 0 to 66 load.
    EXPECT_EQ (loadBankTopSample (-1), nullptr);
    EXPECT_EQ (loadBankTopSample (67), nullptr);

    // Index 6 is "Top 14" by the same byte order, and 110250 frames are 2.5 s at 44100 Hz.
    const auto longTop = loadBankTopSample (6); // "Top 14": 2.5 s, under the four-second limit
    ASSERT_NE (longTop, nullptr);
    EXPECT_EQ (longTop->name, "Top 14");
    EXPECT_EQ (longTop->buffer.getNumChannels(), 1);
    EXPECT_EQ (longTop->buffer.getNumSamples(), 110250);
    EXPECT_EQ (longTop->sampleRate, 44100.0);

    const auto shortTop = loadBankTopSample (12); // "Top 2"
    ASSERT_NE (shortTop, nullptr);
    EXPECT_EQ (shortTop->buffer.getNumSamples(), 20354);

    // Neither trimmed nor normalised: the bank's own levels, which stay below full scale.
    for (int i = 0; i < 67; i += 11)
    {
        // Steps of 11 sample seven entries, 0, 11, and so on to 66, so the first and last are
        // included.
        const auto top = loadBankTopSample (i);
        ASSERT_NE (top, nullptr);
        const float peak = top->buffer.getMagnitude (0, 0, top->buffer.getNumSamples());
        // A peak above 0.1 shows the decode is not silent.
        EXPECT_GT (peak, 0.1f);
        EXPECT_LT (peak, 0.95f);
    }
}
