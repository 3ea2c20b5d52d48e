// CKestrinDoc: Kestrin's document, which holds no data; the search results live in the view.
#pragma once

#include "framework/document.h"

class CKestrinDoc : public Document {};
