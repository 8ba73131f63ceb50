#include "WavWriter.h"

#include <cstring>
#include <stdexcept>

namespace topbank
{
namespace
{

class ByteWriter
{
public:
    explicit ByteWriter (std::vector<std::uint8_t>& target) : out (target) {}

    void tag (const char (&fourcc)[5]) { bytes (fourcc, 4); }

    void u16 (std::uint32_t v)
    {
        out.push_back (static_cast<std::uint8_t> (v & 0xFFu));
        out.push_back (static_cast<std::uint8_t> ((v >> 8) & 0xFFu));
    }

    void u32 (std::uint32_t v)
    {
        u16 (v & 0xFFFFu);
        u16 (v >> 16);
    }

    // IEEE 754 bit pattern, little-endian, independent of host byte order.
    void f32 (float v)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &v, sizeof bits);
        u32 (bits);
    }

    // Byte by byte: GCC 12 at -O3 misreads vector::insert from a small array
    // as an overflow (-Wstringop-overflow).
    void bytes (const char* text, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            out.push_back (static_cast<std::uint8_t> (text[i]));
    }

private:
    std::vector<std::uint8_t>& out;
};

constexpr std::uint32_t fmtSize = 16;
constexpr std::uint32_t smplSize = 60;
constexpr std::uint32_t acidSize = 24;
constexpr std::uint32_t listSize = 26;
constexpr std::uint16_t formatIeeeFloat = 3;
constexpr std::uint32_t channelCount = 2;
constexpr std::uint32_t bytesPerFrame = channelCount * 4;

// Software name in the INFO list: 12 characters plus two NULs keeps the
// subchunk even-sized, so the list needs no pad byte.
constexpr char software[] = "Ostrada bank\0";
constexpr std::uint32_t softwareSize = 14;
static_assert (sizeof software == softwareSize, "INFO text must be 14 bytes with its NULs");
static_assert (4 + 8 + softwareSize == listSize, "LIST payload size");

} // namespace

std::vector<std::uint8_t> encodeStereoFloatWav (const std::vector<float>& left, const std::vector<float>& right,
                                                std::uint32_t sampleRate)
{
    if (left.size() != right.size())
        throw std::invalid_argument ("channel lengths differ");

    const auto frames = static_cast<std::uint32_t> (left.size());
    const std::uint32_t dataSize = frames * bytesPerFrame;
    const std::uint32_t riffSize =
        4 + (8 + fmtSize) + (8 + dataSize) + (8 + smplSize) + (8 + acidSize) + (8 + listSize);

    std::vector<std::uint8_t> out;
    out.reserve (riffSize + 8);
    ByteWriter w (out);

    w.tag ("RIFF");
    w.u32 (riffSize);
    w.tag ("WAVE");

    w.tag ("fmt ");
    w.u32 (fmtSize);
    w.u16 (formatIeeeFloat);
    w.u16 (channelCount);
    w.u32 (sampleRate);
    w.u32 (sampleRate * bytesPerFrame);
    w.u16 (bytesPerFrame);
    w.u16 (32);

    w.tag ("data");
    w.u32 (dataSize);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        w.f32 (left[i]);
        w.f32 (right[i]);
    }

    // Sampler chunk: unity note C4, no loops (a top is always a one-shot).
    // The last 24 bytes are declared as sampler-specific data and left zero.
    w.tag ("smpl");
    w.u32 (smplSize);
    w.u32 (0);                                           // manufacturer
    w.u32 (0);                                           // product
    w.u32 ((1000000000u + sampleRate / 2) / sampleRate); // sample period in ns
    w.u32 (60);                                          // MIDI unity note
    w.u32 (0);                                           // pitch fraction
    w.u32 (0);                                           // SMPTE format
    w.u32 (0);                                           // SMPTE offset
    w.u32 (0);                                           // number of loops
    w.u32 (24);                                          // sampler data bytes
    for (int i = 0; i < 6; ++i)
        w.u32 (0);

    // ACID chunk: one-shot, root note C4, 4/4 at 120 BPM.
    w.tag ("acid");
    w.u32 (acidSize);
    w.u32 (0x01); // flags: one-shot
    w.u16 (60);   // root note
    w.u16 (0);
    w.f32 (0.0f);
    w.u32 (0);      // number of beats
    w.u16 (4);      // meter denominator
    w.u16 (4);      // meter numerator
    w.f32 (120.0f); // tempo

    w.tag ("LIST");
    w.u32 (listSize);
    w.tag ("INFO");
    w.tag ("ISFT");
    w.u32 (softwareSize);
    w.bytes (software, softwareSize);

    return out;
}

} // namespace topbank
