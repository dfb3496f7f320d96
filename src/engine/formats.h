// Every format a run can write, each made by its own mapping file:
// text_format.cpp (the four text layouts), stardict_format.cpp,
// sqlite_format.cpp, yomitan_format.cpp. docs/architecture.md tells how to add one.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/format.h"
#include "output/output_writer.h"

namespace ranvelt {

// The format of the options, its writer not opened yet; a format value
// without an entry layout gets a text layout that writes no entries.
// writer: the text layouts' output buffer.
std::unique_ptr<Format> MakeFormat(const ConversionOptions& options, OutputWriter& writer);

std::unique_ptr<Format> MakeTextFormat(const ConversionOptions& options, OutputWriter& writer);
std::unique_ptr<Format> MakeStarDictFormat(const ConversionOptions& options);
std::unique_ptr<Format> MakeSqliteFormat(const ConversionOptions& options);
std::unique_ptr<Format> MakeYomitanFormat(const ConversionOptions& options);

// The files of an output at path, in the order they are written; the first
// is path itself (for StarDict: NAME.ifo).
std::vector<std::filesystem::path> OutputFilePaths(const ConversionOptions& options, const std::filesystem::path& path);

}  // namespace ranvelt
