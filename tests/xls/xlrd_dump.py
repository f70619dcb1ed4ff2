"""Prints what python3-xlrd reads from an .xls file, as JSON, for the file tests."""
import json
import sys

import xlrd


def font(book, index):
    f = book.font_list[index]
    return {"name": f.name, "height": f.height, "bold": bool(f.bold), "italic": bool(f.italic),
            "colour": f.colour_index}


def xf(book, index):
    x = book.xf_list[index]
    b = x.border
    return {
        "font": font(book, x.font_index),
        "format": book.format_map[x.format_key].format_str if x.format_key in book.format_map else "",
        "horizontal": x.alignment.hor_align,
        "vertical": x.alignment.vert_align,
        "wrap": bool(x.alignment.text_wrapped),
        "borders": [b.left_line_style, b.left_colour_index, b.right_line_style, b.right_colour_index,
                    b.top_line_style, b.top_colour_index, b.bottom_line_style, b.bottom_colour_index],
        "fill": [x.background.fill_pattern, x.background.pattern_colour_index],
    }


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for row in range(sheet.nrows):
            for column in range(sheet.row_len(row)):
                cell = sheet.cell(row, column)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                cells.append({"row": row, "column": column, "type": cell.ctype, "value": cell.value,
                              "xf": xf(book, sheet.cell_xf_index(row, column))})
        sheets.append({
            "name": sheet.name,
            "cells": cells,
            "merges": [list(m) for m in sheet.merged_cells],
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
            "heights": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
        })
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
