// The splash window: shown at start, then kept for the whole run as a
// translucent, round-cornered frame behind the main window.
#pragma once

#include <QWidget>

class QLabel;

class SplashFrame : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is the window a click on the splash brings to the front.
    explicit SplashFrame(QWidget* mainWindow, QWidget* parent = nullptr);

    QLabel* face = nullptr;

    void showFrame();
    void onClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow_;
};
