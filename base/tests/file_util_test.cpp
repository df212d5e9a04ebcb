#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/file_util.h"
#include "base/stream.h"

TEST(FileNames, WindowsAndPosixSeparators) {
    EXPECT_EQ(ExtractFileName("C:\\EXTFONT.CFG"), "EXTFONT.CFG");
    EXPECT_EQ(ExtractFilePath("C:\\Logos\\a.cx4"), "C:\\Logos\\");
    EXPECT_EQ(ExtractFileName("/home/x/msg.S8B"), "msg.S8B");
    EXPECT_EQ(ExtractFileExt("dir.v2/name"), "");
    EXPECT_EQ(ExtractFileExt("a/b.cxrg"), ".cxrg");
    EXPECT_EQ(ChangeFileExt("a/b.tmp", ".cmd"), "a/b.cmd");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/x"), "/x/");
    EXPECT_EQ(ToNativePath("Movie\\a.avi"), "Movie/a.avi");
}

TEST(FileNames, FindsFilesWithoutRegardToCaseAndReplacesThemWhole) {
    char tmpl[] = "/tmp/fileutilXXXXXX";
    std::string dir = mkdtemp(tmpl);
    ASSERT_TRUE(ForceDirectories(dir + "/Sub/Deep"));
    std::string data = "abc";
    WriteFileAtomic(dir + "/Sub/Deep/Control.cmd", data.data(), data.size());
    EXPECT_EQ(FindFileNoCase(dir + "/sub/DEEP/CONTROL.CMD"), dir + "/Sub/Deep/Control.cmd");
    EXPECT_TRUE(FileExists(dir + "\\SUB\\deep\\control.CMD"));
    EXPECT_EQ(FileSize(dir + "/sub/deep/control.cmd"), 3);

    // Writing by another case replaces the same file and leaves no temporary.
    WriteFileAtomic(dir + "/sub/deep/CONTROL.CMD", std::vector<uint8_t>{1, 2});
    EXPECT_EQ(ListFolder(dir + "/Sub/Deep"), std::vector<std::string>{"Control.cmd"});
    EXPECT_EQ(ReadWholeFile(dir + "/Sub/Deep/Control.cmd"), (std::vector<uint8_t>{1, 2}));

    // A folder that cannot be written keeps the old file and reports it.
    if (geteuid() != 0) {
        chmod((dir + "/Sub/Deep").c_str(), 0555);
        EXPECT_THROW(WriteFileAtomic(dir + "/Sub/Deep/Control.cmd", data.data(), data.size()), EWriteError);
        chmod((dir + "/Sub/Deep").c_str(), 0755);
    }
    EXPECT_THROW(WriteFileAtomic(dir + "/missing/x.cmd", data.data(), data.size()), EWriteError);

    EXPECT_TRUE(DeleteFile(dir + "/SUB/DEEP/control.cmd"));
    EXPECT_FALSE(FileExists(dir + "/Sub/Deep/Control.cmd"));
    rmdir((dir + "/Sub/Deep").c_str());
    rmdir((dir + "/Sub").c_str());
    rmdir(dir.c_str());
}

// A Windows-style drive in a name ("C:\\Logos") is a folder's name here, as
// a stored name is found (FindFileNoCase); a name whose part is a file is
// refused.
TEST(FileNames, ForceDirectoriesMakesFoldersOfDriveNamesAndRefusesFiles) {
    char tmpl[] = "/tmp/fileutildriveXXXXXX";
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    WriteFileAtomic(dir + "afile", std::vector<uint8_t>{1});
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const struct {
        std::string folder;
        bool made;
        std::string madeAs;  // the folder made
    } cases[] = {
        {dir + "C:", true, dir + "C:"},
        {dir + "D:\\Logos\\Sub\\", true, dir + "D:/Logos/Sub"},
        {"E:\\data", true, dir + "E:/data"},
        {"F:", true, dir + "F:"},
        {dir + "x/G:/y:", true, dir + "x/G:/y:"},
        {dir + "afile", false, ""},
        {dir + "afile/C:/sub", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(ForceDirectories(c.folder), c.made);
        if (c.made) {
            EXPECT_TRUE(DirectoryExists(c.folder));
            struct stat st {};
            EXPECT_TRUE(stat(c.madeAs.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        }
    }
    ASSERT_EQ(chdir(here), 0);
    EXPECT_TRUE(FileExists(dir + "afile"));
    std::filesystem::remove_all(dir);
}

TEST(FileNames, WholeFileWritesKeepThePermissionsOfTheFileTheyReplace) {
    char tmpl[] = "/tmp/fileutilpermXXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string path = dir + "/secret.ini";
    WriteFileAtomic(path, std::vector<uint8_t>{1});
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    chmod(path.c_str(), 0600);
    WriteFileAtomic(path, std::vector<uint8_t>{2});
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(DeleteFile(path));
    rmdir(dir.c_str());
}

// A link is followed to the regular file it leads to, through a chain of
// links, relative or absolute; a link that leads anywhere else (a folder,
// nothing, a loop) is not followed.
TEST(FileNames, LinkedFileFollowsLinksToARegularFileOnly) {
    char tmpl[] = "/tmp/fileutillinkXXXXXX";
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    WriteFileAtomic(dir + "real.ini", std::vector<uint8_t>{1});
    ASSERT_TRUE(ForceDirectories(dir + "folder"));
    const struct {
        const char* link;
        std::string to;
        std::string followed;
    } rows[] = {
        {"relative", "real.ini", dir + "real.ini"},
        {"absolute", dir + "real.ini", dir + "real.ini"},
        {"chain", "relative", dir + "real.ini"},
        {"to a folder", "folder", dir + "to a folder"},
        {"dangling", "missing.ini", dir + "dangling"},
        {"loop", "loop", dir + "loop"},
    };
    for (const auto& row : rows) ASSERT_EQ(symlink(row.to.c_str(), (dir + row.link).c_str()), 0) << row.link;
    for (const auto& row : rows) EXPECT_EQ(LinkedFile(dir + row.link), row.followed) << row.link;
    EXPECT_EQ(LinkedFile(dir + "real.ini"), dir + "real.ini");
    std::filesystem::remove_all(dir);
}

// Every whole-file write (the programs' saves, the settings, the user-file
// road) replaces the file a symbolic link leads to and keeps the link; a
// name that is one of several hard links gets a new file of its own, whole,
// and the other names keep the old bytes whole.
TEST(FileNames, WholeFileWritesFollowSymbolicLinksAndKeepHardLinksWhole) {
    char tmpl[] = "/tmp/fileutilthroughXXXXXX";
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    ASSERT_TRUE(ForceDirectories(dir + "real") && ForceDirectories(dir + "docs"));
    const auto isLink = [](const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    };
    const struct {
        const char* what;
        std::string link;    // the name written
        std::string to;      // what the symbolic link names ("" for a hard link)
        std::string real;    // the file the link leads to
        std::string shown;   // the name in another case, as a stored name may give it
    } rows[] = {
        {"relative", dir + "docs/LINK.CX4", "../real/REAL.CX4", dir + "real/REAL.CX4", dir + "docs/link.cx4"},
        {"absolute", dir + "docs/ABS.CX4", dir + "real/ABS_REAL.CX4", dir + "real/ABS_REAL.CX4", dir + "DOCS/abs.CX4"},
        {"chain", dir + "docs/CHAIN.CX4", "LINK.CX4", dir + "real/REAL.CX4", dir + "docs/CHAIN.CX4"},
    };
    const std::vector<uint8_t> before{1, 2, 3}, after{9, 8, 7, 6};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        WriteFileAtomic(row.real, before);
        ::chmod(row.real.c_str(), 0640);
        if (!isLink(row.link)) {
            ASSERT_EQ(::symlink(row.to.c_str(), row.link.c_str()), 0);
        }
        WriteFileAtomic(row.shown, after);
        EXPECT_TRUE(isLink(row.link));
        EXPECT_EQ(ReadWholeFile(row.real), after);
        struct stat st {};
        ASSERT_EQ(::stat(row.real.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        // Nothing is left beside the file or the link.
        EXPECT_EQ(ListFolder(dir + "docs").size(), static_cast<size_t>(&row - rows + 1));
    }
    EXPECT_EQ(ListFolder(dir + "real").size(), 2u);
    // A hard link: the name written holds the new bytes, the other the old.
    WriteFileAtomic(dir + "real/ONE.CX4", before);
    ASSERT_EQ(::link((dir + "real/ONE.CX4").c_str(), (dir + "docs/TWO.CX4").c_str()), 0);
    WriteFileAtomic(dir + "docs/TWO.CX4", after);
    EXPECT_EQ(ReadWholeFile(dir + "docs/TWO.CX4"), after);
    EXPECT_EQ(ReadWholeFile(dir + "real/ONE.CX4"), before);
    std::filesystem::remove_all(dir);
}

// A path is resolved once into everything the steps of a write need.
TEST(FileNames, APlaceIsResolvedOnceWithItsFoundNameAndTheLinksTarget) {
    char tmpl[] = "/tmp/fileutilplaceXXXXXX";
    const std::string dir = std::string(mkdtemp(tmpl)) + "/";
    WriteFileAtomic(dir + "Real.S8B", std::vector<uint8_t>{1});
    ASSERT_EQ(::symlink("Real.S8B", (dir + "Link.S8B").c_str()), 0);
    const TFilePlace link = ResolveFilePlace(dir + "LINK.s8b");
    EXPECT_EQ(link.found, dir + "Link.S8B");
    EXPECT_EQ(link.target, dir + "Real.S8B");
    EXPECT_EQ(link.absolute, dir + "Link.S8B");
    EXPECT_TRUE(link.exists && link.regular);
    EXPECT_TRUE(SamePlace(link, ResolveFilePlace(dir + "real.s8b")));
    const TFilePlace missing = ResolveFilePlace("relative\\NEW.S8B");
    EXPECT_EQ(missing.native, "relative/NEW.S8B");
    EXPECT_TRUE(missing.found.empty() || !missing.exists);
    EXPECT_EQ(missing.absolute.front(), '/');
    EXPECT_TRUE(SamePlace(missing, ResolveFilePlace("relative/new.s8b")));
    EXPECT_FALSE(SamePlace(missing, link));
    std::filesystem::remove_all(dir);
}
