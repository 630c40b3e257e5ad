#include "zelto/engine/control_line.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/json_write.hpp"

namespace zelto {
namespace {

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// The raw text of the members a request is made of; a repeated key keeps its last value.
struct RequestMembers {
    std::optional<std::string_view> id, method, token, params;

    void take(std::string_view key, std::string_view raw) {
        if (key == "id") id = raw;
        else if (key == "method") method = raw;
        else if (key == "token") token = raw;
        else if (key == "params") params = raw;
    }
};

// A checked value's text read into a value (it was checked, so it reads).
Json read_checked(std::string_view raw) { return codec_parse_json(raw).value_or(Json()); }

std::optional<std::string> string_member(std::optional<std::string_view> raw) {
    if (!raw || raw->empty() || raw->front() != '"') return std::nullopt;
    Json v = read_checked(*raw);
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

// The request's token: the top-level string `token`, else a string `token` among params' members.
std::optional<std::string> request_token(const RequestMembers& m) {
    if (auto t = string_member(m.token)) return t;
    if (!m.params || m.params->empty() || m.params->front() != '{') return std::nullopt;
    std::optional<std::string_view> inner;
    (void)codec_check_json(*m.params, [&](std::string_view key, std::string_view raw) {
        if (key == "token") inner = raw;
    });
    return string_member(inner);
}

}  // namespace

ControlDecoded control_decode_line(std::string_view line, const std::optional<std::string>& token) {
    if (line.size() > kControlMaxLine) return {ControlLine::close, control_reply_error(nullptr, "message too large"), {}};
    // Answered, not closed: the caller learns why and its next line is read.
    if (!utf8_valid(line))
        return {ControlLine::reply, control_reply_error(nullptr, "bad request: the line is not valid UTF-8"), {}};
    if (is_blank(line)) return {ControlLine::skip, std::nullopt, {}};
    // Checked whole before anything is built: only the members named here are read, and params only
    // once the token passed.
    RequestMembers m;
    auto checked = codec_check_json(line, [&](std::string_view key, std::string_view raw) { m.take(key, raw); });
    if (!checked)
        return {ControlLine::reply, control_reply_error(nullptr, fmt::format("bad JSON: {}", checked.error())), {}};
    Json id = m.id ? read_checked(*m.id) : Json(nullptr);
    if (token) {
        auto got = request_token(m);
        if (!got || !constant_time_equal(*got, *token))
            return {ControlLine::reply, control_reply_error(id, "unauthorized: missing or invalid control token"), {}};
    }
    ControlCall call{std::move(id), string_member(m.method).value_or(""),
                     m.params ? read_checked(*m.params) : Json::object()};
    return {ControlLine::call, std::nullopt, std::move(call)};
}

std::string control_reply_ok(const Json& id, const Json& result) {
    Json r = Json::object();
    r["id"] = id;
    r["ok"] = true;
    r["result"] = result;
    return json_write(r);
}

std::string control_unknown_method(std::string_view method) {
    if (method.empty()) return "the request has no `method` (a method name as text)";
    return fmt::format("unknown method `{}`", method);
}

std::string control_reply_ok_text(const Json& id, std::string_view result) {
    std::string out = R"({"id":)";
    json_write_to(out, id);
    out.reserve(out.size() + result.size() + 24);
    out += R"(,"ok":true,"result":)";
    out += result;
    out += '}';
    return out;
}

std::string control_reply_error(const Json& id, std::string_view error) {
    Json r = Json::object();
    r["error"] = std::string(error);
    r["id"] = id;
    r["ok"] = false;
    return json_write(r);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    std::size_t n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

void ControlFramer::feed(std::string_view bytes) {
    // The rest of a line that passed the limit goes, up to its LF.
    if (dropping_) {
        const std::size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) return;
        dropping_ = false;
        bytes.remove_prefix(nl + 1);
    }
    if (start_ > 0) {
        buf_.erase(0, start_);
        start_ = 0;
    }
    // A huge line's buffer is not kept for the small lines after it.
    constexpr std::size_t kKeep = std::size_t{1} << 20;
    if (buf_.empty() && buf_.capacity() > kKeep) buf_.shrink_to_fit();
    // Grown by hand so a line at the limit does not leave room for twice the limit.
    std::size_t need = buf_.size() + bytes.size();
    if (need > buf_.capacity())
        buf_.reserve(std::max(need, std::min(2 * buf_.capacity(), kControlMaxLine + 1 + bytes.size())));
    buf_.append(bytes);
}

ControlFramer::Next ControlFramer::next(std::string_view& line) {
    std::size_t nl = buf_.find('\n', start_ + scanned_);
    if (nl == std::string::npos) {
        scanned_ = buf_.size() - start_;
        if (scanned_ <= kControlMaxLine) return Next::more;
        buf_.clear();
        start_ = scanned_ = 0;
        dropping_ = true;
        return Next::too_large;
    }
    line = std::string_view(buf_).substr(start_, nl - start_);
    start_ = nl + 1;
    scanned_ = 0;
    return line.size() > kControlMaxLine ? Next::too_large : Next::line;
}

}  // namespace zelto
