// FrameWindow: a frame with a menu, accelerators, control bars stacked at its edges and views in the rest.
#pragma once

#include "framework/app.h"
#include "framework/framework_ids.h"
#include "framework/window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Document;
class StatusBar;
class View;

// What a frame needs to create its views: the document they show and how to make one.
struct CreateContext {
    Document* document = nullptr;
    std::function<std::unique_ptr<View>()> newView;
};

class FrameWindow : public Window, public CommandTarget, public MessageFilter {
public:
    enum class BarSide { kTop, kBottom };

    FrameWindow() = default;
    ~FrameWindow() override;

    // Creates a top-level frame from resource id: menu and accelerator table of that id (when present) and the
    // frame title from the first '\n'-separated field of the string of that id. The context, when given, is
    // passed to OnCreateClient during creation.
    bool LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr,
                   CreateContext* context = nullptr);
    // Creates a frame from explicit parameters (for a frame that is a pane of another window: WS_CHILD and an
    // id in menuOrId).
    bool CreateFrame(WindowCreateParams params, CreateContext* context = nullptr);

    // Creates a view from the context's factory as a child of parent (null: this frame) with the given id; the
    // frame owns the view object. Null when it could not be created.
    View* CreateView(CreateContext& context, UINT id = AFX_IDW_PANE_FIRST, HWND parent = nullptr);
    // Takes ownership of a pane object (a view, a splitter, a nested frame) so that it lives as long as the frame.
    Window* AdoptPane(std::unique_ptr<Window> pane);

    // Control bars: tool bars stack at the top in the order added, status bars at the bottom (the first added
    // lowest); hidden bars take no room. The child with id AFX_IDW_PANE_FIRST gets the rest.
    void AddControlBar(HWND bar, BarSide side);
    void RemoveControlBar(HWND bar);
    // The control bar with this window id, or null.
    HWND GetControlBar(UINT id) const;
    void ShowControlBar(HWND bar, bool show);
    void RecalcLayout();
    // The part of the client area left for the panes after the visible control bars.
    RECT GetPaneRect() const;

    // The outermost frame among this frame and its ancestors (this frame when it is a top-level window).
    FrameWindow* GetTopLevelFrame();

    View* GetActiveView() const { return activeView_; }
    void SetActiveView(View* view, bool notify = true);
    // The active view's document, else the document of the first view of this frame.
    Document* GetActiveDocument() const;

    // The frame title: "<document title> - <frame title>" while a document is shown and adding it is on, else
    // the frame title alone.
    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& GetTitle() const { return title_; }
    void SetAddToTitle(bool add) { addToTitle_ = add; }
    virtual void OnUpdateFrameTitle();
    void CenterWindow();

    HMENU GetMenu() const { return menu_; }
    HACCEL GetAccelerators() const { return accelerators_; }

    // The command route: active view, its document, this frame, the application. True when one handled it.
    bool RouteCommand(UINT id, UINT code, HWND control);
    bool RouteUpdateCommand(CommandUI& ui);
    // Updates the items of a pop-up menu (not its sub-menus) through the route.
    void UpdateMenuPopup(HMENU popup);
    // Updates the buttons of the tool bars among the control bars through the route.
    void UpdateControlBars();

    // Makes the view after (next) or before the active one, among all views inside this frame however deeply
    // their pane frames nest, the active view and gives it the focus.
    void ActivateNextPane(bool next);

    // The status bar whose first pane shows command prompts (menu item selected, tool-bar button hot) and the idle
    // text ("Ready", string AFX_IDS_IDLEMESSAGE) otherwise; null (the default) leaves every pane to its owner.
    void SetMessageBar(StatusBar* bar);
    StatusBar* GetMessageBar() const { return messageBar_; }
    // Shows the prompt of a command (the first '\n' part of its string, empty when there is none) or a text in
    // the message bar's first pane.
    void SetMessageText(UINT id);
    void SetMessageText(const char* text);
    // The idle text for the message bar.
    std::string GetIdleText() const;

    bool PreTranslateMessage(MSG& msg) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnUpdateCommand(CommandUI& ui) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WM_CREATE: creates the client (OnCreateClient) and lays it out; derived frames call this first and add
    // their control bars after it. -1 fails the creation.
    virtual int OnCreate(CREATESTRUCTA* create);
    // Creates the frame's panes; the default creates one view from the context.
    virtual bool OnCreateClient(CREATESTRUCTA* create, CreateContext* context);
    // WM_CLOSE: the default destroys the frame (which ends the loop when it is the main frame).
    virtual void OnClose();
    void OnFinalMessage() override;

private:
    struct ControlBar {
        HWND hwnd;
        BarSide side;
    };

    // A view that belongs to this frame (no other frame between them), for choosing the first active view.
    View* FindFirstView() const;
    bool OnToolTipText(NMHDR* header);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    // Passes WM_SETTINGCHANGE on to every window inside the frame whose object asks for it.
    void ForwardSettingChange(WPARAM wParam, LPARAM lParam);
    // The frames between view and this frame (nearest first), for the command route.
    std::vector<FrameWindow*> FramesBetween(View* view);

    std::vector<std::unique_ptr<Window>> panes_;
    std::vector<ControlBar> bars_;
    View* activeView_ = nullptr;
    CreateContext* pendingContext_ = nullptr;
    std::string title_;
    bool addToTitle_ = true;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::string toolTipText_;
    StatusBar* messageBar_ = nullptr;
};
