#include "engine/formats.h"

namespace ranvelt {

std::unique_ptr<Format> MakeFormat(const ConversionOptions& options, OutputWriter& writer) {
  switch (options.format) {
    case OutputFormat::StarDict: return MakeStarDictFormat(options);
    case OutputFormat::Sqlite: return MakeSqliteFormat(options);
    case OutputFormat::Yomitan: return MakeYomitanFormat(options);
    default: return MakeTextFormat(options, writer);
  }
}

std::vector<std::filesystem::path> OutputFilePaths(const ConversionOptions& options,
                                                   const std::filesystem::path& path) {
  OutputWriter unused;
  return MakeFormat(options, unused)->FilePaths(path);
}

}  // namespace ranvelt
