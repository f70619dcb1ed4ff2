#pragma once
// Paints a range of a sheet as a spreadsheet shows it on screen: column widths
// and row heights in pixels computed from the Normal font, light gridlines,
// fills, borders, merged cells, fonts, alignment, wrapped text and times as
// displayed. It paints onto any QPainter, so the engine's CopyPicture and the
// command line share one drawing path.

#include "platform/xls/Model.h"

#include <QFont>
#include <QImage>
#include <QSize>

#include <vector>

class QPainter;

namespace excel {

class SheetRenderer {
public:
    SheetRenderer(const xls::Workbook &workbook, const xls::Sheet &sheet);

    int columnPixels(int column) const; // 0-based column
    int rowPixels(int row) const;       // 0-based row
    QSize size(const xls::CellRange &range) const;

    // Paints the range with its top-left corner at the painter's origin.
    void paint(QPainter &painter, const xls::CellRange &range) const;
    QImage render(const xls::CellRange &range) const;

    // The installed font that stands in for a workbook font name
    // ("Century Gothic" -> "URW Gothic", "Arial" -> a metric-compatible sans).
    static QFont screenFont(const xls::Font &font);

private:
    const xls::Workbook &m_workbook;
    const xls::Sheet &m_sheet;
    int m_maxDigitWidth = 7;
};

} // namespace excel
