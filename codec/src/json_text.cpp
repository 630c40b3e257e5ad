#include "zelto/codec/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>

namespace zelto {

namespace {

// Reads into a value, or only checks when handed no value to fill (nothing is built then).
class Parser {
public:
    Parser(std::string_view t, bool refuse_duplicates) : t_(t), refuse_duplicates_(refuse_duplicates) {}

    [[nodiscard]] CodecResult<Json> run() {
        Json v;
        if (!whole(&v)) return std::unexpected(err_);
        return v;
    }

    [[nodiscard]] CodecResult<void> check(const JsonMemberVisit& member) {
        member_ = &member;
        if (!whole(nullptr)) return std::unexpected(err_);
        return {};
    }

private:
    std::string_view t_;
    bool refuse_duplicates_ = false;
    const JsonMemberVisit* member_ = nullptr;  // sees the top-level members while checking
    std::size_t i_ = 0;
    CodecError err_;

    std::unexpected<CodecError> fail(std::string_view what) {
        std::size_t line = 1, col = 0;
        for (std::size_t k = 0; k < i_ && k < t_.size(); ++k) {
            if (t_[k] == '\n') {
                ++line;
                col = 0;
            } else {
                ++col;
            }
        }
        if (i_ < t_.size()) ++col;
        err_ = fmt::format("{} at line {} column {}", what, line, col);
        return std::unexpected(err_);
    }
    bool failed(std::string_view what) {
        fail(what);
        return false;
    }

    bool whole(Json* out) {
        skip_ws();
        if (!value(out, 0)) return false;
        skip_ws();
        if (i_ < t_.size()) return failed("trailing characters");
        return true;
    }

    void skip_ws() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    bool eat(std::string_view word) {
        if (t_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }

    bool value(Json* out, int depth) {
        if (i_ >= t_.size()) return failed("EOF while parsing a value");
        char c = t_[i_];
        switch (c) {
            case 'n':
                if (!eat("null")) return failed("expected ident");
                if (out) *out = nullptr;
                return true;
            case 't':
                if (!eat("true")) return failed("expected ident");
                if (out) *out = true;
                return true;
            case 'f':
                if (!eat("false")) return failed("expected ident");
                if (out) *out = false;
                return true;
            case '"': {
                if (!out) return string(nullptr);
                std::string s;
                if (!string(&s)) return false;
                *out = std::move(s);
                return true;
            }
            case '[': return array(out, depth + 1);
            case '{': return object(out, depth + 1);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return number(out);
                return failed("expected value");
        }
    }

    bool array(Json* out, int depth) {
        if (depth >= kJsonTextMaxDepth) return failed("recursion limit exceeded");
        ++i_;
        if (out) *out = Json::array();
        skip_ws();
        if (i_ < t_.size() && t_[i_] == ']') {
            ++i_;
            return true;
        }
        for (;;) {
            skip_ws();
            if (out) {
                Json e;
                if (!value(&e, depth)) return false;
                out->push_back(std::move(e));
            } else if (!value(nullptr, depth)) {
                return false;
            }
            skip_ws();
            if (i_ >= t_.size()) return failed("EOF while parsing a list");
            if (t_[i_] == ',') {
                ++i_;
                skip_ws();
                if (i_ < t_.size() && t_[i_] == ']') return failed("trailing comma");
                continue;
            }
            if (t_[i_] == ']') {
                ++i_;
                return true;
            }
            return failed("expected `,` or `]`");
        }
    }

    bool object(Json* out, int depth) {
        if (depth >= kJsonTextMaxDepth) return failed("recursion limit exceeded");
        ++i_;
        if (out) *out = Json::object();
        // Only the top-level keys are decoded while checking, and only for someone who asked for them.
        const bool visit = !out && depth == 1 && member_ && *member_;
        skip_ws();
        if (i_ < t_.size() && t_[i_] == '}') {
            ++i_;
            return true;
        }
        for (;;) {
            skip_ws();
            if (i_ >= t_.size()) return failed("EOF while parsing an object");
            if (t_[i_] != '"') return failed("key must be a string");
            std::string key;
            if (!string(out || visit ? &key : nullptr)) return false;
            if (out && refuse_duplicates_ && out->contains(key)) {
                --i_;  // reported at the key's closing quote
                return failed(fmt::format("duplicate field `{}`", key));
            }
            skip_ws();
            if (i_ >= t_.size()) return failed("EOF while parsing an object");
            if (t_[i_] != ':') return failed("expected `:`");
            ++i_;
            skip_ws();
            if (out) {
                Json v;
                if (!value(&v, depth)) return false;
                (*out)[key] = std::move(v);
            } else {
                std::size_t start = i_;
                if (!value(nullptr, depth)) return false;
                if (visit) (*member_)(key, t_.substr(start, i_ - start));
            }
            skip_ws();
            if (i_ >= t_.size()) return failed("EOF while parsing an object");
            if (t_[i_] == ',') {
                ++i_;
                skip_ws();
                if (i_ < t_.size() && t_[i_] == '}') return failed("trailing comma");
                continue;
            }
            if (t_[i_] == '}') {
                ++i_;
                return true;
            }
            return failed("expected `,` or `}`");
        }
    }

    static void put_utf8(std::string& s, char32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    static void put(std::string* s, char c) {
        if (s) *s += c;
    }

    bool hex4(char32_t& out) {
        out = 0;
        for (int k = 0; k < 4; ++k) {
            if (i_ >= t_.size()) return failed("EOF while parsing a string");
            char c = t_[i_++];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return failed("invalid escape");
            out = out * 16 + static_cast<char32_t>(d);
        }
        return true;
    }

    // Validates UTF-8 as it copies, so every string value is well-formed. No `s`: checks only.
    bool string(std::string* s) {
        ++i_;
        for (;;) {
            if (i_ >= t_.size()) return failed("EOF while parsing a string");
            unsigned char c = static_cast<unsigned char>(t_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c < 0x20) return failed("control character (\\u0000-\\u001F) found while parsing a string");
            if (c == '\\') {
                ++i_;
                if (i_ >= t_.size()) return failed("EOF while parsing a string");
                char e = t_[i_++];
                switch (e) {
                    case '"': put(s, '"'); break;
                    case '\\': put(s, '\\'); break;
                    case '/': put(s, '/'); break;
                    case 'b': put(s, '\b'); break;
                    case 'f': put(s, '\f'); break;
                    case 'n': put(s, '\n'); break;
                    case 'r': put(s, '\r'); break;
                    case 't': put(s, '\t'); break;
                    case 'u': {
                        char32_t cp;
                        if (!hex4(cp)) return false;
                        if (cp >= 0xD800 && cp < 0xDC00) {
                            if (!eat("\\u")) return failed("unexpected end of hex escape");
                            char32_t lo;
                            if (!hex4(lo)) return false;
                            if (lo < 0xDC00 || lo >= 0xE000) return failed("lone leading surrogate in hex escape");
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        } else if (cp >= 0xDC00 && cp < 0xE000) {
                            return failed("lone leading surrogate in hex escape");
                        }
                        if (s) put_utf8(*s, cp);
                        break;
                    }
                    default: --i_; return failed("invalid escape");
                }
                continue;
            }
            std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            if (n == 0 || i_ + n > t_.size()) return failed("invalid unicode code point");
            for (std::size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(t_[i_ + k]) & 0xC0) != 0x80) return failed("invalid unicode code point");
            if (s) s->append(t_.substr(i_, n));
            i_ += n;
        }
    }

    bool number(Json* out) {
        std::size_t start = i_;
        bool neg = false;
        if (t_[i_] == '-') {
            neg = true;
            ++i_;
        }
        if (i_ >= t_.size()) return failed("EOF while parsing a value");
        if (t_[i_] == '0') {
            ++i_;
            if (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') return failed("invalid number");
        } else if (t_[i_] >= '1' && t_[i_] <= '9') {
            while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        } else {
            return failed("invalid number");
        }
        bool is_float = false;
        if (i_ < t_.size() && t_[i_] == '.') {
            is_float = true;
            ++i_;
            if (i_ >= t_.size() || t_[i_] < '0' || t_[i_] > '9') return failed("invalid number");
            while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            is_float = true;
            ++i_;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
            if (i_ >= t_.size() || t_[i_] < '0' || t_[i_] > '9') return failed("invalid number");
            while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
        }
        std::string_view text = t_.substr(start, i_ - start);
        if (!is_float) {
            if (neg) {
                std::int64_t v = 0;
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                if (ec == std::errc{} && p == text.data() + text.size()) {
                    if (out) *out = json_int(v);
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
                if (ec == std::errc{} && p == text.data() + text.size()) {
                    if (out) *out = v;
                    return true;
                }
            }
        }
        double d = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        if (ec == std::errc::result_out_of_range) {
            // from_chars leaves the value alone here: strtod tells underflow (read as 0) from overflow.
            double s = std::strtod(std::string(text).c_str(), nullptr);
            if (std::isfinite(s)) {
                if (out) *out = s;
                return true;
            }
            return failed("number out of range");
        }
        if (ec != std::errc{} || !std::isfinite(d)) return failed("number out of range");
        if (out) *out = d;
        return true;
    }
};

}  // namespace

CodecResult<Json> codec_parse_json(std::string_view text, bool refuse_duplicates) {
    return Parser(text, refuse_duplicates).run();
}

CodecResult<void> codec_check_json(std::string_view text, const JsonMemberVisit& member) {
    return Parser(text, false).check(member);
}

}  // namespace zelto
