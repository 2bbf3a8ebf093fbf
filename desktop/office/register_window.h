// The office's register window: the staff, the month's run, the arrears and
// each servant's year, each a page over one register file (the core's
// tolvo::office::Register). The staff, the month and the year are models
// reading only the rows on screen; the rules are the user's rules file as it
// is whenever a page is computed, read through the program's one source of
// the rules in force.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "prepared.h"
#include "register.h"
#include "situation.h"

class QBoxLayout;
class QLabel;
class QPrinter;
class QLineEdit;
class QSpinBox;
class QTableView;
class QTabWidget;
class QTimer;

namespace tolvo::office {
class RegisterReader;
}

namespace tolvo::ui {

class ArrearsModel;
class RulesSource;
class RunModel;
class StaffModel;
class YearModel;

class RegisterWindow : public QDialog {
    Q_OBJECT
public:
    // Opens the register at `path` (created when there is none), computing with
    // the rules of `rules`; without one the window reads the user's rules file itself.
    explicit RegisterWindow(const QString& path, std::shared_ptr<RulesSource> rules = nullptr,
                            QWidget* parent = nullptr);
    ~RegisterWindow() override;

    bool isOpen() const { return reg_ != nullptr; }
    office::Register* registerFile() const { return reg_.get(); }
    // The register file in the user's data folder.
    static QString DefaultPath();

    QTableView* staffTable() const { return staff_; }
    QTableView* runTable() const { return run_; }
    QTableView* arrearsTable() const { return arrears_; }
    QLabel* runTotals() const { return runTotals_; }
    QLabel* runState() const { return runState_; }
    // False while the month's totals are still being summed.
    bool totalsReady() const;
    // What the window says of the rules it computes with.
    QLabel* rulesNote() const { return rulesNote_; }
    QLabel* arrearsTotal() const { return arrearsTotal_; }
    QSpinBox* monthBox() const { return month_; }
    QSpinBox* yearBox() const { return year_; }
    // The year page: its year (following the month page's), each servant's
    // closed months and total, and what it says of the months not closed.
    QSpinBox* yearViewBox() const { return yearView_; }
    QTableView* yearTable() const { return yearTable_; }
    QLabel* yearState() const { return yearState_; }

public slots:
    bool openFile(const QString& path);
    void refreshStaff();
    void refreshRun();
    void refreshArrears();
    void refreshYear();
    bool importCsv(const QString& path);
    bool exportStaff(const QString& path);
    bool closeMonth();
    bool reopenMonth(bool confirmed);
    // Every servant's slip (or annual statement) of the month in one PDF, with
    // a progress bar that can cancel it; a cancelled or failed run leaves no file.
    bool writeRunPdf(const QString& path, DocumentKind kind);
    // The same pages straight to a printer, laid out first: a cancelled run
    // prints nothing.
    bool printRun(QPrinter& printer, DocumentKind kind);
    // One arrears statement per servant owed or owing, in one PDF, the same way.
    bool writeArrearsPdf(const QString& path);
    // The shown month's journal and withholdings, and each servant's year of
    // the shown year, as tolvo-calc writes them (PDF, or the CSV it prints
    // without --pdf): what closed months paid; an open month is refused with
    // the reason.
    bool writeJournalPdf(const QString& path);
    bool writeWithholdingsPdf(const QString& path);
    bool writeYearPdf(const QString& path);
    bool writeJournalCsv(const QString& path);
    bool writeWithholdingsCsv(const QString& path);
    bool writeYearCsv(const QString& path);
    // Hands the servant to whoever shows a situation (the main window).
    bool openServant(std::int64_t id);

signals:
    void servantOpened(const tolvo::office::Servant& servant);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStaffPage(QTabWidget* tabs);
    void buildRunPage(QTabWidget* tabs);
    void buildArrearsPage(QTabWidget* tabs);
    void buildYearPage(QTabWidget* tabs);
    // The buttons of the month's journal and its withholdings, or of the
    // year's statements: each saves its document as PDF or CSV, as the clerk
    // picks the type of file.
    void addLedgerButtons(QWidget* page, QBoxLayout* row, bool year);
    // `header` then the lines `feed` appends to the text it is given, calling
    // `added` after each, written to `path` as they are read with a progress
    // bar over `count` lines (0: not known) that can cancel; a cancelled or
    // failed file is not left. `refused` heads the reason the lines were not read.
    using CsvFeed = std::function<bool(std::string& text, const std::function<bool()>& added,
                                       std::string& error)>;
    bool writeCsvLines(const QString& path, const QString& refused, const QString& progress,
                       std::int64_t count, std::string header, const CsvFeed& feed);
    // Each page of the month's slips (or statements) to `take`, with a progress
    // bar that can cancel; false when cancelled, refused or `take` refuses.
    // `rules` gathers the sets the pages were computed with ("rules from …").
    bool runPages(DocumentKind kind, const std::function<bool(const report::PreparedPage&)>& take,
                  QStringList* rules = nullptr);
    bool editServant(office::Servant& s);
    void absenceTyped(std::int64_t servant, const QString& typed);
    // Takes the source's rules again when the rules file changed since they were
    // last taken; true when the rules changed.
    bool reloadRules();
    // The month's totals summed a slice at a time, the window answering between.
    void startTotals();
    void sumTotals();
    YearMonth month() const;
    void fail(const QString& what, const std::string& why);
    // An export's CSV written whole, or the reason it was not said.
    bool saveCsv(const QString& path, const std::string& text);
    // The same to a file the user names; nothing when none is named.
    void saveCsvAs(const std::string& text);

    std::unique_ptr<office::Register> reg_;
    std::unique_ptr<office::RegisterReader> reader_;
    RuleBook book_;
    std::shared_ptr<RulesSource> rules_;
    int rulesVersion_ = 0;  // the source's version book_ holds; 0 before the first
    QLabel* rulesNote_ = nullptr;
    StaffModel* staffModel_ = nullptr;
    QTableView* staff_ = nullptr;
    QLineEdit* search_ = nullptr;
    RunModel* runModel_ = nullptr;
    QTableView* run_ = nullptr;
    QTimer* totalsTimer_ = nullptr;
    struct Totals;
    std::unique_ptr<Totals> totals_;
    QLabel* runTotals_ = nullptr;
    QLabel* runState_ = nullptr;
    QSpinBox* month_ = nullptr;
    QSpinBox* year_ = nullptr;
    ArrearsModel* arrearsModel_ = nullptr;
    QTableView* arrears_ = nullptr;
    QLabel* arrearsTotal_ = nullptr;
    YearModel* yearModel_ = nullptr;
    QTableView* yearTable_ = nullptr;
    QSpinBox* yearView_ = nullptr;
    QLabel* yearState_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLabel* file_ = nullptr;
};

}  // namespace tolvo::ui
