// The host frame and application of Brontel's view tests.
#include "tests/win/brontel_test_host.h"

#include "brontel/brontel_doc.h"
#include "brontel/edit_keys.h"
#include "brontel/resource.h"
#include "framework/doc_template.h"
#include "framework/splitter.h"

#include <memory>

namespace brontel_test {

// Returning false skips the accelerators, so the key is translated and dispatched to the focused
// edit control.
bool BrontelTestFrame::PreTranslateMessage(MSG& msg) {
    if (IsEditKeyForFocusedEdit(msg))
        return false;
    return FrameWindow::PreTranslateMessage(msg);
}

// The four edit commands are recorded and reported handled; every other command goes to
// FrameWindow.
bool BrontelTestFrame::OnCommand(UINT id, UINT code, HWND control) {
    switch (id) {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
        editCommands.push_back(id);
        return true;
    default:
        return FrameWindow::OnCommand(id, code, control);
    }
}

// Fails without a document to attach the views to; otherwise builds a one-row, two-column static
// splitter with the group list in a third of the client width and the icon view in two thirds,
// e.g. 300 and 600 of 900.
bool BrontelTestFrame::OnCreateClient(CREATESTRUCTA* /*create*/, CreateContext* context) {
    if (!context || !context->document)
        return false;
    auto splitter = std::make_unique<Splitter>();
    if (!splitter->CreateStatic(hwnd(), 1, 2))
        return false;
    RECT client{};
    GetClientRect(hwnd(), &client);
    // The factories keep raw pointers to the views before the splitter takes ownership of them.
    const auto makeGroups = [this] {
        auto view = std::make_unique<CListView>();
        groups_ = view.get();
        return std::unique_ptr<View>(std::move(view));
    };
    const auto makeIcons = [this] {
        auto view = std::make_unique<CIconView>();
        icons_ = view.get();
        return std::unique_ptr<View>(std::move(view));
    };
    if (!splitter->CreateView(0, 0, makeGroups, SIZE{client.right / 3, client.bottom}, context->document) ||
        !splitter->CreateView(0, 1, makeIcons, SIZE{client.right * 2 / 3, client.bottom}, context->document))
        return false;
    // The frame takes the splitter only after both views were made; on failure it is destroyed on
    // return.
    AdoptPane(std::move(splitter));
    return true;
}

// Made on the first call and kept for the rest of the program, so every test shares one
// application and template.
App& TestApp() {
    static App* app = [] {
        auto* made = new App;
        made->AddDocTemplate(std::make_unique<SingleDocTemplate>(
            IDR_MAINFRAME, DocTemplateClasses{[] { return std::make_unique<CBrontelDoc>(); },
                                              [] { return std::make_unique<BrontelTestFrame>(); },
                                              [] { return std::make_unique<CBrontelView>(); }}));
        return made;
    }();
    return *app;
}

BrontelTestFrame* TestFrame() {
    App& app = TestApp();
    SingleDocTemplate* docTemplate = app.GetDocTemplate();
    // A frame is made only when the template has none; if OnFileNew fails the result is null.
    if (!docTemplate->GetFrame()) {
        if (!app.OnFileNew())
            return nullptr;
        HWND frame = docTemplate->GetFrame()->hwnd();
        // Shown at 900 by 600 without activation, and painted at once by UpdateWindow.
        SetWindowPos(frame, HWND_TOP, 0, 0, 900, 600, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        UpdateWindow(frame);
    }
    return dynamic_cast<BrontelTestFrame*>(docTemplate->GetFrame());
}

void DestroyTestFrame() {
    App& app = TestApp();
    // Destroys the frame's window only when the template still has a frame with a window.
    if (FrameWindow* frame = app.GetDocTemplate()->GetFrame(); frame && frame->hwnd())
        DestroyWindow(frame->hwnd());
}

} // namespace brontel_test
