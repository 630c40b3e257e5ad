#pragma once
// A document's root record as the native file writes it.
#include <string>

#include "zelto/codec/json_sink.hpp"
#include "zelto/document/document.hpp"
#include "zelto/format/document_root.hpp"

namespace zelto::test {

inline std::string root_text(const Document& doc) {
    std::string out;
    JsonSink s(out);
    json_text_document_root(s, doc);
    return out;
}

}  // namespace zelto::test
