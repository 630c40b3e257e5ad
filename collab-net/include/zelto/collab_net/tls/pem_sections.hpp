#pragma once
// PEM text read section by section: each "-----BEGIN X-----" … "-----END X-----" block with its label
// and its decoded bytes, in file order; text between blocks is ignored.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

struct PemSection {
    std::string label;  // "CERTIFICATE", "PRIVATE KEY", …
    std::vector<std::uint8_t> der;
};

// Fails at the first malformed section (no END line, an END of another label, bad Base64).
[[nodiscard]] std::expected<std::vector<PemSection>, std::string> pem_sections(std::string_view text);

}  // namespace zelto
