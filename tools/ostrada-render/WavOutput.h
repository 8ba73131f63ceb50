#pragma once

#include <juce_core/juce_core.h>

// How soon the bytes of a replaced file must be on the disk.
enum class DiskSync
{
    beforeReplacing, // each file on its own, before it takes the old one's place
    byCaller         // the caller syncs many files at once (syncFileSystemOf)
};

// Puts a finished file (a kick or its picture) where the user pointed. A regular file, or
// one that does not exist yet, is replaced at once: the bytes go to a hidden file beside it,
// which is then renamed over it, so a reader never sees half a file and a failure leaves
// the old one as it was. Symbolic links are followed, so the link stays and the file it
// names is written, created if the link dangles. Devices, FIFOs and other special files
// cannot be renamed over without destroying them: they get the bytes written straight into
// them.
juce::Result writeOutputFile (const juce::File& target, const juce::MemoryBlock& bytes,
                              DiskSync sync = DiskSync::beforeReplacing);

// Puts every file written to the file system of `folder` on the disk at once. Hundreds of
// files each synced on their own took most of the time of writing every preset.
juce::Result syncFileSystemOf (const juce::File& folder);

// The bytes on standard output, for a pipe into a player or another program.
juce::Result writeWavToStandardOutput (const juce::MemoryBlock& wav);
