// Document: the data side of document/view; keeps its views and tells them about changes.
#pragma once

#include "framework/command.h"

#include <windows.h>

#include <string>
#include <vector>

class View;
class SingleDocTemplate;

class Document : public CommandTarget {
public:
    Document() = default;
    // Views still attached lose their document.
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::vector<View*>& GetViews() const { return views_; }
    // Attaches a view (it leaves its previous document); views attach themselves when they are created.
    void AddView(View* view);
    void RemoveView(View* view);
    // Calls OnUpdate of every view except sender, in attachment order.
    void UpdateAllViews(View* sender, LPARAM hint = 0, void* hintObject = nullptr);

    // A new, empty document: clears the contents; false fails the new-document command.
    virtual bool OnNewDocument();
    // A document for a file; the default clears the contents and takes the path.
    virtual bool OnOpenDocument(const char* path);
    virtual void DeleteContents() {}

    const std::string& GetTitle() const { return title_; }
    // Sets the title and refreshes the captions of the frames showing this document.
    void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return pathName_; }
    void SetPathName(const std::string& path) { pathName_ = path; }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    SingleDocTemplate* GetDocTemplate() const { return docTemplate_; }

private:
    friend class SingleDocTemplate;

    std::vector<View*> views_;
    std::string title_;
    std::string pathName_;
    bool modified_ = false;
    SingleDocTemplate* docTemplate_ = nullptr;
};
