/*
 * Tells whether a key press trigger in the document uses a gamepad button, stopping at the first
 * match and skipping null node entries.
 */
#include "zelto/document/document.hpp"
#include "zelto/document/key_names.hpp"

namespace zelto {

bool doc_uses_gamepad_keys(const Document& doc) {
    for (const auto& [id, ref] : doc.nodes) {
        if (!ref) continue;
        for (const auto& i : ref->interactions()) {
            const auto* key = std::get_if<TriggerKeyPress>(&i.trigger);
            if (key && doc_key_is_gamepad_button(key->key)) return true;
        }
    }
    return false;
}

}  // namespace zelto
