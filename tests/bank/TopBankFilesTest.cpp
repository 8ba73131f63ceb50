// Checks the embedded top bank and logo as files, with a reader of its own.
//
// By default the bank is generated into a temporary folder. Set
// OSTRADA_TOP_BANK_DIR to check an existing folder instead (the committed
// resources); it must then also match what the generator produces now.
#include "Icon.h"
#include "TopBankWriter.h"
#include "TopRecipes.h"
#include "WavWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Number of bank files checked, named Top 0.wav to Top 66.wav.
constexpr int bankSize = 67;
constexpr double bankRate = 44100.0;

// The shipped lengths, stated here independently of the generator.
std::size_t expectedFrames (int index)
{
    // Indexes 2 to 13 are short, 14 and 33 run 110250 frames (2.5 s at 44100 Hz), and all others
    // run 40708 frames, twice the short length.
    if (index >= 2 && index <= 13)
        return 20354;
    if (index == 14 || index == 33)
        return 110250;
    return 40708;
}

std::size_t expectedFileSize (int index)
{
    // Each size is the frame count times 8 bytes (two 32-bit floats per frame) plus 178 bytes for
    // the RIFF header and the fmt, data, smpl, acid and LIST chunk headers and payloads: 20354 * 8
    // + 178 = 163010.
    switch (expectedFrames (index))
    {
        case 20354:
            return 163010;
        case 110250:
            return 882178;
        default:
            return 325842;
    }
}

std::string wavName (int index)
{
    return "Top " + std::to_string (index) + ".wav";
}

Bytes readFile (const fs::path& path)
{
    std::ifstream in (path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty vector, which the size assertions then
    // report.
    return Bytes (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

// Indexing is unchecked, so callers keep every byte read inside the buffer.
std::uint32_t le16 (const Bytes& b, std::size_t at)
{
    return std::uint32_t { b[at] } | std::uint32_t { b[at + 1] } << 8;
}
std::uint32_t le32 (const Bytes& b, std::size_t at)
{
    return le16 (b, at) | le16 (b, at + 2) << 16;
}
// Big-endian, as PNG stores its lengths, sizes and CRCs.
std::uint32_t be32 (const Bytes& b, std::size_t at)
{
    return std::uint32_t { b[at] } << 24 | std::uint32_t { b[at + 1] } << 16 | std::uint32_t { b[at + 2] } << 8 |
           b[at + 3];
}
std::string fourcc (const Bytes& b, std::size_t at)
{
    return std::string (b.begin() + static_cast<std::ptrdiff_t> (at), b.begin() + static_cast<std::ptrdiff_t> (at + 4));
}

struct Chunk
{
    std::string id;
    std::uint32_t size;
    std::size_t payload; // offset of the payload
};

// Chunks after the RIFF header; an overrunning chunk ends the list with a
// marker so that the layout comparison fails visibly.
std::vector<Chunk> riffChunks (const Bytes& b)
{
    std::vector<Chunk> chunks;
    // Starts after the 12-byte header made of the RIFF id, its size and the WAVE id.
    std::size_t at = 12;
    while (at + 8 <= b.size())
    {
        const Chunk c { fourcc (b, at), le32 (b, at + 4), at + 8 };
        if (c.payload + c.size > b.size())
        {
            chunks.push_back ({ "<overrun>", c.size, c.payload });
            break;
        }
        chunks.push_back (c);
        // A chunk of odd size is followed by one pad byte, so the next header starts at an even
        // offset. Example: a chunk at 36 of size 25 puts the next at 36 + 8 + 25 + 1 = 70.
        at = c.payload + c.size + (c.size & 1u);
    }
    return chunks;
}

struct Audio
{
    std::vector<float> left, right;
};

Audio readStereoFloat (const Bytes& b, const Chunk& data)
{
    Audio a;
    // Each frame is a left and a right 32-bit float; le32 assembles each value from little-endian
    // bytes, and memcpy reinterprets those 32 bits as the float.
    const std::size_t frames = data.size / 8;
    a.left.resize (frames);
    a.right.resize (frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const std::uint32_t l = le32 (b, data.payload + i * 8);
        const std::uint32_t r = le32 (b, data.payload + i * 8 + 4);
        std::memcpy (&a.left[i], &l, 4);
        std::memcpy (&a.right[i], &r, 4);
    }
    return a;
}

std::vector<double> monoOf (const Audio& a)
{
    std::vector<double> m (a.left.size());
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = 0.5 * (static_cast<double> (a.left[i]) + static_cast<double> (a.right[i]));
    return m;
}

std::size_t framesIn (double seconds)
{
    // Truncates: 0.05 s gives 2205 frames.
    return static_cast<std::size_t> (seconds * bankRate);
}

class TopBankFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A variable that is set but empty counts as unset.
        if (const char* dir = std::getenv ("OSTRADA_TOP_BANK_DIR"); dir != nullptr && *dir != '\0')
        {
            folder = dir;
        }
        else
        {
            // The temporary folder is emptied first, so no file from an earlier run is read.
            folder = fs::path (::testing::TempDir()) / "ostrada_top_bank_test";
            fs::remove_all (folder);
            topbank::writeTopBank (folder.string());
            generatedHere = true;
        }
        // All 67 WAV files and the icon are read once here and shared by every test in the suite
        // through the static map.
        for (int i = 0; i < bankSize; ++i)
            files[wavName (i)] = readFile (folder / wavName (i));
        files["icon.png"] = readFile (folder / "icon.png");
    }

    static void TearDownTestSuite()
    {
        // Only a folder this suite generated is deleted; a folder given through the environment
        // stays as it is.
        if (generatedHere)
            fs::remove_all (folder);
        files.clear();
    }

    // files.at throws for a name that was never loaded.
    static const Bytes& wav (int index) { return files.at (wavName (index)); }

    static Audio audio (int index)
    {
        const Bytes& b = wav (index);
        for (const Chunk& c : riffChunks (b))
            if (c.id == "data")
                return readStereoFloat (b, c);
        // A file without a data chunk gives empty audio, which the frame-count assertions then
        // report.
        return {};
    }

    static inline fs::path folder;
    static inline bool generatedHere = false;
    static inline std::map<std::string, Bytes> files;
};

TEST_F (TopBankFiles, EveryWavHasTheShippedLayout)
{
    // Chunks must appear in exactly this order, with none added.
    const std::vector<std::string> order = { "fmt ", "data", "smpl", "acid", "LIST" };
    for (int i = 0; i < bankSize; ++i)
    {
        SCOPED_TRACE (wavName (i));
        const Bytes& b = wav (i);
        ASSERT_EQ (b.size(), expectedFileSize (i));
        EXPECT_EQ (fourcc (b, 0), "RIFF");
        // The RIFF size counts everything after its own 8 bytes of id and size.
        EXPECT_EQ (le32 (b, 4), b.size() - 8);
        EXPECT_EQ (fourcc (b, 8), "WAVE");

        const std::vector<Chunk> chunks = riffChunks (b);
        std::vector<std::string> ids;
        for (const Chunk& c : chunks)
            ids.push_back (c.id);
        ASSERT_EQ (ids, order);

        const Chunk& fmt = chunks[0];
        EXPECT_EQ (fmt.size, 16u);
        EXPECT_EQ (le16 (b, fmt.payload), 3u) << "IEEE float";
        EXPECT_EQ (le16 (b, fmt.payload + 2), 2u) << "channels";
        EXPECT_EQ (le32 (b, fmt.payload + 4), 44100u);
        // The byte rate is the rate times the block align: 44100 * 8 = 352800.
        EXPECT_EQ (le32 (b, fmt.payload + 8), 44100u * 8u) << "byte rate";
        EXPECT_EQ (le16 (b, fmt.payload + 12), 8u) << "block align";
        EXPECT_EQ (le16 (b, fmt.payload + 14), 32u) << "bits";

        EXPECT_EQ (chunks[1].size, expectedFrames (i) * 8);

        const Chunk& smpl = chunks[2];
        EXPECT_EQ (smpl.size, 60u);
        // The sample period is in nanoseconds: 1e9 / 44100 is about 22675.7, rounded to 22676.
        EXPECT_EQ (le32 (b, smpl.payload + 8), 22676u) << "sample period";
        EXPECT_EQ (le32 (b, smpl.payload + 12), 60u) << "unity note";
        EXPECT_EQ (le32 (b, smpl.payload + 28), 0u) << "loops";
        // With zero loops, the chunk is 36 bytes of fixed fields plus the sampler data, so the
        // length field at offset 32 must read 24.
        EXPECT_EQ (36 + le32 (b, smpl.payload + 32), smpl.size) << "sampler data must fill the chunk";

        const Chunk& acid = chunks[3];
        EXPECT_EQ (acid.size, 24u);
        EXPECT_EQ (le32 (b, acid.payload) & 1u, 1u) << "one-shot";
        EXPECT_EQ (le16 (b, acid.payload + 4), 60u) << "root note";

        const Chunk& list = chunks[4];
        EXPECT_EQ (list.size, 26u);
        EXPECT_EQ (fourcc (b, list.payload), "INFO");
        // The list holds the 4-byte INFO id and then one subchunk of an 8-byte header plus its
        // payload, which together must fill all 26 bytes.
        EXPECT_EQ (4 + 8 + le32 (b, list.payload + 8), list.size) << "INFO subchunk must fill the list";
    }
}

// What the player relies on: it averages the channels, plays every top from
// its first frame over the kick and never trims or normalises a bank entry.
TEST_F (TopBankFiles, EveryTopIsAShortCleanTransient)
{
    for (int i = 0; i < bankSize; ++i)
    {
        SCOPED_TRACE (wavName (i));
        const Audio a = audio (i);
        ASSERT_EQ (a.left.size(), expectedFrames (i));
        const std::size_t n = a.left.size();

        double peak = 0.0, sumL = 0.0, sumR = 0.0, stereoEnergy = 0.0;
        std::size_t peakAt = 0;
        bool finite = true;
        for (std::size_t k = 0; k < n; ++k)
        {
            const double l = a.left[k], r = a.right[k];
            finite = finite && std::isfinite (l) && std::isfinite (r);
            // The peak is taken over both channels, and peakAt keeps the first frame that reaches
            // it.
            const double m = std::max (std::fabs (l), std::fabs (r));
            if (m > peak)
            {
                peak = m;
                peakAt = k;
            }
            sumL += l;
            sumR += r;
            // The mean of the two channels' energies, compared below with the energy of their
            // average.
            stereoEnergy += 0.5 * (l * l + r * r);
        }
        ASSERT_TRUE (finite);
        EXPECT_LT (peak, 1.0);
        EXPECT_GE (peak, 0.49) << "level window is 0.5 to 0.9";
        EXPECT_LE (peak, 0.91);
        EXPECT_LT (std::fabs (sumL / static_cast<double> (n)), 1e-3) << "DC left";
        EXPECT_LT (std::fabs (sumR / static_cast<double> (n)), 1e-3) << "DC right";
        EXPECT_LT (peakAt, framesIn (0.05)) << "a late peak flams against the kick";

        const std::vector<double> mono = monoOf (a);
        double energy = 0.0, first100 = 0.0, first500 = 0.0;
        for (std::size_t k = 0; k < n; ++k)
        {
            const double e = mono[k] * mono[k];
            energy += e;
            if (k < framesIn (0.1))
                first100 += e;
            if (k < framesIn (0.5))
                first500 += e;
        }
        ASSERT_GT (energy, 0.0);
        // Equal channels give a ratio of 1, opposite channels 0, and uncorrelated channels of
        // equal power 0.5, so the channels must be positively correlated overall.
        EXPECT_GT (energy / stereoEnergy, 0.5) << "the sides must not cancel when averaged";
        // Only the two 110250-frame files, indexes 14 and 33, get this looser split.
        if (n == 110250)
        {
            // The two roomy tops: hit first, tail after.
            EXPECT_GT (first100 / energy, 0.5);
            EXPECT_GT (first500 / energy, 0.95);
        }
        else
        {
            // Every other top must put 90% of its energy into the first 4410 frames.
            EXPECT_GT (first100 / energy, 0.9);
        }

        // Silent well before the end, and certainly in the last 10 ms.
        double tail = 0.0;
        // Scans from n - n / 4 to the end: for 40708 frames, that starts at frame 30531.
        for (std::size_t k = n - n / 4; k < n; ++k)
            tail = std::max (tail, std::max (std::fabs (static_cast<double> (a.left[k])),
                                             std::fabs (static_cast<double> (a.right[k]))));
        EXPECT_LE (tail, 1e-5) << "last quarter of the file";
    }
}

TEST_F (TopBankFiles, NoTwoTopsAreTheSameOrNearlySo)
{
    std::vector<std::vector<double>> monos;
    std::vector<double> norms;
    for (int i = 0; i < bankSize; ++i)
    {
        monos.push_back (monoOf (audio (i)));
        double e = 0.0;
        for (double v : monos.back())
            e += v * v;
        // Each mono signal's norm, used below to turn a dot product into a correlation.
        norms.push_back (std::sqrt (e));
    }
    for (int i = 0; i < bankSize; ++i)
    {
        for (int j = i + 1; j < bankSize; ++j)
        {
            const auto ui = static_cast<std::size_t> (i), uj = static_cast<std::size_t> (j);
            // Byte-identical files are reported apart from near matches.
            EXPECT_NE (wav (i), wav (j)) << wavName (i) << " and " << wavName (j) << " are identical";
            // A variation that silently fails to apply (same recipe, other
            // seed) shows up as a near-perfect correlation.
            const std::size_t n = std::min (monos[ui].size(), monos[uj].size());
            double dot = 0.0;
            for (std::size_t k = 0; k < n; ++k)
                dot += monos[ui][k] * monos[uj][k];
            // The absolute value also flags a top that is the inverse of another.
            EXPECT_LT (std::fabs (dot) / (norms[ui] * norms[uj]), 0.95) << wavName (i) << " vs " << wavName (j);
        }
    }
}

// Guards the committed files against a changed generator, and the generator
// against any run-to-run difference (uninitialised data, hidden state).
TEST_F (TopBankFiles, FilesMatchAFreshRender)
{
    for (int i = 0; i < bankSize; ++i)
    {
        SCOPED_TRACE (wavName (i));
        // Renders each top and encodes it again at 44100 Hz; the bytes must match the file
        // exactly, so any change in rendering or encoding shows here.
        const topbank::TopSound s = topbank::renderTop (i);
        EXPECT_TRUE (topbank::encodeStereoFloatWav (s.left, s.right, 44100) == wav (i));
    }
    EXPECT_TRUE (topbank::renderIconPng() == files.at ("icon.png"));
}

struct PngChunk
{
    std::string type;
    Bytes data;
    bool crcOk;
};

std::vector<PngChunk> pngChunks (const Bytes& b)
{
    std::vector<PngChunk> chunks;
    // Starts after the 8-byte signature; each chunk is 4 length bytes, 4 type bytes, the data and
    // a 4-byte CRC, so 12 bytes besides the data.
    std::size_t at = 8;
    while (at + 12 <= b.size())
    {
        const std::uint32_t len = be32 (b, at);
        // A chunk that runs past the end stops the scan, and the byte count in the icon test then
        // reports it.
        if (at + 12 + len > b.size())
            break;
        const auto first = b.begin() + static_cast<std::ptrdiff_t> (at + 8);
        PngChunk c { fourcc (b, at + 4), Bytes (first, first + static_cast<std::ptrdiff_t> (len)), false };
        // The CRC covers the type and data, len + 4 bytes, starting from zlib's initial value
        // crc32(0, nullptr, 0).
        const uLong crc = crc32 (crc32 (0L, nullptr, 0), b.data() + at + 4, len + 4);
        c.crcOk = crc == be32 (b, at + 8 + len);
        chunks.push_back (std::move (c));
        at += 12 + len;
    }
    return chunks;
}

int paeth (int a, int b, int c)
{
    // Picks whichever of left, above and upper-left lies closest to left + above - upper-left,
    // with ties going to left, then to above. Example: a=10, b=20, c=15 give p=15 and distances 5,
    // 5, 0, so c.
    const int p = a + b - c, pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// Inflates and unfilters the image data; empty on any error.
Bytes decodeRgba (const std::vector<PngChunk>& chunks, std::size_t width, std::size_t height)
{
    Bytes packed;
    for (const PngChunk& c : chunks)
        if (c.type == "IDAT")
            packed.insert (packed.end(), c.data.begin(), c.data.end());
    // Each row is one filter-type byte followed by width * 4 bytes of 8-bit RGBA.
    const std::size_t stride = width * 4;
    Bytes raw (height * (stride + 1));
    uLongf rawSize = static_cast<uLongf> (raw.size());
    // The data must inflate to exactly the expected size; a failed or short inflate gives empty.
    if (uncompress (raw.data(), &rawSize, packed.data(), static_cast<uLong> (packed.size())) != Z_OK ||
        rawSize != raw.size())
        return {};
    Bytes px (height * stride);
    for (std::size_t y = 0; y < height; ++y)
    {
        const std::uint8_t type = raw[y * (stride + 1)];
        // Only types 0 to 4 (None, Sub, Up, Average, Paeth) are known; any other type gives empty.
        if (type > 4)
            return {};
        for (std::size_t i = 0; i < stride; ++i)
        {
            // a is the same channel of the pixel to the left, b the one above, c the one
            // above-left; outside the image they count as 0.
            const int a = i >= 4 ? px[y * stride + i - 4] : 0;
            const int b = y > 0 ? px[(y - 1) * stride + i] : 0;
            const int c = (i >= 4 && y > 0) ? px[(y - 1) * stride + i - 4] : 0;
            // The average rounds down: a=7, b=4 give 5.
            const int pred = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth (a, b, c) : 0;
            // Filtering works modulo 256, so the sum wraps: a raw 200 plus a prediction of 100
            // stores 44.
            px[y * stride + i] = static_cast<std::uint8_t> ((raw[y * (stride + 1) + 1 + i] + pred) & 0xFF);
        }
    }
    return px;
}

TEST_F (TopBankFiles, IconIsAValidRgbaPngOfTheEmbeddedSize)
{
    const Bytes& b = files.at ("icon.png");
    // The editor hands exactly this many bytes to the image loader.
    EXPECT_EQ (b.size(), 13362u);
    const Bytes signature = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    ASSERT_GE (b.size(), 8u);
    ASSERT_TRUE (std::equal (signature.begin(), signature.end(), b.begin()));

    const std::vector<PngChunk> chunks = pngChunks (b);
    ASSERT_GE (chunks.size(), 3u);
    EXPECT_EQ (chunks.front().type, "IHDR");
    EXPECT_EQ (chunks.back().type, "IEND");
    // Each chunk adds 12 bytes plus its data to the 8 signature bytes, and the total must equal
    // the file size.
    std::size_t consumed = 8;
    for (const PngChunk& c : chunks)
    {
        EXPECT_TRUE (c.crcOk) << c.type;
        consumed += 12 + c.data.size();
    }
    EXPECT_EQ (consumed, b.size()) << "bytes after IEND or a truncated chunk";

    const Bytes& ihdr = chunks.front().data;
    ASSERT_EQ (ihdr.size(), 13u);
    // Width and height are stored big-endian at offsets 0 and 4 of the header data.
    EXPECT_EQ (be32 (ihdr, 0), 1080u);
    EXPECT_EQ (be32 (ihdr, 4), 540u);
    EXPECT_EQ (ihdr[8], 8) << "bit depth";
    EXPECT_EQ (ihdr[9], 6) << "colour type RGBA";
    // Compression method and filter method must both be 0.
    EXPECT_EQ (ihdr[10], 0);
    EXPECT_EQ (ihdr[11], 0);
    EXPECT_EQ (ihdr[12], 0) << "not interlaced";

    const Bytes px = decodeRgba (chunks, 1080, 540);
    // decodeRgba returns empty on any error, so this also fails when the data is corrupt.
    ASSERT_EQ (px.size(), std::size_t { 1080 } * 540 * 4) << "image data does not inflate to 1080 x 540 RGBA";

    // A logo on a transparent ground: clear corners, a real amount of ink.
    const auto alpha = [&] (std::size_t x, std::size_t y) { return px[(y * 1080 + x) * 4 + 3]; };
    EXPECT_EQ (alpha (0, 0), 0);
    EXPECT_EQ (alpha (1079, 0), 0);
    EXPECT_EQ (alpha (0, 539), 0);
    EXPECT_EQ (alpha (1079, 539), 0);
    std::size_t opaque = 0;
    // Starts at 3 and steps by 4 so that only alpha bytes are visited; only fully opaque pixels
    // count.
    for (std::size_t i = 3; i < px.size(); i += 4)
        if (px[i] == 255)
            ++opaque;
    // The share of fully opaque pixels among all 583200, which must lie between 10% and 60%.
    const double inked = static_cast<double> (opaque) / (1080.0 * 540.0);
    EXPECT_GT (inked, 0.1);
    EXPECT_LT (inked, 0.6);
}

} // namespace
