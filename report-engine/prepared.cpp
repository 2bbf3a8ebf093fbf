/*
 * Derives a page's printable size in units from its paper and margins in millimetres, and finds
 * items by name.
 */
#include "prepared.h"

namespace tolvo::report {

double PreparedPage::widthUnits() const
{
    // With the defaults, 210 − 2.5 − 2.5 = 205 mm, or about 774.8 units.
    return (paperWidthMm - marginLeftMm - marginRightMm) * kUnitsPerMm;
}

double PreparedPage::heightUnits() const
{
    return (paperHeightMm - marginTopMm - marginBottomMm) * kUnitsPerMm;
}

const PreparedItem* PreparedPage::find(const QString& name) const
{
    for (const PreparedItem& item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0) return &item;
    return nullptr;
}

}  // namespace tolvo::report
