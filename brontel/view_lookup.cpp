// The application's view lookup over its single-document template.
#include "brontel/view_lookup.h"

#include "framework/doc_template.h"
#include "framework/document.h"

// Each call walks from App::Get down to the document's view list without caching, so a view
// attached or detached later is seen at the next lookup.
View* FindApplicationView(const std::function<bool(View*)>& matches) {
    App* app = App::Get();
    SingleDocTemplate* docTemplate = app ? app->GetDocTemplate() : nullptr;
    Document* document = docTemplate ? docTemplate->GetDocument() : nullptr;
    if (!document)
        return nullptr;
    for (View* view : document->GetViews()) {
        if (view && matches(view))
            return view;
    }
    return nullptr;
}
