#pragma once

#include "handler.h"

#include <QColor>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace tolvo::ui {

// Scrolling-text ticker: draws its lines and scrolls them continuously with a QTimer, one pixel a step.
// The text leaves on one side and comes back in on the other; the background stays transparent.
class Ticker : public QWidget {
    Q_OBJECT
public:
    enum class Direction { BottomToTop, LeftToRight };
    explicit Ticker(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    QStringList lines() const;
    void setDirection(Direction d);
    Direction direction() const;
    void setInterval(int ms);  // one step every ms milliseconds
    int interval() const;
    void setTextColor(const QColor& c);
    void setShadowColor(const QColor& c);  // shadow used for the 3-D extruded effect when set
    void setExtruded(bool on);  // three-dimensional extruded text effect
    void setRaisedBevel(bool on);  // raised single bevel frame
    void start();
    void stop();
    bool isRunning() const;

    // Scroll position in pixels, from 0 (the text about to come in) up to period() (gone, back to 0).
    int position() const;
    void setPosition(int px);
    int period() const;
    void advance(int px = 1);  // what each timer step does

    // Raised on a mouse press (which the ticker takes, so it never reaches what lies below).
    Handler onMouseDown;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRect viewRect() const;
    int depth() const;
    void invalidate();
    void render() const;

    QStringList m_lines;
    Direction m_direction = Direction::BottomToTop;
    QColor m_textColor;
    QColor m_shadowColor;
    bool m_extruded = false;
    bool m_bevel = false;
    int m_position = 0;
    QTimer m_timer;

    // The lines drawn once, effects included; each step only moves this picture.
    mutable QPixmap m_picture;
    mutable bool m_pictureValid = false;
    mutable QSize m_block;  // the lines' own extent inside the picture
    mutable int m_pad = 0;  // margin of the picture around it
    bool m_drawQueued = false;  // the first picture is to be drawn after the first paint
};

}  // namespace tolvo::ui
