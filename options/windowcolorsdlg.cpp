/*
 * Builds the Window Colors page: a transparency edit and four groups of R, G and B edits, laid out
 * in dialog units from kGroupTemplates, with a swatch for each group painted over its group box.
 * Every textChanged runs checkTransparency or checkGroup; these rewrite the text into its checked
 * form, and checkGroup also recolours the group's swatch. setTexts and the Defaults button work by
 * setting texts, so they take the same path. The colour edits are stored group by group as R, G, B
 * at index group * 3 + row, the order in which the colour texts leave and enter the page.
 */
#include "options/windowcolorsdlg.h"

#include "controls/dialogunits.h"
#include "controls/groupframe.h"
#include "controls/skin.h"
#include "options/optionvalues.h"
#include "options/pagekeys.h"
#include "settings/defaults.h"

#include <QLabel>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

constexpr int kEditWidth = 21;
constexpr int kEditHeight = 12;

struct GroupTemplate {
    const char* title;
    QPoint box;    // group box, 87 x 56
    int labelX;    // "R:", "G:", "B:"
    QPoint edit;   // the R edit; G and B follow 14 units lower each
    QRect swatch;  // pixels, as GDI's Rectangle(l, t, r, b)
    Rgb32 defaults;
};

// A group's index is its row here; the edits, the swatches and the colour texts all follow this
// order.
const GroupTemplate kGroupTemplates[CWindowColorsDlg::kGroups] = {
    {"Background Color",
     {7, 33},
     18,
     {27, 44},
     QRect(QPoint(90, 85), QPoint(119, 114)),
     kDefaultBackground},
    {"Accent Color",
     {106, 33},
     117,
     {126, 44},
     QRect(QPoint(240, 85), QPoint(269, 114)),
     kDefaultAccent},
    {"Text Color", {7, 96}, 19, {27, 107}, QRect(QPoint(90, 190), QPoint(119, 219)), kDefaultText},
    {"Clock Color",
     {106, 96},
     118,
     {126, 107},
     QRect(QPoint(240, 190), QPoint(269, 219)),
     kDefaultClockFace},
};
constexpr int kRowStep = 14;

}  // namespace

// One group's colour, in a black one-pixel outline, painted over the group box.
class CColorSwatch : public QWidget {
public:
    // The swatch is raised above its group box, so it lets mouse events through to what lies
    // beneath.
    explicit CColorSwatch(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Repaints only when the colour differs, since every checked change to a group's edits calls
    // this.
    void setColor(const QColor& color) {
        if (color != m_color) {
            m_color = color;
            update();
        }
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawGdiRectangle(painter, 0, 0, width(), height(), Qt::black, m_color);
    }

private:
    QColor m_color = Qt::black;
};

// Children are made in the order Tab should visit them, and later siblings stack above earlier
// ones. The frames and labels therefore come first and the swatches last.
CWindowColorsDlg::CWindowColorsDlg(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WindowColorsDlg"));
    resize(duX(202), duY(181));
    buildStatics();

    // Keyboard order: transparency, the twelve components, "Defaults".
    m_editTrans = makeEdit(duRect(87, 8, kEditWidth, kEditHeight));
    m_editTrans->setObjectName(QStringLiteral("transparency"));
    m_editTrans->setAccessibleName(QStringLiteral("Window transparency"));
    m_editTrans->setAccessibleDescription(
        QStringLiteral("1 to 255, recommended not lower than 40"));
    connect(m_editTrans, &QLineEdit::textChanged, this, &CWindowColorsDlg::checkTransparency);
    for (int group = 0; group < kGroups; ++group) {
        const GroupTemplate& t = kGroupTemplates[group];
        for (int row = 0; row < 3; ++row) {
            QLineEdit* edit =
                makeEdit(duRect(t.edit.x(), t.edit.y() + row * kRowStep, kEditWidth, kEditHeight));
            // A change to any edit of a group rechecks all three of its edits and recolours that
            // group's swatch.
            connect(edit, &QLineEdit::textChanged, this, [this, group] { checkGroup(group); });
            // The labels say only "R:", "G:" and "B:"; the group box says whose.
            static const char* const components[] = {"red", "green", "blue"};
            edit->setAccessibleName(QStringLiteral("%1 %2").arg(QLatin1String(t.title),
                                                                QLatin1String(components[row])));
            m_editColours[group * 3 + row] = edit;
        }
    }
    m_btnDefaults = new QPushButton(QStringLiteral("Defaults"), this);
    m_btnDefaults->setGeometry(duRect(145, 160, 50, 14));
    // Enter on the button must not end the dialog nor take the default from its OK.
    m_btnDefaults->setAutoDefault(false);
    connect(m_btnDefaults, &QPushButton::clicked, this, &CWindowColorsDlg::enterDefaults);

    for (int group = 0; group < kGroups; ++group) {
        m_swatches[group] = new CColorSwatch(this);
        m_swatches[group]->setGeometry(kGroupTemplates[group].swatch);
        // Keeps each swatch on top of the frame and labels it overlaps.
        m_swatches[group]->raise();
    }
}

// Each label is set 2 units below the top of its edit's row.
void CWindowColorsDlg::buildStatics() {
    auto label = [this](const char* text, const QRect& rect) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(rect);
    };
    label("Window transparency:", duRect(7, 9, 77, 8));
    label("(1-255)*", duRect(112, 10, 29, 8));
    label("*Recommended not lower than 40.", duRect(7, 21, 188, 8));
    for (int group = 0; group < kGroups; ++group) {
        const GroupTemplate& t = kGroupTemplates[group];
        auto* box = new CGroupFrame(QString::fromLatin1(t.title), this);
        box->setGeometry(duRect(t.box.x(), t.box.y(), 87, 56));
        const char* names[] = {"R:", "G:", "B:"};
        for (int row = 0; row < 3; ++row) {
            // The clock group's "B:" stands one unit higher than the others.
            const int drop = (group == 3 && row == 2) ? 1 : 2;
            label(names[row], duRect(t.labelX, t.edit.y() + row * kRowStep + drop, 8, 8));
        }
    }
}

QLineEdit* CWindowColorsDlg::makeEdit(const QRect& rect) {
    auto* edit = new QLineEdit(this);
    edit->setGeometry(rect);
    // Typing is limited to digits; texts set from the settings file, such as "-5", are not.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// Uses each edit's checked value, not its raw text, so an empty edit counts as 0.
QColor CWindowColorsDlg::groupColor(int group) const {
    qint32 values[3];
    for (int row = 0; row < 3; ++row) {
        values[row] = checkColourEdit(m_editColours[group * 3 + row]->text()).value;
    }
    return skinColor(values[0], values[1], values[2]);
}

// The transparency is set first, then the colours in index order. Each text that changes raises
// textChanged and so runs the checks and the swatch update.
void CWindowColorsDlg::setTexts(const QString& transparency,
                                const std::array<QString, kColourEdits>& colours) {
    m_editTrans->setText(transparency);
    for (int i = 0; i < kColourEdits; ++i) {
        m_editColours[i]->setText(colours[i]);
    }
}

std::array<QString, CWindowColorsDlg::kColourEdits> CWindowColorsDlg::colourTexts() const {
    std::array<QString, kColourEdits> texts;
    for (int i = 0; i < kColourEdits; ++i) {
        texts[i] = m_editColours[i]->text();
    }
    return texts;
}

// Correcting a text raises a further change; the checks are idempotent, and the flag keeps
// the nested round from doing the work twice.
void CWindowColorsDlg::checkTransparency() {
    if (m_bChecking) {
        return;
    }
    m_bChecking = true;
    // Typing "0" or clearing the edit gives "1", and "256" gives "255".
    const CheckedEdit checked = checkTransparencyEdit(m_editTrans->text());
    if (checked.text != m_editTrans->text()) {
        m_editTrans->setText(checked.text);
    }
    m_bChecking = false;
}

void CWindowColorsDlg::checkGroup(int group) {
    if (m_bChecking) {
        return;
    }
    m_bChecking = true;
    for (int row = 0; row < 3; ++row) {
        QLineEdit* edit = m_editColours[group * 3 + row];
        const CheckedEdit checked = checkColourEdit(edit->text());
        if (checked.text != edit->text()) {
            edit->setText(checked.text);
        }
    }
    m_bChecking = false;
    // Recoloured once per outer call, after the flag is cleared and all three edits hold their
    // checked texts.
    m_swatches[group]->setColor(groupColor(group));
}

// Fills the twelve colour texts from the groups' default colours and the transparency from
// kDefaultTransparency. All of them go through setTexts, so they are checked and the swatches
// follow.
void CWindowColorsDlg::enterDefaults() {
    std::array<QString, kColourEdits> colours;
    for (int group = 0; group < kGroups; ++group) {
        const Rgb32& rgb = kGroupTemplates[group].defaults;
        const qint32 components[] = {rgb.r, rgb.g, rgb.b};
        for (int row = 0; row < 3; ++row) {
            colours[group * 3 + row] = QString::number(components[row]);
        }
    }
    setTexts(QString::number(kDefaultTransparency), colours);
}

// Enter and Escape stop here; every other key goes on to QWidget.
void CWindowColorsDlg::keyPressEvent(QKeyEvent* event) {
    if (!swallowPageKey(event)) {
        QWidget::keyPressEvent(event);
    }
}
