#include "controls/buttonstate.h"

bool ButtonState::mouseMoved(bool inside) {
    if (m_nState == Pressed) {
        if (inside) {
            return false;
        }
        SetState(Hover);  // dragged off: amber until the mouse comes back
        return true;
    }
    if (m_nPrevState == Pressed && m_nState == Hover) {
        // The press is still held; coming back on shows the pressed face again. While the
        // mouse stays off the face is left as it is, so it does not flicker.
        SetState(Pressed);
        return inside;
    }
    SetState(inside ? Hover : Normal);
    return true;
}

bool ButtonState::released(bool inside) {
    SetState(Normal);
    return m_nPrevState == Pressed && inside;
}
