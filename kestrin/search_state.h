// The process-wide state Kestrin's search and library workers share with the view: the start folder and drive
// letters, the stop request and its lock, the enabling of the seven run commands, and the workers' sends.
#pragma once

#include "framework/sync.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

// "Local hard drives", "My Computer" or a folder path; written by the folder picker on the user-interface thread.
extern std::string g_strStartFolder;
// One letter per present drive, A to Z, and the letters of those that count as local hard drives.
extern std::string g_strAllDrives;
extern std::string g_strLocalDrives;

// The stop request: written only on the user-interface thread while holding g_stopLock, polled by the workers
// without the lock.
extern std::atomic<int> g_bStop;
extern Mutex g_stopLock;

// Sets or clears the stop request under g_stopLock.
void SetStopRequest(int value);
inline bool StopRequested() {
    return g_bStop.load() != 0;
}

// One flag per run command, each 0 or 1; read by the view's command-update rules.
struct CommandState {
    int canStart = 0;        // 32788
    int canStop = 0;         // 32789
    int canSaveAs = 0;       // 32790
    int canFilter = 0;       // 32787
    int canSaveLibrary = 0;  // 32794
    int canReadLibrary = 0;  // 32795
    int canClearLibrary = 0; // 32796

    // The state before any run: searching, filters and the two library reads allowed, nothing to save or stop.
    void SetStartup();
    // Between runs: everything but Stop.
    void SetIdle();
    // While a worker runs: only Stop.
    void SetBusy();
};
extern CommandState g_commandState;

// Where a worker sends: the view's window and the number of the run the worker belongs to.
struct WorkerLink {
    HWND view = nullptr;
    uint32_t runId = 0;
};

// The run whose worker is sending the message being handled: the sender is blocked in its send while the view
// reads this, and senders take turns.
extern std::atomic<uint32_t> g_nSendingRun;

// A synchronous send to the view that records the sender's run first.
LRESULT SendToView(const WorkerLink& link, UINT message, WPARAM wParam, LPARAM lParam);
