/*
 * Marks widgets with a dynamic property and installs, on the first call only, an accessibility
 * factory that gives each marked widget a StaticText interface; unmarked objects get nullptr, so
 * other factories decide.
 */
#include "controls/accessibletext.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace {

constexpr char kStaticText[] = "tivoraStaticText";

QAccessibleInterface* staticTextFactory(const QString&, QObject* object) {
    if (object && object->isWidgetType() && object->property(kStaticText).toBool()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    }
    return nullptr;
}

}  // namespace

void exposeAsStaticText(QWidget& widget) {
    static const bool installed = [] {
        QAccessible::installFactory(staticTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget.setProperty(kStaticText, true);
}
