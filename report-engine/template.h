// A document template: the page, its objects, the cover rules and the dialog page,
// read from a JSON data file (documents/templates/*.json, built into the resources).
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "display_format.h"
#include "prepared.h"
#include "script.h"

namespace tolvo::report {

struct TemplateFont {
    QString family = QStringLiteral("Arial");
    double size = 10.0;  // points
    bool bold = false;
    quint32 color = 0xFF000000;  // 0xAARRGGBB
};

struct TemplateObject {
    enum class Type { Memo, Picture };
    Type type = Type::Memo;
    QString name;
    QRectF rect;
    // Memo
    QString text;  // with "[name]" references
    TemplateFont font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool rtl = false;
    bool frame = false;
    bool hasFill = false;
    quint32 fill = 0xFFFFFFFF;
    DisplayFormat format = DisplayFormat::None;
    bool autoWidth = false;  // width follows the text; the right edge stays
    double autoWidthRight = 0;  // that right edge
    // Picture
    QString image;
    bool transparent = false;
    bool visible = true;
};

struct DialogControl {
    enum class Type { Label, ComboBox, Edit, Button };
    enum class Role { None, Month, Year };
    Type type = Type::Label;
    QString name;
    QRect rect;  // pixels within the client area
    QString text;
    QStringList items;
    bool editable = true;
    Role role = Role::None;
    bool hasFont = false;
    TemplateFont font;
};

struct DialogPageLayout {
    QString name;
    QString title;
    QSize windowSize;
    QSize clientSize;
    TemplateFont font;
    QVector<DialogControl> controls;
};

struct CoverRule {
    QString when;  // as written
    Condition condition;
    QStringList show;  // objects visible when the condition holds, hidden otherwise
};

struct ReportTemplate {
    QString name;  // the template's own name, as its file gives it
    QString title;
    // Document information written into PDFs, as cell texts ("[np]"): the
    // title's non-empty parts are joined by " - ".
    QStringList titleParts;
    QString author;
    QString subject;
    QString keywords;
    QString language;
    QString pageName;
    double paperWidthMm = 210, paperHeightMm = 297;
    double marginLeftMm = 2.5, marginTopMm = 2.5, marginRightMm = 2.5, marginBottomMm = 2.5;
    bool pageFrame = true;
    QString background;
    QStringList declaredVariables;
    QVector<CoverRule> script;
    bool hasDialog = false;
    DialogPageLayout dialog;
    QVector<TemplateObject> objects;  // in drawing order

    const TemplateObject* find(const QString& name) const;
};

// Parses a template data file. False (with a message) on anything malformed.
bool ParseTemplate(const QByteArray& json, ReportTemplate* out, QString* error);

// Loads and parses once per path (a resource ":/..." or a file); later calls
// share the parsed template. Null with `error` set on failure.
std::shared_ptr<const ReportTemplate> LoadTemplate(const QString& path, QString* error = nullptr);

// Resource paths of the two documents.

}  // namespace tolvo::report
