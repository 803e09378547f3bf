#pragma once

#include "app/clockservices.h"

class CClockDlg;
class DesktopShell;

// The machine's own services, which only the program itself runs on.
ClockServices programServices();

// The main window and the desktop shell, each told of what the other does.
void connectShell(DesktopShell& shell, CClockDlg& window);
