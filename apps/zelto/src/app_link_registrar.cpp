// The registrar over the desktop's scheme registration (see host_services.hpp).
#include "zelto/app/app_link_registrar.hpp"

#include <utility>

namespace zelto {

namespace {

// Holds no registration state of its own: each question and each change goes to the free functions
// with the same platform and executable.
class AppLinkRegistrar final : public LinkRegistrar {
public:
    AppLinkRegistrar(Platform platform, std::filesystem::path executable)
        : platform_(std::move(platform)), executable_(std::move(executable)) {}
    bool link_is_registered() const override { return url_scheme_registered(platform_, executable_); }
    bool link_may_register() const override { return link_auto_register_allowed(executable_); }
    // The `zelto::` is needed: unqualified, the name would find this one-argument member, which
    // hides the free function, and the two-argument call would not compile. Either branch's error
    // is returned unchanged.
    std::expected<void, std::string> register_url_scheme(bool on) override {
        return on ? zelto::register_url_scheme(platform_, executable_) : unregister_url_scheme(platform_, executable_);
    }

private:
    Platform platform_;
    std::filesystem::path executable_;
};

}  // namespace

// The only way to get the registrar from outside, as its class is local to this file; callers
// share it through the interface.
std::shared_ptr<LinkRegistrar> app_link_registrar(Platform platform, std::filesystem::path executable) {
    return std::make_shared<AppLinkRegistrar>(std::move(platform), std::move(executable));
}

}  // namespace zelto
