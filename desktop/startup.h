// Start-up of the program: the three windows in their fixed order.
#pragma once

class QApplication;
class TForm1;
class TForm2;
class TForm3;

namespace tolvo::app {

struct Windows {
    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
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
