// The box that holds the vector edit pointer's drag inside the canvas tools' drag state.
#include "zelto/engine/vector/drag.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto {

VectorDragBox::VectorDragBox(VectorDrag v) : p_(new VectorDrag(std::move(v))) {}

// Copies the drag itself, so two boxes never share one; an empty box stays empty.
VectorDragBox::VectorDragBox(const VectorDragBox& o) : p_(o.p_ ? new VectorDrag(*o.p_) : nullptr) {}

VectorDragBox& VectorDragBox::operator=(const VectorDragBox& o) {
    if (this != &o) {
        // The copy is made before anything changes, so a throw leaves this box intact. After the
        // swap, copy's destructor frees the old drag.
        VectorDragBox copy(o);
        std::swap(p_, copy.p_);
    }
    return *this;
}

VectorDragBox::~VectorDragBox() { delete p_; }

VectorDrag* vec_drag_of(DragState& d) {
    auto* v = std::get_if<drag::VectorEdit>(&d);
    return v ? v->box.get() : nullptr;
}

const VectorDrag* vec_drag_of(const DragState& d) {
    const auto* v = std::get_if<drag::VectorEdit>(&d);
    return v ? v->box.get() : nullptr;
}

// A token alone is not enough: it must also be marked opened.
bool vec_drag_holds_gesture(const DragState& d) {
    const VectorDrag* v = vec_drag_of(d);
    return v && v->token && v->token->opened;
}

}  // namespace zelto
