// Answers every message box or dialog that this thread shows while the object lives, recording each one's text, so
// that a test can tell how many boxes an action showed and what they said.
#pragma once

#include "tests/win/support/window_query.h"

#include <windows.h>

#include <string>
#include <vector>

namespace wintest {

class BoxAnswerer {
public:
    // Presses a button on each window of this thread that matches query, from a thread timer (so also inside modal
    // loops): the first box gets buttons[0], the next buttons[1], and so on; the last button answers the rest.
    explicit BoxAnswerer(WindowQuery query = {}, std::vector<int> buttons = {IDOK});
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // The texts of the boxes answered so far, in order (a message box's text, else the caption).
    const std::vector<std::string>& texts() const { return texts_; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timerId, DWORD);
    void Look();

    WindowQuery query_;
    std::vector<int> buttons_;
    UINT_PTR timer_ = 0;
    std::vector<std::string> texts_;
    std::vector<HWND> answered_;
};

} // namespace wintest
