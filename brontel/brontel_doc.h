// CBrontelDoc and CBrontelView: Brontel's document and the view its template names. Both hold nothing: a new
// document always succeeds, and the view is never shown, since the main frame builds its own panes.
#pragma once

#include "framework/document.h"
#include "framework/view.h"

class CBrontelDoc : public Document {};

class CBrontelView : public View {
public:
    void OnDraw(HDC /*dc*/) override {}
};
