// Every number that decides how work is cut up and spread over a run's
// workers, in one place: what pays for a worker, how large a chunk is, how
// far ahead work runs. Measured on the benchmark's databases (docs/
// performance.md); none changes a byte of any output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ranvelt::tuning {

// ---- A run's entries (engine/entry_feed) --------------------------------

// A worker besides the run's thread pays for itself from this many items
// (records, or index entries) on.
inline constexpr std::size_t kItemsForAWorker = 2048;
// Chunks of items made at once: several a worker, so that the cores finish
// together, within these bounds; several rounds of them are held at once,
// which at the largest size keeps a Thai-to-Japanese run within a tenth
// over its database. Below the smallest the hand-overs cost more than they
// save.
inline constexpr std::size_t kChunksPerWorker = 4;
inline constexpr std::size_t kSmallestChunk = 512;
inline constexpr std::size_t kLargestChunk = 1024;
// A format that writes its entries as they come is bound by the run's thread
// writing them from this many workers on: more only start threads. With the
// entries made straight from the records' bytes, a million-record
// Thai-to-Japanese run on a quiet machine took 55, 45 and 41 ms on 4, 6 and
// 8 workers, and 147, 156 and 159 ms of CPU; under a load of 20, 4 beat 8.
inline constexpr unsigned kMostWorkersForWrittenEntries = 6;
// A format that keeps every entry until it finishes (StarDict) holds no more
// for larger chunks, and merges fewer of them: a million-record StarDict
// run took 0.42 s in chunks of 1,024 records, 0.29 s in chunks of 4,096.
inline constexpr std::size_t kLargestKeptChunk = 4096;
// How many chunks the workers make ahead of the one taken, a round per
// worker: the chunk to take next is now and then late (its worker woke
// late), and with one round a million-record Japanese-to-Thai run on 15
// cores spent half its time in such waits.
inline constexpr std::size_t kRoundsAhead = 4;
// Where the workers are ahead they sleep, and waking one for every chunk
// taken cost the taking thread a system call each: a million-record
// Japanese-to-Thai run spent 10-15 ms of its 60 in them. A helper is woken
// at every this many chunks taken (at every half ring where the ring of
// chunks made ahead holds fewer than twice as many), and makes all that
// wait before it sleeps again.
inline constexpr std::size_t kTakesPerWake = 8;

// A run that may spend its database gives back the records behind its
// entries in this many steps: each stops every thread of the process to
// flush its address translations, and giving back 2 MiB at a time cost a
// million-record StarDict run 40-50 ms of system time.
inline constexpr std::int32_t kRecordGiveBacksPerRun = 5;

// ---- Reading the database (database/dbf) ---------------------------------

// A database file this large is read on a helper while the run begins, so
// that the records are converted as they land; slices of one huge page
// each. Measured down to 28,514 records (4.8 MB, three slices): a
// Thai-to-Japanese run 7-9 % faster, a Japanese-to-Thai one the same.
inline constexpr std::uint64_t kLeastRecordBytesReadAside = std::uint64_t{4} << 20;
inline constexpr std::size_t kRecordBytesPerReadSlice = std::size_t{2} << 20;

// ---- The Japanese index (engine/japanese_index) -------------------------

// Full pages are sorted by a helper of their own beside the splitting
// ones, ahead of the chunks to split: sorted by the splitting workers
// between chunks, the pages of a million-record index held the splitting
// back by a fifth. A second helper gained nothing for 20 ms more CPU.
inline constexpr unsigned kPageSortHelpers = 1;

// Loading the collation data (about 0.4 ms) takes as long as collecting
// this many records, which need no collator yet: past it, it is opened
// aside.
inline constexpr std::size_t kRecordsWorthOpeningCollatorAside = 2000;
// Records split into headwords a chunk at a time by other workers. With
// the pages sorted by a helper of their own, a million-record run by
// turns took 78 and 72 ms on 6 and 8 splitting workers (25 runs a side),
// but 8 spent 4 % more CPU time (462 against 445 ms) and 10 more still.
inline constexpr std::size_t kRecordsPerSplitChunk = 2048;
inline constexpr unsigned kMostSplitWorkers = 6;
// Up to this many records the splitting workers make the sort keys too: a
// few pages sorted aside, one worker each, would leave most cores idle. For
// more, pages are sorted side by side already.
inline constexpr std::size_t kMostRecordsKeyedWhileSplitting = 65536;

// The part of each record's Japanese-to-Thai entry that does not depend on
// the headword is made once per record, in this many parts at most, for
// indexes of this many records; past the bound its bytes would add a large
// part of the database's size.
inline constexpr std::size_t kFewestRecordsForTails = 4096;
inline constexpr std::size_t kMostRecordsForTails = 65536;
inline constexpr unsigned kMostTailParts = 4;
inline constexpr std::size_t kRecordsPerTailPart = 1024;
// Past that bound, each index page's records get their tails when the walk
// comes near the page, in parts of this many records, begun this many pages
// ahead, and let go after it: a few pages' worth at a time.
inline constexpr std::size_t kRecordsPerPageTailPart = 4096;
inline constexpr std::size_t kTailPagesAhead = 2;

// ---- StarDict (output/stardict) -----------------------------------------

// Sorted parts merged in ranges of headwords, a worker a range, from this
// many entries a range; the ranges are cut where samples of every part,
// this many a range, say.
inline constexpr std::size_t kLeastEntriesPerMergeRange = std::size_t{1} << 12;
inline constexpr std::size_t kMergeSamplesPerRange = 4;
// A part sorted on several workers in pieces of at least this many entries.
inline constexpr std::size_t kLeastEntriesPerSortPiece = std::size_t{1} << 14;
// The .idx is made in blocks of at least this many words, a few a worker.
inline constexpr std::size_t kLeastWordsPerIndexBlock = std::size_t{1} << 12;
inline constexpr std::size_t kIndexBlocksPerWorker = 4;

// ---- Dictzip (output/dictzip) -------------------------------------------

// Chunks compressed as one piece of work: at most about a megabyte, small
// enough to ask about stopping often, large enough to write well; fewer,
// down to one, where the pieces would not give every worker a few.
inline constexpr std::size_t kMostDictzipChunksPerPiece = 16;
inline constexpr std::size_t kDictzipPiecesPerWorker = 4;

// ---- SQLite (output/sqlite_database) ------------------------------------

// Threads SQLite may sort the index on besides its caller: each holds a
// sort buffer of its own, and past four they only took memory.
inline constexpr unsigned kMostSqliteSortThreads = 4;

}  // namespace ranvelt::tuning
