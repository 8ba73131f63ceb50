#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The chunks of a RIFF WAVE file in file order, read from its bytes the way any reader
// walks them, so that tests see what samplers see.
namespace riff
{
struct Chunk
{
    juce::String id;
    juce::MemoryBlock body;

    // Little-endian fields at a byte offset into the body.
    juce::uint32 word (size_t offset) const
    {
        return offset + 4 <= body.getSize()
                   ? juce::ByteOrder::littleEndianInt (static_cast<const char*> (body.getData()) + offset)
                   : 0u;
    }
    juce::uint16 half (size_t offset) const
    {
        return offset + 2 <= body.getSize()
                   ? juce::ByteOrder::littleEndianShort (static_cast<const char*> (body.getData()) + offset)
                   : juce::uint16 {};
    }
};

// Empty when the bytes are not a RIFF WAVE file whose size field matches its length.
inline std::vector<Chunk> chunksOf (const juce::MemoryBlock& file)
{
    const auto* bytes = static_cast<const char*> (file.getData());
    const auto size = file.getSize();
    if (size < 12 || memcmp (bytes, "RIFF", 4) != 0 || memcmp (bytes + 8, "WAVE", 4) != 0 ||
        juce::ByteOrder::littleEndianInt (bytes + 4) + 8 != size)
        return {};

    std::vector<Chunk> chunks;
    for (size_t at = 12; at + 8 <= size;)
    {
        const size_t length = juce::ByteOrder::littleEndianInt (bytes + at + 4);
        if (at + 8 + length > size)
            return {};
        chunks.push_back ({ juce::String (bytes + at, 4), juce::MemoryBlock (bytes + at + 8, length) });
        at += 8 + length + (length & 1);
    }
    return chunks;
}

inline juce::StringArray idsOf (const std::vector<Chunk>& chunks)
{
    juce::StringArray ids;
    for (const auto& c : chunks)
        ids.add (c.id);
    return ids;
}

inline const Chunk* find (const std::vector<Chunk>& chunks, const char* id)
{
    for (const auto& c : chunks)
        if (c.id == id)
            return &c;
    return nullptr;
}
} // namespace riff
