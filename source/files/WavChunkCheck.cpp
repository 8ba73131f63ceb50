/*
 * Walks a RIFF or RF64 WAV file's chunk headers, looking for a smpl or cue chunk whose declared
 * length runs past the end of the file. The walk starts at the stream's current position and jumps
 * from chunk to chunk by declared lengths, without reading any chunk body. For RF64 it takes the
 * file end and the data length from the ds64 chunk. The position is put back before it returns
 * true, or when the walk ends normally.
 */
#include "WavChunkCheck.h"

namespace wavchunks
{
namespace
{
constexpr int chunkName (const char* name) noexcept
{
    // JUCE's readInt reads four bytes as little-endian, so the tag packed this way compares
    // directly with a chunk ID read from the file.
    return static_cast<int> (juce::ByteOrder::littleEndianInt (name));
}

bool listsEntries (int chunk) noexcept
{
    return chunk == chunkName ("smpl") || chunk == chunkName ("cue ");
}
} // namespace

bool hasOverlongListChunk (juce::InputStream& stream)
{
    const auto start = stream.getPosition();
    const auto fileEnd = stream.getTotalLength();
    if (fileEnd < 0)
        return false;

    const int first = stream.readInt();
    const bool rf64 = first == chunkName ("RF64");
    if (! rf64 && first != chunkName ("RIFF"))
        return false;
    const auto riffLength = static_cast<juce::uint32> (stream.readInt());
    const auto riffStart = stream.getPosition();
    if (stream.readInt() != chunkName ("WAVE"))
        return false;

    auto end = rf64 ? 0 : static_cast<juce::int64> (riffLength) + riffStart;
    juce::int64 dataLength = 0;
    if (rf64)
    {
        // The ds64 chunk holds the sizes that RF64 cannot fit in 32 bits.
        if (stream.readInt() != chunkName ("ds64"))
            return false;
        const auto length = static_cast<juce::uint32> (stream.readInt());
        // Chunk bodies are padded to an even length: a declared 5 occupies 6 bytes.
        const auto chunkEnd = stream.getPosition() + length + (length & 1);
        end = stream.readInt64() + riffStart;
        dataLength = stream.readInt64();
        stream.setPosition (chunkEnd);
    }

    // isExhausted stops the walk on a file that ends before the RIFF length says it should.
    while (stream.getPosition() < end && ! stream.isExhausted())
    {
        const int chunk = stream.readInt();
        const auto length = static_cast<juce::uint32> (stream.readInt());
        const auto bodyStart = stream.getPosition();
        // The check compares against the bytes actually left in the file, not the declared RIFF
        // end.
        if (listsEntries (chunk) && static_cast<juce::int64> (length) > fileEnd - bodyStart)
        {
            stream.setPosition (start);
            return true;
        }
        auto chunkEnd = bodyStart + length + (length & 1);
        // In RF64 the data chunk's size is taken from ds64 whenever that value is positive.
        if (rf64 && chunk == chunkName ("data") && dataLength > 0)
            chunkEnd = bodyStart + dataLength + (dataLength & 1);
        stream.setPosition (chunkEnd);
    }
    stream.setPosition (start);
    return false;
}
} // namespace wavchunks
