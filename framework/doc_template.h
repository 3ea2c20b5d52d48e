// SingleDocTemplate: one document at a time with its frame and views, made by factory functions.
#pragma once

#include "framework/command.h"
#include "framework/frame_window.h"

#include <functional>
#include <memory>
#include <string>

class Document;
class View;

// How the template makes its three kinds of object.
struct DocTemplateClasses {
    std::function<std::unique_ptr<Document>()> newDocument;
    std::function<std::unique_ptr<FrameWindow>()> newFrame;
    std::function<std::unique_ptr<View>()> newView;
};

class SingleDocTemplate : public CommandTarget {
public:
    // Fields of the template string, separated by '\n'.
    enum class DocString {
        kWindowTitle,
        kDocName,
        kFileNewName,
        kFilterName,
        kFilterExt,
        kRegFileTypeId,
        kRegFileTypeName
    };

    // resourceId names the frame's menu, accelerators and the template string.
    SingleDocTemplate(UINT resourceId, DocTemplateClasses classes);
    // Destroys the frame (and so the views) before the document.
    ~SingleDocTemplate() override;
    SingleDocTemplate(const SingleDocTemplate&) = delete;
    SingleDocTemplate& operator=(const SingleDocTemplate&) = delete;

    UINT resourceId() const { return resourceId_; }
    std::string GetDocString(DocString index) const;

    // A new document (path null) or a document for a file. The first call creates the document, the frame
    // (LoadFrame of the resource id) and its views; later calls reuse them. Every call ends with the initial
    // update of the frame's views and the frame title. Null on failure (nothing is left half-made).
    Document* OpenDocumentFile(const char* path);

    Document* GetDocument() const { return document_.get(); }
    FrameWindow* GetFrame() const { return frame_.get(); }

    // The views among the frame's descendants get their first update, the first one becomes active when none
    // is, and the frame title is refreshed.
    static void InitialUpdateFrame(FrameWindow& frame, Document* document);

private:
    void SetDefaultTitle(Document& document) const;

    UINT resourceId_;
    DocTemplateClasses classes_;
    std::unique_ptr<Document> document_;
    std::unique_ptr<FrameWindow> frame_;
};
