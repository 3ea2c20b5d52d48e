// Selection notices: what a tree hands its view, and the view to every view of the document, for a selected node.
#pragma once

#include <windows.h>
#include <commctrl.h>

// The broadcast hint that announces a selected tree node; its hint object is a CRefresh.
constexpr LPARAM kHintNodeSelected = 1001;

class CRefresh {
public:
    CRefresh() = default;
    CRefresh(ULONG_PTR value, HTREEITEM selected) : userValue(value), node(selected) {}
    virtual ~CRefresh() = default;

    ULONG_PTR userValue = 0; // the node's caller value
    HTREEITEM node = nullptr;
};

// A notice that also names a category; nothing in the library builds one.
class CRefreshCategory : public CRefresh {
public:
    using CRefresh::CRefresh;

    DWORD category = 0;
};
