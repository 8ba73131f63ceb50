#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// XML from outside the instrument (a host's state block, a user preset file) is parsed only
// once it is known to be harmless to JUCE's parser: valid UTF-8, no document type
// declaration (its entities expand recursively and can name other files), no processing
// instruction after the root element opens (the parser can loop on one) and no deeper
// nesting than our own documents could ever need (the parser recurses once per level).
// Our documents are flat.
namespace untrustedxml
{
constexpr int maxNestingDepth = 32;

// Whether the text is free of declarations, has processing instructions only before its
// first element and nests at most maxNestingDepth elements.
bool isHarmless (const char* text, size_t size);

// The XML of a state block framed as JUCE's copyXmlToBinary frames it, or nullptr.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

// A regular file of at most maxBytes, or nullptr.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes);
} // namespace untrustedxml
