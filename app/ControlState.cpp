#include "ControlState.h"

namespace glyphtrace {

void TRadioGroupState::SetItemIndex(int index) {
    const int count = static_cast<int>(items_.size());
    if (index < -1)
        index = -1;
    if (index >= count)
        index = count - 1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    // Only a newly checked item clicks; clearing the selection runs no handler.
    if (itemIndex_ >= 0 && OnClick)
        OnClick();
}

} // namespace glyphtrace
