#pragma once
// INI files with the Windows rules: section and key names compared without
// regard to case (a name is as written: "Full Password" or one after a
// no-break space is another name), the first of two equal keys wins and
// the first of two equal sections is the one read, blanks around names and
// values are ignored, text after a section's "]" is ignored and one pair
// of quotes around a value is removed. Unknown lines, comments and the
// order of everything are kept. CR LF, LF and CR each end a line; a UTF-8
// byte-order mark is skipped, and a file in UTF-16 after its mark is read
// as text; a rewrite keeps the file's mark and encoding. Every write goes
// to disk at once (whole or not at all) with CR LF line ends. A file keeps its permissions; a new
// signscheduler.ini or signcomposer.ini, which hold secrets, is made
// readable by its owner only.
#include <cstdint>
#include <string>
#include <vector>

class TIniFile {
public:
    // Reads the file when it exists (its name is matched without regard to
    // case); a missing file reads as empty and is created by the first write.
    // A file that exists but cannot be read reads as empty too, and every
    // write of it fails (EWriteError naming the file and why) rather than
    // replace the settings it holds.
    explicit TIniFile(const std::string& fileName);

    // INI text that comes from elsewhere (a server's answer), read by the
    // same rules; it is never written.
    static TIniFile FromText(const std::string& text);

    const std::string& FileName() const { return fileName_; }

    // The key names of a section, in order; none when it is missing.
    std::vector<std::string> ReadSection(const std::string& section) const;

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // A value that is not a whole number (decimal, or hex after "$" or "0x")
    // gives the default.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    // Non-zero integers are true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // '.' is the decimal separator whatever the locale.
    double ReadFloat(const std::string& section, const std::string& key, double def) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    bool ValueExists(const std::string& section, const std::string& key) const;
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // When false, writes stay in memory until UpdateFile() is called.
    void SetAutoSave(bool on) { autoSave_ = on; }
    // Writes the whole file (where a symbolic link in its place leads); throws EWriteError when that fails.
    void UpdateFile();

private:
    struct Line {
        std::string text;
    };
    // Index of the header line of a section, or -1.
    int FindSection(const std::string& section) const;
    // Index of a key line of a section, or -1.
    int FindKey(int sectionLine, const std::string& key) const;
    // Index after the last line belonging to a section.
    int SectionEnd(int sectionLine) const;
    void Changed();
    void Parse(const std::string& bytes);
    enum class Encoding { kPlain, kUtf8Mark, kUtf16Le, kUtf16Be };
    static std::string Decode(const std::string& bytes, Encoding& encoding);
    static std::string Encode(const std::string& text, Encoding encoding);

    std::string fileName_;
    std::vector<Line> lines_;
    bool autoSave_ = true;
    Encoding encoding_ = Encoding::kPlain;
    // Why the existing file could not be read; empty when it was read or
    // did not exist.
    std::string unreadable_;
};
