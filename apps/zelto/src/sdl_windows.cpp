#include "sdl_windows.hpp"

#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>

#include <spdlog/spdlog.h>

#include "logging.hpp"
#include "window_place.hpp"
#include "zelto/ui/a11y/bridge.hpp"
#include "zelto/ui/windows/windows.hpp"

namespace zelto {

namespace {

SDL_HitTestResult sdl_direction(std::uint8_t d) {
    switch (d) {
    case 0: return SDL_HITTEST_RESIZE_TOP;
    case 1: return SDL_HITTEST_RESIZE_BOTTOM;
    case 2: return SDL_HITTEST_RESIZE_RIGHT;
    case 3: return SDL_HITTEST_RESIZE_LEFT;
    case 4: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case 5: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    case 6: return SDL_HITTEST_RESIZE_TOPLEFT;
    case 7: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    default: return SDL_HITTEST_NORMAL;
    }
}

// The toolkit context is switched for a call and switched back whatever the call did.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* c) : was_(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(was_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
    void keep(ImGuiContext* c) { was_ = c; }

private:
    ImGuiContext* was_;
};

// The frame around the client area; none known (no window manager, or it hasn't framed it yet): none.
WindowBorders sdl_borders(SDL_Window* w) {
    WindowBorders b;
    if (SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right) != 0) b = WindowBorders{};
    return b;
}

}  // namespace

SDL_HitTestResult sdl_window_edge_hit(SDL_Window* window, const SDL_Point* point, void*) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return SDL_HITTEST_NORMAL;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const auto regions = shell::window_edge_regions(UiRect{0, 0, static_cast<float>(w), static_cast<float>(h)});
    auto hit = shell::window_edge_at(regions, UiVec2{static_cast<float>(point->x), static_cast<float>(point->y)});
    return hit ? sdl_direction(hit->direction) : SDL_HITTEST_NORMAL;
}

SdlWindows::SdlWindows(SDL_Window* root, void* gl, ImGuiContext* root_imgui, std::function<void(double)> wake_main,
                       const A11yBridge* a11y, bool root_frameless)
    : root_(root), gl_(gl), root_imgui_(root_imgui), wake_main_(std::move(wake_main)), a11y_(a11y) {
    if (root_frameless) SDL_SetWindowHitTest(root_, sdl_window_edge_hit, nullptr);
}

SdlWindows::~SdlWindows() {
    for (auto& n : natives_) destroy(*n);
}

bool SdlWindows::screen_reader_active() const { return a11y_ && a11y_->screen_reader_active(); }

void SdlWindows::declare(std::uint64_t id, const shell::NativeWindowDesc& desc) {
    if (Native* n = by_id(id)) {
        n->declared = true;
        if (n->title != desc.title) {
            n->title = desc.title;
            SDL_SetWindowTitle(n->sdl, desc.title.c_str());
        }
        return;
    }
    to_create_[id] = desc;
}

void SdlWindows::repaint(std::uint64_t id) {
    if (id == 0) {
        if (wake_main_) wake_main_(0);
    } else if (Native* n = by_id(id)) {
        n->frames_owed = std::max(n->frames_owed, 1);
    }
}

SDL_Window* SdlWindows::window_of(std::uint64_t id) const {
    if (id == 0) return root_;
    for (const auto& n : natives_)
        if (n->id == id) return n->sdl;
    return nullptr;
}

void SdlWindows::focus(std::uint64_t id) {
    if (SDL_Window* w = window_of(id)) SDL_RaiseWindow(w);
    repaint(id);
}

bool SdlWindows::has_focus(std::uint64_t id) const {
    SDL_Window* w = window_of(id);
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

std::optional<UiRect> SdlWindows::outer_rect(std::uint64_t id) const {
    SDL_Window* w = window_of(id);
    if (!w) return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    const WindowBorders b = sdl_borders(w);
    return UiRect{float(x - b.left), float(y - b.top), float(x + width + b.right), float(y + height + b.bottom)};
}

std::optional<UiRect> SdlWindows::inner_rect(std::uint64_t id) const {
    SDL_Window* w = window_of(id);
    if (!w) return std::nullopt;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    return UiRect{float(x), float(y), float(x + width), float(y + height)};
}

std::optional<UiRect> SdlWindows::work_area(std::uint64_t id) const {
    SDL_Window* w = window_of(id);
    const int display = w ? SDL_GetWindowDisplayIndex(w) : -1;
    SDL_Rect r{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) return std::nullopt;
    return UiRect{float(r.x), float(r.y), float(r.x + r.w), float(r.y + r.h)};
}

bool SdlWindows::close_requested(std::uint64_t id) const {
    if (id == 0) return main_close_asked_;
    for (const auto& n : natives_)
        if (n->id == id) return n->close_asked;
    return false;
}

void SdlWindows::cancel_close(std::uint64_t id) {
    if (id == 0) main_close_asked_ = false;
    else if (Native* n = by_id(id)) n->close_asked = false;
}

bool SdlWindows::maximized(std::uint64_t id) const {
    SDL_Window* w = window_of(id);
    return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool SdlWindows::fullscreen(std::uint64_t id) const {
    SDL_Window* w = window_of(id);
    return w && (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindows::set_fullscreen(std::uint64_t id, bool on) {
    if (SDL_Window* w = window_of(id)) SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    repaint(id);
}

// The corner given is the frame's; the system places the client area.
void SdlWindows::move_root(UiVec2 p) {
    const UiVec2 client = window_client_for_outer(p, sdl_borders(root_));
    SDL_SetWindowPosition(root_, int(client.x), int(client.y));
}

void SdlWindows::resize_root(UiVec2 s) { SDL_SetWindowSize(root_, int(s.x), int(s.y)); }

void SdlWindows::panic_reported(shell::UiState& ui, std::string_view message) {
    if (on_panic) on_panic(ui, message);
}

void SdlWindows::begin_declarations() {
    for (auto& n : natives_) n->declared = false;
    to_create_.clear();
}

std::vector<std::uint32_t> SdlWindows::end_declarations() {
    std::vector<std::uint32_t> closed;
    for (auto& n : natives_)
        if (!n->declared) {
            closed.push_back(n->sdl_id);
            destroy(*n);
        }
    std::erase_if(natives_, [](const std::unique_ptr<Native>& n) { return n->sdl == nullptr; });
    for (const auto& [id, desc] : to_create_) create(id, desc);
    to_create_.clear();
    ImGui::SetCurrentContext(root_imgui_);
    return closed;
}

SdlWindows::Native* SdlWindows::by_sdl_id(std::uint32_t sdl_id) {
    for (auto& n : natives_)
        if (n->sdl_id == sdl_id) return n.get();
    return nullptr;
}

SdlWindows::Native* SdlWindows::by_id(std::uint64_t id) {
    for (auto& n : natives_)
        if (n->id == id) return n.get();
    return nullptr;
}

void SdlWindows::frame_done(std::uint64_t id) {
    if (id == 0) main_close_asked_ = false;
    else if (Native* n = by_id(id)) {
        n->close_asked = false;
        settle_place(*n);
    }
}

// A window is made at its frame's corner; a window manager that put the client area there instead is
// corrected once, by the frame its first frames report. Later the window goes where its user moves it.
void SdlWindows::settle_place(Native& n) {
    constexpr int kPlaceChecks = 3;
    if (!n.place) return;
    if (++n.place_checks > kPlaceChecks) {
        n.place.reset();
        return;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(n.sdl, &x, &y);
    const auto to = window_place_fix(*n.place, UiVec2{float(x), float(y)}, sdl_borders(n.sdl));
    if (!to) return;
    SDL_SetWindowPosition(n.sdl, int(to->x), int(to->y));
    n.place.reset();
}

void SdlWindows::create(std::uint64_t id, const shell::NativeWindowDesc& d) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (d.title_bar_style == 1) flags |= SDL_WINDOW_BORDERLESS;
    const int x = d.position ? static_cast<int>(d.position->x) : int(SDL_WINDOWPOS_UNDEFINED);
    const int y = d.position ? static_cast<int>(d.position->y) : int(SDL_WINDOWPOS_UNDEFINED);
    const int w = std::max(static_cast<int>(d.inner_size.x), static_cast<int>(d.min_inner_size.x));
    const int h = std::max(static_cast<int>(d.inner_size.y), static_cast<int>(d.min_inner_size.y));
    SDL_Window* sdl = SDL_CreateWindow(d.title.c_str(), x, y, w, h, flags);
    if (!sdl) {
        log_window()->warn("window {}: can't create it: {}", id, SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(sdl, static_cast<int>(d.min_inner_size.x), static_cast<int>(d.min_inner_size.y));
    if (d.title_bar_style == 1) SDL_SetWindowHitTest(sdl, sdl_window_edge_hit, nullptr);
    // One font atlas and one renderer for every window: the new context borrows the main one's.
    ImFontAtlas* atlas = nullptr;
    void* renderer = nullptr;
    const char* renderer_name = nullptr;
    {
        ContextScope root(root_imgui_);
        atlas = ImGui::GetIO().Fonts;
        renderer = ImGui::GetIO().BackendRendererUserData;
        renderer_name = ImGui::GetIO().BackendRendererName;
    }
    ImGuiContext* c = ImGui::CreateContext(atlas);
    {
        ContextScope scope(c);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGui_ImplSDL2_InitForOpenGL(sdl, gl_);
        io.BackendRendererUserData = renderer;
        io.BackendRendererName = renderer_name;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    }
    auto n = std::make_unique<Native>();
    n->id = id;
    n->sdl = sdl;
    n->sdl_id = SDL_GetWindowID(sdl);
    n->imgui = c;
    n->declared = true;
    n->title = d.title;
    n->place = d.position;
    natives_.push_back(std::move(n));
}

void SdlWindows::destroy(Native& n) {
    if (!n.sdl) return;
    if (n.imgui) {
        {
            ContextScope scope(n.imgui);
            ImGui_ImplSDL2_Shutdown();
            // The renderer is the main context's: it stays.
            ImGui::GetIO().BackendRendererUserData = nullptr;
            ImGui::GetIO().BackendRendererName = nullptr;
            scope.keep(root_imgui_);
        }
        ImGui::DestroyContext(n.imgui);
        ImGui::SetCurrentContext(root_imgui_);
        n.imgui = nullptr;
    }
    SDL_DestroyWindow(n.sdl);
    n.sdl = nullptr;
}

}  // namespace zelto
