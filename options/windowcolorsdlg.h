#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>

class CColorSwatch;

// The "Window Colors" page of the options dialog. The edits are its whole state: every
// change is checked in place and the group's swatch follows at once.
class CWindowColorsDlg : public QWidget {
public:
    static constexpr int kGroups = 4;        // background, accent, text, clock face
    static constexpr int kColourEdits = 12;  // BK_R ... CC_B

    explicit CWindowColorsDlg(QWidget* parent = nullptr);

    QLineEdit& transparencyEdit() { return *m_editTrans; }
    QLineEdit& colourEdit(int index) { return *m_editColours[index]; }
    QPushButton& defaultsButton() { return *m_btnDefaults; }

    // The colour a group's swatch shows: the low eight bits of its three checked values.
    QColor groupColor(int group) const;

    // Sets the edits as if typed in, in keyboard order; each passes through the checks.
    void setTexts(const QString& transparency, const std::array<QString, kColourEdits>& colours);
    QString transparencyText() const { return m_editTrans->text(); }
    std::array<QString, kColourEdits> colourTexts() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildStatics();
    QLineEdit* makeEdit(const QRect& rect);
    void checkTransparency();
    void checkGroup(int group);
    void enterDefaults();

    QLineEdit* m_editTrans = nullptr;
    std::array<QLineEdit*, kColourEdits> m_editColours{};
    std::array<CColorSwatch*, kGroups> m_swatches{};
    QPushButton* m_btnDefaults = nullptr;
    bool m_bChecking = false;
};
