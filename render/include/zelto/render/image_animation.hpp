#pragma once
// Animated GIF pictures: composited frames, the process-wide animation cache and frame choice by time.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zelto/document/color.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto {

struct AnimationFrame {
    std::vector<std::uint8_t> rgba;  // straight RGBA8 of the full logical screen
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double duration = 0;  // seconds
};

struct Animation {
    std::vector<std::shared_ptr<const Pixmap>> frames;
    std::vector<double> end_times;  // cumulative, one per frame
};

struct AnimationState {
    std::uint64_t signature = 0;
    double next_change = 0;
};

// Frames allowed for a logical screen: min(500, 128 MiB / frame bytes), 0 when one frame exceeds 128 MiB.
std::size_t render_gif_frame_budget(std::uint32_t width, std::uint32_t height);

// Present only for a GIF that yields more than one frame.
std::optional<std::vector<AnimationFrame>> render_gif_frames(std::span<const std::uint8_t> bytes);

std::shared_ptr<const Animation> render_animation_cached(std::string_view key,
                                                         std::optional<std::span<const std::uint8_t>> bytes,
                                                         const ImageFilters& filters, ColorProfile profile);

// The frame to draw at t seconds, or absent when the still picture is to be drawn.
std::shared_ptr<const Pixmap> render_animation_frame_at(std::string_view key,
                                                        std::optional<std::span<const std::uint8_t>> bytes,
                                                        const ImageFilters& filters, ColorProfile profile, double t);

// Frame number (1-based) shown at t and the time until it changes.
std::pair<std::uint64_t, double> render_animation_position(const Animation& animation, double t);

// Number of entries in the animation cache (for tests and diagnostics).
std::size_t render_animation_cache_size();

}  // namespace zelto

namespace zelto {

struct Document;

// Which frames the animated image paints of a subtree show at t, and when the next one changes; absent when none animates.
std::optional<AnimationState> render_subtree_animation_state(const Document& doc, NodeId node, double t);

}  // namespace zelto
