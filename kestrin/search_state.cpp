// The process-wide search state and the workers' send to the view.
#include "kestrin/search_state.h"

#include <mutex>

std::string g_strStartFolder;
std::string g_strAllDrives;
std::string g_strLocalDrives;

std::atomic<int> g_bStop{0};
Mutex g_stopLock;

CommandState g_commandState;
std::atomic<uint32_t> g_nSendingRun{0};

namespace {
// Senders take turns, so that the recorded run is the one of the message being handled even when a worker that
// is being waited for and a new one overlap.
std::mutex g_sendLock;
} // namespace

void SetStopRequest(int value) {
    MutexLock lock(g_stopLock);
    g_bStop.store(value);
}

void CommandState::SetStartup() {
    canStart = 1;
    canFilter = 1;
    canReadLibrary = 1;
    canClearLibrary = 1;
    canSaveAs = 0;
    canSaveLibrary = 0;
    canStop = 0;
}

void CommandState::SetIdle() {
    canStart = 1;
    canSaveAs = 1;
    canFilter = 1;
    canSaveLibrary = 1;
    canReadLibrary = 1;
    canClearLibrary = 1;
    canStop = 0;
}

void CommandState::SetBusy() {
    canStart = 0;
    canSaveAs = 0;
    canFilter = 0;
    canSaveLibrary = 0;
    canReadLibrary = 0;
    canClearLibrary = 0;
    canStop = 1;
}

LRESULT SendToView(const WorkerLink& link, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> lock(g_sendLock);
    g_nSendingRun.store(link.runId);
    return SendMessageA(link.view, message, wParam, lParam);
}
