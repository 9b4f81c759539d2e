// Text and table helpers used across the program. Texts are byte strings
// holding UTF-8 (the code page of a Linux desktop).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarlo {

// A table of text cells addressed as Cell(col, row), like the program's
// string grids. It always has at least one row; new rows are blank.
class TTextTable {
public:
    explicit TTextTable(int colCount, int rowCount = 1);

    int ColCount() const noexcept { return FColCount; }
    int RowCount() const noexcept { return static_cast<int>(FRows.size()); }
    // Rows added at the end are blank; the count never goes below 1.
    void SetRowCount(int n);

    std::string& Cell(int col, int row) { return FRows[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
    const std::string& Cell(int col, int row) const
    {
        return FRows[static_cast<size_t>(row)][static_cast<size_t>(col)];
    }
    std::vector<std::string>& Row(int row) { return FRows[static_cast<size_t>(row)]; }
    const std::vector<std::string>& Row(int row) const { return FRows[static_cast<size_t>(row)]; }

    // Every row blanked, then the row count set to 1.
    void Clear();
    // Blanks every cell of one row.
    void BlankRow(int row);
    // Adds one blank row at the end and returns its index.
    int AddRow();
    // Makes room for n rows in all, so rows added up to that count do not
    // move the table (an import knows its count beforehand).
    void ReserveRows(int n) { FRows.reserve(static_cast<size_t>(n > 0 ? n : 0)); }

private:
    int FColCount;
    std::vector<std::vector<std::string>> FRows;
};

// AppFolder kind 0: the folder of the running executable with its trailing
// separator; kind 1: that folder + "data/"; kind 2: that folder + "help/".
std::string AppFolder(int kind);

// Removes blanks (0x20 only) from the start (mode 0), the end (mode 1) or
// both ends (mode 2).
std::string TrimBlanks(std::string_view text, int mode);

// True when cells 0..n-1 of row 0 are all blank after TrimBlanks mode 2.
bool TableIsEmpty(const TTextTable& table, int n);

// Deletes one row: the rows below move up; deleting the only row leaves one
// blank row.
void DeleteTableRow(TTextTable& table, int row);

std::string BoolToText(bool b);
// True only for the exact text "True".
bool TextToBool(std::string_view text);

// The name without its extension: everything from the last "." of the file
// name part on is removed; a name without a dot stays whole.
std::string StripExtension(std::string_view name);

// 245 gives "4:5": whole minutes (kept in 16 bits), ":", remaining seconds.
std::string FormatDurationColon(int seconds);
// 245 gives "4 min 5 sec".
std::string FormatDurationWords(int seconds);

// The longest prefix of text of at most maxBytes bytes that does not end
// inside a UTF-8 multi-byte character.
std::string CutUtf8(std::string_view text, size_t maxBytes);

// Comparison ignoring letter case for every letter (é and É match), on
// UTF-8 text; invalid bytes compare as themselves.
bool SameTextIgnoreCase(std::string_view a, std::string_view b);
// A case-folded key of the text: two texts have the same key exactly when
// SameTextIgnoreCase holds for them (for hash sets of names).
std::string FoldCase(std::string_view text);

// Decimal text to integer: true and the value only for an optional "-" or
// "+" followed by decimal digits that fit in an int (no blanks).
bool TryStrToInt(std::string_view text, int& value);

} // namespace zarlo
