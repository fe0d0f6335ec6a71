#pragma once

#include "reports/ReportDefinition.h"

#include <QList>

class QMimeData;

namespace morvale {

// Elements on the clipboard, so that they can be pasted into another band or another report (also in a
// second Morvale). They travel as a small report file whose detail band holds them.
class DesignerClipboard final
{
public:
    DesignerClipboard() = delete;

    static QString mimeType();
    static QMimeData* toMimeData(const QList<ReportElement>& elements);
    // The elements in mime data; none when it holds none (text, or a damaged copy).
    static QList<ReportElement> fromMimeData(const QMimeData* data);

    // The application's clipboard.
    static void put(const QList<ReportElement>& elements);
    static QList<ReportElement> contents();
    static bool hasElements();
};

} // namespace morvale
