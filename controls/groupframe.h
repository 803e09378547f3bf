#pragma once

#include <QGroupBox>

// A group box drawn the way the dialog templates lay out their controls: the frame line runs
// through the middle of the title, which sits a little in from the left edge. The controls
// placed at the templates' coordinates then have their intended room inside the frame; a
// style that puts the title above the frame would push the frame down onto them.
class CGroupFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit CGroupFrame(const QString& title, QWidget* parent = nullptr);
};
