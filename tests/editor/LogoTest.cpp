/*
 * Checks that the embedded icon resource can be found by name and decodes to a valid image.
 */
#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

TEST (Logo, TheEmbeddedIconDecodesAsAnImage)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("icon_png", size);
    ASSERT_NE (data, nullptr);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)).isValid());
}
