// SingleDocTemplate: document, frame and view creation, the template string and the initial update.
#include "framework/doc_template.h"

#include "framework/document.h"
#include "framework/string_format.h"
#include "framework/view.h"

#include <vector>

namespace {

// EnumChildWindows visits all descendants, not only direct children. Only windows whose framework
// object is a View are collected; returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectView(HWND child, LPARAM param) {
    if (auto* view = dynamic_cast<View*>(Window::FromHandle(child)))
        reinterpret_cast<std::vector<View*>*>(param)->push_back(view);
    return TRUE;
}

} // namespace

SingleDocTemplate::SingleDocTemplate(UINT resourceId, DocTemplateClasses classes)
    : resourceId_(resourceId), classes_(std::move(classes)) {}

// The frame is released before the document explicitly, so the order does not rest on member
// declaration order.
SingleDocTemplate::~SingleDocTemplate() {
    frame_.reset();
    document_.reset();
}

std::string SingleDocTemplate::GetDocString(DocString index) const {
    return ExtractSubString(LoadResourceString(resourceId_), static_cast<int>(index));
}

// The title falls back from the template's document name to the AFX_IDS_UNTITLED string, then to a
// literal.
void SingleDocTemplate::SetDefaultTitle(Document& document) const {
    std::string title = GetDocString(DocString::kDocName);
    if (title.empty())
        title = LoadResourceString(AFX_IDS_UNTITLED);
    if (title.empty())
        title = "Untitled";
    document.SetTitle(title);
}

// A single document and frame are created on the first call and reused afterwards. If anything
// fails during creation, the unique_ptrs free whatever was made and nothing is kept.
Document* SingleDocTemplate::OpenDocumentFile(const char* path) {
    if (!document_) {
        if (!classes_.newDocument || !classes_.newFrame)
            return nullptr;
        std::unique_ptr<Document> document = classes_.newDocument();
        std::unique_ptr<FrameWindow> frame = classes_.newFrame();
        if (!document || !frame)
            return nullptr;
        document->docTemplate_ = this;
        CreateContext context;
        context.document = document.get();
        context.newView = classes_.newView;
        if (!frame->LoadFrame(resourceId_, WS_OVERLAPPEDWINDOW, nullptr, &context))
            return nullptr;
        document_ = std::move(document);
        frame_ = std::move(frame);
        // Only the first frame becomes the main frame; one already set is left alone.
        if (App* app = App::Get(); app && !app->GetMainFrame())
            app->SetMainFrame(frame_.get());
    }
    Document& document = *document_;
    if (path) {
        if (!document.OnOpenDocument(path))
            return nullptr;
        // The title is the part after the last \, / or :, so "C:\docs\a.kst" and "C:a.kst" both
        // give "a.kst". The path is set only after the open succeeded.
        const std::string full = path;
        const size_t slash = full.find_last_of("\\/:");
        document.SetPathName(full);
        document.SetTitle(slash == std::string::npos ? full : full.substr(slash + 1));
    } else {
        SetDefaultTitle(document);
        if (!document.OnNewDocument())
            return nullptr;
    }
    if (frame_)
        InitialUpdateFrame(*frame_, &document);
    return &document;
}

// The active view is the pane with id AFX_IDW_PANE_FIRST, or else the first view found. Every view
// then gets OnInitialUpdate before the frame title is refreshed.
void SingleDocTemplate::InitialUpdateFrame(FrameWindow& frame, Document* /*document*/) {
    if (!frame.hwnd())
        return;
    std::vector<View*> views;
    EnumChildWindows(frame.hwnd(), &CollectView, reinterpret_cast<LPARAM>(&views));
    if (!frame.GetActiveView()) {
        HWND first = GetDlgItem(frame.hwnd(), AFX_IDW_PANE_FIRST);
        View* active = dynamic_cast<View*>(Window::FromHandle(first));
        if (!active && !views.empty())
            active = views.front();
        if (active)
            frame.SetActiveView(active, false);
    }
    for (View* view : views)
        view->OnInitialUpdate();
    frame.OnUpdateFrameTitle();
}
