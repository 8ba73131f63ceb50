#pragma once

#include <juce_core/juce_core.h>

// JUCE's WAV reader lists the loops of a smpl chunk and the points of a cue chunk as far as
// the chunk's stated length reaches, not as far as the file does. A file of a few hundred
// bytes that states such a chunk of a gigabyte keeps the reader busy for minutes and takes
// gigabytes. Only a broken or hostile file does that, so such a file is refused before the
// reader sees it.
namespace wavchunks
{
// Whether the stream, from its current position, is a RIFF or RF64 WAVE file with a smpl or
// cue chunk that states more bytes than the file holds after the chunk's header. Chunks
// are walked as JUCE's reader walks them. Other files, WAV or not, answer false.
bool hasOverlongListChunk (juce::InputStream& stream);
} // namespace wavchunks
