// Pictures of the two printed documents.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "pdf_art.h"

namespace assetgen {

enum class Document { MonthlySlip, AnnualStatement };

// The 718 x 1047 background stretched over the printable area of the page.
QImage PaintDocumentBackground(Document which, QStringList& problems);
// The same background as vector art in design pixels, for PDF files.
tolvo::report::VectorArt RecordDocumentBackground(Document which);

// The caption pictures of the pay table, by file name.
std::vector<std::pair<QString, QImage>> PaintDocumentCaptions(QStringList& problems);

}  // namespace assetgen
