// The pay-slip dialog: name, employer, job title, document choice and the
// performance-bonus box; its confirmation fills and shows the chosen report.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <utility>
#include <vector>

#include "pay_values.h"

class QLineEdit;
class QComboBox;
class QPushButton;

namespace tolvo::ui {
class ElCheckBox;
}

class TForm1;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(TForm1* owner, QWidget* parent = nullptr);

    // The dialog's result when the mark does not read: it closes so that the
    // user can mend the mark on the main window.
    enum { MarkRejected = QDialog::Accepted + 1 };

    QLineEdit* Edit3 = nullptr;  // employer
    QLineEdit* Edit1 = nullptr;  // employee's name
    QLineEdit* Edit2 = nullptr;  // job title, disabled while shown
    tolvo::ui::ElCheckBox* ElCheckBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* CnButton1 = nullptr;

    void FormShow();
    void CnButton1Click();
    // Enter in one of the edits: swallowed, the focus moves on once it is handled.
    void Edit1KeyPress();

    // The document's own fields, as the dialog holds them.
    tolvo::report::DocumentFields Fields() const;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* ev) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The dialog's own font and style sheets, which it takes after start-up
    // (see the constructor).
    void FinishLook();

    TForm1* owner_;
    QPixmap face_;
    QFont font_;
    std::vector<std::pair<QWidget*, QString>> styleSheets_;
    bool lookFinished_ = false;
};
