#pragma once
// A PDF as an independent reader sees it: poppler-utils' pdfinfo for the pages
// and their size, pdftotext for the text and where each word lies. Header only.

#include <QProcess>
#include <QRegularExpression>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace testsupport {

struct PdfFile {
    int pages = 0;
    QSizeF pageSize;     // in points, of the first page
    QString title;       // the document's title
    QString text;        // the text in reading order, words separated by blanks
    QVector<QRectF> words; // every word's box, in points from the page's top left

    bool allWordsOnPage() const
    {
        const QRectF page(QPointF(0, 0), pageSize);
        for (const QRectF &word : words) {
            if (!page.contains(word))
                return false;
        }
        return true;
    }
};

inline QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed (is poppler-utils installed?): %s", qPrintable(tool),
                 process.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline PdfFile readPdf(const QString &path)
{
    PdfFile pdf;
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    pdf.pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                    .match(info).captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption).match(info);
    pdf.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    pdf.title = QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
                    .match(info).captured(1).trimmed();

    const QString boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    QStringList texts;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto match = it.next();
        pdf.words << QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                            QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
        QString text = match.captured(5);
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        texts << text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    }
    pdf.text = texts.join(QLatin1Char(' '));
    return pdf;
}

// The smallest font size in points of a PDF's text, as pdftohtml reports each font.
inline double smallestFontSize(const QString &path)
{
    const QString xml = runTool(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-zoom"),
                                                              QStringLiteral("1"), QStringLiteral("-stdout"), QStringLiteral("-q"), path});
    double smallest = 1e9;
    static const QRegularExpression size(QStringLiteral("<fontspec [^>]*size=\"([\\d.]+)\""));
    for (auto it = size.globalMatch(xml); it.hasNext();)
        smallest = std::min(smallest, it.next().captured(1).toDouble());
    return smallest;
}

} // namespace testsupport
