// Pumping this thread's messages in tests: what is queued now, or until a condition holds.
#pragma once

#include <windows.h>

#include <functional>

namespace wintest {

// A guard against hangs for waits that normally end far sooner; no test relies on how long a wait takes.
constexpr DWORD kHangGuardMs = 60000;

// Dispatches what is queued for this thread now. A WM_QUIT (left by a closed main frame) is dropped, so that later
// modal loops do not end at once.
void PumpPending();

// Dispatches messages until done() is true or timeoutMs passes; true when done() became true. done() is asked after
// every message, so that a test can act while another thread is still sending, and every pollMs while none comes.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kHangGuardMs, DWORD pollMs = 10);

} // namespace wintest
