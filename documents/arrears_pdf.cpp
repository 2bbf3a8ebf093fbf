/*
 * Writes the statements into one PDF through a batch writer. One template report, with
 * point-decimal number settings, is filled for each page of each statement, then prepared, and its
 * pages are added. The writer's title, subject and language come from the template. A failed page,
 * or a stop from keepGoing, aborts the writer.
 */
#include "arrears_pdf.h"

#include "document_templates.h"
#include "render.h"
#include "report.h"

namespace tolvo::report {

bool WriteArrearsPdf(const QString& path, const std::vector<ArrearsStatement>& statements,
                     QString* error, const std::function<bool(std::size_t done)>& keepGoing)
{
    // The point is the decimal separator, shared by the report and by the amounts filled into it.
    const NumberSettings point{".", ","};
    Report report{QString::fromLatin1(kArrearsTemplate)};
    report.setNumberSettings(point);
    PdfBatchWriter writer;
    PdfProperties properties;
    properties.title = report.reportTemplate().title;
    properties.subject = properties.title;
    properties.language = report.reportTemplate().language;
    writer.setProperties(properties);
    if (!writer.open(path, error)) return false;
    for (std::size_t k = 0; k < statements.size(); ++k) {
        if (keepGoing && !keepGoing(k)) {
            writer.abort();
            // A stop is not an error, so the message is left empty.
            if (error) error->clear();
            return false;
        }
        const ArrearsStatement& s = statements[k];
        for (std::size_t page = 0; page < ArrearsPages(s); ++page) {
            FillArrearsValues(report, s, page, point);
            for (const PreparedPage& p : report.prepare({}).pages) {
                // One bookmark per servant, on the statement's first page.
                const bool added = page == 0
                                       ? writer.addPage(p, QString::fromStdString(s.name), error)
                                       : writer.addPage(p, error);
                if (!added) {
                    writer.abort();
                    return false;
                }
            }
        }
    }
    return writer.finish(error);
}

}  // namespace tolvo::report
