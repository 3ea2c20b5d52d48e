// Document: view list, updates with hints and the document title.
#include "framework/document.h"

#include "framework/frame_window.h"
#include "framework/view.h"

#include <algorithm>

// Document keeps a list of View pointers it does not own, and a link back from each view in the
// view's document_ field; the two are kept in step. AddView moves a view out of its previous
// document before appending it. RemoveView and the destructor clear the link back. UpdateAllViews
// walks a snapshot of the list, so OnUpdate calls may attach or detach views. OnNewDocument and
// OnOpenDocument call DeleteContents before resetting the path and the modified flag. SetTitle
// refreshes each distinct frame of the views once.
Document::~Document() {
    for (View* view : views_)
        view->document_ = nullptr;
}

void Document::AddView(View* view) {
    if (!view || view->document_ == this)
        return;
    if (view->document_)
        view->document_->RemoveView(view);
    views_.push_back(view);
    view->document_ = this;
}

void Document::RemoveView(View* view) {
    auto it = std::find(views_.begin(), views_.end(), view);
    if (it == views_.end())
        return;
    views_.erase(it);
    view->document_ = nullptr;
}

void Document::UpdateAllViews(View* sender, LPARAM hint, void* hintObject) {
    // A view's update may add or remove views; walk a copy and skip any that left meanwhile.
    const std::vector<View*> views = views_;
    for (View* view : views) {
        if (view == sender || std::find(views_.begin(), views_.end(), view) == views_.end())
            continue;
        view->OnUpdate(sender, hint, hintObject);
    }
}

bool Document::OnNewDocument() {
    DeleteContents();
    pathName_.clear();
    modified_ = false;
    return true;
}

bool Document::OnOpenDocument(const char* path) {
    DeleteContents();
    pathName_ = path ? path : "";
    modified_ = false;
    return true;
}

void Document::SetTitle(const std::string& title) {
    title_ = title;
    std::vector<FrameWindow*> frames;
    for (View* view : views_) {
        FrameWindow* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    for (FrameWindow* frame : frames)
        frame->OnUpdateFrameTitle();
}
