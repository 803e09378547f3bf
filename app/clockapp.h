#pragma once

#include <QApplication>

// The application object: runs the main window modally and ends when it ends.
class CClockApp : public QApplication {
    Q_OBJECT
public:
    CClockApp(int& argc, char** argv);
    int InitInstance();
};
