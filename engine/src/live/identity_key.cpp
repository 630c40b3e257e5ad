/*
 * Builds identity signers on first use: the source it returns looks for the seed at the first
 * call, and every copy of that source shares the one result.
 */
#include "zelto/engine/identity_key.hpp"

#include <mutex>

#include "zelto/engine/token_protect.hpp"

namespace zelto {

IdentitySource identity_signer_lazy(std::function<std::optional<std::vector<std::uint8_t>>()> find_seed) {
    struct Lazy {
        std::function<std::optional<std::vector<std::uint8_t>>()> find_seed;
        std::once_flag once;
        std::shared_ptr<const IdentitySigner> signer;
    };
    auto lazy = std::make_shared<Lazy>();
    lazy->find_seed = std::move(find_seed);
    return [lazy]() -> std::shared_ptr<const IdentitySigner> {
        // A search that finds no usable seed is remembered too, as a null signer, and not
        // repeated. If the search throws, the next call tries again.
        std::call_once(lazy->once, [&] {
            if (auto seed = lazy->find_seed())
                if (auto signer = collab_identity_signer(*seed))
                    lazy->signer = std::make_shared<const IdentitySigner>(std::move(*signer));
        });
        return lazy->signer;
    };
}

IdentitySource identity_signer_from_key_file() {
    static const IdentitySource source = identity_signer_lazy([] { return user_key_from_file("identity.key"); });
    return source;
}

}  // namespace zelto
