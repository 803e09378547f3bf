/*
 * Builds the modal Options dialog: the General and Window Colors pages in a tab widget, with OK
 * and Cancel. Each show the program asks for refills the pages from the settings file in the data
 * directory, or from the settings in use when that file cannot be opened. OK turns the pages'
 * state into Settings through optionsResult and keeps them as the result, or stays open when the
 * transparency is refused.
 */
#include "options/optionsdlg.h"

#include "controls/dialogunits.h"
#include "controls/screencentre.h"
#include "options/optionvalues.h"

#include <QMessageBox>
#include <QShowEvent>

#include <utility>

// The pages' arrays pass to OptionsControls and back unchanged, so their sizes must equal the
// switch and colour field counts.
static_assert(CGeneralDlg::kSwitches == kSwitchCount);
static_assert(CWindowColorsDlg::kColourEdits == kColourEditCount);

namespace {

// Each field of kSettingFields is zeroed through its member pointer, so result() reads all zeros
// until an OK is accepted.
Settings zeroSettings() {
    Settings zero;
    for (const SettingField& field : kSettingFields) {
        zero.*field.member = 0;
    }
    return zero;
}

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent, QString dataDir, const Settings& inUse)
    : QDialog(parent), m_sDataDir(std::move(dataDir)), m_inUse(inUse), m_result(zeroSettings()) {
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(QStringLiteral("Options"));
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    setFixedSize(duX(218), duY(226));

    m_tabs = new QTabWidget(this);
    m_tabs->setGeometry(duRect(7, 7, 204, 193));
    m_dlgGeneral = new CGeneralDlg;
    m_dlgColors = new CWindowColorsDlg;
    m_tabs->addTab(m_dlgGeneral, QStringLiteral("General"));
    m_tabs->addTab(m_dlgColors, QStringLiteral("Window Colors"));
    m_tabs->setCurrentIndex(0);

    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setGeometry(duRect(105, 204, 50, 14));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setGeometry(duRect(161, 204, 50, 14));
    connect(m_btnOK, &QPushButton::clicked, this, &COptionsDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &COptionsDlg::reject);
    centreOnScreen(*this);
}

void COptionsDlg::showEvent(QShowEvent* event) {
    // Hand edits made while the program runs are seen at the next opening.
    if (!event->spontaneous()) {
        readSettingsFile();
    }
    QDialog::showEvent(event);
}

void COptionsDlg::readSettingsFile() {
    // The controls start from what the pages show, so a field the file does not set keeps its
    // current text or state.
    OptionsControls controls{m_dlgColors->transparencyText(), m_dlgGeneral->switches(),
                             m_dlgColors->colourTexts()};
    if (!readOptionsFile(m_sDataDir + QLatin1Char('/') + QLatin1String(kSettingsFileName),
                         controls)) {
        controls = controlsOf(m_inUse);
    }
    m_dlgGeneral->setSwitches(controls.switches);
    m_dlgColors->setTexts(controls.transparency, controls.colours);
}

void COptionsDlg::accept() {
    const OptionsControls controls{m_dlgColors->transparencyText(), m_dlgGeneral->switches(),
                                   m_dlgColors->colourTexts()};
    const std::optional<Settings> confirmed = optionsResult(controls);
    if (!confirmed) {
        QMessageBox::information(this, QStringLiteral("Tivora"),
                                 QStringLiteral("Transparency must be between 0 and 255."));
        // The dialog stays open, and m_result keeps its previous value.
        return;
    }
    m_result = *confirmed;
    QDialog::accept();
}
