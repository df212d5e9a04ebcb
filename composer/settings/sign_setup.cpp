/*
 * Reads, validates, builds and partly rewrites the sign-setup file, and derives captions,
 * extensions, row heights and logo-timer values from a geometry. ReadSignSetupFile resets its
 * outputs, then reads field by field and refuses out-of-range values before storing them.
 * BuildSignSetupFile writes the same layout, and RewriteSignSetupHeader reuses its first 11 bytes.
 * The logo-speed helpers share one fixed table, so positions and speeds map both ways through it.
 */
#include "composer/settings/sign_setup.h"

#include <QCoreApplication>
#include <fstream>

#include "base/regular_file.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "base/text.h"

std::string TSignSize::MenuCaption() const {
    return QCoreApplication::translate("TSignSize", "%1 X %2  %3 Colors")
        .arg(HeightPixels())
        .arg(width)
        .arg(colorMode)
        .toStdString();
}

// The letter follows the line count: 2 lines give ".S8B", 24 give ".S8X".
std::string TSignGeometry::MessageFileExt() const { return std::string(".S8") + static_cast<char>(64 + lines); }

bool TSignGeometry::Matches(const TSignSize& size) const {
    // The record's flag bytes must be exactly 1 for a set flag and 0 for a clear one.
    return size.width == width && size.lines == lines && size.colorMode == colorMode &&
           size.sevenRow == (sevenRow ? 1 : 0) && size.yellow == (yellowMono ? 1 : 0);
}

namespace {

// The value that lies outside what the composer can edit for, named for the
// operator; empty when both are inside.
std::string OutOfRangeSize(int32_t width, int32_t lines, bool linesAboveMaxToo) {
    if (width < 1 || width > kMaxSignWidth)
        return QCoreApplication::translate("TSignSize", "width %1 (1 to %2)").arg(width).arg(kMaxSignWidth).toStdString();
    // The header passes false because it checks the upper bound itself first and answers it with
    // its own status.
    if (lines < 1 || (linesAboveMaxToo && lines > kMaxSignLines))
        return QCoreApplication::translate("TSignSize", "lines %1 (1 to %2)").arg(lines).arg(kMaxSignLines).toStdString();
    return std::string();
}

// The colour mode named for the operator when it is none of a sign's: two,
// four or nine colours, or the 256 and 16 levels modes (249 to 255); empty
// when it is one.
std::string UnknownColourMode(int mode) {
    if (mode == 2 || mode == 4 || mode == 9 || (mode >= 249 && mode <= 255)) return std::string();
    return QCoreApplication::translate("TSignSize", "colour mode %1").arg(mode).toStdString();
}

}  // namespace

int32_t ReadSignSetupFile(const std::string& path, TSignGeometry& geometry, std::vector<TSignSize>& sizes,
                          std::string* badValue) {
    const std::string found = ToNativePath(FoundOr(path));
    if (NotRegularFile(found)) throw EFOpenError(NotRegularFileText(path));
    std::ifstream in(found, std::ios::binary);
    if (!in) throw EFOpenError(Format("Cannot open file \"%s\".", path.c_str()));
    // Fields are reset first, so anything not reached before an early return keeps its default.
    geometry = TSignGeometry();
    sizes.clear();
    auto readBytes = [&in](void* to, size_t n) {
        in.read(static_cast<char*>(to), static_cast<std::streamsize>(n));
        return static_cast<size_t>(in.gcount()) == n;
    };
    auto readI32 = [&readBytes](int32_t& v) {
        uint8_t b[4];
        if (!readBytes(b, 4)) return false;
        // Little-endian. The top byte is widened to unsigned before the shift of 24, so no signed
        // overflow occurs.
        v = static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
        return true;
    };
    // A value outside the composer's range is not taken: the file counts as
    // damaged and the value is named.
    auto refuse = [badValue](const std::string& value) {
        if (badValue) *badValue = value;
        return kSetupDamaged;
    };
    int32_t width = 0, lines = 0;
    if (!readI32(width)) return kSetupDamaged;
    // Lines are passed as 1, so only the width can be refused at this step.
    if (std::string bad = OutOfRangeSize(width, 1, false); !bad.empty()) return refuse(bad);
    geometry.width = width;
    if (!readI32(lines)) return kSetupDamaged;
    // This runs before the range test, so 25 or more lines give kSetupTooManyLines rather than
    // damage, and lines stay 2.
    if (lines > kMaxSignLines) return kSetupTooManyLines;
    if (std::string bad = OutOfRangeSize(width, lines, false); !bad.empty()) return refuse(bad);
    geometry.lines = lines;
    uint8_t header[3];
    if (!readBytes(&header[0], 1)) return kSetupDamaged;
    if (std::string bad = UnknownColourMode(header[0]); !bad.empty()) return refuse(bad);
    geometry.colorMode = header[0];
    if (!readBytes(&header[1], 1)) return kSetupDamaged;
    geometry.sevenRow = header[1] != 0;
    geometry.rowHeight = geometry.sevenRow ? 7 : 8;
    if (!readBytes(&header[2], 1)) return kSetupDamaged;
    geometry.yellowMono = header[2] != 0;
    uint8_t reserved[8];
    if (!readBytes(reserved, sizeof reserved)) return kSetupDamaged;
    int32_t count = 0;
    if (!readI32(count)) return kSetupDamaged;
    // A count of 0 gives an empty size list and a ready file.
    if (count < 0) return refuse(QCoreApplication::translate("TSignSize", "a count of %1 sizes").arg(count).toStdString());
    for (int32_t i = 0; i < count; ++i) {
        uint8_t record[12];
        // A record cut short ends the read as damaged and keeps the records already pushed.
        if (!readBytes(record, sizeof record)) return kSetupDamaged;
        // 12 bytes: two int32 values, then four single bytes, in the order BuildSignSetupFile
        // writes them.
        TMemoryStream s(std::vector<uint8_t>(record, record + sizeof record));
        TSignSize size;
        size.width = s.ReadI32();
        size.lines = s.ReadI32();
        size.colorMode = s.ReadU8();
        size.sevenRow = s.ReadU8();
        size.yellow = s.ReadU8();
        size.spare = s.ReadU8();
        // Table records are held to the 24-line limit too, but as damage rather than a status of
        // their own.
        if (std::string bad = OutOfRangeSize(size.width, size.lines, true); !bad.empty()) return refuse(bad);
        if (std::string bad = UnknownColourMode(size.colorMode); !bad.empty()) return refuse(bad);
        sizes.push_back(size);
    }
    return kSetupReady;
}

void WriteGraphicCreatorSignSetup(const std::string& folder, const TSignGeometry& geometry) {
    const std::string path = IncludeTrailingPathDelimiter(folder);
    // The mode goes out as a 4-byte int32 in the host's byte order, not as the single byte it is
    // in the geometry.
    const int32_t mode = geometry.colorMode;
    // One file on a case-sensitive file system: the name the start
    // hand-over writes.
    WriteFileAtomic(path + "graphicmaker.dat", &mode, sizeof mode);
    TIniFile ini(path + "GRAPHICMAKER.INI");
    ini.WriteInteger("SYSTEM", "DefaultWidth", geometry.width);
    // The height comes from the seven-row flag, not from rowHeight: 2 lines on a seven-row sign
    // give 14.
    ini.WriteInteger("SYSTEM", "DefaultHeight", geometry.lines * (geometry.sevenRow ? 7 : 8));
    ini.WriteBool("SYSTEM", "LCAP_SIGN", geometry.sevenRow);
    ini.WriteBool("SYSTEM", "ImportEnabled", true);
}

// 23 header bytes (4 + 4 + 1 + 1 + 1 + 8 reserved + 4 count), then 12 per size; one size makes 35
// bytes.
std::vector<uint8_t> BuildSignSetupFile(const TSignGeometry& geometry, const std::vector<TSignSize>& sizes) {
    TMemoryStream s;
    s.WriteI32(geometry.width);
    s.WriteI32(geometry.lines);
    s.WriteU8(geometry.colorMode);
    s.WriteU8(geometry.sevenRow ? 1 : 0);
    s.WriteU8(geometry.yellowMono ? 1 : 0);
    for (int i = 0; i < 8; ++i) s.WriteU8(0);
    s.WriteI32(static_cast<int32_t>(sizes.size()));
    for (const TSignSize& size : sizes) {
        s.WriteI32(size.width);
        s.WriteI32(size.lines);
        s.WriteU8(size.colorMode);
        s.WriteU8(size.sevenRow);
        s.WriteU8(size.yellow);
        s.WriteU8(size.spare);
    }
    return s.Bytes();
}

void RewriteSignSetupHeader(const std::string& path, const TSignGeometry& geometry) {
    const std::string found = FindFileNoCase(path);
    // A missing file is reported and never created.
    if (found.empty()) throw EFOpenError(Format("Cannot open file \"%s\".", path.c_str()));
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(found);
    } catch (const EStreamError&) {
        throw EFOpenError(Format("Cannot open file \"%s\".", path.c_str()));
    }
    // The header of the sign in use before the sizes and bytes it keeps;
    // the whole file is written anew, so a failed write leaves the old one.
    const std::vector<uint8_t> header = BuildSignSetupFile(geometry, {});
    // A file shorter than the 11 header bytes is padded with zeros so the copy fits. Nothing from
    // byte 11 on is touched.
    if (bytes.size() < 11) bytes.resize(11);
    std::copy(header.begin(), header.begin() + 11, bytes.begin());
    try {
        WriteFileAtomic(found, bytes);
    } catch (const EWriteError&) {
        throw EWriteError(Format("Cannot write file \"%s\".", path.c_str()));
    }
}

void AdoptGeometry(TSignGeometry& geometry, uint8_t colorMode, int32_t width, int32_t heightPixels) {
    // Any height that is not a multiple of 8 counts as seven-row. For example, 14 gives 2 lines of
    // 7 and 56 gives 7 lines of 8. For 15, the division drops the leftover pixel.
    geometry.sevenRow = heightPixels % 8 != 0;
    geometry.rowHeight = geometry.sevenRow ? 7 : 8;
    geometry.width = width;
    geometry.lines = heightPixels / geometry.rowHeight;
    geometry.colorMode = colorMode;
}

int32_t StartRowHeight(bool sevenRow, int32_t customRowHeight) {
    // A custom height above 0 wins over the flag; 0 or below falls back to 7 or 8.
    return customRowHeight > 0 ? customRowHeight : (sevenRow ? 7 : 8);
}

std::string SizeCaption(const TSignGeometry& geometry) {
    return Format(" [%dX%d] ", geometry.HeightPixels(), geometry.width);
}

std::string MainCaption(const std::string& fileName, const TSignGeometry& geometry, int scheduleIndex) {
    std::string caption = ExtractFileName(fileName) + " - Nuvix Message Composer " + SizeCaption(geometry);
    if (scheduleIndex == 2) caption += " (2nd Schedule)";
    return caption;
}

int32_t BackLogoInterval(uint8_t speed) {
    if (speed == 60) return 1000;
    // Below 60, pictures per second are 120 / (s + 1) in whole numbers. Speed 3 gives 30, so 1000
    // / 30 = 33 ms; speed 0 gives 8 ms.
    if (speed < 60) return 1000 / (120 / (speed + 1));
    // Above 60, each step adds a second: 61 gives 2000 ms and 69 gives 10000.
    return (speed - 59) * 1000;
}

const std::vector<uint8_t>& BackLogoSpeeds() {
    // Ordered from slowest to fastest. Positions 0 to 9 run 10 s down to 1 s per picture, and
    // positions 10 to 19 run 2 to 30 pictures a second. The values are distinct, so each maps back
    // to its own position.
    static const std::vector<uint8_t> speeds = {69, 68, 67, 66, 65, 64, 63, 62, 61, 60,
                                                59, 39, 29, 23, 19, 11, 9,  7,  5,  3};
    return speeds;
}

uint8_t SpeedAtPosition(int position) {
    const auto& speeds = BackLogoSpeeds();
    if (position < 0) position = 0;
    if (position >= static_cast<int>(speeds.size())) position = static_cast<int>(speeds.size()) - 1;
    return speeds[static_cast<size_t>(position)];
}

int PositionOfSpeed(uint8_t speed) {
    const auto& speeds = BackLogoSpeeds();
    for (size_t i = 0; i < speeds.size(); ++i)
        if (speeds[i] == speed) return static_cast<int>(i);
    // The 0 returned for an unknown speed is also the position of 69, the slowest.
    return 0;
}

std::string SpeedLabel(uint8_t speed) {
    if (speed == 60) return "1";
    if (speed < 60) return IntToStr(120 / (speed + 1));
    return "1/" + IntToStr(speed - 59);
}
