#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tablegen {

// One data row of a CSV file, with the line it starts on (for messages).
struct CsvRow {
    int line = 0;
    std::vector<std::string> cells;
};

// A CSV file: a header row of column names, then data rows. Cells may be quoted ("a, b" and ""
// for a quote inside); blank lines are skipped; CRLF line ends are accepted.
struct CsvDocument {
    std::vector<std::string> header;
    std::vector<CsvRow> rows;

    // False with `error` set ("line 4: ...") when the text is not well-formed CSV or has no header.
    static bool Parse(std::string_view text, CsvDocument& out, std::string& error);
};

}  // namespace tablegen
