/*
 * Wraps a QLineEdit in a widget that paints its own frame in one of two looks and adds a key
 * filter, a paste filter and a length limit. Typed characters go through filterTyped(), pastes
 * through onPaste, and every text change through sync(). sync() refuses a text longer than
 * m_maxLength as a whole, puts back the last reported text and calls onTooLong. onChange is raised
 * only when the text differs from m_notified, which starts empty like the editor.
 */
#include "text_box.h"

#include "look.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>

namespace tolvo::ui {

namespace {

// Control characters (Backspace, Tab, Enter give these) and DEL are not typing; keys giving them
// are left to the line edit.
bool isTypedCharacter(QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7f; }

}  // namespace

// Builds in the Plain look.
TextBox::TextBox(QWidget* parent) : TextBox(Look::Plain, parent) {}

TextBox::TextBox(Look look, QWidget* parent) : QWidget(parent), m_look(look)
{
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setAutoFillBackground(false);
    m_edit->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { sync(); });
    applyLook();
    resize(sizeHint());
}

QString TextBox::text() const { return m_edit->text(); }

void TextBox::selectAll() { m_edit->selectAll(); }

void TextBox::setText(const QString& t)
{
    // setText also passes through sync(), so a text from the program that is too long is refused
    // the same way as a paste.
    if (t == m_edit->text()) return;
    {
        const QSignalBlocker block(m_edit);
        m_edit->setText(t);
    }
    sync();
}

// The line edit itself takes any length, so that nothing is cut without a word.
void TextBox::setMaxLength(int n) { m_maxLength = n > 0 ? n : 32767; }

int TextBox::maxLength() const { return m_maxLength; }

void TextBox::setAlignment(Qt::Alignment a) { m_edit->setAlignment(a); }

Qt::Alignment TextBox::alignment() const { return m_edit->alignment(); }

void TextBox::setLook(Look look)
{
    m_look = look;
    applyLook();
}

TextBox::Look TextBox::look() const { return m_look; }

QSize TextBox::sizeHint() const { return QSize(80, 24); }

void TextBox::sync()
{
    const QString now = m_edit->text();
    if (now == m_notified) return;
    if (now.size() > m_maxLength) {
        {
            const QSignalBlocker block(m_edit);
            // Signals are blocked so that putting the old text back does not call sync() again.
            m_edit->setText(m_notified);
        }
        if (onTooLong) {
            // The handler is called on a copy, so it may replace or clear onTooLong while it runs.
            auto tell = onTooLong;
            tell(now);
        }
        return;
    }
    m_notified = now;
    detail::raise(onChange);
}

// Runs the key filter over the typed characters and keeps what the box has room
// for. Returns true when the key event was handled here (some character was
// dropped or replaced), false when it may go on unchanged.
bool TextBox::filterTyped(const QString& typed)
{
    QString kept;
    for (QChar c : typed) {
        QChar key = c;
        if (onKeyPress) {
            auto filter = onKeyPress;
            filter(key);
        }
        if (!key.isNull()) kept.append(key);
    }
    // Selected text is replaced by what is typed, so it does not count: with a limit of 5 and
    // "abcd" holding "cd" selected, room is 5 - (4 - 2) = 3.
    const qsizetype room = m_maxLength - (m_edit->text().size() - m_edit->selectedText().size());
    if (kept.size() > room) kept.truncate(std::max<qsizetype>(room, 0));
    // Nothing dropped or cut: the line edit inserts the key itself.
    if (kept == typed) return false;
    if (!kept.isEmpty() && !m_edit->isReadOnly()) m_edit->insert(kept);
    return true;
}

bool TextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (onPaste && key->matches(QKeySequence::Paste) && !m_edit->isReadOnly()) {
                QString pasted = QGuiApplication::clipboard()->text();
                auto filter = onPaste;
                filter(pasted);
                // The inserted text still passes through sync(), so a filtered paste longer than
                // the box is refused whole.
                m_edit->insert(pasted);
                return true;
            }
            const QString typed = key->text();
            // Control combinations are shortcuts, not typing (Ctrl with Alt is AltGr on Windows).
            const Qt::KeyboardModifiers mods = key->modifiers();
            const bool shortcut =
                mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
            if (!typed.isEmpty() && !shortcut &&
                std::all_of(typed.begin(), typed.end(), isTypedCharacter))
                return filterTyped(typed);
            break;
        }
        case QEvent::FocusIn: {
            update();
            // Entering the box from another control; not the window coming back or a menu closing.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                detail::raise(onEnter);
            break;
        }
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Shrunk by one so that the one-pixel frame lands inside the widget.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    if (m_look == Look::YellowOnBlack) {
        p.fillRect(rect(), Qt::black);
        p.setPen(m_edit->hasFocus() ? QColor(255, 200, 40) : QColor(128, 96, 32));
    } else {
        p.fillRect(rect(), Qt::white);
        p.setPen(m_edit->hasFocus() ? QColor(196, 92, 30) : QColor(150, 108, 40));
    }
    p.drawRect(r);
}

void TextBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the editor inside the painted frame.
    m_edit->setGeometry(rect().adjusted(2, 1, -2, -1));
}

void TextBox::applyLook()
{
    QPalette pal = m_edit->palette();
    // A transparent base lets the fill painted in paintEvent show through the editor.
    pal.setColor(QPalette::Base, Qt::transparent);
    if (m_look == Look::YellowOnBlack) {
        setFont(detail::controlFont(13, true));
        pal.setColor(QPalette::Text, QColor(255, 255, 0));
        pal.setColor(QPalette::Highlight, QColor(255, 255, 0));
        pal.setColor(QPalette::HighlightedText, Qt::black);
    } else {
        setFont(detail::controlFont(11, false));
        pal.setColor(QPalette::Text, Qt::black);
        pal.setColor(QPalette::Highlight, QColor(243, 144, 65));
        pal.setColor(QPalette::HighlightedText, Qt::white);
    }
    m_edit->setPalette(pal);
    update();
}

}  // namespace tolvo::ui
