#include "controls/translucency.h"

#include "platform/x11/compositing.h"

#include <QAccessibleWidget>
#include <QChildEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

const QString kLayerName = QStringLiteral("alphaLayer");

// The window's last child, over all others and covering the window: it scales the alpha of
// everything painted below it, so the children need to know nothing of it.
class AlphaLayer final : public QWidget {
public:
    explicit AlphaLayer(QWidget& window) : QWidget(&window) {
        setObjectName(kLayerName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window.rect());
        window.installEventFilter(this);
        connect(&CompositingWatch::instance(), &CompositingWatch::runningChanged, this,
                [this](bool running) { apply(m_wanted, running); });
        show();
        raise();
    }

    // Paints `alpha` where a compositor shows it; elsewhere paints opaque and leaves the
    // window's opacity hint, for a compositor that starts later, to carry it.
    void apply(int alpha, bool composited) {
        m_wanted = alpha;
        const int painted = composited ? alpha : 255;
        if (painted != m_alpha) {
            m_alpha = painted;
            update();
        }
        parentWidget()->setWindowOpacity(composited ? 1.0 : alpha / 255.0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize) {
                setGeometry(parentWidget()->rect());
            } else if (event->type() == QEvent::ChildAdded &&
                       static_cast<QChildEvent*>(event)->child() != this &&
                       static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
                raise();
            }
        }
        return false;
    }

    void paintEvent(QPaintEvent* event) override {
        if (m_alpha >= 255) {
            return;
        }
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(event->rect(), QColor(0, 0, 0, m_alpha));
    }

private:
    int m_wanted = 255;
    int m_alpha = 255;
};

// Nothing a screen reader should show: it paints no content and takes no input.
class AlphaLayerAccessible final : public QAccessibleWidget {
public:
    explicit AlphaLayerAccessible(QWidget* layer)
        : QAccessibleWidget(layer, QAccessible::Whitespace) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* alphaLayerFactory(const QString&, QObject* object) {
    if (auto* layer = dynamic_cast<AlphaLayer*>(object)) {
        return new AlphaLayerAccessible(layer);
    }
    return nullptr;
}

}  // namespace

void setWindowTransparency(QWidget& window, qint32 opacity, bool composited) {
    const int alpha = opacity & 0xFF;
    // Not qobject_cast (AlphaLayer has no meta-object of its own): any child would match.
    auto* layer = dynamic_cast<AlphaLayer*>(
        window.findChild<QWidget*>(kLayerName, Qt::FindDirectChildrenOnly));
    // The pixels' format is chosen when the window is made: it cannot gain alpha later.
    if (!layer && composited && !window.testAttribute(Qt::WA_WState_Created)) {
        window.setAttribute(Qt::WA_TranslucentBackground);
        // The window's own background stays as opaque as without the alpha, under the layer.
        window.setAttribute(Qt::WA_NoSystemBackground, false);
        static const bool accessibleInstalled = [] {
            QAccessible::installFactory(alphaLayerFactory);
            return true;
        }();
        Q_UNUSED(accessibleInstalled);
        layer = new AlphaLayer(window);
    }
    if (layer) {
        layer->apply(alpha, composited);
    } else {
        window.setWindowOpacity(alpha / 255.0);
    }
}

void setWindowTransparency(QWidget& window, qint32 opacity) {
    setWindowTransparency(window, opacity, CompositingWatch::instance().isRunning());
}
