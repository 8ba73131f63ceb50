/*
 * Encodes an 8-bit RGBA image as a PNG byte vector: each row is prefixed with filter byte 0, the
 * whole image is compressed in one zlib call at level 9, and putChunk wraps every payload as
 * length, type, payload and CRC. encodeRgbaPng checks the buffer size first. It then emits the
 * signature and IHDR, an optional space-padded tEXt chunk that brings the file to an exact byte
 * count, and finally IDAT and IEND. A zlib failure or an image too large for the requested size
 * surfaces as an exception.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace topbank
{
namespace
{

// Writes v big-endian, most significant byte first, as every PNG length, size and CRC field
// requires.
void putU32 (std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back (static_cast<std::uint8_t> (v >> 24));
    out.push_back (static_cast<std::uint8_t> ((v >> 16) & 0xFFu));
    out.push_back (static_cast<std::uint8_t> ((v >> 8) & 0xFFu));
    out.push_back (static_cast<std::uint8_t> (v & 0xFFu));
}

// The length field counts the payload only, while the CRC covers the four type bytes plus the
// payload and not the length; typeStart marks where that CRC range begins in out.
void putChunk (std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& payload)
{
    putU32 (out, static_cast<std::uint32_t> (payload.size()));
    const std::size_t typeStart = out.size();
    out.insert (out.end(), type, type + 4);
    out.insert (out.end(), payload.begin(), payload.end());
    // crc32 (0, nullptr, 0) yields zlib's initial CRC value, so this computes a fresh CRC over
    // just this chunk's type and payload.
    const uLong crc =
        crc32 (crc32 (0L, nullptr, 0), out.data() + typeStart, static_cast<uInt> (out.size() - typeStart));
    putU32 (out, static_cast<std::uint32_t> (crc));
}

// Every row uses filter type 0 (none). The images written here are flat-colour
// artwork on a transparent ground; prediction only scatters their few distinct
// byte values, and the unfiltered rows compress markedly better.
std::vector<std::uint8_t> unfilteredRows (const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                          std::uint32_t height)
{
    // rgba must hold width x height x 4 bytes; encodeRgbaPng checks this before calling, so the
    // row iterators stay in range.
    const std::size_t stride = std::size_t { width } * 4;
    std::vector<std::uint8_t> out;
    out.reserve ((stride + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        // Filter-type byte that starts each scanline, so each row grows by one byte: 1080 pixels
        // give 4321 bytes.
        out.push_back (0);
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t> (stride * y);
        out.insert (out.end(), row, row + static_cast<std::ptrdiff_t> (stride));
    }
    return out;
}

std::vector<std::uint8_t> deflateLevel9 (const std::vector<std::uint8_t>& raw)
{
    // compressBound gives the worst-case output size; compress2 then lowers size to the bytes
    // actually written, and the resize trims the rest. The result is a zlib stream with its header
    // and checksum, the form IDAT carries.
    uLongf size = compressBound (static_cast<uLong> (raw.size()));
    std::vector<std::uint8_t> packed (size);
    if (compress2 (packed.data(), &size, raw.data(), static_cast<uLong> (raw.size()), 9) != Z_OK)
        throw std::runtime_error ("zlib compression failed");
    packed.resize (size);
    return packed;
}

} // namespace

std::vector<std::uint8_t> encodeRgbaPng (const std::vector<std::uint8_t>& rgba, std::uint32_t width,
                                         std::uint32_t height, std::size_t exactSize)
{
    // Rejects a buffer whose length is not width x height x 4 before any chunk is built.
    if (rgba.size() != std::size_t { width } * height * 4)
        throw std::invalid_argument ("pixel buffer size does not match the image size");

    // 13-byte IHDR payload: width, height, then five single-byte fields.
    std::vector<std::uint8_t> ihdr;
    putU32 (ihdr, width);
    putU32 (ihdr, height);
    ihdr.push_back (8); // bit depth
    ihdr.push_back (6); // colour type: RGBA
    ihdr.push_back (0); // compression
    ihdr.push_back (0); // filter method
    ihdr.push_back (0); // no interlace

    const std::vector<std::uint8_t> idat = deflateLevel9 (unfilteredRows (rgba, width, height));

    static const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<std::uint8_t> out (signature, signature + 8);
    putChunk (out, "IHDR", ihdr);

    if (exactSize != 0)
    {
        // Everything except the padding chunk: IDAT and IEND with their
        // 12 bytes of length, type and CRC each.
        const std::size_t fixed = out.size() + (12 + idat.size()) + 12;
        const std::string keyword = "Comment";
        const std::string text = "Ostrada";
        // Smallest possible tEXt chunk: 12 bytes of framing plus the keyword, its NUL separator
        // and the text; with a 7-character keyword and a 7-character text that is 27 bytes.
        const std::size_t minimum = 12 + keyword.size() + 1 + text.size();
        if (fixed + minimum > exactSize)
            throw std::runtime_error ("icon does not fit in the requested size");
        std::vector<std::uint8_t> comment (keyword.begin(), keyword.end());
        comment.push_back (0);
        comment.insert (comment.end(), text.begin(), text.end());
        // Padding with spaces to exactSize - fixed - 12 makes the total fixed + 12 + payload equal
        // exactSize; the check above guarantees this is at least keyword + 1 + text, so resize
        // only ever grows the payload.
        comment.resize (exactSize - fixed - 12, ' ');
        putChunk (out, "tEXt", comment);
    }

    // IHDR must come first and IEND last; the tEXt chunk, when present, sits between IHDR and
    // IDAT.
    putChunk (out, "IDAT", idat);
    putChunk (out, "IEND", {});
    return out;
}

} // namespace topbank
