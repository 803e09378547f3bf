#pragma once

#include <QApplication>

class SingleInstance;
struct StartRequest;

// The application object: runs the main window modally and ends when it ends.
class CClockApp : public QApplication {
    Q_OBJECT
public:
    CClockApp(int& argc, char** argv);
    int InitInstance(const StartRequest& request, SingleInstance& instance);
};
