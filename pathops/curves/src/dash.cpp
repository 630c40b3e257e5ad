/*
 * Filters a dash list into an even-length pattern, or gives none when what remains adds up to 0.01
 * or less.
 */
#include "zelto/curves/dash.hpp"

#include <cmath>

namespace zelto {

std::optional<std::vector<double>> path_dash_pattern(std::span<const double> dashes) {
    std::vector<double> p;
    double sum = 0;
    for (double v : dashes) {
        if (!(v >= 0) || !std::isfinite(v)) continue;
        p.push_back(v);
        sum += v;
    }
    if (p.empty() || !(sum > 0.01)) return std::nullopt;
    // An odd list is doubled: {5, 2, 1} becomes {5, 2, 1, 5, 2, 1}.
    if (p.size() % 2 == 1) {
        const std::size_t n = p.size();
        p.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) p.push_back(p[i]);
    }
    return p;
}

}  // namespace zelto
