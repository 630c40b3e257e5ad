#pragma once
// The document-wide facts a viewport render needs besides the page's own layers (zelto/render/viewport.hpp's
// RenderSummary), kept for the few versions drawn last and derived for a new version from the one
// before by the records that changed, so a render of a large document does not walk all its layers.
#include <memory>

#include "zelto/document/document.hpp"
#include "zelto/render/viewport.hpp"

namespace zelto {

// The same summary as render_doc_summary, for this version of the document and the fonts at hand.
std::shared_ptr<const RenderSummary> render_doc_summary_shared(const Document& doc);

}  // namespace zelto
