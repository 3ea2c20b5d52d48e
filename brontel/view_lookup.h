// The application's view lookup: how any part of Brontel reaches another pane's view by its class.
#pragma once

#include "framework/view.h"

#include <functional>

// The first view, among the views of the application's document template in attachment order, that matches; null
// when there is no application, template, document or matching view.
View* FindApplicationView(const std::function<bool(View*)>& matches);

// The first view that is a T or derived from one, or null. Callers do nothing when it is null.
template <class T> T* GetViewOfClass() {
    return dynamic_cast<T*>(FindApplicationView([](View* view) { return dynamic_cast<T*>(view) != nullptr; }));
}
