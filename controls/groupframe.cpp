/*
 * A proxy style lays out and paints a group box with its frame starting half a text line down, so
 * the line runs through the title's middle. The title box sits one average character width in from
 * the left, with a small gap on each side. CGroupFrame gives each box its own instance of the
 * style. Drawing asks the style's own subControlRect, so the label cut out of the frame and the
 * one the text is drawn into are the same rectangle.
 */
#include "controls/groupframe.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace {

constexpr int kTitleGap = 2;    // blank on each side of the title, cut out of the line
constexpr int kFrameWidth = 2;  // the etched line: a dark and a light one

class TemplateFrameStyle final : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        // Any other control, or an option that is not a group box's, goes to the wrapped style
        // unchanged.
        if (control != CC_GroupBox || !box) {
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
        const QFontMetrics& metrics = option->fontMetrics;
        // Example: with a 13-pixel font height the frame's top sits 6 pixels below the box's top.
        const QRect frame = option->rect.adjusted(0, metrics.height() / 2, 0, 0);
        switch (part) {
            case SC_GroupBoxFrame:
                return frame;
            case SC_GroupBoxContents:
                return frame.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
            case SC_GroupBoxLabel:
                return {option->rect.left() + metrics.averageCharWidth(), option->rect.top(),
                        metrics.horizontalAdvance(box->text) + 2 * kTitleGap, metrics.height()};
            default:
                return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
        if (box->subControls & SC_GroupBoxFrame) {
            // An etched line, broken where the title crosses it.
            painter->save();
            if (!box->text.isEmpty()) {
                // Without a title the clip stays unset, so the line is drawn unbroken.
                painter->setClipRegion(QRegion(option->rect).subtracted(label));
            }
            qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget),
                           box->palette, true, 1, 0);
            painter->restore();
        }
        if (box->subControls & SC_GroupBoxLabel) {
            drawItemText(painter, label.adjusted(kTitleGap, 0, -kTitleGap, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->palette,
                         box->state & State_Enabled, box->text, QPalette::WindowText);
        }
    }
};

}  // namespace

CGroupFrame::CGroupFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    // A widget does not own the style it is given; this one lives as long as the box.
    auto* frameStyle = new TemplateFrameStyle;
    frameStyle->setParent(this);
    setStyle(frameStyle);
}
