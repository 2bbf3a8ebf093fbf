#include "pay_slip_dialog.h"

#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "after_shown.h"
#include "controls/controls.h"
#include "controls/look.h"
#include "conversion.h"
#include "designer_names.h"
#include "pay_values.h"
#include "picture_preload.h"
#include "report.h"

using tolvo::ui::NamePaySlipDialog;

namespace {

QString Utf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Windows colour values are blue-green-red.
QColor WinColor(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

}  // namespace

PaySlipDialog::PaySlipDialog(RequestSource source, Reports reports, QWidget* parent)
    : QDialog(parent), monthlySlip(std::move(reports.monthlySlip)),
      annualStatement(std::move(reports.annualStatement)), source_(std::move(source))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(388, 221);
    setAttribute(Qt::WA_TranslucentBackground, false);
    QFont base("MS Sans Serif");
    base.setFamilies(tolvo::ui::detail::installedFamilies(base.families()));
    base.setPixelSize(11);
    // Hidden at start: the children are built on a font the main window has
    // loaded already, and the dialog takes its own font and style sheets once
    // the main window is up, or when it shows if that comes first (see FinishLook).
    font_ = base;
    setFont(tolvo::ui::detail::controlFont(11, true));
    auto styled = [this](QWidget* w, const QString& sheet) { styleSheets_.emplace_back(w, sheet); };

    // The face and outline come from the stored picture: transparent pixels are outside.
    face_ = tolvo::app::Picture(QStringLiteral(":/assets/dialog_face.png"));
    if (!face_.isNull()) {
        face_ = face_.scaled(size());
        setMask(face_.mask());
    } else {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
        setPalette(pal);
        setAutoFillBackground(true);
    }

    auto edit = [this, styled](int x, int y, int w, unsigned color) {
        auto* e = new QLineEdit(this);
        e->setGeometry(x, y, w, 21);
        styled(e, QString("QLineEdit { background: %1; border: 1px solid #7a5a20; }"
                          "QLineEdit:disabled { color: #202020; }")
                      .arg(WinColor(color).name()));
        e->installEventFilter(this);
        return e;
    };
    employerBox = edit(25, 26, 274, 8173784);
    nameBox = edit(25, 54, 240, 10866404);
    jobTitleBox = edit(25, 82, 274, 13497598);
    for (QLineEdit* e : {employerBox, nameBox})
        e->setMaxLength(int(tolvo::report::kFieldCharacters));

    bonusBox = new tolvo::ui::CheckBox(QString::fromUtf8("حساب المردودية"), this);
    bonusBox->setGeometry(262, 109, 94, 17);
    bonusBox->setBoxOnLeft(true);
    bonusBox->setTextColor(QColor(255, 236, 170));  // light on the dark face

    documentList = new QComboBox(this);
    documentList->setGeometry(25, 109, 80, 21);
    documentList->setEditable(true);
    documentList->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view item : tolvo::kDocumentItems) documentList->addItem(Utf8(item));
    documentList->setCurrentIndex(static_cast<int>(tolvo::DocumentKind::MonthlySlip));
    styled(documentList, QString("QComboBox { background: %1; }").arg(WinColor(12582911).name()));
    // Right-to-left reading without right alignment.
    documentList->lineEdit()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    confirmButton = new QPushButton(QString::fromUtf8("موافــق"), this);
    confirmButton->setGeometry(146, 167, 91, 33);
    confirmButton->setAutoDefault(false);
    confirmButton->setDefault(false);
    styled(confirmButton,
           QString("QPushButton { background: %1; border: 1px solid #6b3a00; border-radius: 4px;"
                   " font-weight: bold; }"
                   "QPushButton:pressed { background: #d98a10; }")
               .arg(WinColor(1552891).name()));
    connect(confirmButton, &QPushButton::clicked, this, [this] { onConfirmed(); });

    NamePaySlipDialog(
        {this, employerBox, nameBox, jobTitleBox, bonusBox, documentList, confirmButton});

    setTabOrder(employerBox, nameBox);
    setTabOrder(nameBox, jobTitleBox);
    setTabOrder(jobTitleBox, bonusBox);
    setTabOrder(bonusBox, documentList);
    setTabOrder(documentList, confirmButton);
    tolvo::ui::WhenMainWindowShown(this, [this] { FinishLook(); });
}

void PaySlipDialog::FinishLook()
{
    if (lookFinished_) return;
    lookFinished_ = true;
    setFont(font_);
    // The caption must fit its 94 pixels beside the box: a narrower face.
    QFont narrow = font();
    narrow.setFamilies(tolvo::ui::detail::installedFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Noto Naskh Arabic")}));
    bonusBox->setFont(narrow);
    // After the font: a child with a style sheet keeps the font it was styled on.
    for (const auto& [w, sheet] : styleSheets_) w->setStyleSheet(sheet);
    styleSheets_.clear();
}

void PaySlipDialog::paintEvent(QPaintEvent* e)
{
    if (!face_.isNull()) {
        QPainter p(this);
        p.drawPixmap(0, 0, face_);
    }
    QDialog::paintEvent(e);
}

void PaySlipDialog::forgetEmployee() { nameBox->clear(); }

void PaySlipDialog::forgetJob()
{
    nameBox->clear();
    jobTitleBox->clear();
}

void PaySlipDialog::onShown()
{
    jobTitleBox->setEnabled(false);
    // The title of the job the situation holds, not the list's text.
    if (source_) jobTitleBox->setText(Utf8(source_().situation.jobTitle()));
    nameBox->setFocus(Qt::OtherFocusReason);
}

void PaySlipDialog::showEvent(QShowEvent* e)
{
    FinishLook();
    QDialog::showEvent(e);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    onShown();
}

PaySlipDialog::~PaySlipDialog() = default;

tolvo::report::DocumentRequest PaySlipDialog::Request() const
{
    tolvo::report::DocumentRequest request = source_();
    request.kind = tolvo::DocumentFor(documentList->currentText().toStdString());
    request.employer = employerBox->text().toStdString();
    request.name = nameBox->text().toStdString();
    request.bonus = bonusBox->isChecked();
    return request;
}

void PaySlipDialog::Refuse(const tolvo::report::DocumentRefusal& refusal)
{
    using Cause = tolvo::report::DocumentRefusal::Cause;
    const QString value = QString::fromStdString(refusal.value);
    switch (refusal.cause) {
    case Cause::MarkUnread:
        tolvo::ui::ShowError(this, tolvo::ui::InvalidFloatMessage(value));
        break;
    case Cause::NoMark:
        tolvo::ui::ShowError(this, tolvo::ui::BonusWithoutMarkMessage());
        break;
    case Cause::MarkAboveCeiling:
        tolvo::ui::ShowError(this, tolvo::ui::MarkAboveCeilingMessage(value, refusal.ceiling));
        break;
    case Cause::Situation:
        // Nothing to mend on the main window (a month without rules): the dialog stays.
        tolvo::ui::ShowError(this, QString::fromStdString(refusal.message));
        return;
    }
    done(MarkRejected);
}

void PaySlipDialog::onConfirmed()
{
    if (!source_) return;
    // Names take printable text only, as the register and the calculator take them.
    for (QLineEdit* box : {employerBox, nameBox}) {
        for (char32_t c : box->text().toUcs4())
            if (std::string why;
                !tolvo::report::DocumentText(QString::fromUcs4(&c, 1).toStdString(), why)) {
                tolvo::ui::ShowError(
                    this, tolvo::ui::UnprintableTextMessage(
                              box->accessibleName(),
                              QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar('0')).toUpper()));
                box->setFocus(Qt::OtherFocusReason);
                return;
            }
    }
    tolvo::report::DocumentRequest request = Request();
    // Checked before the month is asked: a document that cannot be issued asks
    // nothing. The pay computed here is the document's unless its month is
    // under another set of rules.
    tolvo::report::CheckedRequest checked;
    if (const auto refused = tolvo::report::CheckRequest(request, checked)) {
        Refuse(*refused);
        return;
    }
    const bool monthly = request.kind == tolvo::DocumentKind::MonthlySlip;
    tolvo::report::Report& report = monthly ? *monthlySlip : *annualStatement;
    // The month (or year) page comes first: the document's month picks its rules.
    const std::optional<tolvo::report::DialogAnswers> answers = report.AskDialogPage(true, this);
    if (!answers) {
        accept();
        return;
    }
    request.month = answers->month.toStdString();
    request.year = answers->year.toStdString();
    if (!tolvo::report::SameRules(request, checked)) {
        if (const auto refused = tolvo::report::CheckRequest(request, checked)) {
            Refuse(*refused);
            return;
        }
    }
    // The amount texts read back through the report's display format: one set of settings.
    tolvo::report::FillDocument(report, request, checked, report.numberSettings());
    report.ShowReport(*answers, this);
    accept();
}

bool PaySlipDialog::eventFilter(QObject* obj, QEvent* ev)
{
    auto* edit = qobject_cast<QLineEdit*>(obj);
    if (edit && (edit == nameBox || edit == jobTitleBox || edit == employerBox)) {
        if (ev->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(ev);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                onEnterTyped();
                return true;
            }
        } else if (ev->type() == QEvent::FocusIn) {
            // The edits keep their caret where it was: no select-all on entry.
            QTimer::singleShot(0, edit, [edit] { edit->deselect(); });
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void PaySlipDialog::onEnterTyped()
{
    // Swallow Enter and ask for the next control once the key is handled.
    QMetaObject::invokeMethod(
        this, [this] { focusNextChild(); }, Qt::QueuedConnection);
}

void PaySlipDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        confirmButton->click();  // the confirm button answers Escape
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;  // no default button
    QDialog::keyPressEvent(e);
}
