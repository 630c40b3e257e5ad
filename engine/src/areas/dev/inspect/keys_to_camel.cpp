// Object keys of model values rewritten in lower camel case for the layer description.
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "zelto/base/utf8.hpp"
#include "zelto/engine/inspect.hpp"

namespace zelto {
namespace {

void append_upper(std::string& out, char32_t c) {
    if (c >= U'a' && c <= U'z') {
        out += static_cast<char>(c - U'a' + U'A');
        return;
    }
    if (c <= 0xB4) {
        utf8_append(out, c);
        return;
    }
    // The full mapping, which may give several characters ("ß" becomes "SS"); what ICU's simple
    // mapping gives where the full one is not a single special case.
    UChar src[2];
    int32_t n = 0;
    UBool bad = false;
    U16_APPEND(src, n, 2, static_cast<UChar32>(c), bad);
    if (bad) {
        utf8_append(out, c);
        return;
    }
    UChar dst[8];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t len = u_strToUpper(dst, 8, src, n, "", &err);
    if (U_FAILURE(err) || len <= 0 || len > 8) {
        utf8_append(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
        return;
    }
    for (int32_t i = 0; i < len;) {
        UChar32 cp = 0;
        U16_NEXT(dst, i, len, cp);
        utf8_append(out, static_cast<char32_t>(cp));
    }
}

std::string camel_key(std::string_view key) {
    if (key.find('_') == std::string_view::npos) return std::string(key);
    std::string out;
    bool mark = false;
    for (std::size_t i = 0; i < key.size();) {
        char32_t c = 0;
        const std::size_t taken = utf8_decode_at(key, i, c);
        i += taken;
        if (c == U'_') {
            mark = true;
        } else if (mark) {
            append_upper(out, c);
            mark = false;
        } else {
            utf8_append(out, c);
        }
    }
    return out;
}

}  // namespace

Json json_keys_to_camel(Json value) {
    if (value.is_array()) {
        for (Json& el : value)
            if (el.is_structured()) el = json_keys_to_camel(std::move(el));
        return value;
    }
    if (!value.is_object()) return value;
    // Entries whose key changes are taken out whole and put back under the new key, values moved,
    // never copied. A clash keeps the entry whose source key comes later in byte order.
    auto& entries = value.get_ref<Json::object_t&>();
    std::vector<std::pair<std::string, Json::object_t::node_type>> renamed;
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.is_structured()) it->second = json_keys_to_camel(std::move(it->second));
        if (it->first.find('_') == std::string::npos) {
            ++it;
            continue;
        }
        const auto next = std::next(it);
        auto node = entries.extract(it);
        std::string key = camel_key(node.key());
        renamed.emplace_back(std::move(key), std::move(node));
        it = next;
    }
    std::vector<std::string_view> placed;  // new keys put back so far, from earlier source keys
    for (auto& [key, node] : renamed) {
        if (auto existing = entries.find(key); existing != entries.end()) {
            const bool from_earlier = std::find(placed.begin(), placed.end(), key) != placed.end();
            if (from_earlier || node.key() > key) existing->second = std::move(node.mapped());
            continue;
        }
        node.key() = key;
        placed.push_back(entries.insert(std::move(node)).position->first);
    }
    return value;
}

}  // namespace zelto
