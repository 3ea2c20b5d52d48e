// Window queries and texts of the Windows tests.
#include "tests/win/support/window_query.h"

namespace wintest {

namespace {

// Carries the query into the enumeration callback and the first matching window back out.
struct Search {
    const WindowQuery* query;
    HWND found;
};

// Class names are compared case-insensitively.
bool IsClass(HWND hwnd, const char* className) {
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof(name));
    return lstrcmpiA(name, className) == 0;
}

// Checks visibility and class first, then the owner only when query.owner is set, then the
// caption. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    const WindowQuery& query = *search->query;
    if (!IsWindowVisible(hwnd) || !IsClass(hwnd, query.className))
        return TRUE;
    if (query.owner && GetWindow(hwnd, GW_OWNER) != query.owner)
        return TRUE;
    // Only asked for when needed: for a window of another thread it is a sent message.
    if (query.caption && WindowText(hwnd) != query.caption)
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

// Keeps the text of the first Static descendant whose text is not empty. EnumChildWindows visits
// children of children too.
BOOL CALLBACK FindStaticText(HWND hwnd, LPARAM param) {
    if (!IsClass(hwnd, "Static"))
        return TRUE;
    std::string text = WindowText(hwnd);
    if (text.empty())
        return TRUE;
    *reinterpret_cast<std::string*>(param) = std::move(text);
    return FALSE;
}

} // namespace

// EnumThreadWindows visits only the thread's top-level windows, so child controls never match;
// null when none does.
HWND FindThreadWindow(DWORD threadId, const WindowQuery& query) {
    Search search{&query, nullptr};
    EnumThreadWindows(threadId, &MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForThreadWindow(DWORD threadId, const WindowQuery& query, DWORD timeoutMs) {
    HWND found = nullptr;
    // found is assigned inside the condition so the match comes out; it stays null after a
    // timeout.
    PumpUntil([&] { return (found = FindThreadWindow(threadId, query)) != nullptr; }, timeoutMs);
    return found;
}

// The window rectangle comes in screen coordinates and is mapped into the parent's client
// coordinates.
RECT ChildRectInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string WindowText(HWND hwnd) {
    // One extra character makes room for the terminator. The string is then cut to the count
    // GetWindowTextA copied, which can be shorter.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring WindowTextW(HWND hwnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string ItemText(HWND dialog, int id) {
    // A negative or zero length gives a one-character buffer and an empty result.
    const LRESULT length = SendDlgItemMessageA(dialog, id, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    text.resize(GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size())));
    return text;
}

std::string DialogStaticText(HWND dialog) {
    std::string text;
    EnumChildWindows(dialog, &FindStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// The first call measures the length and the second converts, in the ANSI code page. Empty text
// returns at once, since a zero length makes the conversion fail.
std::wstring Widen(const std::string& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// Narrow mirrors Widen; characters missing from the ANSI code page become the default character.
std::string Narrow(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::string narrow(
        static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()), nullptr, nullptr);
    return narrow;
}

} // namespace wintest
