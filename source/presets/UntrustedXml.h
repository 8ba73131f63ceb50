#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML from outside the instrument (a host's state block, a user preset file) reaches JUCE's
// parser only when it is valid UTF-8 and plain XML (see PlainXml.h), nested no deeper than
// our own flat documents could ever need.
namespace untrustedxml
{
constexpr int maxNestingDepth = 32;

// The XML of a state block framed as JUCE's copyXmlToBinary frames it, or nullptr.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

// Frames XML as JUCE's copyXmlToBinary does: a 32-bit magic number, the text's length, the
// text on one line and a zero byte.
void frameStateBlock (const juce::XmlElement& xml, juce::MemoryBlock& destData);

// A regular file of at most maxBytes, or nullptr.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes);
} // namespace untrustedxml
