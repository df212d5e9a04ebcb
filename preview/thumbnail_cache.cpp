/*
 * Keeps thumbnails in an SQLite table keyed by file name: the file size, the modification text,
 * the width, the height and the raw 32-bit pixels as a blob. Open prepares one insert statement
 * and one select statement. Insert, Exists and Get reuse them, resetting them and clearing their
 * bindings around each use. Close finalizes both statements and closes the database, and Insert,
 * Exists and Get return false while no statements are prepared. MakeThumbnail scales a picture to
 * kThumbnailWidth wide and keeps its proportions.
 */
#include "preview/thumbnail_cache.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "model/jbitmap.h"

namespace {

// The largest thumbnail height read back: a thumbnail of a picture 4096
// times taller than wide.
constexpr int64_t kMaxThumbnailHeight = kThumbnailWidth * 4096;

}  // namespace

// The column order must match the six placeholders of the insert, which binds values by position.
const char* const TThumbnailCache::kCreateTable =
    "CREATE TABLE Images(FileName TEXT PRIMARY KEY, FileSize INTEGER, ModDate   TEXT, Width INTEGER, "
    "Height INTEGER, Data BLOB)";

TThumbnailCache::~TThumbnailCache() { Close(); }

bool TThumbnailCache::Open(const std::string& path) {
    // Closes first, so opening again releases the previous database and statements.
    Close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and Close releases that
        // handle.
        Close();
        return false;
    }
    // Fails harmlessly when the table is there already.
    sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db_, "insert into Images values(?,?,?,?,?,?)", -1, &insert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "select Data, Width, Height from Images where FileName = ?", -1, &select_,
                           nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    return true;
}

void TThumbnailCache::Close() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    insert_ = select_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool TThumbnailCache::Insert(const std::string& fileName, int32_t fileSize, const std::string& modified,
                             const JBitmap& thumbnail) {
    // Refused when the cache is not open or the thumbnail is empty.
    if (!insert_ || thumbnail.Width() <= 0 || thumbnail.Height() <= 0) return false;
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(thumbnail.Width()) * thumbnail.Height());
    // Copies the pixels through ScanLine into one contiguous buffer, so the blob holds width x
    // height x 4 bytes, row by row from the top.
    for (int32_t y = 0; y < thumbnail.Height(); ++y) {
        const uint32_t* row = thumbnail.ScanLine(y);
        pixels.insert(pixels.end(), row, row + thumbnail.Width());
    }
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    // SQLITE_STATIC means SQLite keeps pointers to these buffers instead of copying them. They
    // stay alive until the step, and the bindings are cleared before the function returns.
    sqlite3_bind_text(insert_, 1, fileName.c_str(), static_cast<int>(fileName.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert_, 2, fileSize);
    sqlite3_bind_text(insert_, 3, modified.c_str(), static_cast<int>(modified.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert_, 4, thumbnail.Width());
    sqlite3_bind_int(insert_, 5, thumbnail.Height());
    sqlite3_bind_blob(insert_, 6, pixels.data(), static_cast<int>(pixels.size() * 4), SQLITE_STATIC);
    // A file name that is already stored breaks the primary key, so the step does not finish and
    // Insert returns false instead of replacing the row.
    const bool ok = sqlite3_step(insert_) == SQLITE_DONE;
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
    return ok;
}

bool TThumbnailCache::Exists(const std::string& fileName) {
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, fileName.c_str(), static_cast<int>(fileName.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(select_) == SQLITE_ROW;
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return found;
}

bool TThumbnailCache::Get(const std::string& fileName, JBitmap& thumbnail) {
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, fileName.c_str(), static_cast<int>(fileName.size()), SQLITE_STATIC);
    bool ok = false;
    if (sqlite3_step(select_) == SQLITE_ROW) {
        const int64_t width = sqlite3_column_int64(select_, 1);
        const int64_t height = sqlite3_column_int64(select_, 2);
        const void* data = sqlite3_column_blob(select_, 0);
        // The blob must hold exactly width x height x 4 bytes: a 10 x 5 thumbnail needs 200. The
        // bounds keep the size within int32_t and the byte count within int64_t.
        const int64_t bytes = sqlite3_column_bytes(select_, 0);
        // Only pixels that fill the stored size exactly are used.
        if (width > 0 && width <= kThumbnailWidth && height > 0 && height <= kMaxThumbnailHeight && data &&
            bytes == width * height * 4) {
            thumbnail.SetSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
            const auto* pixels = static_cast<const uint8_t*>(data);
            for (int32_t y = 0; y < thumbnail.Height(); ++y)
                std::memcpy(thumbnail.ScanLine(y), pixels + static_cast<size_t>(y) * width * 4,
                            static_cast<size_t>(width) * 4);
            ok = true;
        }
    }
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return ok;
}

bool MakeThumbnail(JBitmap& source, JBitmap& thumbnail) {
    const int32_t w = source.Width(), h = source.Height();
    if (w <= 0 || h <= 0) return false;
    // Height is h x kThumbnailWidth / w, truncated and at least 1. A 400 x 300 source gets 300 x
    // kThumbnailWidth / 400, and a very wide strip still gets one row.
    const int64_t height = std::max<int64_t>(1, static_cast<int64_t>(h) * kThumbnailWidth / w);
    thumbnail.SetSize(kThumbnailWidth, static_cast<int32_t>(height));
    // Clears the thumbnail to black before the source is copied into it.
    thumbnail.Fill(0);
    source.CopyRectTo(thumbnail, TRect{0, 0, kThumbnailWidth, static_cast<int32_t>(height)}, TRect{0, 0, w, h});
    return true;
}
