/*
 * Turns expression text into a tree by recursive descent, one method per precedence level from
 * `or` down to primaries. `expr_parse` decodes the text and bounds its length; the parser then
 * walks it with one shared position, which a successful method leaves just after what it consumed.
 * Errors pass up as the unexpected side of the result, with a character position. Names are
 * resolved during the parse, against the store and a cached name table, so the tree holds ids.
 * Afterwards `run` measures the tree and refuses one whose displayed text couldn't be read back.
 */
#include "zelto/document/expr_parse.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "expr_chars.hpp"
#include "expr_names.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/expr_type.hpp"

namespace zelto {
namespace {

using detail::chars_to_utf8;
using detail::is_white_space;
using detail::is_word_char;
using Result = std::expected<Expr, ExprParseError>;

constexpr std::string_view kTooDeep = "The expression is nested too deeply";

// Trees whose deepest node sits above this depth show as text that stays well inside the grammar's budget:
// each level the display writes costs at most 9 grammar levels (a parenthesis pair and a prefix operator).
constexpr int kShownTextCheckDepth = 20;

// Built in place: a parse result passes up every grammar level.
template <class T>
Result literal(T&& v) {
    return Result(std::in_place, ExprValue{VariableValue(std::forward<T>(v))});
}

Expr op_node(ExprOp op, std::vector<Expr> args) { return Expr(ExprOpNode{op, std::move(args)}); }

std::u32string_view trim(std::u32string_view s) {
    while (!s.empty() && is_white_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_white_space(s.back())) s.remove_suffix(1);
    return s;
}

// ASCII digits only, which is what lets read_number narrow them to `char` without loss.
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char32_t c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads collected number characters; from_chars reports both overflow and underflow as out of range,
// and only overflow makes a number that is not finite.
std::optional<double> read_decimal(std::string_view s) {
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole string must be used: for `1.2.3` from_chars stops at the second point, and the
    // leftover makes it no number.
    if (ptr != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc{}) return std::isfinite(v) ? std::optional(v) : std::nullopt;
    if (ec != std::errc::result_out_of_range) return std::nullopt;
    // Decimal magnitude of the first significant digit, plus the exponent.
    const size_t e = s.find_first_of("eE");
    const std::string_view mant = s.substr(0, e);
    const size_t point = std::min(mant.find('.'), mant.size());
    long long magnitude = 0;
    const size_t first = mant.find_first_of("123456789");
    // With no digit from 1 to 9 the value is zero whatever the exponent says.
    if (first == std::string_view::npos) return 0.0;
    // The power of ten of the first nonzero digit. `1234` has it at index 0 with the point at 4,
    // which gives 3; `0.001` has it at index 4 with the point at 1, which gives -3.
    magnitude = first < point ? static_cast<long long>(point - first - 1) : -static_cast<long long>(first - point);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view ex = s.substr(e + 1);
        const bool neg = !ex.empty() && ex.front() == '-';
        if (!ex.empty() && (ex.front() == '-' || ex.front() == '+')) ex.remove_prefix(1);
        // The cap keeps a long run of exponent digits from overflowing the integer, and is applied
        // again after each digit.
        for (char ch : ex) exponent = std::min(exponent * 10 + (ch - '0'), 1'000'000'000LL);
        if (neg) exponent = -exponent;
    }
    // The number is already known to be outside a double's range, so the sign of the sum tells
    // which end it passed: `1e999` gives 999 and is refused, `1e-999` gives -999 and reads as
    // zero.
    if (magnitude + exponent > 0) return std::nullopt;
    return 0.0;
}

class Parser {
public:
    Parser(std::u32string chars, const Variables& vars)
        : text_(std::move(chars)), vars_(vars), names_(detail::expr_keyed_table<detail::ExprNameTable>(vars)) {}

    // Editors show a stored expression as text and read it back, so what parses must show in full and read
    // back: trees nested past the depth that the display writes are refused, and so are trees whose text,
    // with the parentheses that the display adds, would pass the grammar's budget.
    [[nodiscard]] Result run() {
        Result r = parse_text();
        if (!r) return r;
        // Parsing alone doesn't bound the tree's depth: `1+2-3+4-5` nests one level deeper at each
        // change of operator, in a loop that uses up no grammar levels.
        const int deepest = shown_depth(*r, 0);
        if (deepest >= kExprMaxDepth) return fail(std::string(kTooDeep));
        if (deepest >= kShownTextCheckDepth && shown_text_depth(*r, 0) >= kExprParseMaxDepth - 1)
            return fail(std::string(kTooDeep));
        return r;
    }

private:
    std::u32string text_;
    size_t pos_ = 0;
    // Held by reference, so the store must outlive the parser and keep its names and ids unchanged
    // while it runs.
    const Variables& vars_;
    // Shared ownership keeps this table alive even if the thread's cached table is replaced.
    std::shared_ptr<const detail::ExprNameTable> names_;
    // The not-level and the primary below it often ask at the same position.
    mutable size_t cached_pos_ = std::u32string::npos;
    mutable std::optional<detail::ExprNameTable::Match> cached_match_;

    // Depth of the deepest node that the display writes (a mode pick writes its variable one level down),
    // counted up to the display's limit.
    static int shown_depth(const Expr& e, int depth) {
        // Stopping here also bounds this function's own recursion on a long chain of alternating
        // operators.
        if (depth >= kExprMaxDepth) return depth;
        if (std::holds_alternative<ExprInMode>(e.v)) return depth + 1;
        const auto* node = std::get_if<ExprOpNode>(&e.v);
        int deepest = depth;
        if (node)
            for (const Expr& arg : node->args) deepest = std::max(deepest, shown_depth(arg, depth + 1));
        return deepest;
    }

    // The grammar depth at which reading the shown text of a tree would take its deepest primary,
    // worked out from the tree the way the display writes it and this parser reads it back: a
    // primary that reads a number with its minus counts one level less (it may stand on the
    // last level). Too deep from kExprParseMaxDepth - 1 on.
    //
    // Text read from parse_or at `depth`: every operand of a node reaches its primary six levels
    // down, the one of a `not` seven (the `not` level recurses once).
    static int shown_text_depth(const Expr& e, int depth) {
        const auto* node = std::get_if<ExprOpNode>(&e.v);
        // Counted from parse_or at 0: parse_and 1, parse_not 2, comparison 3, additive 4,
        // multiplicative 5, primary 6. A `not` enters parse_not again at 3, which puts its primary
        // at 7. A change to how the grammar methods pass `depth` on must be matched here.
        if (node && node->op == ExprOp::not_ && node->args.size() == 1) return operand_depth(node->args[0], depth + 7);
        if (node && node->args.size() > 1) {
            int deepest = depth;
            for (const Expr& arg : node->args) deepest = std::max(deepest, operand_depth(arg, depth + 6));
            return deepest;
        }
        return operand_depth(e, depth + 6);
    }

    // An operand as the display writes it (parenthesised when it needs it), read from a primary at
    // `depth`: "(" reads its inside from parse_or two levels down; "-" a primary one level down.
    static int operand_depth(const Expr& e, int depth) {
        const auto* node = std::get_if<ExprOpNode>(&e.v);
        if (!node) {
            const auto* value = std::get_if<ExprValue>(&e.v);
            const auto* number = value ? std::get_if<double>(&value->value) : nullptr;
            // One less because parse_primary admits a leading minus on the last level, where it
            // refuses other primaries. signbit rather than `< 0` makes -0.0 count as a number with
            // a minus too.
            return number && std::signbit(*number) ? depth - 1 : depth;
        }
        // For `(1+2)*3` from level 0, the sum is an operand at 6, its inside is read from parse_or
        // at 8, and its numbers are primaries at 14.
        if (node->args.size() > 1 || node->op == ExprOp::not_) return std::max(depth, shown_text_depth(e, depth + 2));
        if (node->args.empty()) return depth;
        const Expr& inner = node->args[0];
        if (node->op != ExprOp::negate) return operand_depth(inner, depth);
        // "-" before a number reads back as one number.
        const auto* value = std::get_if<ExprValue>(&inner.v);
        const auto* number = value ? std::get_if<double>(&value->value) : nullptr;
        if (number && !std::signbit(*number)) return depth - 1;
        // A negate over the literal -5 comes here: the inner number is read at `depth + 1` and
        // counts one less, which gives `depth` again.
        return std::max(depth, operand_depth(inner, depth + 1));
    }

    [[nodiscard]] Result parse_text() {
        skip_ws();
        if (at_end()) return fail("Type an expression", 0);
        Result r = parse_or(0);
        if (!r) return r;
        skip_ws();
        // parse_or stops at the first character that no level can use, so whatever remains is an
        // error. In `2 x` the 2 is read, and the message asks for an operator before `x`.
        if (!at_end()) {
            const char32_t c = text_[pos_];
            if (c == ')') return fail("Unexpected ): there's no ( to close");
            if (is_word_char(c)) return fail(fmt::format("Add an operator before `{}`", word_run()));
            return fail(fmt::format("Unexpected {}", one_char(c)));
        }
        return r;
    }

    bool at_end() const { return pos_ >= text_.size(); }
    // A 0 can mean the end or a NUL character in the text; at_end() tells them apart, which is why
    // several callers test both.
    char32_t peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : 0; }
    bool word_at(size_t i) const { return i < text_.size() && is_word_char(text_[i]); }

    void skip_ws() {
        while (pos_ < text_.size() && is_white_space(text_[pos_])) ++pos_;
    }

    std::unexpected<ExprParseError> fail(std::string message) const { return fail(std::move(message), pos_); }
    // `at` counts decoded characters, not bytes. The overload above reports the current position;
    // this one serves errors that belong to an earlier place, such as an opening quote.
    static std::unexpected<ExprParseError> fail(std::string message, size_t at) {
        return std::unexpected(ExprParseError{std::move(message), at});
    }

    static std::string one_char(char32_t c) { return chars_to_utf8(std::u32string_view(&c, 1)); }

    std::string word_run() const {
        size_t end = pos_;
        while (word_at(end)) ++end;
        return chars_to_utf8(std::u32string_view(text_).substr(pos_, end - pos_));
    }

    // Case-insensitive, with a word boundary after it; does not move.
    bool keyword(std::u32string_view kw) const {
        // `kw` must be given in lower case, as only the text is lowered: `OR` matches `or`, while
        // `order` fails at the boundary. The character before isn't looked at, so `2or 3` reads as
        // an `or`.
        if (pos_ + kw.size() > text_.size()) return false;
        for (size_t i = 0; i < kw.size(); ++i)
            if (detail::lower_char(text_[pos_ + i]) != kw[i]) return false;
        return !word_at(pos_ + kw.size());
    }

    bool symbol(std::u32string_view sym) const {
        // substr cuts short at the end of the text, so a symbol that doesn't fit compares unequal.
        // It throws if `pos_` is past the end, so the position must move only over characters that
        // exist.
        return std::u32string_view(text_).substr(pos_, sym.size()) == sym;
    }

    // The variable whose name or id starts at the position.
    std::optional<detail::ExprNameTable::Match> match_name() const {
        // The position is a sufficient key because text and table stay the same during a parse.
        // The initial npos equals no position reached, so the first call looks up; a miss is
        // cached like a match.
        if (cached_pos_ != pos_) {
            cached_match_ = names_->match(text_, pos_);
            cached_pos_ = pos_;
        }
        return cached_match_;
    }

    // Gate of every grammar level.
    std::optional<std::unexpected<ExprParseError>> too_deep(int depth) const {
        // Checked before a level does any work, so input such as a long run of `(` ends in an
        // error instead of exhausting the stack. One pair of parentheses takes eight levels from
        // primary to primary.
        if (depth >= kExprParseMaxDepth) return fail(std::string(kTooDeep));
        return std::nullopt;
    }

    // Taking parse_and as the operand makes `and` bind tighter: `a or b and c` becomes or(a,
    // and(b, c)).
    [[nodiscard]] Result parse_or(int depth) {
        if (auto e = too_deep(depth)) return *e;
        return parse_flat<&Parser::parse_and>(depth, ExprOp::or_, U"or", U"||");
    }

    [[nodiscard]] Result parse_and(int depth) {
        if (auto e = too_deep(depth)) return *e;
        return parse_flat<&Parser::parse_not>(depth, ExprOp::and_, U"and", U"&&");
    }

    // operand ((keyword | symbol) operand)*, as one flat node.
    template <Result (Parser::*operand)(int)>
    [[nodiscard]] Result parse_flat(int depth, ExprOp op, std::u32string_view kw, std::u32string_view sym) {
        Result r = (this->*operand)(depth + 1);
        if (!r) return r;
        std::vector<Expr> args;
        for (;;) {
            skip_ws();
            if (keyword(kw)) {
                pos_ += kw.size();
            } else if (symbol(sym)) {
                pos_ += sym.size();
            } else {
                break;
            }
            Result next = (this->*operand)(depth + 1);
            if (!next) {
                r = std::move(next);
                return r;
            }
            // The first operand waits in `r` until an operator shows that a node is needed, so a
            // lone operand passes up unwrapped. `a or b || c` collects three arguments, since word
            // and symbol are the same operator.
            if (args.empty()) {
                args.reserve(2);
                args.push_back(std::move(*r));
            }
            args.push_back(std::move(*next));
        }
        // `r` still holds a value, though a moved-from one, so assigning through it is valid.
        if (!args.empty()) *r = op_node(op, std::move(args));
        return r;
    }

    [[nodiscard]] Result parse_not(int depth) {
        if (auto e = too_deep(depth)) return *e;
        skip_ws();
        size_t advance = 0;
        // Names come first, so a variable called `not` or one that starts with `!` is read as that
        // variable and not as the operator.
        if (!match_name()) {
            // A `!=` where an operand should start isn't taken as a `not` of something beginning
            // with `=`; it goes on down and is reported as unexpected.
            if (peek() == '!' && peek(1) != '=') advance = 1;
            else if (keyword(U"not")) advance = 3;
        }
        if (advance == 0) {
            // The next level's gate would refuse at the same position with the same message.
            if (depth == kExprParseMaxDepth - 1) return fail(std::string(kTooDeep));
            return parse_comparison(depth + 1);
        }
        pos_ += advance;
        // Calling itself allows `not not a`. The operand reaches down to a whole comparison but no
        // further up, so `not a = b` is not(a = b), and `not a and b` is and(not(a), b).
        Result inner = parse_not(depth + 1);
        if (!inner) return inner;
        std::vector<Expr> args;
        args.push_back(std::move(*inner));
        return op_node(ExprOp::not_, std::move(args));
    }

    std::optional<std::pair<ExprOp, size_t>> comparison_op() const {
        // Order matters, as the first symbol that fits wins: `<=` and `>=` must stand before `<`
        // and `>`, and `==` before `=`, or the second character would be left over as the start of
        // the next operand.
        static constexpr std::pair<std::u32string_view, ExprOp> kOps[] = {
            {U"==", ExprOp::equals},         {U"!=", ExprOp::notEqual}, {U"<=", ExprOp::lessOrEqual},
            {U">=", ExprOp::greaterOrEqual}, {U"<", ExprOp::less},      {U">", ExprOp::greater},
            {U"=", ExprOp::equals},
        };
        for (const auto& [sym, op] : kOps)
            if (symbol(sym)) return std::pair{op, sym.size()};
        return std::nullopt;
    }

    [[nodiscard]] Result parse_comparison(int depth) {
        if (auto e = too_deep(depth)) return *e;
        Result r = parse_additive(depth + 1);
        if (!r) return r;
        skip_ws();
        const auto op = comparison_op();
        if (!op) return r;
        pos_ += op->second;
        Result second = parse_additive(depth + 1);
        if (!second) {
            r = std::move(second);
            return r;
        }
        std::vector<Expr> args;
        args.reserve(2);
        args.push_back(std::move(*r));
        args.push_back(std::move(*second));
        for (;;) {
            skip_ws();
            const auto more = comparison_op();
            if (!more) break;
            // Only a run of one equality operator chains: `a = b = c` becomes a single node with
            // three arguments. `a < b < c` and `a = b != c` are refused, with the error placed at
            // the second operator because the position hasn't moved past it yet.
            const bool chains = op->first == ExprOp::equals || op->first == ExprOp::notEqual;
            if (!chains || more->first != op->first) {
                r = fail("Compare two values at a time: join comparisons with `and` or `or`");
                return r;
            }
            pos_ += more->second;
            Result next = parse_additive(depth + 1);
            if (!next) {
                r = std::move(next);
                return r;
            }
            args.push_back(std::move(*next));
        }
        *r = op_node(op->first, std::move(args));
        return r;
    }

    [[nodiscard]] Result parse_additive(int depth) {
        if (auto e = too_deep(depth)) return *e;
        return parse_left_assoc<&Parser::parse_multiplicative>(depth, '+', ExprOp::add, '-', ExprOp::subtract);
    }

    [[nodiscard]] Result parse_multiplicative(int depth) {
        if (auto e = too_deep(depth)) return *e;
        return parse_left_assoc<&Parser::parse_primary>(depth, '*', ExprOp::multiply, '/', ExprOp::divide);
    }

    // A run of the same operator extends the node this loop built last; a change of operator wraps it.
    template <Result (Parser::*operand)(int)>
    [[nodiscard]] Result parse_left_assoc(int depth, char32_t c1, ExprOp op1, char32_t c2, ExprOp op2) {
        Result r = (this->*operand)(depth + 1);
        if (!r) return r;
        // Tells a node made by this loop from one that came in as an operand. In `(a-b)-c` the
        // first operand is already a subtract node, but it must stay a nested argument, as
        // written, and not be extended.
        bool built = false;
        for (;;) {
            skip_ws();
            const char32_t c = peek();
            if (at_end() || (c != c1 && c != c2)) break;
            const ExprOp op = c == c1 ? op1 : op2;
            ++pos_;
            Result right = (this->*operand)(depth + 1);
            if (!right) {
                r = std::move(right);
                return r;
            }
            if (built) {
                auto& n = std::get<ExprOpNode>(r->v);
                if (n.op == op) {
                    n.args.push_back(std::move(*right));
                    continue;
                }
            }
            // `1-2-3+4` passes here twice: first for subtract(1, 2), which the loop then extends
            // to subtract(1, 2, 3), and again at the `+`, which wraps that as add(subtract(1, 2,
            // 3), 4).
            std::vector<Expr> args;
            args.reserve(2);
            args.push_back(std::move(*r));
            args.push_back(std::move(*right));
            *r = op_node(op, std::move(args));
            built = true;
        }
        return r;
    }

    [[nodiscard]] Result parse_primary(int depth) {
        if (auto e = too_deep(depth)) return *e;
        skip_ws();
        // On the last level only a minus may go on, since a minus and its number make one literal
        // without descending. `-x` still fails here, at the gate of the level below.
        if (depth == kExprParseMaxDepth - 1 && (at_end() || peek() != '-')) return fail(std::string(kTooDeep));
        if (at_end()) return fail("Something is missing at the end");
        const char32_t c = peek();
        if (c == '-') {
            ++pos_;
            skip_ws();
            // A minus straight before a number, even across spaces, folds into the literal: `- 5`
            // is the number -5, with no negate node. In `--5` the outer minus sees another minus,
            // so the result is negate(-5).
            if (is_digit(peek()) || peek() == '.') {
                auto num = read_number();
                if (!num) return std::unexpected(std::move(num.error()));
                return literal(-*num);
            }
            Result inner = parse_primary(depth + 1);
            if (!inner) return inner;
            std::vector<Expr> args;
            args.push_back(std::move(*inner));
            return op_node(ExprOp::negate, std::move(args));
        }
        // These leading characters are tested before names, so a variable called `2x` isn't
        // matched when written bare; `{2x}` goes through the store's own lookup instead.
        if (c == '"' || c == '\'') {
            auto text = read_text();
            if (!text) return std::unexpected(std::move(text.error()));
            return literal(std::move(*text));
        }
        if (c == '#') return read_color();
        if (c == '(') return parse_parens(depth);
        if (c == '{') return read_braced_variable();
        if (is_digit(c) || c == '.') {
            auto num = read_number();
            if (!num) return std::unexpected(std::move(num.error()));
            return literal(*num);
        }
        if (c == ')') return fail("Unexpected )");
        // `mode` is special only when a `(` follows. Otherwise the position is put back, so that a
        // variable whose name starts with that word can still be matched below.
        if (keyword(U"mode")) {
            const size_t start = pos_;
            pos_ += 4;
            skip_ws();
            if (peek() == '(' && !at_end()) {
                ++pos_;
                auto name = read_bracketed(')', "collection");
                if (!name) return std::unexpected(std::move(name.error()));
                const Collection* coll = doc_collection_find(vars_.collections, *name);
                if (!coll) return fail(fmt::format("No variable collection `{}`", *name), start);
                return Expr(ExprMode{coll->id});
            }
            pos_ = start;
        }
        if (const auto m = match_name()) {
            pos_ += m->length;
            return mode_suffix(*m->id);
        }
        // Tested after the names, so a variable called `true` or `false` takes precedence over the
        // literal.
        if (keyword(U"true")) {
            pos_ += 4;
            return literal(true);
        }
        if (keyword(U"false")) {
            pos_ += 5;
            return literal(false);
        }
        if (is_word_char(c)) return fail(fmt::format("No variable `{}`", word_run()));
        return fail(fmt::format("Unexpected {}", one_char(c)));
    }

    // "(" at the position: what it holds, up to its ")".
    [[nodiscard]] Result parse_parens(int depth) {
        ++pos_;
        // operand_depth counts on these same two levels, so both must change together. The
        // parentheses leave no node behind: `(a)` yields just `a`.
        Result r = parse_or(depth + 2);
        if (!r) return r;
        skip_ws();
        if (peek() != ')' || at_end()) r = fail("Add a closing )");
        else ++pos_;
        return r;
    }

    [[nodiscard]] std::expected<double, ExprParseError> read_number() {
        // Digits and points are gathered without judging them, so that a bad number such as
        // `1.2.3` is quoted whole in the error, which points at its start.
        const size_t start = pos_;
        std::string s;
        while (!at_end() && (is_digit(peek()) || peek() == '.')) s.push_back(static_cast<char>(text_[pos_++]));
        if ((peek() == 'e' || peek() == 'E') && !at_end()) {
            // An `e` belongs to the number only if a digit follows, directly or after a sign.
            // `2e3` is read whole; in `2em` the number ends at 2, and `em` is left for the caller
            // to report.
            const bool direct = is_digit(peek(1));
            const bool signed_exp = (peek(1) == '+' || peek(1) == '-') && is_digit(peek(2));
            if (direct || signed_exp) {
                const size_t take = direct ? 1 : 2;
                for (size_t i = 0; i < take; ++i) s.push_back(static_cast<char>(text_[pos_++]));
                while (!at_end() && is_digit(peek())) s.push_back(static_cast<char>(text_[pos_++]));
            }
        }
        const auto v = read_decimal(s);
        if (!v) return fail(fmt::format("`{}` isn't a number", s), start);
        return *v;
    }

    // A quoted text at the position, escapes applied.
    [[nodiscard]] std::expected<std::string, ExprParseError> read_text() {
        const size_t start = pos_;
        const char32_t quote = text_[pos_++];
        std::u32string out;
        for (;;) {
            // Running out of text, here or right after a backslash, leaves the loop for the error
            // below, which points at the opening quote.
            if (at_end()) break;
            const char32_t c = text_[pos_++];
            if (c == quote) return chars_to_utf8(out);
            if (c == '\\') {
                if (at_end()) break;
                const char32_t e = text_[pos_++];
                // Only `\n` has a meaning of its own; after a backslash other characters stand for
                // themselves, which is how the closing quote and the backslash are written. `\t`
                // gives a plain `t`.
                out.push_back(e == 'n' ? U'\n' : e);
            } else {
                out.push_back(c);
            }
        }
        return fail(fmt::format("Close the text with {}", one_char(quote)), start);
    }

    [[nodiscard]] Result read_color() {
        const size_t start = pos_++;
        size_t end = pos_;
        while (end < text_.size() && is_hex_digit(text_[end])) ++end;
        const std::string digits = chars_to_utf8(std::u32string_view(text_).substr(pos_, end - pos_));
        const size_t n = digits.size();
        // All hex digits in the run are taken before the count is checked, so `#12345` is refused
        // as a whole and not read as `#1234` followed by a 5.
        if (n == 3 || n == 4 || n == 6 || n == 8) {
            if (auto color = doc_parse_color_hex(digits)) {
                pos_ = end;
                return literal(*color);
            }
        }
        return fail(fmt::format("`#{}` isn't a colour (use #RRGGBB)", digits), start);
    }

    [[nodiscard]] Result read_braced_variable() {
        const size_t start = pos_;
        // The name ends at the first `}`; there is no escape inside braces.
        const size_t close = text_.find(U'}', pos_ + 1);
        if (close == std::u32string::npos) return fail("Add a closing }", start);
        const std::string name = chars_to_utf8(trim(std::u32string_view(text_).substr(pos_ + 1, close - pos_ - 1)));
        const Variable* var = doc_variable_find(vars_, name);
        if (!var) return fail(fmt::format("No variable `{}`", name), start);
        pos_ = close + 1;
        return mode_suffix(var->id);
    }

    // After a variable: "[mode]" picks a mode of its collection; otherwise an alias to its id.
    [[nodiscard]] Result mode_suffix(const std::string& variable_id) {
        const size_t after_name = pos_;
        skip_ws();
        if (at_end() || peek() != '[') {
            // Spaces skipped in the search for a bracket are given back, so the position ends
            // right after the variable.
            pos_ = after_name;
            return literal(VariableAlias{variable_id});
        }
        ++pos_;
        const size_t after_bracket = pos_;
        auto name = read_bracketed(']', "mode");
        if (!name) return std::unexpected(std::move(name.error()));
        const Variable* var = doc_variable_find(vars_, variable_id);
        const Collection* coll = var ? doc_collection_find(vars_.collections, var->collection) : nullptr;
        // A missing variable, collection or mode all end as a null `mode`, so one test covers the
        // three. The message falls back to a general phrase when there is no collection to name.
        const Mode* mode = coll ? doc_collection_find_mode(*coll, *name) : nullptr;
        if (!mode) {
            const std::string owner = coll ? coll->name : std::string("The variable's collection");
            return fail(fmt::format("{} has no mode `{}`", owner, *name), after_bracket);
        }
        return Expr(ExprInMode{var->id, mode->id});
    }

    // A name up to `close`, quoted or bare; bare names may be wrapped in braces.
    [[nodiscard]] std::expected<std::string, ExprParseError> read_bracketed(char32_t close, std::string_view kind) {
        skip_ws();
        const size_t name_start = pos_;
        std::string name;
        // The caller has already consumed the opening bracket. The quoted form can hold the
        // closing character, as in `["a]b"]`, and keeps its inner spaces; a bare name ends at the
        // first `close` and is trimmed.
        if (!at_end() && (peek() == '"' || peek() == '\'')) {
            auto text = read_text();
            if (!text) return text;
            name = std::move(*text);
        } else {
            size_t end = text_.find(close, pos_);
            if (end == std::u32string::npos) end = text_.size();
            std::u32string_view raw = trim(std::u32string_view(text_).substr(pos_, end - pos_));
            // `[{Dark}]` names the mode `Dark`. The size test also keeps front() and back() off an
            // empty name.
            if (raw.size() > 1 && raw.front() == '{' && raw.back() == '}')
                raw = trim(raw.substr(1, raw.size() - 2));
            name = chars_to_utf8(raw);
            pos_ = end;
        }
        skip_ws();
        // Tested before the empty name, so `[` with nothing after it asks for the bracket and `[]`
        // asks for a name.
        if (at_end() || peek() != close) return fail(fmt::format("Add a closing {}", one_char(close)));
        if (name.empty()) return fail(fmt::format("Name a {} between the brackets", kind), name_start);
        ++pos_;
        return name;
    }
};

}  // namespace

std::expected<Expr, ExprParseError> expr_parse(std::string_view text, const Variables& variables) {
    // A cheap bound first: every character takes at least one byte.
    std::u32string chars = detail::utf8_to_chars(text.size() > kExprMaxChars * 4 ? text.substr(0, kExprMaxChars * 4 + 4)
                                                                                 : text);
    // A UTF-8 character takes at most four bytes, so text cut above still decodes to more than the
    // limit and is refused here: with a limit of 10, the 44 bytes kept hold at least 11
    // characters.
    if (chars.size() > kExprMaxChars)
        return std::unexpected(ExprParseError{fmt::format("Keep expressions under {} characters", kExprMaxChars), 0});
    return Parser(std::move(chars), variables).run();
}

}  // namespace zelto
