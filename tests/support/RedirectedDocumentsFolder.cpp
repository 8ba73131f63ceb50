/*
 * Points the current user's Documents shell folder at a given folder for the lifetime of the
 * object, by rewriting its registry value. The destructor puts back the earlier text and type, or
 * deletes the value if there was none before.
 */
#include "RedirectedDocumentsFolder.h"

#include <windows.h>

#include <vector>

namespace
{
const wchar_t* const shellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t* const documentsValue = L"Personal";

void setValue (unsigned long type, const std::wstring& text)
{
    const auto bytes = static_cast<DWORD> ((text.size() + 1) * sizeof (wchar_t));
    // The byte count includes the terminating null, which the registry expects for string types.
    RegSetKeyValueW (HKEY_CURRENT_USER, shellFolders, documentsValue, type, text.c_str(), bytes);
}
} // namespace

RedirectedDocumentsFolder::RedirectedDocumentsFolder (const juce::File& folder)
{
    // Kept as written (usually "%USERPROFILE%\Documents", to be expanded when read).
    DWORD type = 0, bytes = 0;
    const auto flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    // This first call passes no buffer and only asks for the size of the value in bytes.
    if (RegGetValueW (HKEY_CURRENT_USER, shellFolders, documentsValue, flags, &type, nullptr, &bytes) == ERROR_SUCCESS)
    {
        // The extra element and the zero fill keep the text null-terminated even if the stored
        // string lacks a terminator.
        std::vector<wchar_t> text (bytes / sizeof (wchar_t) + 1, L'\0');
        if (RegGetValueW (HKEY_CURRENT_USER, shellFolders, documentsValue, flags, &type, text.data(), &bytes) ==
            ERROR_SUCCESS)
        {
            saved = text.data();
            savedType = type;
            hadValue = true;
        }
    }
    // Windows reports no documents folder while it does not exist; a user's always does.
    folder.createDirectory();
    // REG_SZ stores the path as literal text, so it is not expanded when read.
    setValue (REG_SZ, folder.getFullPathName().toWideCharPointer());
}

RedirectedDocumentsFolder::~RedirectedDocumentsFolder()
{
    if (hadValue)
        setValue (savedType, saved);
    else
        RegDeleteKeyValueW (HKEY_CURRENT_USER, shellFolders, documentsValue);
}
