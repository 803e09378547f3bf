#pragma once

// The look of a skinned button (0 normal, 1 hover, 2 pressed) and the click rule: a click is
// reported only when the mouse is released over the button after being pressed on it.
class ButtonState {
public:
    enum { Normal = 0, Hover = 1, Pressed = 2 };

    int state() const { return m_nState; }
    void SetState(int n) {
        m_nPrevState = m_nState;
        m_nState = n;
    }

    // Both edges count as inside: 0 <= x <= width, 0 <= y <= height.
    static bool IsInside(int width, int height, int x, int y) {
        return x >= 0 && x <= width && y >= 0 && y <= height;
    }

    // Each returns whether the face must be painted again.
    bool mouseMoved(bool inside);
    void pressed() { SetState(Pressed); }
    // Returns whether the release completes a click.
    bool released(bool inside);
    void left() { SetState(Normal); }

private:
    int m_nState = Normal;
    int m_nPrevState = Normal;
};
