// The message-box answerer of the Windows tests.
#include "tests/win/support/box_answerer.h"

#include "tests/win/support/dialog_driver.h"

#include <algorithm>

namespace wintest {

namespace {

thread_local std::vector<BoxAnswerer*> t_answerers;

} // namespace

BoxAnswerer::BoxAnswerer(WindowQuery query, std::vector<int> buttons) : query_(query), buttons_(std::move(buttons)) {
    t_answerers.push_back(this);
    timer_ = SetTimer(nullptr, 0, 10, &BoxAnswerer::OnTimer);
}

BoxAnswerer::~BoxAnswerer() {
    if (timer_)
        KillTimer(nullptr, timer_);
    t_answerers.erase(std::remove(t_answerers.begin(), t_answerers.end(), this), t_answerers.end());
}

void CALLBACK BoxAnswerer::OnTimer(HWND, UINT, UINT_PTR timerId, DWORD) {
    for (BoxAnswerer* answerer : t_answerers) {
        if (answerer->timer_ == timerId) {
            answerer->Look();
            return;
        }
    }
}

void BoxAnswerer::Look() {
    // A box already answered may still be on screen until its loop handles the press; a handle of a box that is gone
    // may come back for a new one.
    answered_.erase(std::remove_if(answered_.begin(), answered_.end(), [](HWND box) { return !IsWindow(box); }),
                    answered_.end());
    HWND box = FindThreadWindow(GetCurrentThreadId(), query_);
    if (!box || std::find(answered_.begin(), answered_.end(), box) != answered_.end())
        return;
    answered_.push_back(box);
    const size_t answer = std::min(texts_.size(), buttons_.empty() ? size_t{0} : buttons_.size() - 1);
    std::string text = DialogStaticText(box);
    texts_.push_back(text.empty() ? WindowText(box) : text);
    PressButton(box, buttons_.empty() ? IDOK : buttons_[answer]);
}

} // namespace wintest
