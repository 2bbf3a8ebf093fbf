// The splash window: shown at start, then kept for the whole run as a
// translucent, round-cornered frame behind the main window.
#pragma once

#include <QWidget>

class QLabel;

class TForm3 : public QWidget {
    Q_OBJECT
public:
    // `mainWindow` is the window a click on the splash brings to the front.
    explicit TForm3(QWidget* mainWindow, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;

    void FormCreate();
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow_;
};
