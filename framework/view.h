// View: a child window of a frame that shows (part of) a document and takes commands before it.
#pragma once

#include "framework/app.h"
#include "framework/framework_ids.h"
#include "framework/window.h"

class Document;
class FrameWindow;

class View : public Window, public CommandTarget, public MessageFilter {
public:
    View() = default;
    // Leaves the document.
    ~View() override;

    // Creates the view window as a child of parent and attaches it to document (which may be null).
    bool Create(HWND parent, Document* document, UINT id = AFX_IDW_PANE_FIRST, const RECT& rect = {},
                DWORD style = WS_CHILD | WS_VISIBLE);

    Document* GetDocument() const { return document_; }
    // The nearest frame among the view's ancestors, or null.
    FrameWindow* GetParentFrame() const;
    // Makes this view the active view of every frame it sits in, up to the top-level frame, so that commands reach
    // it however deeply its pane frames nest.
    void Activate();

    // First update after the frame and its views exist (again after each new document); the default runs
    // OnUpdate with no hint.
    virtual void OnInitialUpdate();
    // The document changed; the default repaints the whole view.
    virtual void OnUpdate(View* sender, LPARAM hint, void* hintObject);
    // Draws the view; the default draws nothing.
    virtual void OnDraw(HDC /*dc*/) {}
    // The frame made this view active (activate) or another one (not activate).
    virtual void OnActivateView(bool /*activate*/) {}

    bool PreTranslateMessage(MSG& /*msg*/) override { return false; }

protected:
    // Window class and styles before creation; derived views may change the class (registered with
    // RegisterWindowClass) or styles.
    virtual void PreCreateWindow(WindowCreateParams& /*params*/) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage() override;

private:
    friend class Document;

    Document* document_ = nullptr;
};
