#pragma once
// The media browser's thumbnail store: one SQLite table keyed by the full
// path of a media file, holding the thumbnail's pixels (32-bit, rows from
// the top, as a JBitmap holds them). File names are always bound as
// parameters of the two prepared statements.
#include <cstdint>
#include <string>

class JBitmap;
struct sqlite3;
struct sqlite3_stmt;

// Thumbnails are this wide.
constexpr int32_t kThumbnailWidth = 64;

class TThumbnailCache {
public:
    // The table as the database file holds it.
    static const char* const kCreateTable;

    TThumbnailCache() = default;
    ~TThumbnailCache();
    TThumbnailCache(const TThumbnailCache&) = delete;
    TThumbnailCache& operator=(const TThumbnailCache&) = delete;

    // Opens (or creates) the database file, makes the table when it is
    // missing and prepares the statements; false when the file cannot be
    // opened or the statements cannot be prepared (the cache then stays
    // closed and stores and finds nothing).
    [[nodiscard]] bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return insert_ != nullptr; }

    // Stores a thumbnail under the file name; false when the row is not
    // written (for example one that exists already: rows are never
    // replaced).
    [[nodiscard]] bool Insert(const std::string& fileName, int32_t fileSize, const std::string& modified, const JBitmap& thumbnail);
    // True when a row exists for the file name.
    bool Exists(const std::string& fileName);
    // The stored thumbnail of the file name; false when there is no row or
    // the row's pixels are not exactly its width x height (the bitmap is
    // then left alone).
    [[nodiscard]] bool Get(const std::string& fileName, JBitmap& thumbnail);

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

// The thumbnail of a picture: 64 wide, height x 64 / width high (at least
// 1), the whole picture stretched over it. False for a picture of width or
// height 0, which gives none.
[[nodiscard]] bool MakeThumbnail(JBitmap& source, JBitmap& thumbnail);
