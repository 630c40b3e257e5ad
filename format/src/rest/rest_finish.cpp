#include "zelto/format/rest/rest_finish.hpp"

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/format/rest/rest_json.hpp"

namespace zelto {

namespace {

// Flow starts name their first frame by REST id; one whose layer isn't there is dropped.
void set_flows(RestImport& im) {
    for (RestPendingFlow& f : im.pending_flows) {
        auto it = im.node_ids.find(f.start);
        if (it == im.node_ids.end()) continue;
        Node* page = doc_node_mut_opt(im.document, f.page);
        PageKind* kind = page ? page->as_mut<PageKind>() : nullptr;
        if (kind) kind->flows.push_back(Flow{std::move(f.name), it->second, {}});
    }
}

}  // namespace

void rest_finish_import(RestImport& im) { set_flows(im); }

}  // namespace zelto
