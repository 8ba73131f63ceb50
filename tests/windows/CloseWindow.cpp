// Closes the visible top-level window of the given title as its close button does, for the
// Windows checks under Wine (scripts/test-windows.sh). taskkill would also close the hidden
// windows that JUCE keeps for its messages, which can stop a program before its own window
// has handled the request.
//
//   ostrada_close_window TITLE     exit 0 when such a window was asked to close

#include <windows.h>

#include <cstring>
#include <iostream>

namespace
{
struct Search
{
    const char* title;
    HWND found;
};

BOOL CALLBACK visit (HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*> (data);
    char title[256] {};
    GetWindowTextA (window, title, static_cast<int> (sizeof (title)));
    if (! IsWindowVisible (window) || std::strcmp (title, search.title) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: ostrada_close_window TITLE" << std::endl;
        return 2;
    }
    Search search { argv[1], nullptr };
    EnumWindows (visit, reinterpret_cast<LPARAM> (&search));
    if (search.found == nullptr)
    {
        std::cerr << "no visible window is called " << argv[1] << std::endl;
        return 1;
    }
    return PostMessageA (search.found, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
}
