#pragma once
// Early returns for template builders: a builder is a straight run of kit calls, each ending the build
// with its error unchanged.
#include <expected>
#include <utility>

#define ZELTO_TPL_CAT2(a, b) a##b
#define ZELTO_TPL_CAT(a, b) ZELTO_TPL_CAT2(a, b)

// Runs the call; on an error returns it from the enclosing function. One statement, safe under an
// `if` with an `else`.
#define TPL_DO(expr)                                                  \
    do {                                                              \
        if (auto tpl_r_ = (expr); !tpl_r_)                            \
            return std::unexpected(std::move(tpl_r_.error()));        \
    } while (false)

// Declares `var` as the call's value; on an error returns it from the enclosing function.
#define TPL_LET(var, expr)                                                      \
    auto ZELTO_TPL_CAT(var, _result) = (expr);                                  \
    if (!ZELTO_TPL_CAT(var, _result))                                           \
        return std::unexpected(std::move(ZELTO_TPL_CAT(var, _result).error())); \
    auto var = std::move(*ZELTO_TPL_CAT(var, _result))
