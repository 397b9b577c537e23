/*
 * Turns CSV text into a header and data rows in one pass over the characters. A small state
 * machine collects cells into records and notes the line where each begins. Only after the whole
 * text has been scanned are blank records dropped, the first remaining one made the header and the
 * others moved into the rows with their lines.
 */
#include "tools/tablegen/CsvDocument.h"

namespace tablegen {

namespace {

// A line holding only "," gives two empty cells and is not blank.
bool IsBlank(const std::vector<std::string>& cells) {
    return cells.size() == 1 && cells.front().empty();
}

}  // namespace

bool CsvDocument::Parse(std::string_view text, CsvDocument& out, std::string& error) {
    // The document is filled only after the last error exit, so a failed parse leaves it empty.
    out = CsvDocument{};
    std::vector<std::vector<std::string>> records;
    std::vector<int> lines;

    std::vector<std::string> cells(1);
    bool quoted = false;      // inside a quoted cell
    bool cellQuoted = false;  // the current cell was quoted (nothing may follow its closing quote)
    int line = 1;
    int recordLine = 1;
    const auto endRecord = [&] {
        records.push_back(std::move(cells));
        lines.push_back(recordLine);
        // The vector was just moved from; one empty cell must exist again because the loop writes
        // to cells.back().
        cells.assign(1, std::string());
        cellQuoted = false;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cells.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                cells.back() += c;
            }
            continue;
        }
        switch (c) {
            case '"':
                if (!cells.back().empty() || cellQuoted) {
                    error = "line " + std::to_string(line) + ": a quote inside an unquoted cell";
                    return false;
                }
                quoted = true;
                cellQuoted = true;
                break;
            case ',':
                cells.emplace_back();
                cellQuoted = false;
                break;
            case '\r':
                // In a CRLF pair the line feed ends the record; a lone carriage return ends it
                // itself.
                if (i + 1 < text.size() && text[i + 1] == '\n') break;
                [[fallthrough]];
            case '\n':
                endRecord();
                ++line;
                recordLine = line;
                break;
            default:
                if (cellQuoted) {
                    error = "line " + std::to_string(line) + ": text after a closing quote";
                    return false;
                }
                cells.back() += c;
        }
    }
    if (quoted) {
        // Names the record's first line, since the running count has reached the end of the text
        // by now.
        error = "line " + std::to_string(recordLine) + ": a quoted cell is never closed";
        return false;
    }
    // Keeps a last row without a line end; after a final line end there is just one empty cell,
    // which adds nothing.
    if (!IsBlank(cells) || cellQuoted) endRecord();

    size_t i = 0;
    while (i < records.size() && IsBlank(records[i])) ++i;
    if (i == records.size()) {
        error = "no header row";
        return false;
    }
    out.header = std::move(records[i]);
    for (++i; i < records.size(); ++i) {
        if (IsBlank(records[i])) continue;
        out.rows.push_back(CsvRow{lines[i], std::move(records[i])});
    }
    return true;
}

}  // namespace tablegen
