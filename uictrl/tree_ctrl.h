// CUITreeCtrl: the library's tree control. Every node carries a one-column row (colours, font) that holds the
// caller's own pointer-sized value; keyboard selections are reported once the key is released; keys become the
// library's key messages; a selected node is reported to the parent view as a CRefresh notice.
#pragma once

#include "framework/app.h"
#include "framework/command.h"
#include "framework/handles.h"
#include "framework/window.h"
#include "uictrl/refresh.h"
#include "uictrl/row_data.h"
#include "uictrl/ui_messages.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <unordered_map>

// Posted by the tree to itself when a selection made with the keyboard is due (the key was released).
constexpr UINT WM_UI_KEYSELECTIONDUE = WM_APP + 4007; // 0x8FA7

class CUITreeCtrl : public Window, public CommandTarget, public MessageFilter {
public:
    static constexpr UINT_PTR kKeyTimerId = 2;
    static constexpr UINT kKeyTimerMs = 100;
    static constexpr UINT kDefaultIconId = 212;
    static constexpr DWORD kDefaultCreateStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

    CUITreeCtrl();
    // Deletes the remaining nodes (and with them their rows) while the object can still see their notifications.
    ~CUITreeCtrl() override;

    // Creates the tree-view window as a child of parent, with the creation style added (PreCreateWindow).
    bool Create(HWND parent, UINT id, DWORD style, const RECT& rect = {});

    // ---- hooks, in the order derived trees know them ----

    // Reports the caret node, if any, through OnNodeSelected; false when nothing is selected.
    virtual bool ReportSelection();
    // Builds the image list from GetDefaultIconId()/GetOpenIconId() and adds the creation style; run on WM_CREATE.
    virtual void SetUpTree();
    // Inserts a node holding value. Image 0 means defaultImage, selected image 0 the image; a child count other than
    // 0 is set as the node's child count (an expand button before any child exists). The new node, or null.
    virtual HTREEITEM InsertNode(HTREEITEM parent, const char* text, ULONG_PTR value, HTREEITEM insertAfter = TVI_LAST,
                                 int image = 0, int selectedImage = 0, int childCount = 0);
    // A node is deleted whose row does not own its value: release what the value stands for.
    virtual void ReleaseNodeValue(ULONG_PTR /*value*/) {}
    // The row of a new node holding value (parent is the node it goes under, TVI_ROOT for a top node).
    virtual std::unique_ptr<CUIListCtrlData> CreateNodeData(ULONG_PTR value, HTREEITEM parent);
    // The node's row, or null for a node without one.
    virtual CUIListCtrlData* GetNodeData(HTREEITEM node);
    virtual void OnNodePostPaint(NMTVCUSTOMDRAW& draw, LRESULT& result);
    // Colours and font of a node from its row; selected nodes and nodes without a row keep the defaults.
    virtual void OnNodePrePaint(NMTVCUSTOMDRAW& draw, LRESULT& result);
    // A label edit ended with text; true accepts the new label.
    virtual bool OnLabelEditDone(HTREEITEM /*node*/, const char* /*text*/) { return false; }
    // The node whose icon or label is under the mouse cursor, with the cursor's client point; else null.
    virtual HTREEITEM NodeUnderCursor(POINT& clientPoint);
    virtual UINT GetNodeMenuId() { return popupMenuId_; }
    // Receiver of the node menu's commands; null means the tree itself.
    virtual Window* GetNodeMenuOwner() { return popupOwner_; }
    // TVN_ITEMEXPANDING, with the node's caller values in place of the rows in lParam; results are not used.
    virtual BOOL OnNodeExpanding(NMTREEVIEWA& /*notification*/) { return FALSE; }
    virtual BOOL OnNodeCollapsing(NMTREEVIEWA& /*notification*/) { return TRUE; }
    // Sends WM_UI_VIEWBROADCAST with the two values to the parent window; its answer.
    virtual LRESULT SendToParentView(WPARAM first, LPARAM second);
    virtual UINT GetDefaultIconId() { return kDefaultIconId; }
    virtual UINT GetOpenIconId() { return 0; }
    virtual void OnOpenNode(HTREEITEM /*node*/) {}
    // A node became selected (at once for the mouse, at key release for the keyboard): sends its notice to the view.
    virtual void OnNodeSelected(HTREEITEM node, ULONG_PTR value);
    // The notice OnNodeSelected sends; null sends none.
    virtual std::unique_ptr<CRefresh> CreateSelectionNotice(HTREEITEM node, ULONG_PTR value);
    virtual void OnDeleteNode(HTREEITEM /*node*/) {}
    // Tracks the first sub-menu of GetNodeMenuId() at a screen point; nothing when there is no menu.
    virtual void ShowNodeMenu(HTREEITEM node, int x, int y);
    virtual void ShowNodeProperties(HTREEITEM /*node*/) {}
    virtual void RefreshContents() {}
    virtual void OnBackKey(HTREEITEM /*node*/) {}

    // ---- node values and rows ----

    // The caller's value of a node; 0 for no node or a node without a row.
    ULONG_PTR GetNodeValue(HTREEITEM node);
    void SetNodeTextColor(HTREEITEM node, COLORREF color);
    void ResetNodeTextColor(HTREEITEM node);
    // Sorts the children of parent (and their children with recurse) with a comparer that receives the nodes'
    // caller values, as TVM_SORTCHILDRENCB from outside does.
    bool SortChildren(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM param, bool recurse = false);
    // The number of rows the tree holds (one per node inserted with a value and not yet deleted).
    size_t RowCount() const { return rows_.size(); }

    // ---- settings ----

    void SetNodeMenu(UINT menuId, Window* owner = nullptr) {
        popupMenuId_ = menuId;
        popupOwner_ = owner;
    }
    DWORD GetCreateStyle() const { return createStyle_; }
    void SetCreateStyle(DWORD style) { createStyle_ = style; }
    int GetDefaultImage() const { return defaultImage_; }
    int GetOpenImage() const { return openImage_; }
    HIMAGELIST GetImages() const { return images_.get(); }
    HTREEITEM GetSelectedNode() const;

    // Keys aimed at the tree itself become the library's key messages, posted to the tree.
    bool PreTranslateMessage(MSG& msg) override;

protected:
    // Window style and class before creation: adds the creation style.
    virtual void PreCreateWindow(WindowCreateParams& params);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflectedMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // Talks to the tree view itself, past the translation of node values (lParam is the row).
    LRESULT SendRaw(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The row that a node's real lParam is, or null when it is none of this tree's rows.
    CUIListCtrlData* RowOf(LPARAM param) const;

private:
    LRESULT OnGetItem(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItem(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnInsertItem(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSortChildren(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnKeySelectionDue();
    LRESULT OnSelChanged(const NMTREEVIEWA& notification);
    void OnItemExpanding(const NMTREEVIEWA& notification);
    void OnDeleteItem(const NMTREEVIEWA& notification);
    LRESULT OnCustomDraw(NMTVCUSTOMDRAW& draw);
    void OnRightClick();
    void OnMenuKey();
    // The caller's value a real lParam stands for.
    ULONG_PTR ValueOfParam(LPARAM param) const;
    // Takes a new row into the tree's keeping; the lParam that stands for it.
    LPARAM AdoptRow(std::unique_ptr<CUIListCtrlData> row);
    void DeleteRow(LPARAM param);
    static int CALLBACK CompareValues(LPARAM first, LPARAM second, LPARAM context);

    int defaultImage_ = 0;
    int openImage_ = 0;
    WORD lastKey_ = 0;
    ImageListHandle images_; // a tree view never destroys its image list
    NMTREEVIEWA pendingKeySelection_{};
    bool keySelectionPending_ = false;
    UINT_PTR keyTimer_ = 0;
    DWORD createStyle_ = kDefaultCreateStyle;
    HFONT savedFont_ = nullptr;
    Window* popupOwner_ = nullptr;
    UINT popupMenuId_ = 0;
    // The rows of the nodes, keyed by the lParam they are stored as; owned.
    std::unordered_map<LPARAM, std::unique_ptr<CUIListCtrlData>> rows_;
};
