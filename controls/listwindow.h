#pragma once

#include "controls/sysbutton.h"
#include "settings/settings.h"

#include <QDialog>

class QLabel;

// A list window below the main window (the playlist, the alarm list): frameless, 8-point
// text, the skin's panel in the settings' colours, the close button at the top right, which
// only hides it, and the main window's transparency. The window itself adds its list, its
// buttons and, last, its caption.
class ListWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 369;  // 246 x 140 dialog units
    static constexpr int kHeight = 228;

    CSysButton& closeButton() { return m_btnClose; }

    // The transparency and the colours.
    void applySettings(const Settings& settings);
    void setColours(const Colours& colours);
    const Colours& colours() const { return m_colours; }
    // Everything that makes a list window see-through goes through here.
    void SetTransparency(qint32 opacity);
    // Left edge on the main window's, 2 pixels below it, as wide as its client area; above
    // it where below would leave the screen (listWindowPlace).
    void placeBelow(const QWidget& mainWindow);

protected:
    ListWindow(const QString& name, const QString& title, const QString& closeDescription,
               QWidget* parent);

    // The caption image at the top left, above the panel and clear of the mouse.
    void addCaption(const char* image, int width);
    // For the parts of the window the panel does not paint.
    virtual void coloursChanged(const Colours& colours) { Q_UNUSED(colours); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Colours m_colours;
    CSysButton m_btnClose;
};
