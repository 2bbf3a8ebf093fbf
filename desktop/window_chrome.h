// The main window's chrome: a frameless window needs its own round-cornered
// outline, its own menu bar look and its own way of being moved (a press on
// its pictures and labels).
#pragma once

#include <QObject>
#include <QPoint>
#include <QSet>

class QMenuBar;
class QWidget;

namespace tolvo::ui {

class WindowChrome : public QObject {
    Q_OBJECT
public:
    explicit WindowChrome(QWidget* window);

    // Warm office look: cream-to-maroon bar with bold yellow entries, parchment
    // drop-downs with brown text. Before the entries exist, so that their sizes
    // are measured once.
    static void styleMenu(QMenuBar* bar);
    // The window cut to its rounded outline; again whenever its size changes.
    void applyShape();
    // A press on `source` moves the window.
    void moveBy(QObject* source);
    // Moves the window with the mouse from `globalPos` on.
    void startMove(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dragTo(const QPoint& globalPos);

    QWidget* window_;
    QSet<QObject*> sources_;
    // Manual dragging where the system offers no interactive move.
    bool dragging_ = false;
    QPoint dragStartGlobal_;
    QPoint dragStartWindow_;
};

}  // namespace tolvo::ui
