#pragma once
// A VFS over the platform's default one that hands the WAL each commit's
// frames in one write. SQLite writes every frame as two calls, its 24-byte
// header and then its page, so a commit of a few hundred pages cost twice as
// many system calls; an import of many transcripts, one transaction per file,
// spent a third of its writer's time there.
//
// Only WAL files are wrapped; every other file is the default VFS's own. A
// WAL keeps a run of frames appended back to back in memory and writes it
// out, in one call, right after the page of a frame whose header marks a
// commit: before the commit returns and before SQLite publishes the frames in
// the WAL index, so every reader, of this process or another, finds them in
// the file. The run is also written out before any other operation on the
// file (a read, a sync, a truncation, its size, closing) and when it grows past
// `maximumRunBytes`. Anything that is not a frame appended after the last one
// (the WAL header, a page written over in place, a header rewritten with new
// checksums) goes to the file at once, as it would without this layer.
//
// What reaches the disk, in what order relative to each sync, is unchanged:
// the frames are written before the calls that would have followed them.
// Once a megabyte of committed frames has piled up, the layer also asks the
// kernel to start writing them to the disk, without waiting: the sync of the
// next checkpoint then has little left to do. That sync is still what makes
// them durable.

#include <cstddef>

namespace tarnwick {

class BatchedWalVfs {
 public:
  // The most bytes a WAL holds back before writing them out.
  static constexpr std::size_t maximumRunBytes = std::size_t{1} << 20;
  // How many committed bytes a WAL lets pile up before it starts writing
  // them out to the disk in the background.
  static constexpr std::size_t writebackBytes = std::size_t{1} << 20;

  // While held (by any thread, counted), commits start no write-back: a bulk
  // import's writer paid for starting it on every file, which its
  // checkpointer's thread does instead (see Checkpointer::Bulk).
  static void holdWriteback();
  static void releaseWriteback();

  // Registers the layer as the process's default VFS, so connections opened
  // afterwards use it; once per process, later calls do nothing. False when
  // switched off, SQLite has no default VFS to wrap or refused the
  // registration; connections then use SQLite's own VFS.
  static bool install();

  // TARNWICK_WAL_BATCHING=0 in the environment: the layer is not installed,
  // so a fault suspected in it can be ruled out without a new build. Read by
  // the first install().
  static bool switchedOff();

  // The layer's registered name.
  static const char* name();
};

}  // namespace tarnwick
