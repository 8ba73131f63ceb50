#include "WavOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#if JUCE_WINDOWS
#include <io.h>
#include <sys/stat.h>
#endif

namespace
{
namespace fs = std::filesystem;

// Files are written through descriptors that no child process inherits and, on Windows,
// with no newline translation; on Linux a terminal never becomes the controlling one.
// Windows' narrow calls would read a path in the ANSI code page, so its wide ones are used.
#if JUCE_WINDOWS
constexpr int writeOnly = O_WRONLY | O_BINARY | O_NOINHERIT;

int openPath (const fs::path& path, int flags)
{
    return ::_wopen (path.c_str(), flags, _S_IREAD | _S_IWRITE);
}
#else
constexpr int writeOnly = O_WRONLY | O_NOCTTY | O_CLOEXEC;

int openPath (const fs::path& path, int flags)
{
    return ::open (path.c_str(), flags, 0644);
}
#endif

fs::path pathOf (const juce::File& file)
{
    return fs::u8path (file.getFullPathName().toStdString());
}

// As many links as the kernel itself follows before it calls the chain a loop.
constexpr int maxLinksFollowed = 40;

juce::String nameOf (const fs::path& path)
{
    return juce::String::fromUTF8 (path.u8string().c_str());
}

juce::Result cannotWrite (const fs::path& path, const juce::String& reason)
{
    return juce::Result::fail ("cannot write " + nameOf (path) + ": " + reason);
}

juce::String lastSystemError()
{
    return juce::String::fromUTF8 (std::strerror (errno));
}

// Where a chain of symbolic links ends; a dangling link ends at the path it names.
bool followLinks (fs::path& path)
{
    for (int i = 0; i < maxLinksFollowed; ++i)
    {
        std::error_code error;
        if (! fs::is_symlink (fs::symlink_status (path, error)))
            return true;
        const auto target = fs::read_symlink (path, error);
        if (error)
            return false;
        // Not normalised: ".." after a linked folder means the real folder's parent.
        path = path.parent_path() / target; // an absolute target replaces the whole path
    }
    return false;
}

// Every byte, however the kernel splits the writes. On failure errno says why.
bool writeAll (int descriptor, const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t left = bytes.getSize();
    while (left > 0)
    {
        const auto written = ::write (descriptor, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO; // a device that takes nothing and says nothing
        if (written <= 0)
            return false;
        data += written;
        left -= static_cast<size_t> (written);
    }
    return true;
}

// Every byte into an open descriptor, which is closed either way: a failed close can be
// the first news of a failed write.
juce::Result writeAndClose (const fs::path& path, int descriptor, const juce::MemoryBlock& bytes)
{
    if (descriptor < 0)
        return cannotWrite (path, lastSystemError());

    bool written = writeAll (descriptor, bytes);
    auto reason = lastSystemError();
    if (::close (descriptor) != 0 && written)
    {
        written = false;
        reason = lastSystemError();
    }
    return written ? juce::Result::ok() : cannotWrite (path, reason);
}

// The bytes into a new file, without waiting for the disk.
juce::Result writeNewFile (const fs::path& path, const juce::File& file, const juce::MemoryBlock& bytes)
{
    return writeAndClose (path, openPath (pathOf (file), writeOnly | O_CREAT | O_TRUNC), bytes);
}

juce::Result replaceRegularFile (const fs::path& path, const juce::MemoryBlock& wav, DiskSync sync)
{
    const juce::File target (nameOf (path));
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    if (sync == DiskSync::byCaller)
    {
        if (const auto written = writeNewFile (path, temporary.getFile(), wav); written.failed())
            return written;
    }
    else
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (stream.failedToOpen())
            return cannotWrite (path, stream.getStatus().getErrorMessage());
        stream.write (wav.getData(), wav.getSize());
        stream.flush(); // JUCE syncs the file here
        if (stream.getStatus().failed())
            return cannotWrite (path, stream.getStatus().getErrorMessage());
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        return cannotWrite (path, "the finished file could not be moved into place");
    return juce::Result::ok();
}

// Neither created nor truncated: the file is there and stays what it is. Opening a FIFO
// waits for a reader, as a shell's redirection does.
juce::Result writeIntoSpecialFile (const fs::path& path, const juce::MemoryBlock& wav)
{
    return writeAndClose (path, openPath (path, writeOnly), wav);
}
} // namespace

juce::Result writeOutputFile (const juce::File& target, const juce::MemoryBlock& wav, DiskSync sync)
{
    const auto given = pathOf (target);
    auto path = given;
    if (! followLinks (path))
        return cannotWrite (given, "too many symbolic links");

    std::error_code error;
    switch (fs::symlink_status (path, error).type())
    {
        case fs::file_type::not_found:
            if (! fs::is_directory (path.parent_path(), error))
                return cannotWrite (path, "no such folder");
            return replaceRegularFile (path, wav, sync);
        case fs::file_type::regular:
            return replaceRegularFile (path, wav, sync);
        case fs::file_type::directory:
            return cannotWrite (path, "it is a folder");
        case fs::file_type::socket:
            return cannotWrite (path, "it is a socket");
        case fs::file_type::none:
            return cannotWrite (path, juce::String (error.message()));
        case fs::file_type::symlink: // followLinks has followed them all
        case fs::file_type::block:
        case fs::file_type::character:
        case fs::file_type::fifo:
        case fs::file_type::unknown:
            break;
    }
    return writeIntoSpecialFile (path, wav);
}

juce::Result writeWavToStandardOutput (const juce::MemoryBlock& wav)
{
#if JUCE_WINDOWS
    // Standard output starts in text mode there, which would turn every 0x0a into two bytes.
    ::_setmode (STDOUT_FILENO, _O_BINARY);
#endif
    if (! writeAll (STDOUT_FILENO, wav))
        return juce::Result::fail ("cannot write to standard output: " + lastSystemError());
    return juce::Result::ok();
}

juce::Result syncFileSystemOf (const juce::File& folder)
{
#if JUCE_WINDOWS
    // Only an administrator may flush a whole volume on Windows, so each file in the folder
    // is committed on its own.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator (pathOf (folder), error))
    {
        if (! entry.is_regular_file (error))
            continue;
        const int descriptor = openPath (entry.path(), O_RDWR | O_BINARY | O_NOINHERIT);
        const bool committed = descriptor >= 0 && ::_commit (descriptor) == 0;
        const auto reason = lastSystemError();
        if (descriptor >= 0)
            ::close (descriptor);
        if (! committed)
            return juce::Result::fail ("cannot write into " + folder.getFullPathName() + ": " + reason);
    }
    if (error)
        return juce::Result::fail ("cannot write into " + folder.getFullPathName() + ": " + error.message());
    return juce::Result::ok();
#else
    const int descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || ::syncfs (descriptor) != 0)
    {
        const auto reason = lastSystemError();
        if (descriptor >= 0)
            ::close (descriptor);
        return juce::Result::fail ("cannot write into " + folder.getFullPathName() + ": " + reason);
    }
    ::close (descriptor);
    return juce::Result::ok();
#endif
}
