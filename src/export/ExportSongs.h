// Which rows of its source an export writes: the songs, and nothing that
// only stands in for "no song".
#pragma once

#include "export/ExportSource.h"

#include <vector>

namespace zarlo {

// The table the export reads its songs from: the queue for erQueue, else
// the library.
const TTextTable& ExportTable(const TExportSource& source);

// The rows of ExportTable that are songs, in table order:
//   erAll       every library row with a text in one of columns 0..7 (the
//               empty library's blank row, and any blank row, is no song);
//   erSelected  every library row whose mark is exactly "y";
//   erQueue     every queue row with a title (the blank row of an empty
//               queue and the blank next row random play leaves are none);
//   erNone      none.
std::vector<int> ExportedRows(const TExportSource& source);

} // namespace zarlo
