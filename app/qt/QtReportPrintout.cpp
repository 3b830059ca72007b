#include "QtReportPrintout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace glyphtrace {

namespace {
constexpr qreal kHeaderGapLines = 0.6; // between the captions and the first row
constexpr qreal kMarginPoints = 36;
constexpr qreal kHalfPixel = 0.5;
constexpr qreal kSmallestCaptionPoints = 5;

// `report` laid out for `device` without its margin, so that its rows start where the captions do.
std::unique_ptr<QTextDocument> LaidOutFor(const QTextDocument& report, QPaintDevice& device) {
    std::unique_ptr<QTextDocument> document(report.clone());
    document->setDefaultFont(report.defaultFont());
    document->documentLayout()->setPaintDevice(&device);
    document->setDocumentMargin(0);
    return document;
}

// Where the columns start on `device`: a row of empty columns laid out as the report's rows are.
std::vector<qreal> ColumnStarts(const QTextDocument& report, QPaintDevice& device, qsizetype columns) {
    QTextDocument probe;
    probe.setPlainText(QString(columns - 1, '\t'));
    QTextCursor(&probe).mergeBlockFormat(report.firstBlock().blockFormat());
    const std::unique_ptr<QTextDocument> laidOut = LaidOutFor(probe, device);
    laidOut->setDefaultFont(report.defaultFont());
    laidOut->size(); // lays it out
    const QTextLine line = laidOut->firstBlock().layout()->lineAt(0);
    std::vector<qreal> starts;
    starts.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column)
        starts.push_back(line.cursorToX(column));
    return starts;
}

// The report's face, smaller where a caption would reach the next column.
QFont CaptionFont(const QFont& face, QPaintDevice& device, const QStringList& captions,
                  const std::vector<qreal>& starts) {
    QFont font(face, &device);
    for (qreal points = font.pointSizeF(); points > kSmallestCaptionPoints; points -= kHalfPixel) {
        font.setPointSizeF(points);
        const QFontMetricsF metrics(font, &device);
        bool fits = true;
        for (std::size_t column = 0; column + 1 < starts.size(); ++column)
            fits = fits && metrics.horizontalAdvance(captions[static_cast<qsizetype>(column)] + ' ') <=
                               starts[column + 1] - starts[column];
        if (fits)
            break;
    }
    return font;
}
} // namespace

int PaintPrintout(QPaintDevice& device, const std::function<bool()>& nextPage, const QTextDocument& report,
                  const QStringList& header, const QStringList& columnCaptions) {
    const qreal margin = kMarginPoints * device.logicalDpiY() / 72.0;
    const QSizeF paper(device.width() - 2 * margin, device.height() - 2 * margin);
    const std::unique_ptr<QTextDocument> rows = LaidOutFor(report, device);
    const QFont face(report.defaultFont(), &device);
    const QFontMetricsF metrics(face, &device);
    const std::vector<qreal> columns = ColumnStarts(report, device, columnCaptions.size());
    const qreal headerHeight = metrics.lineSpacing() * (static_cast<qreal>(header.size()) + 1 + kHeaderGapLines);
    const qreal rowsHeight = paper.height() - headerHeight;
    rows->setPageSize({paper.width(), rowsHeight});
    const int pages = rows->pageCount();

    QPainter painter(&device);
    const QFont captionFont = CaptionFont(face, device, columnCaptions, columns);
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !nextPage())
            return page;
        painter.save();
        painter.translate(margin, margin);
        painter.setFont(face);
        const QString number = QString("Page %1 of %2").arg(page + 1).arg(pages);
        const qreal numberWidth = metrics.horizontalAdvance(number);
        painter.drawText(QPointF(paper.width() - numberWidth, metrics.ascent()), number);
        for (qsizetype line = 0; line < header.size(); ++line) {
            // A long line ends in an ellipsis at the page's edge (the first, before the page number).
            const qreal room = paper.width() - (line == 0 ? numberWidth + metrics.averageCharWidth() : 0);
            painter.drawText(QPointF(0, metrics.ascent() + static_cast<qreal>(line) * metrics.lineSpacing()),
                             metrics.elidedText(header[line], Qt::ElideRight, room));
        }
        painter.setFont(captionFont);
        const qreal captionsBaseline = metrics.ascent() + static_cast<qreal>(header.size()) * metrics.lineSpacing();
        for (std::size_t column = 0; column < columns.size(); ++column)
            painter.drawText(QPointF(columns[column], captionsBaseline),
                             columnCaptions[static_cast<qsizetype>(column)]);
        painter.translate(0, headerHeight);
        // The page's share of the rows, shifted up to the top of the room under the header. The layout
        // moves a row that would cross the page's end to the next page: the row that starts exactly
        // there is the next page's.
        const QRectF share(0, page * rowsHeight, paper.width(), rowsHeight - kHalfPixel);
        painter.translate(0, -share.top());
        rows->drawContents(&painter, share);
        painter.restore();
    }
    return pages;
}

} // namespace glyphtrace
