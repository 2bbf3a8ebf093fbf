// Start-up of the program: the three windows in their fixed order.
#pragma once

class QApplication;
class MainWindow;
class PaySlipDialog;
class SplashFrame;

namespace tolvo::app {

struct Windows {
    MainWindow* mainWindow = nullptr;
    PaySlipDialog* paySlipDialog = nullptr;
    SplashFrame* splashFrame = nullptr;
};

// Titles the application, then creates the main window, the pay-slip dialog
// (hidden) and the splash (which shows itself). The main window is shown when
// the caller starts the event loop (see ShowMainWindow).
Windows CreateWindows(QApplication& app);

// What starting the loop does to the main window: centred on the screen and
// shown in front of the splash.
void ShowMainWindow(const Windows& windows);

// At the end of the run, after the loop has returned.
void DestroyWindows(Windows& windows);

}  // namespace tolvo::app
