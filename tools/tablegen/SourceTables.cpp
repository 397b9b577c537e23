/*
 * Turns the CSV sources into typed rows with one generic reader, driven by the field list that
 * T::RecordFields() returns. A table is loaded whole, parsed, its header matched to the fields by
 * name, and its cells then converted according to each member's type. A file or header problem
 * ends that table alone; the other tables are still read, so one run can report problems from
 * several files. Rows with a bad cell are left out, so the vectors are complete only when no error
 * was added.
 */
#include "tools/tablegen/SourceTables.h"

#include <array>
#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>
#include <type_traits>

#include "protocol/tables/TableCodec.h"
#include "tools/tablegen/CsvDocument.h"

namespace tablegen {

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ParseInt32(std::string_view text, int32_t& out) {
    text = Trim(text);
    // std::from_chars takes a leading minus but no plus, so "+5" has its sign removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end pointer must reach the end of the text: "12x" converts to 12 but stops at the x and
    // is refused. 2147483648 is refused through ec as out of range.
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Sets one field of `record` from its cell text; an error sentence otherwise.
template <class M>
std::string SetField(M& member, const std::string& cell) {
    if constexpr (std::is_same_v<M, std::string>) {
        // The limit counts bytes, not characters; text of exactly kTextFieldSize bytes still fits.
        if (cell.size() > config::kTextFieldSize) {
            return "text of " + std::to_string(cell.size()) + " bytes does not fit the " +
                   std::to_string(config::kTextFieldSize) + "-byte field";
        }
        member = cell;
    } else if constexpr (std::is_same_v<M, double>) {
        const auto value = config::TryParseDecimal(cell);
        if (!value) return "'" + cell + "' is not a decimal number";
        member = *value;
    } else {
        int32_t value = 0;
        if (!ParseInt32(cell, value)) return "'" + cell + "' is not a 32-bit whole number";
        member = static_cast<M>(value);
    }
    return {};
}

template <class T>
void ReadTable(const std::filesystem::path& dir, std::vector<SourceRow<T>>& rows,
               std::vector<std::string>& errors) {
    const std::string fileName = SourceFileName<T>();
    const std::filesystem::path path = dir / fileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(fileName + ": cannot open " + path.string());
        return;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();

    CsvDocument doc;
    std::string error;
    if (!CsvDocument::Parse(buffer.str(), doc, error)) {
        errors.push_back(fileName + ": " + error);
        return;
    }

    // Column of every field, by the field's name.
    constexpr size_t kFieldCount = std::tuple_size_v<decltype(T::RecordFields())>;
    // Maps a field's position in RecordFields() to its cell index: fields a, b under the header
    // "b,a" give {1, 0}. The comma folds run left to right, which keeps f in step with the field.
    std::array<int, kFieldCount> columns{};
    bool headerOk = true;
    size_t f = 0;
    std::apply(
        [&](const auto&... field) {
            const auto find = [&](const auto& fd) {
                columns[f] = -1;
                for (size_t c = 0; c < doc.header.size(); ++c) {
                    if (Trim(doc.header[c]) == fd.name) columns[f] = static_cast<int>(c);
                }
                if (columns[f] < 0) {
                    errors.push_back(fileName + ":1: no column '" + std::string(fd.name) + "'");
                    headerOk = false;
                }
                ++f;
            };
            (find(field), ...);
        },
        T::RecordFields());
    for (size_t c = 0; c < doc.header.size(); ++c) {
        const std::string& name = doc.header[c];
        // Comparing only with earlier columns reports each pair once, so a name written three
        // times gives three messages.
        for (size_t earlier = 0; earlier < c; ++earlier) {
            if (Trim(doc.header[earlier]) == Trim(name)) {
                errors.push_back(fileName + ":1: column '" + name + "' appears twice");
                headerOk = false;
            }
        }
        bool known = false;
        std::apply([&](const auto&... field) { known = ((Trim(name) == field.name) || ...); },
                   T::RecordFields());
        if (!known) {
            errors.push_back(fileName + ":1: unknown column '" + name + "'");
            headerOk = false;
        }
    }
    // A missing field has column -1, which must never reach the cell lookup below.
    if (!headerOk) return;

    for (const CsvRow& row : doc.rows) {
        const std::string where = fileName + ":" + std::to_string(row.line) + ": ";
        // Equal counts keep every index in columns inside row.cells.
        if (row.cells.size() != doc.header.size()) {
            errors.push_back(where + std::to_string(row.cells.size()) + " cells, the header has " +
                             std::to_string(doc.header.size()));
            continue;
        }
        SourceRow<T> source{T{}, row.line};
        bool rowOk = true;
        // The header pass left f at kFieldCount, so it starts over for each row.
        f = 0;
        std::apply(
            [&](const auto&... field) {
                const auto set = [&](const auto& fd) {
                    const std::string problem =
                        SetField(source.record.*(fd.member), row.cells[columns[f]]);
                    // The remaining fields are still tried after a failure, so each bad cell in
                    // the row gets its own message.
                    if (!problem.empty()) {
                        errors.push_back(where + std::string(fd.name) + ": " + problem);
                        rowOk = false;
                    }
                    ++f;
                };
                (set(field), ...);
            },
            T::RecordFields());
        if (rowOk) rows.push_back(std::move(source));
    }
}

}  // namespace

// Rows and errors are appended and nothing is cleared, so a second call on the same object would
// add the rows again.
void SourceTables::Read(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    ReadTable(dir, build, errors);
    ReadTable(dir, land, errors);
    ReadTable(dir, giftRain, errors);
    ReadTable(dir, landmark, errors);
}

}  // namespace tablegen
