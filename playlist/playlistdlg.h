#pragma once

#include "controls/orvbutton.h"
#include "controls/sysbutton.h"
#include "platform/mediaplayer.h"
#include "platform/randomsource.h"
#include "playlist/imglist.h"
#include "playlist/player.h"
#include "playlist/playlist.h"
#include "settings/settings.h"

#include <QDialog>

class QLabel;

// The playlist window below the main window: the list, "+ Add", "- Remove", "Play"/"Stop"
// and the close button. It keeps the playlist and the player for the whole run; closing it
// only hides it.
class CPlayListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 369;  // 246 x 140 dialog units
    static constexpr int kHeight = 228;

    // `random` must outlive the window.
    CPlayListDlg(MediaPlayerFactory factory, RandomSource& random, QWidget* parent = nullptr);
    ~CPlayListDlg() override;

    Playlist& playlist() { return m_playlist; }
    Player& player() { return m_player; }
    CImgList& listBox() { return m_list; }
    CSysButton& closeButton() { return m_btnClose; }
    COrvButton& addButton() { return m_btnAdd; }
    COrvButton& removeButton() { return m_btnRemove; }
    COrvButton& playButton() { return m_btnPlay; }
    COrvButton& stopButton() { return m_btnStop; }

    void setColours(const Colours& colours);
    const Colours& colours() const { return m_colours; }
    void SetTransparency(qint32 opacity);
    void setDataDir(const QString& dir) { m_playlist.setDataDir(dir); }
    void ReadPlaylistFile() { m_playlist.ReadPlaylistFile(); }
    // Left edge on the main window's, 2 pixels below it, as wide as its client area.
    void placeBelow(const QWidget& mainWindow);

    // Lets the user pick one file, which is added, or imported when it is an M3U file.
    void AddFromDialog();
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
    Playlist m_playlist;
    Player m_player;
    CSysButton m_btnClose;
    COrvButton m_btnAdd;
    COrvButton m_btnRemove;
    COrvButton m_btnPlay;
    COrvButton m_btnStop;
    CImgList m_list;
    QLabel* m_caption = nullptr;
};
