#pragma once

#include "handler.h"

#include <QWidget>

class QLineEdit;

namespace tolvo::ui {

// Text box with key filter.
class TextBox : public QWidget {
    Q_OBJECT
public:
    // Plain: black text on white in a thin frame. YellowOnBlack: bold yellow 13-pixel text on black (the
    // performance mark and higher-post boxes).
    enum class Look { Plain, YellowOnBlack };

    explicit TextBox(QWidget* parent = nullptr);
    // Built in the given look (its text laid out once, in that look's font).
    explicit TextBox(Look look, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& t);  // raises onChange if different
    void selectAll();
    // The longest text the box holds. Typing stops there; a longer text from a
    // paste, a drop or the program is refused whole (onTooLong) and the box keeps
    // what it held.
    void setMaxLength(int n);
    int maxLength() const;
    void setAlignment(Qt::Alignment a);
    Qt::Alignment alignment() const;
    void setLook(Look look);
    Look look() const;

    Handler onChange;
    Handler onEnter;  // raised when the box receives the focus
    std::function<void(QChar& key)>
        onKeyPress;  // given each typed character; set key = QChar() to drop it.
    // Editing keys (Backspace, Delete, arrows) are not typed
    // characters and keep working.
    // Given the text of a paste from the keyboard (Ctrl+V, Shift+Insert) before
    // it goes in, so that the box's length counts what is kept of it.
    std::function<void(QString& text)> onPaste;
    // Given the whole text a paste or the program would have put in, longer
    // than the box holds; the box kept its text.
    std::function<void(const QString& text)> onTooLong;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool filterTyped(const QString& typed);
    void sync();
    void applyLook();

    QLineEdit* m_edit = nullptr;
    QString m_notified;  // the text onChange was last raised for
    int m_maxLength = 32767;
    Look m_look = Look::Plain;
};

}  // namespace tolvo::ui
