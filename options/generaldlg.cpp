/*
 * Builds the General page of the options dialog: one check box per switch, placed in dialog units
 * from a table, with a keyboard order that differs from the order on screen. switches() and
 * setSwitches() copy the boxes to and from an array indexed by the Switch enum, which is settings
 * order, and Enter and Escape stop at the page.
 */
#include "options/generaldlg.h"

#include "controls/dialogunits.h"
#include "options/pagekeys.h"

namespace {

constexpr int kBoxWidth = 183;
constexpr int kBoxHeight = 10;

struct BoxTemplate {
    const char* text;
    int y;
};

// Settings order; the keyboard visits them in another order, below.
constexpr BoxTemplate kBoxes[] = {
    {"Minimize windows to system tray.", 7},
    {"Repeat playlist.", 21},
    {"Shuffle playlist.", 35},
    {"Fade-in alram music (100% volume in 200 seconds).", 50},
    {"Program starts in the upper right hand corner.", 65},
};

}  // namespace

// kBoxes is read by Switch value, so its rows must stay in enum order. The shuffle box sits third
// on screen (y 35) but is reached last by the tab chain below.
CGeneralDlg::CGeneralDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GeneralDlg"));
    resize(duX(197), duY(134));
    for (int i = 0; i < kSwitches; ++i) {
        m_boxes[i] = new QCheckBox(QString::fromLatin1(kBoxes[i].text), this);
        m_boxes[i]->setGeometry(duRect(7, kBoxes[i].y, kBoxWidth, kBoxHeight));
    }
    // The shuffle box came last to the page, so Tab reaches it last.
    setTabOrder(m_boxes[kMinimizeToTray], m_boxes[kRepeat]);
    setTabOrder(m_boxes[kRepeat], m_boxes[kFadeIn]);
    setTabOrder(m_boxes[kFadeIn], m_boxes[kUpperRight]);
    setTabOrder(m_boxes[kUpperRight], m_boxes[kShuffle]);
}

std::array<bool, CGeneralDlg::kSwitches> CGeneralDlg::switches() const {
    std::array<bool, kSwitches> states{};
    for (int i = 0; i < kSwitches; ++i) {
        states[i] = m_boxes[i]->isChecked();
    }
    return states;
}

void CGeneralDlg::setSwitches(const std::array<bool, kSwitches>& states) {
    for (int i = 0; i < kSwitches; ++i) {
        m_boxes[i]->setChecked(states[i]);
    }
}

void CGeneralDlg::keyPressEvent(QKeyEvent* event) {
    if (!swallowPageKey(event)) {
        QWidget::keyPressEvent(event);
    }
}
