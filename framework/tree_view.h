// TreeView: thin calls over a tree-view control.
#pragma once

#include "framework/control_window.h"

#include <commctrl.h>

#include <cstring>

class TreeView : public ControlWindow {
public:
    using ControlWindow::ControlWindow;

    // Returns the new item's handle, or null when the control rejects the insertion.
    HTREEITEM InsertItem(const TVINSERTSTRUCTA& insert) const {
        return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // A child with text (or LPSTR_TEXTCALLBACKA), images and item data under parent, after insertAfter.
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, LPARAM data, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM insertAfter = TVI_LAST) const {
        // Zero-filled so fields outside the mask are cleared.
        TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = insertAfter;
        // The mask tells the control which item fields to read: text, both images and item data.
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.iImage = image;
        insert.item.iSelectedImage = selectedImage;
        insert.item.lParam = data;
        return InsertItem(insert);
    }
    bool DeleteItem(HTREEITEM item) const { return Send(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // TVI_ROOT as the item deletes every item in the control.
    bool DeleteAllItems() const { return DeleteItem(TVI_ROOT); }
    bool GetItem(TVITEMA& item) const { return Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0; }
    bool SetItem(const TVITEMA& item) const { return Send(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0; }
    std::string GetItemText(HTREEITEM handle) const {
        char buffer[1024] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = handle;
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        // The control may point pszText at its own text instead of filling buffer, so the result
        // is read through pszText; a failed call or null pointer gives empty text, and text beyond
        // 1023 characters is cut.
        return GetItem(item) && item.pszText ? std::string(item.pszText) : std::string();
    }
    LPARAM GetItemData(HTREEITEM handle) const {
        TVITEMA item{};
        item.mask = TVIF_PARAM;
        item.hItem = handle;
        // A failed lookup returns 0, the same as an item whose data is 0.
        return GetItem(item) ? item.lParam : 0;
    }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const {
        return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // The item argument is not used with TVGN_ROOT or TVGN_CARET, hence null here.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    // TVGN_CARET makes the item the selected one; a null item clears the selection.
    bool SelectItem(HTREEITEM item) const {
        return Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
    }
    // code picks expand, collapse or toggle through the TVE_ constants.
    bool Expand(HTREEITEM item, UINT code = TVE_EXPAND) const {
        return Send(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)) != 0;
    }
    bool EnsureVisible(HTREEITEM item) const { return Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)) != 0; }
    // Counts the items of the whole tree, not only those under one parent.
    UINT GetCount() const { return static_cast<UINT>(Send(TVM_GETCOUNT)); }
    HIMAGELIST SetImageList(HIMAGELIST images, int type = TVSIL_NORMAL) const {
        return reinterpret_cast<HIMAGELIST>(
            Send(TVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(images)));
    }
    // The callback in sort orders only the children of sort.hParent.
    bool SortChildrenCB(const TVSORTCB& sort) const {
        return Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)) != 0;
    }
    // point is in the control's client coordinates; flags gets where the point fell even when no
    // item is hit and null is returned.
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const {
        TVHITTESTINFO info{};
        info.pt = point;
        auto item = reinterpret_cast<HTREEITEM>(Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        if (flags)
            *flags = info.flags;
        return item;
    }
    // textOnly true gives the rectangle around the item's text, false the whole row.
    bool GetItemRect(HTREEITEM item, RECT& rect, bool textOnly) const {
        // The item handle goes in the rectangle's first bytes.
        std::memcpy(&rect, &item, sizeof(item));
        return Send(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)) != 0;
    }
};
