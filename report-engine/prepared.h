// A laid-out document: pages of drawn items, ready to render, print or save.
// Plain data (QtCore only) so the loader can run without a window system.
#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

namespace tolvo::report {

enum class HAlign : quint8 { Left = 0, Right = 1, Center = 2 };
enum class VAlign : quint8 { Top = 0, Center = 1, Bottom = 2 };

// How a picture fills its rectangle.
enum class PictureMode : quint8 {
    OwnSize = 0,  // 1 pixel = 1 unit from the top-left corner, clipped to the rectangle
    Stretch = 1,  // scaled to the rectangle (page background)
};

struct PreparedItem {
    enum class Kind : quint8 { Text = 1, Picture = 2 };

    Kind kind = Kind::Text;
    QString name;  // template object name (a cell, a picture, "Page1.Frame", ...)
    QRectF rect;  // units of 1/96 inch from the top-left of the printable area
    bool visible = true;

    // Text cells: fill, frame, then the text inset 2 / 1 units and clipped.
    QString text;  // final text: references replaced and formatted
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10.0;  // points
    bool bold = false;
    bool italic = false;
    quint32 textColor = 0xFF000000;  // 0xAARRGGBB
    bool hasFill = false;
    quint32 fillColor = 0xFFFFFFFF;
    bool frame = false;  // black line 1 unit wide on the four sides
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool rtl = false;  // reading order; never mirrors the alignment
    bool wordWrap = true;

    // Pictures.
    QString image;  // resource path, ":/assets/..."
    PictureMode mode = PictureMode::OwnSize;
    bool transparent = false;  // white and transparent pixels show what lies below

    bool operator==(const PreparedItem&) const = default;
};

struct PreparedPage {
    double paperWidthMm = 210.0;
    double paperHeightMm = 297.0;
    double marginLeftMm = 2.5;
    double marginTopMm = 2.5;
    double marginRightMm = 2.5;
    double marginBottomMm = 2.5;
    QVector<PreparedItem> items;  // in drawing order

    // Printable area in units.
    double widthUnits() const;
    double heightUnits() const;
    // The first item of that name, or nullptr.
    const PreparedItem* find(const QString& name) const;

    bool operator==(const PreparedPage&) const = default;
};

struct PreparedReport {
    QString title;
    // Document information of PDFs.
    QString author;
    QString subject;
    QString keywords;
    QString language;  // BCP 47
    QVector<PreparedPage> pages;

    bool operator==(const PreparedReport&) const = default;
};

constexpr double kUnitsPerMm = 96.0 / 25.4;

}  // namespace tolvo::report
