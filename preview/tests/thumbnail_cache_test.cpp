/*
 * Checks that MakeThumbnail shrinks a bitmap to 64 pixels wide, and that TThumbnailCache keeps one
 * thumbnail per file name in an SQLite table named Images that survives closing and reopening. The
 * fixture gives each test a fresh temporary folder that holds the database path. Exec and Query
 * open that same file directly, so a test can plant rows the cache never wrote, or read back raw
 * columns, without going through the cache. Rows whose stored size and pixel bytes disagree are
 * refused on reading, and a cache whose Open failed refuses every call.
 */
#include "preview/thumbnail_cache.h"

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/jbitmap.h"

namespace {

class ThumbnailCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/media_thumbs_XXXXXX";
        // mkdtemp replaces the X's in pattern in place; the trailing slash lets file names be
        // appended directly.
        folder_ = std::string(::mkdtemp(pattern)) + "/";
        path_ = folder_ + "MediaThumbnails.db";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(folder_, ec);
    }
    // Runs one statement on the file behind the cache's back.
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    // Returns the first column of the first row as text, or an empty string when the statement
    // does not prepare or yields no row.
    std::string Query(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return text;
    }
    std::string folder_, path_;
};

JBitmap Picture(int32_t w, int32_t h, TColor c) {
    JBitmap b;
    b.SetSize(w, h);
    b.Fill(c);
    return b;
}

}  // namespace

TEST(Thumbnail, IsSixtyFourWideWithTheHeightInProportion) {
    struct Case {
        int32_t w, h, thumbHeight;
    } cases[] = {{640, 480, 48}, {100, 300, 192}, {64, 64, 64}, {1000, 1, 1}};
    for (const Case& c : cases) {
        JBitmap source = Picture(c.w, c.h, 0x0000FF), thumb;
        ASSERT_TRUE(MakeThumbnail(source, thumb));
        EXPECT_EQ(thumb.Width(), 64);
        EXPECT_EQ(thumb.Height(), c.thumbHeight) << c.w << " x " << c.h;
        // The bottom-right pixel still has the fill colour, so the scaled picture covers its last
        // column and row.
        EXPECT_EQ(thumb.GetPixel(63, thumb.Height() - 1), 0x0000FFu);
    }
    JBitmap empty, thumb;
    // A bitmap that was never given a size yields no thumbnail.
    EXPECT_FALSE(MakeThumbnail(empty, thumb));
}

TEST_F(ThumbnailCacheTest, MakesTheTableAndKeepsRowsByFileName) {
    TThumbnailCache cache;
    ASSERT_TRUE(cache.Open(path_));
    // The CREATE statement stored by SQLite must match kCreateTable exactly, text included.
    EXPECT_EQ(Query("select sql from sqlite_master where name = 'Images'"), TThumbnailCache::kCreateTable);
    // A name with quotes goes in and comes out as it is.
    const std::string name = "/media/it's \"x\"'); drop table Images; --.jpg";
    JBitmap source = Picture(640, 480, 0x123456), thumb;
    ASSERT_TRUE(MakeThumbnail(source, thumb));
    EXPECT_FALSE(cache.Exists(name));
    // Insert takes the name, a size, a date string and the pixels; the query at the end shows them
    // stored as FileSize, ModDate, Width, Height and Data.
    ASSERT_TRUE(cache.Insert(name, 3, "12/13/2026 14:00", thumb));
    EXPECT_TRUE(cache.Exists(name));
    // Rows are never replaced.
    EXPECT_FALSE(cache.Insert(name, 3, "", Picture(64, 1, 0)));
    cache.Close();

    TThumbnailCache again;
    ASSERT_TRUE(again.Open(path_));  // the table exists: still opens
    JBitmap back;
    ASSERT_TRUE(again.Get(name, back));
    EXPECT_EQ(back.Width(), 64);
    EXPECT_EQ(back.Height(), 48);
    // Pixels read back keep the colour they were stored with.
    EXPECT_EQ(back.GetPixel(10, 10), 0x123456u);
    EXPECT_FALSE(again.Get("/media/other.jpg", back));
    // A renamed file gets a row of its own; the old one stays.
    ASSERT_TRUE(again.Insert("/media/renamed.jpg", 3, "", thumb));
    EXPECT_TRUE(again.Exists(name));
    EXPECT_EQ(Query("select count(*) from Images"), "2");
    // The date was given empty, hence the two spaces; 12288 bytes is 64 * 48 * 4, four bytes per
    // pixel.
    EXPECT_EQ(Query("select FileSize || ' ' || ModDate || ' ' || Width || ' ' || Height || ' ' || length(Data) "
                    "from Images where FileName = '/media/renamed.jpg'"),
              "3  64 48 12288");
}

TEST_F(ThumbnailCacheTest, PixelsThatDoNotFillTheStoredSizeAreNotUsed) {
    {
        TThumbnailCache cache;
        ASSERT_TRUE(cache.Open(path_));
    }
    // Each planted blob is checked against Width * Height * 4: 'short' needs 12288 bytes and has
    // 100, and 'long' needs 512 and has 1000, so extra bytes are refused as well.
    Exec("insert into Images values('short', 1, '', 64, 48, zeroblob(100))");
    Exec("insert into Images values('long', 1, '', 64, 2, zeroblob(1000))");
    // 'zero' has no pixels, and 'negative' holds exactly (-64) * (-2) * 4 = 512 bytes yet is still
    // refused, so a matching product alone is not enough.
    Exec("insert into Images values('zero', 1, '', 0, 0, zeroblob(0))");
    Exec("insert into Images values('negative', 1, '', -64, -2, zeroblob(512))");
    // 16 bytes for 2 x 2 pixels fits exactly.
    Exec("insert into Images values('fits', 1, '', 2, 2, x'0000FF000000FF000000FF000000FF00')");
    TThumbnailCache cache;
    ASSERT_TRUE(cache.Open(path_));
    // The 3 x 3 bitmap shows that a refused Get leaves the caller's bitmap unchanged.
    JBitmap back = Picture(3, 3, 0xFFFFFF);
    for (const char* name : {"short", "long", "zero", "negative"}) {
        // Exists finds these rows even though Get will not use them.
        EXPECT_TRUE(cache.Exists(name));
        EXPECT_FALSE(cache.Get(name, back)) << name;
        EXPECT_EQ(back.Width(), 3);
    }
    ASSERT_TRUE(cache.Get("fits", back));
    EXPECT_EQ(back.Width(), 2);
    EXPECT_EQ(back.Height(), 2);
}

TEST_F(ThumbnailCacheTest, AFileThatIsNoDatabaseLeavesTheCacheClosed) {
    TThumbnailCache cache;
    // The folder does not exist, so SQLite cannot create the file.
    EXPECT_FALSE(cache.Open(folder_ + "no/such/folder/x.db"));
    EXPECT_FALSE(cache.IsOpen());
    JBitmap thumb = Picture(64, 2, 0), back;
    EXPECT_FALSE(cache.Insert("a", 1, "", thumb));
    EXPECT_FALSE(cache.Exists("a"));
    EXPECT_FALSE(cache.Get("a", back));
}
