/*
 * Joins the row files into one table and looks up an English key in it. rows() builds the joined
 * vector on its first call. portuguese() indexes that vector on its own first call, so the lookup
 * depends on rows() and on the static row arrays its string_views point into.
 */
#include "TessaronCore/l10n/L10nTable.h"

#include <unordered_map>
#include <vector>

namespace tessaron::L10nTable {

std::span<const L10nRow> rows()
{
    // A function-local static is initialised once, on first use, even when several threads call at
    // the same time.
    static const std::vector<L10nRow> all = [] {
        std::vector<L10nRow> v;
        // This list fixes the table order, which decides which row wins when a key repeats. A row
        // file left out of it is never looked up.
        for (auto part : {rowsShared(), rowsApp(), rowsReception(), rowsWorkspace(), rowsBrowser(), rowsCasework(),
                          rowsActions(), rowsSettings(), rowsIntro(), rowsClients(), rowsErrors()})
            v.insert(v.end(), part.begin(), part.end());
        return v;
    }();
    return all;
}

const char* portuguese(std::string_view english)
{
    // Built once; the first row of a key wins (the table test rejects a second one).
    static const std::unordered_map<std::string_view, const char*> index = [] {
        std::unordered_map<std::string_view, const char*> map;
        // Reserving twice the row count up front avoids rehashing while the index fills.
        map.reserve(rows().size() * 2);
        // emplace leaves an existing key untouched, so the first row of a key is the one kept.
        for (const L10nRow& row : rows())
            map.emplace(row.english, row.portuguese);
        return map;
    }();
    const auto it = index.find(english);
    // An unknown key, including a misspelled one, gives nullptr rather than the English text.
    return it == index.end() ? nullptr : it->second;
}

} // namespace tessaron::L10nTable
