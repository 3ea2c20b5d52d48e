// Change-notification watcher threads of the folder tree and the file list.
#include "shell/shell_watcher.h"

#include "shell/shell_messages.h"
#include "shell/watch_wait.h"

namespace {

// FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE: the listed folder's files.
constexpr DWORD kListChangeFilter = 0x19;

watchwait::WaitOutcome WaitOn(const HANDLE* handles, DWORD count) {
    return watchwait::Classify(WaitForMultipleObjects(count, handles, FALSE, INFINITE), count);
}

// A watcher saw a change: post `message` when armed, otherwise re-arm and post nothing.
void Notify(HWND window, UINT message, std::atomic<bool>& armed) {
    if (armed.exchange(true))
        PostMessageA(window, message, 0, 0);
}

// Answers the messages that other threads have sent to this one (and nothing else).
void AnswerSentMessages() {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

void ListWatcherThread(HWND window, HANDLE rearm, HANDLE stop, std::atomic<bool>& armed) {
    HANDLE change = INVALID_HANDLE_VALUE;
    auto closeChange = [&change] {
        if (change != INVALID_HANDLE_VALUE)
            FindCloseChangeNotification(change);
        change = INVALID_HANDLE_VALUE;
    };
    for (;;) {
        const HANDLE handles[3] = {rearm, stop, change};
        const DWORD count = change != INVALID_HANDLE_VALUE ? 3 : 2;
        const watchwait::WaitOutcome outcome = WaitOn(handles, count);
        if (outcome.kind == watchwait::WaitOutcome::Leave)
            break;
        if (outcome.kind == watchwait::WaitOutcome::WaitAgain)
            continue;
        if (outcome.index == 1)
            break;
        if (outcome.index == 0) {
            closeChange();
            // The control may be waiting for this thread to end; then it must not be asked anything. (It also answers
            // sent messages while it waits, for a stop that comes after this test.)
            if (WaitForSingleObject(stop, 0) != WAIT_TIMEOUT)
                break;
            char path[kShellPathBufferSize] = {};
            const LRESULT answered = SendMessageA(window, WM_SHELL_QUERYLISTPATH, reinterpret_cast<WPARAM>(path), 0);
            path[kShellPathBufferSize - 1] = 0;
            if (answered != 0 && path[0] != 0)
                change = FindFirstChangeNotificationA(path, FALSE, kListChangeFilter);
            continue;
        }
        // A change: a handle that cannot be re-armed would stay signalled, so it is dropped.
        if (!FindNextChangeNotification(change))
            closeChange();
        Notify(window, WM_SHELL_LISTCHANGED, armed);
    }
    closeChange();
}

void DriveWatcherThread(HWND window, std::string root, HANDLE stop, std::atomic<bool>& armed) {
    HANDLE change = FindFirstChangeNotificationA(root.c_str(), TRUE, FILE_NOTIFY_CHANGE_DIR_NAME);
    if (change == INVALID_HANDLE_VALUE)
        return;
    for (;;) {
        const HANDLE handles[2] = {change, stop};
        const watchwait::WaitOutcome outcome = WaitOn(handles, 2);
        if (outcome.kind == watchwait::WaitOutcome::Leave)
            break;
        if (outcome.kind == watchwait::WaitOutcome::WaitAgain)
            continue;
        if (outcome.index == 1)
            break;
        const bool rearmed = FindNextChangeNotification(change) != FALSE;
        Notify(window, WM_SHELL_TREECHANGED, armed);
        if (!rearmed)
            break;
    }
    FindCloseChangeNotification(change);
}

} // namespace

ShellWatcherSet::ShellWatcherSet(HWND window, size_t slots) : window_(window) {
    stopEvents_.reserve(slots);
    for (size_t i = 0; i < slots; ++i)
        stopEvents_.push_back(std::make_unique<Event>(false, false));
}

ShellWatcherSet::~ShellWatcherSet() {
    Stop();
}

bool ShellWatcherSet::StartThreadInSlot(std::function<void(HANDLE stop)> body) {
    const size_t slot = threads_.size();
    if (slot >= stopEvents_.size() || !stopEvents_[slot]->valid())
        return false;
    const HANDLE stop = stopEvents_[slot]->handle();
    auto thread = std::make_unique<Thread>();
    if (!thread->Start([body = std::move(body), stop] { body(stop); }, THREAD_PRIORITY_IDLE))
        return false;
    threads_.push_back(std::move(thread));
    return true;
}

void ShellWatcherSet::Stop() {
    if (threads_.empty())
        return;
    for (size_t i = 0; i < threads_.size(); ++i)
        stopEvents_[i]->Set();
    std::vector<HANDLE> pending = ThreadHandles();
    while (!pending.empty()) {
        AnswerSentMessages();
        const DWORD count = static_cast<DWORD>(pending.size());
        const DWORD result =
            MsgWaitForMultipleObjectsEx(count, pending.data(), INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (result < WAIT_OBJECT_0 + count) {
            pending.erase(pending.begin() + (result - WAIT_OBJECT_0));
        } else if (result == WAIT_OBJECT_0 + count) {
            continue;
        } else {
            // The combined wait is not possible; each thread is still waited for, so none outlives its data.
            for (HANDLE handle : pending)
                WaitForSingleObject(handle, INFINITE);
            pending.clear();
        }
    }
    threads_.clear();
    // A stop event that a watcher did not consume (it had already ended) must not stop the next watcher of the slot.
    for (auto& event : stopEvents_)
        event->Reset();
}

std::vector<DWORD> ShellWatcherSet::ThreadIds() const {
    std::vector<DWORD> ids;
    for (const auto& thread : threads_)
        ids.push_back(thread->id());
    return ids;
}

std::vector<HANDLE> ShellWatcherSet::ThreadHandles() const {
    std::vector<HANDLE> handles;
    for (const auto& thread : threads_)
        handles.push_back(thread->handle());
    return handles;
}

ListFolderWatcher::ListFolderWatcher(HWND window) : ShellWatcherSet(window, 1), rearm_(false, false) {}

ListFolderWatcher::~ListFolderWatcher() {
    Stop();
}

bool ListFolderWatcher::Start() {
    if (count() != 0)
        return false;
    const HWND target = window();
    const HANDLE rearm = rearm_.handle();
    std::atomic<bool>& armed = armedFlag();
    return StartThreadInSlot([target, rearm, &armed](HANDLE stop) { ListWatcherThread(target, rearm, stop, armed); });
}

void ListFolderWatcher::Rearm() {
    rearm_.Set();
}

DriveWatchers::DriveWatchers(HWND window) : ShellWatcherSet(window, kMaxWatchers) {}

DriveWatchers::~DriveWatchers() {
    Stop();
}

size_t DriveWatchers::StartDriveWatchers() {
    if (count() != 0)
        return 0;
    size_t started = 0;
    for (const std::string& root : WatchedDriveRoots())
        if (StartWatcher(root))
            ++started;
    return started;
}

bool DriveWatchers::StartWatcher(const std::string& rootPath) {
    const HWND target = window();
    std::atomic<bool>& armed = armedFlag();
    return StartThreadInSlot(
        [target, rootPath, &armed](HANDLE stop) { DriveWatcherThread(target, rootPath, stop, armed); });
}

std::vector<std::string> WatchedDriveRoots() {
    std::vector<std::string> roots;
    char buffer[MAX_PATH] = {};
    const DWORD length = GetLogicalDriveStringsA(MAX_PATH, buffer);
    if (length == 0 || length > MAX_PATH)
        return roots;
    for (const char* root = buffer; *root != 0 && root < buffer + length; root += lstrlenA(root) + 1) {
        const UINT type = GetDriveTypeA(root);
        if (type == DRIVE_FIXED || type == DRIVE_REMOTE || type == DRIVE_RAMDISK)
            roots.emplace_back(root);
    }
    return roots;
}
