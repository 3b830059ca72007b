#pragma once
// The report view on paper or in a PDF: its rows in pages, each page headed by what it is.

#include <QString>
#include <QStringList>

#include <functional>

class QPaintDevice;
class QTextDocument;

namespace glyphtrace {

// Lays `report` out in pages of `device` and paints them, each under `header` (a line each, the page
// number beside the first) and `columnCaptions`, each where its column starts.
// `nextPage` turns to a new page; false when it cannot. The number of pages painted.
int PaintPrintout(QPaintDevice& device, const std::function<bool()>& nextPage, const QTextDocument& report,
                  const QStringList& header, const QStringList& columnCaptions);

} // namespace glyphtrace
