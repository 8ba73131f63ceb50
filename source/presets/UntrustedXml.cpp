#include "UntrustedXml.h"

#include "PlainXml.h"
#include "files/RegularFile.h"

#include <cstring>

namespace untrustedxml
{
namespace
{
// JUCE's copyXmlToBinary writes a 32-bit magic number and a 32-bit length before the text.
constexpr juce::uint32 stateMagic = 0x21324356;
constexpr int stateHeaderBytes = 8;

// JUCE's strings trust their bytes to be UTF-8: stepping over a broken sequence can run past
// the end of the text.
bool isValidUtf8 (const char* text, size_t size)
{
    return juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size));
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateHeaderBytes || juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return {};

    // The text is as long as its header says, within the block, and ends at a zero byte.
    const auto claimed = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (claimed <= 0)
        return {};
    const auto* text = static_cast<const char*> (data) + stateHeaderBytes;
    const auto length = strnlen (text, static_cast<size_t> (juce::jmin (sizeInBytes - stateHeaderBytes, claimed)));

    if (! isValidUtf8 (text, length) || ! isPlainXml (text, length, maxNestingDepth))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (length)));
}

void frameStateBlock (const juce::XmlElement& xml, juce::MemoryBlock& destData)
{
    {
        juce::MemoryOutputStream out (destData, false);
        out.writeInt (static_cast<int> (stateMagic));
        out.writeInt (0); // the length, known once the text is written
        xml.writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }
    const auto textBytes = static_cast<juce::uint32> (destData.getSize()) - stateHeaderBytes - 1;
    auto* length = static_cast<char*> (destData.getData()) + 4;
    for (int byte = 0; byte < 4; ++byte)
        length[byte] = static_cast<char> ((textBytes >> (8 * byte)) & 0xff); // little-endian
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes)
{
    if (! isRegularFile (file) || file.getSize() > maxBytes)
        return {};

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || static_cast<juce::int64> (bytes.getSize()) > maxBytes)
        return {};

    // A zero after the text, outside its size: JUCE's decoding reads one byte past a file that
    // holds nothing but a UTF-8 byte order mark.
    const auto size = bytes.getSize();
    const char terminator = 0;
    bytes.append (&terminator, 1);

    // UTF-16 (with its byte order mark) is decoded whole; anything else must be UTF-8.
    const auto* raw = static_cast<const char*> (bytes.getData());
    const bool utf16 = size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (raw) ||
                                     juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (raw));
    if (! utf16 && ! isValidUtf8 (raw, size))
        return {};

    // Checked as decoded, so that UTF-16 cannot hide a declaration from the scan.
    const auto text = juce::String::createStringFromData (raw, static_cast<int> (size));
    if (! isPlainXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), maxNestingDepth))
        return {};

    return juce::parseXML (text);
}
} // namespace untrustedxml
