// Saved prepared reports (".tpr"): the laid-out pages, as described in
// report-engine/PREPARED_FORMAT.md. The reader trusts nothing in the file.
#pragma once

#include <QByteArray>
#include <QString>

#include "prepared.h"

namespace tolvo::report {

inline constexpr char kPreparedSuffix[] = "tpr";

// Limits of a file the reader accepts; anything larger is refused. A page
// is bounded by what a sheet of paper can show, so that any accepted page
// paints at once; the documents' own pages stay far below (under 80 items,
// 10 pictures, 1.5 KiB of text, texts of at most two lines).
inline constexpr qint64 kMaxPreparedFileBytes = 64LL * 1024 * 1024;
inline constexpr quint32 kMaxPreparedPages = 100000;
inline constexpr quint32 kMaxPreparedItemsPerPage = 1000;
inline constexpr quint32 kMaxPreparedPicturesPerPage = 32;  // of those items
inline constexpr quint32 kMaxPreparedTextBytes = 2048;  // one item's text
inline constexpr quint32 kMaxPreparedLinesPerItem = 32;  // lines of one text
// Combining marks in a row on one letter: Arabic stacks two or three; a tall
// stack of them costs its drawing time whatever the cell's size.
inline constexpr quint32 kMaxPreparedMarksPerLetter = 4;
inline constexpr quint32 kMaxPreparedPageTextBytes = 32 * 1024;  // all texts of a page

// The file image of a report; false (with a message) when a string is over the limits.
bool EncodePreparedReport(const PreparedReport& report, QByteArray* out, QString* error);
// Reads a file image; on failure `out` is left untouched and `error` says why.
bool DecodePreparedReport(const QByteArray& data, PreparedReport* out, QString* error);

// Whole-file save (atomic) and load.
bool SavePreparedReport(const PreparedReport& report, const QString& path, QString* error);
bool LoadPreparedReport(const QString& path, PreparedReport* out, QString* error);

}  // namespace tolvo::report
