#include "file_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "config_folder.h"
#include "safe_file.h"

namespace tolvo::report {

namespace {

QString Ltr(const QString& s) { return QChar(0x2066) + s + QChar(0x2069); }

// The columns of Qt's file dialog that hold numbers: "12 KB", "13/12/2026 12:22".
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

class IsolatingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        return Ltr(QStyledItemDelegate::displayText(value, locale));
    }
};

// Where the file dialogs opened last, kept in the configuration folder.
QString LastFolderFile()
{
    return QDir(UserConfigFolder()).filePath(QStringLiteral("last-folder"));
}

}  // namespace

// The folder the dialogs start in: the one used last while it exists, else the
// user's documents folder (or home, where there is none).
QString StartFolder()
{
    QFile file(LastFolderFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QString last = QString::fromUtf8(file.readAll()).trimmed();
        if (!last.isEmpty() && QDir(last).exists()) return last;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void RememberFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(QFileInfo(LastFolderFile()).path());
    // Losing it costs only a start in the documents folder: no message.
    std::string ignored;
    files::WriteWholeFile(LastFolderFile().toStdString(), folder.toStdString(), ignored);
}

// A file dialog whose right-to-left texts keep their left-to-right parts in order:
// the filters' patterns as typed, the folder's columns wide enough for the dates.
QString AskForFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& suggested, const QStringList& filters, QString* chosenFilter)
{
    QFileDialog dialog(parent, title, StartFolder());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (!suggested.isEmpty()) dialog.selectFile(suggested);
    // Qt's own dialog (the platform's has its own texts): its filter list shows
    // the patterns isolated; the dialog still filters by position in the list.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types) {
        for (int i = 0; i < types->count() && i < filters.size(); ++i) {
            const QString& f = filters[i];
            const qsizetype open = f.lastIndexOf(QLatin1Char('('));
            if (open > 0) types->setItemText(i, f.left(open) + Ltr(f.mid(open)));
        }
    }
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Sizes and dates are written left to right whatever the dialog's direction.
        auto* isolated = new IsolatingDelegate(view);
        view->setItemDelegateForColumn(kSizeColumn, isolated);
        view->setItemDelegateForColumn(kDateColumn, isolated);
    }
    // Qt's own dialog draws its buttons' captions beside their icons as if left
    // to right, cutting the Arabic: the captions alone, and room for the list.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(780, 480)));
    if (auto* box = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : box->buttons()) b->setIcon(QIcon());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString path = dialog.selectedFiles().constFirst();
    if (chosenFilter) {
        const qsizetype at =
            types ? types->currentIndex() : filters.indexOf(dialog.selectedNameFilter());
        *chosenFilter = at >= 0 && at < filters.size() ? filters[at] : filters.constFirst();
    }
    RememberFolder(path);
    return path;
}

}  // namespace tolvo::report
