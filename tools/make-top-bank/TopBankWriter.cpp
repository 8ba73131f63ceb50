/*
 * Renders every top by index with renderTop, encodes each as a stereo float WAV named by
 * topFileName, and writes them, then the PNG icon, into one folder; any failed write throws.
 */
#include "TopBankWriter.h"

#include "Icon.h"
#include "TopRecipes.h"
#include "WavWriter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace topbank
{
namespace
{

void writeFile (const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    // Checking the stream state after the write covers both a failed open and a short write.
    if (! out)
        throw std::runtime_error ("cannot write " + path.string());
}

} // namespace

std::string topFileName (int index)
{
    return "Top " + std::to_string (index) + ".wav";
}

void writeTopBank (const std::string& folder)
{
    const std::filesystem::path dir (folder);
    // Succeeds without change when the folder already exists.
    std::filesystem::create_directories (dir);
    for (int i = 0; i < topCount; ++i)
    {
        const TopSound sound = renderTop (i);
        writeFile (dir / topFileName (i), encodeStereoFloatWav (sound.left, sound.right, topSampleRate));
    }
    writeFile (dir / "icon.png", renderIconPng());
}

} // namespace topbank
