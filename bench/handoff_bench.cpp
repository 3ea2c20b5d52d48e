// Times the hand-off the search makes for every file it finds: a synchronous SendMessage from a worker thread to a
// window of the user-interface thread, whose handler here does nothing. Prints the time of N sends per round.
//   handoff_bench.exe [SENDS] [ROUNDS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT kHandOff = WM_USER + 5;

struct Run {
    HWND target = nullptr;
    int sends = 0;
    double seconds = 0;
};

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == kHandOff ? 1 : DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI Sender(void* parameter) {
    auto* run = static_cast<Run*>(parameter);
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < run->sends; ++i)
        SendMessageA(run->target, kHandOff, 0, 0);
    QueryPerformanceCounter(&end);
    run->seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int sends = argc > 1 ? std::atoi(argv[1]) : 1349;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (sends <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: handoff_bench [SENDS] [ROUNDS]\n");
        return 2;
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = TargetProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "HandOffBench";
    RegisterClassA(&windowClass);
    HWND target = CreateWindowA("HandOffBench", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, windowClass.hInstance,
                                nullptr);
    if (target == nullptr) {
        std::fprintf(stderr, "handoff_bench: cannot create the window\n");
        return 1;
    }
    for (int round = 1; round <= rounds; ++round) {
        Run run{target, sends, 0};
        HANDLE thread = CreateThread(nullptr, 0, Sender, &run, 0, nullptr);
        if (thread == nullptr)
            return 1;
        // Answer the sends the way a message loop does until the sender ends.
        for (;;) {
            if (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0)
                break;
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        }
        CloseHandle(thread);
        std::printf("round %d  %d sends  %.3f s  %.1f us a send\n", round, sends, run.seconds,
                    run.seconds * 1e6 / sends);
    }
    DestroyWindow(target);
    return 0;
}
