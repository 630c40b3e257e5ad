#pragma once
// The install's own key, by which a live session's host knows this user whatever name it asks for:
// its 32-byte seed is kept as secretly as the token key, and what the network side gets is only the
// signing step made from it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "zelto/collab/identity.hpp"

namespace zelto {

using IdentitySource = std::function<std::shared_ptr<const IdentitySigner>()>;
// The signer of the seed `find_seed` gives, looked up once, on first use (a user who never joins a
// session gets no key made); none when it gives none.
IdentitySource identity_signer_lazy(std::function<std::optional<std::vector<std::uint8_t>>()> find_seed);
// The seed in the user-only file `identity.key` beside the token key file.
IdentitySource identity_signer_from_key_file();

}  // namespace zelto
