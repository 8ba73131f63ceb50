// Writes the embedded top bank ("Top 0.wav" .. "Top 66.wav") and "icon.png".
#pragma once

#include <string>

namespace topbank
{

std::string topFileName (int index); // "Top <index>.wav"

// Creates the folder if needed and writes all 68 files; throws on I/O errors.
void writeTopBank (const std::string& folder);

} // namespace topbank
