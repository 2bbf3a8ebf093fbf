// The modal preview of a prepared report: print, save, load, zoom and pages;
// the pages cannot be edited.
#pragma once

#include <QDialog>
#include <QImage>

#include "prepared.h"

class QAction;
class QLabel;
class QScrollArea;

namespace tolvo::report {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    void setPage(const PreparedPage* page, double zoom);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QSizeF paperPixels() const;

    const PreparedPage* page_ = nullptr;
    double zoom_ = 1.0;
    QImage cache_;  // the page at the current zoom
};

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const PreparedReport& report, QWidget* parent = nullptr);

    const PreparedReport& report() const { return report_; }
    int currentPage() const { return page_; }
    double zoom() const { return zoom_; }
    // The file name the save dialog and print-to-file propose.
    QString suggestedName() const;

    // What the toolbar's save and load do after asking for a file name. A file
    // that cannot be loaded leaves the shown report as it was.
    bool saveTo(const QString& path, QString* error);
    bool loadFrom(const QString& path, QString* error);

public slots:
    void print();
    void save();
    QString proposedName() const;  // the file name the save and print dialogs offer
    void load();
    void zoomIn();
    void zoomOut();
    void zoomToFit();
    void zoomActualSize();
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setZoom(double z, bool fit = false);
    void goTo(int page);
    void refresh();
    void message(const QString& what, const QString& error);

    PreparedReport report_;
    int page_ = 0;
    double zoom_ = 1.0;
    bool fit_ = false;
    int wheelZoom_ = 0;  // Ctrl+wheel turns not yet a whole notch
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QAction* zoomBox_ = nullptr;
    QAction* first_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
};

// The preview, maximised and modal, as ShowReport opens it.
void RunPreview(const PreparedReport& report, QWidget* parent);

// Makes this preview and the dialog page (RunDialogPage) the windows every
// report opens; once, at the start of a program that shows reports.
void InstallReportWindows();

}  // namespace tolvo::report
