#pragma once

#include "controls/orvbutton.h"
#include "controls/sysbutton.h"
#include "playlist/imglist.h"
#include "playlist/player.h"
#include "playlist/playlist.h"
#include "settings/settings.h"

#include <QDialog>

class QLabel;

// The playlist window below the main window: the list, "+ Add", "- Remove", "Play"/"Stop"
// and the close button. It shows a playlist and commands its player, both of which must
// outlive it; closing it only hides it.
class CPlayListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 369;  // 246 x 140 dialog units
    static constexpr int kHeight = 228;

    CPlayListDlg(Playlist& playlist, Player& player, QWidget* parent = nullptr);
    ~CPlayListDlg() override;

    Playlist& playlist() { return m_playlist; }
    Player& player() { return m_player; }
    CImgList& listBox() { return m_list; }
    CSysButton& closeButton() { return m_btnClose; }
    COrvButton& addButton() { return m_btnAdd; }
    COrvButton& removeButton() { return m_btnRemove; }
    COrvButton& playButton() { return m_btnPlay; }
    COrvButton& stopButton() { return m_btnStop; }

    // The transparency and the colours.
    void applySettings(const Settings& settings);
    void setColours(const Colours& colours);
    const Colours& colours() const { return m_colours; }
    void SetTransparency(qint32 opacity);
    // Left edge on the main window's, 2 pixels below it, as wide as its client area; above
    // it where below would leave the screen (listWindowPlace).
    void placeBelow(const QWidget& mainWindow);

    // Lets the user pick one file, which is added, or imported when it is an M3U file.
    void AddFromDialog();
    // Tells the user which chosen files were not added, and why.
    void showRefused(const QStringList& names);
    void RemoveSelected();
    // Plays the row that has the focus.
    void PlaySelected();
    void StopPlayback() { m_player.StopPlayback(); }

Q_SIGNALS:
    // "Shuffle" or "Repeat" was flipped in the context menu: the settings file should follow.
    void settingsToggled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void placeControls();
    void connectCommands();
    void showList(bool shown);

    Colours m_colours;
    Playlist& m_playlist;
    Player& m_player;
    CSysButton m_btnClose;
    COrvButton m_btnAdd;
    COrvButton m_btnRemove;
    COrvButton m_btnPlay;
    COrvButton m_btnStop;
    CImgList m_list;
    QLabel* m_caption = nullptr;
};
