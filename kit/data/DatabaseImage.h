#pragma once
// The bytes of a database file as the migrations leave it, kept to create a
// new database without running them: writing a prepared file is a few
// hundred microseconds, while the migrations of a new file and its switch to
// WAL mode took several milliseconds and four syncs of every first start.
//
// The image is made at build time by the migrations themselves (see
// helper/image), so they stay the one description of the schema. The rows
// they seed carry the time they were created; those timestamps are written
// afresh at the offsets the image names whenever a file is made from it.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace tarnwick {

class DatabaseImage {
 public:
  // `bytes`: a complete database file with no WAL of its own.
  // `timestampOffsets`: where a creation timestamp (Timestamp's 24-character
  // shape) sits in `bytes`, in ascending order. Both must outlive the image.
  DatabaseImage(std::span<const unsigned char> bytes, std::span<const std::size_t> timestampOffsets)
      : bytes_(bytes), timestampOffsets_(timestampOffsets) {}

  // The image's bytes with `timestamp` (24 characters) at every offset, as
  // placeAt() writes them. Throws std::invalid_argument when an offset does
  // not fit the image.
  std::string stamped(const std::string& timestamp) const;

  // Creates the database `file` from the image, stamped with the current
  // time, when no database is there yet: writes a hidden file beside it,
  // syncs it and links it in under the database's name (never over an
  // existing file). True when the file now there is this image;
  // false, leaving everything as it was, when a database (or a journal or WAL
  // left by one) already exists, another process got there first, or the
  // file system refused: the caller then opens whatever is there, or creates
  // it the usual way. The folder must exist. Never throws.
  bool placeAt(const std::filesystem::path& file) const;

 private:
  // Calls `piece(data, size)` for the stamped image in order: the image's
  // bytes with `timestamp` in place at every offset. False, having called it
  // for nothing, when an offset does not fit.
  template <class Piece>
  bool forEachPiece(const std::string& timestamp, Piece&& piece) const;

  std::span<const unsigned char> bytes_;
  std::span<const std::size_t> timestampOffsets_;
};

}  // namespace tarnwick
