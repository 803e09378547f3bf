#pragma once

#include "options/generaldlg.h"
#include "options/windowcolorsdlg.h"
#include "settings/settings.h"

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>

// The modal "Options" dialog. It fills its pages from the settings file each time it opens,
// not from the values in memory; after OK, result() holds what the user confirmed. Where
// there is no settings file yet it shows `inUse`, the settings the windows show, so that OK
// keeps what the user sees instead of turning every colour to 0.
class COptionsDlg : public QDialog {
public:
    COptionsDlg(QWidget* parent, QString dataDir, const Settings& inUse = Settings());

    // Valid after the dialog ended with Accepted; every field is 0 until then.
    Settings result() const { return m_result; }

    QTabWidget& tabs() { return *m_tabs; }
    CGeneralDlg& generalPage() { return *m_dlgGeneral; }
    CWindowColorsDlg& colorsPage() { return *m_dlgColors; }
    QPushButton& okButton() { return *m_btnOK; }
    QPushButton& cancelButton() { return *m_btnCancel; }

    // Refuses a transparency that is no number from 0 to 255 and stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readSettingsFile();

    QString m_sDataDir;
    Settings m_inUse;
    QTabWidget* m_tabs = nullptr;
    CGeneralDlg* m_dlgGeneral = nullptr;
    CWindowColorsDlg* m_dlgColors = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    Settings m_result;
};
