#include "output/output_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "output/encoders.h"
#include "output/fake_output_file.h"

namespace ranvelt {
namespace {

using testing::Bytes;
using testing::FailingFile;
using testing::MemoryFile;
using testing::Produce;

TEST(OutputWriter, ByteOrderMarks) {
  struct Case {
    OutputEncoding encoding;
    bool writeBom;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {OutputEncoding::Utf8, true, Bytes({0xEF, 0xBB, 0xBF})},
      {OutputEncoding::Utf16, true, Bytes({0xFF, 0xFE})},
      {OutputEncoding::Utf16BigEndian, true, Bytes({0xFE, 0xFF})},
      {OutputEncoding::TisShiftJis, true, {}},
      {OutputEncoding::ThaiFont, true, {}},
      {OutputEncoding::Utf8, false, {}},
      {OutputEncoding::Utf16, false, {}},
      {OutputEncoding::Utf16BigEndian, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "encoding " << int(c.encoding) << " bom " << c.writeBom);
    const auto bytes = Produce(c.encoding, OutputFormat::PdicText, [&](OutputWriter& w) {
      w.WriteByteOrderMark(c.writeBom);
      EXPECT_EQ(w.fillCount(), static_cast<std::int32_t>(c.expected.size()));
    });
    EXPECT_EQ(bytes, c.expected);
  }
}

// A small run: one flush of the whole buffer, then the cut gives the file
// its true length, also over a longer file of the same name.
TEST(OutputWriter, SmallRunOverALongerFileKeepsOnlyItsBytes) {
  OutputWriter w;
  MemoryFile file;
  file.bytes.assign(40000, 'x');
  w.encoding = OutputEncoding::Utf8;
  w.ResetWriter();
  w.AttachFile(&file);
  w.WriteByteOrderMark(true);
  WriteAsciiText(w, u"0123456789");
  w.FlushBuffer();
  EXPECT_EQ(file.writeSizes, std::vector<std::uint64_t>{16384});
  EXPECT_EQ(w.nextPosition(), 14);
  file.Truncate(static_cast<std::uint64_t>(w.nextPosition() - 1));
  const std::string expected = "\xEF\xBB\xBF" "0123456789";
  EXPECT_EQ(std::string(file.bytes.begin(), file.bytes.end()), expected);
}

// However the flushes fall, the file holds exactly what was appended.
TEST(OutputWriter, SixteenThousandThreeHundredEightyFiveBytes) {
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    Text all;
    for (int i = 0; i < 16385; ++i) all.push_back(static_cast<char16_t>('a' + i % 26));
    const auto bytes = Produce(OutputEncoding::TisShiftJis, OutputFormat::PdicText, [&](OutputWriter& w) {
      for (std::size_t at = 0; at < all.size(); at += piece) WriteAsciiText(w, TextView(all).substr(at, piece));
    });
    ASSERT_EQ(bytes.size(), 16385u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), all.begin()));
  }
}

TEST(OutputWriter, FlushOfAnEmptyBufferWritesAllAndLeavesNoTrace) {
  OutputWriter w;
  MemoryFile file;
  w.ResetWriter();
  w.AttachFile(&file);
  WriteAsciiText(w, u"abc");
  w.FlushBuffer();
  w.FlushBuffer();  // fillCount 0: 16,384 stale bytes at the same place
  EXPECT_EQ(file.writeSizes, (std::vector<std::uint64_t>{16384, 16384}));
  EXPECT_EQ(w.nextPosition(), 4);
  EXPECT_EQ(w.fillCount(), 0);
  file.Truncate(3);
  EXPECT_EQ(file.bytes, Bytes({'a', 'b', 'c'}));
}

TEST(OutputWriter, ResetKeepsTheBufferBytes) {
  OutputWriter w;
  MemoryFile file;
  w.AttachFile(&file);
  WriteAsciiText(w, u"old");
  w.ResetWriter();
  EXPECT_EQ(w.fillCount(), 0);
  EXPECT_EQ(w.nextPosition(), 1);
  EXPECT_EQ(w.buffer()[0], 'o');
}

// A failing write reaches the caller through any writer, and the writer's
// counts stay as they were.
// Bytes made elsewhere, in spans of every size around the buffer's, reach
// a file and a stream as they were appended; whole buffers' worth go out in
// one write each.
TEST(OutputWriter, AppendedSpansOfAnySizeKeepTheirBytes) {
  std::mt19937 random(5);
  std::vector<std::vector<std::uint8_t>> spans;
  std::vector<std::uint8_t> expected;
  for (int round = 0; round < 3; ++round) {
    for (const std::size_t size : {0, 1, 100, 16383, 16384, 16385, 40000, 70000, 3}) {
      std::vector<std::uint8_t> bytes(size);
      for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
      expected.insert(expected.end(), bytes.begin(), bytes.end());
      spans.push_back(std::move(bytes));
    }
  }
  MemoryFile file;
  testing::SequentialFile stream;
  for (OutputFile* target : {static_cast<OutputFile*>(&file), static_cast<OutputFile*>(&stream)}) {
    OutputWriter w;
    w.ResetWriter();
    w.AttachFile(target);
    for (const auto& bytes : spans) w.AppendBytes(bytes);
    w.FlushBuffer();
    ASSERT_EQ(static_cast<std::size_t>(w.nextPosition() - 1), expected.size());
  }
  file.Truncate(expected.size());
  EXPECT_TRUE(file.bytes == expected);
  stream.bytes.resize(expected.size());  // the last flush's stale tail
  EXPECT_TRUE(stream.bytes == expected);
  EXPECT_LT(file.writes, static_cast<int>(expected.size() / OutputWriter::kBufferSize));
}

TEST(OutputWriter, WriteFailureReachesTheCaller) {
  OutputWriter w;
  FailingFile file;
  w.ResetWriter();
  w.AttachFile(&file);
  w.SetFillCountForTest(16384 - 5);
  try {
    WriteAsciiText(w, u"too long for the room");
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_EQ(e.code(), std::make_error_code(std::errc::no_space_on_device));
  }
  EXPECT_EQ(w.fillCount(), 16384 - 5);
  EXPECT_EQ(w.nextPosition(), 1);
  EXPECT_THROW(w.FlushBuffer(), FileError);

  OutputWriter detached;
  EXPECT_THROW(detached.FlushBuffer(), FileError);
}

// Counts only, so that a run past 2 GiB takes no memory.
class PositionFile : public OutputFile {
 public:
  std::uint64_t lastOffset = 0;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t>) override { lastOffset = offset; }
  void Truncate(std::uint64_t) override {}
  void Close() override {}
};

TEST(OutputWriter, PositionsPastTwoGibibytes) {
  OutputWriter w;
  PositionFile file;
  w.ResetWriter();
  w.AttachFile(&file);
  const std::int64_t flushes = (std::int64_t{1} << 31) / OutputWriter::kBufferSize + 1;
  for (std::int64_t i = 0; i < flushes; ++i) {
    w.SetFillCountForTest(OutputWriter::kBufferSize);
    w.FlushBuffer();
  }
  EXPECT_EQ(file.lastOffset, static_cast<std::uint64_t>((flushes - 1) * OutputWriter::kBufferSize));
  EXPECT_EQ(w.nextPosition() - 1, flushes * OutputWriter::kBufferSize);
  EXPECT_GT(w.nextPosition(), std::int64_t{1} << 31);
}

}  // namespace
}  // namespace ranvelt
