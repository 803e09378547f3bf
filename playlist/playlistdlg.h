#pragma once

#include "app/clockcore.h"
#include "controls/listwindow.h"
#include "controls/orvbutton.h"
#include "playlist/imglist.h"

// The playlist window below the main window: the list, "+ Add", "- Remove", "Play"/"Stop"
// and the close button. It edits the core's playlist and plays through the core, which must
// outlive it; closing it only hides it.
class CPlayListDlg : public ListWindow {
    Q_OBJECT
public:
    explicit CPlayListDlg(ClockCore& core, QWidget* parent = nullptr);
    ~CPlayListDlg() override;

    ClockCore& core() { return m_core; }
    Playlist& playlist() { return m_playlist; }
    const Player& player() const { return m_core.player(); }
    CImgList& listBox() { return m_list; }
    COrvButton& addButton() { return m_btnAdd; }
    COrvButton& removeButton() { return m_btnRemove; }
    COrvButton& playButton() { return m_btnPlay; }
    COrvButton& stopButton() { return m_btnStop; }

    // Lets the user pick one file, which is added, or imported when it is an M3U file.
    void AddFromDialog();
    // Tells the user which chosen files were not added, and why.
    void showRefused(const QStringList& names);
    void RemoveSelected();
    // Plays the row that has the focus.
    void PlaySelected();
    void StopPlayback() { m_core.stopPlayback(); }

protected:
    void coloursChanged(const Colours& colours) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void placeControls();
    void connectCommands();
    void showList(bool shown);

    ClockCore& m_core;
    Playlist& m_playlist;
    COrvButton m_btnAdd;
    COrvButton m_btnRemove;
    COrvButton m_btnPlay;
    COrvButton m_btnStop;
    CImgList m_list;
};
