#pragma once

#include <QCheckBox>
#include <QWidget>

#include <array>

// The "General" page of the options dialog: one box per on/off switch of the settings.
class CGeneralDlg : public QWidget {
public:
    // In settings order: MINTT, LOOP, SHUFFLE, FADEALARM, UPPERRIGHT.
    enum Switch { kMinimizeToTray, kRepeat, kShuffle, kFadeIn, kUpperRight, kSwitches };

    explicit CGeneralDlg(QWidget* parent = nullptr);

    QCheckBox& box(Switch which) { return *m_boxes[which]; }
    std::array<bool, kSwitches> switches() const;
    void setSwitches(const std::array<bool, kSwitches>& states);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::array<QCheckBox*, kSwitches> m_boxes{};
};
