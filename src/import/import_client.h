// The viewer's side of the import helper: starting it, bounding it in time, reading its record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/import_record.h"

namespace quorvex {

inline constexpr const char* IMPORT_HELPER_NAME = "quorvex-import";
inline constexpr std::uint32_t DEFAULT_IMPORT_SECONDS = 30;
inline constexpr std::uint64_t DEFAULT_IMPORT_ADDRESS_SPACE = std::uint64_t{4} << 30; // 4 GiB

struct ImportSettings {
    std::string helperPath;                                  // the helper program; empty: none was found
    std::uint32_t timeLimitSeconds = DEFAULT_IMPORT_SECONDS; // 1 and more
    std::uint64_t addressSpaceBytes = DEFAULT_IMPORT_ADDRESS_SPACE;
    bool verbose = false; // the helper's standard error, with assimp's log, goes to ours
};

// Why nothing was imported when no helper was found: "the importer quorvex-import is not installed
// beside the program".
std::string MissingHelperReason();

struct ImportResult {
    bool ok = false;    // the helper ended normally and its record is whole and consistent
    std::string reason; // when not ok, one line: "the importer stopped on signal 11"
    ImportRecord record;
};

// Runs the helper on path and waits for its record at most the time limit (and a moment for the
// helper to end by its own alarm first); a helper still running then is killed. The helper's standard
// input and output are /dev/null and it inherits no descriptor but its record's, so nothing it prints
// can mix with the record. Reads as the record arrives, never more than the helper's address space
// allows it to have built; checks the record before trusting it.
ImportResult RunImportHelper(const ImportSettings& settings, const std::string& path);

// The environment the helper runs with: the given variables (a null-terminated list, as environ),
// with glibc's tunable for huge pages in the heap added to GLIBC_TUNABLES, unless that already sets it.
std::vector<std::string> HelperEnvironment(char* const* variables);

// The extensions the helper's library reads ("3d 3ds ..."), through the same bounded run.
ImportResult ListImportExtensions(const ImportSettings& settings);

} // namespace quorvex
