/*
 * Reads and writes animation records and the packed animation files that carry them. A step (CAN)
 * is fixed-width text fields and 16-bit fields, followed by a 260-byte path in the long form. An
 * animation (ANIMA) holds either an external file name or its own header and steps. EAnimList
 * keeps animations in numbered slots. WriteAnimationFile gathers each step's picture into a
 * container and writes "FILE", the container and the record, compressed by zlib behind a 12-byte
 * "zani" header. ReadAnimationFile accepts that or an unpacked "FILE" body, checks the header, and
 * parses into temporaries through ReadPackedBody.
 */
#include "model/animation.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/crc.h"
#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/text.h"
#include "base/user_file.h"
#include "model/file_container.h"
#include "model/file_source.h"
#include "model/palettes.h"
#include "model/program_data.h"

namespace {

// The field is zero-filled and the text is cut to width - 1 bytes, so a NUL always ends it; a
// 10-character folder in the 71-byte field leaves 61 NULs.
void WriteFixedText(TStream& stream, const std::string& text, size_t width) {
    std::string field(width, '\0');
    std::memcpy(&field[0], text.data(), std::min(text.size(), width - 1));
    stream.WriteBytes(field);
}

// A NUL-ended text in a fixed field; a field without NUL gives all of it.
std::string ReadFixedText(TStream& stream, size_t width) {
    std::string field = stream.ReadBytes(static_cast<int64_t>(width));
    size_t end = field.find('\0');
    // A field "ABC\0xyz" gives "ABC".
    return end == std::string::npos ? field : field.substr(0, end);
}

}  // namespace

// Always writes the long form: 80 text bytes, shorts from byte 80 to 105, a uint32 at 106 and the
// path at 110. The reserved fields go back out as they were read.
void CAN::SaveToStream(TStream& stream) const {
    WriteFixedText(stream, folder, 71);
    WriteFixedText(stream, baseName, 9);
    stream.WriteI16(reserved80);
    stream.WriteI16(reserved82);
    stream.WriteU16(transparent);
    stream.WriteI16(reserved86);
    stream.WriteI16(reserved88);
    stream.WriteI16(firstPicture);
    stream.WriteI16(lastPicture);
    stream.WriteI16(startX);
    stream.WriteI16(startY);
    stream.WriteI16(endX);
    stream.WriteI16(endY);
    stream.WriteI16(hStep);
    stream.WriteI16(vStep);
    stream.WriteU32(reserved106);
    WriteFixedText(stream, path, 260);
}

void CAN::LoadFromStream(TStream& stream, bool longForm) {
    // The whole record must be present up front, so a cut-off record throws EReadError instead of
    // filling some fields.
    if (stream.Remaining() < (longForm ? kCanRecordSize : kCanOldRecordSize))
        throw EReadError("Damaged animation step record");
    folder = ReadFixedText(stream, 71);
    baseName = ReadFixedText(stream, 9);
    reserved80 = stream.ReadI16();
    reserved82 = stream.ReadI16();
    transparent = stream.ReadU16();
    reserved86 = stream.ReadI16();
    reserved88 = stream.ReadI16();
    firstPicture = stream.ReadI16();
    lastPicture = stream.ReadI16();
    startX = stream.ReadI16();
    startY = stream.ReadI16();
    endX = stream.ReadI16();
    endY = stream.ReadI16();
    hStep = stream.ReadI16();
    vStep = stream.ReadI16();
    reserved106 = stream.ReadU32();
    if (longForm) {
        path = ReadFixedText(stream, 260);
    } else {
        // The old form has no path field, so it is built from the folder and base name: "C:\PICS"
        // and "LOGO" give "C:\PICS\LOGO.CX4", and an empty folder gives "\LOGO.CX4".
        path = folder;
        if (path.empty() || path.back() != '\\') path += '\\';
        // Old messages name four-colour pictures whatever the program-wide
        // picture extension has become.
        path += baseName + ".CX4";
    }
}

ANIMA::ANIMA() {
    const TProgramData& pd = ProgramData();
    // The default view covers the whole sign; a sign 128 pixels wide gives viewX2 127.
    pointColour = pd.SignColorMode == 9 ? 16 : 6;
    viewX2 = static_cast<int16_t>(pd.SignWidth - 1);
    viewY2 = static_cast<int16_t>(pd.SignHeight() - 1);
}

void ANIMA::ClearSteps() {
    steps.clear();
    stepCount = 0;
}

void ANIMA::Assign(const ANIMA& other) {
    ClearSteps();
    stepCount = other.stepCount;
    speed = other.speed;
    pointColour = other.pointColour;
    wait = other.wait;
    viewX1 = other.viewX1;
    viewY1 = other.viewY1;
    viewX2 = other.viewX2;
    viewY2 = other.viewY2;
    repeat = other.repeat;
    tag = other.tag;
    fileName = other.fileName;
    // Steps are copied through AddStep, which stops at kMaxAnimaSteps, so stepCount is set again
    // from the copies.
    for (const auto& step : other.steps) AddStep(*step);
    stepCount = static_cast<int16_t>(steps.size());
}

int ANIMA::AddStep(const CAN& step) {
    // Returns -1 at the cap, otherwise the new step count.
    if (steps.size() >= static_cast<size_t>(kMaxAnimaSteps)) return -1;
    steps.push_back(std::make_unique<CAN>(step));
    stepCount = static_cast<int16_t>(steps.size());
    return stepCount;
}

void ANIMA::DeleteStep(int index) {
    if (index < 0 || index >= static_cast<int>(steps.size())) return;
    steps.erase(steps.begin() + index);
    stepCount = static_cast<int16_t>(steps.size());
}

void ANIMA::SaveToStream(TStream& stream) const {
    stream.WriteU32(tag);
    if (tag == kAnimaExternalTag) {
        stream.WriteString32(fileName);
        return;
    }
    // The count comes from steps.size(), not stepCount. The zero uint32 after the eight shorts is
    // read and dropped by LoadFromStream.
    stream.WriteI16(static_cast<int16_t>(steps.size()));
    for (int16_t v : {speed, pointColour, wait, viewX1, viewY1, viewX2, viewY2, repeat}) stream.WriteI16(v);
    stream.WriteU32(0);
    for (const auto& step : steps) step->SaveToStream(stream);
}

void ANIMA::LoadFromStream(TStream& stream, bool longForm) {
    ClearSteps();
    uint32_t first = stream.ReadU32();
    if (first == kAnimaExternalTag) {
        tag = first;
        fileName = stream.ReadString32();
        return;
    }
    tag = kAnimaOwnTag;
    fileName.clear();
    // A record without tag starts its fields at that uint32.
    if (first != kAnimaOwnTag) stream.Seek(-4, soFromCurrent);
    int16_t count = stream.ReadI16();
    speed = stream.ReadI16();
    pointColour = stream.ReadI16();
    wait = stream.ReadI16();
    viewX1 = stream.ReadI16();
    viewY1 = stream.ReadI16();
    viewX2 = stream.ReadI16();
    viewY2 = stream.ReadI16();
    repeat = stream.ReadI16();
    stream.ReadU32();
    const int64_t stepSize = longForm ? kCanRecordSize : kCanOldRecordSize;
    // Count is checked against the cap and the bytes left before any step is allocated. Three
    // long-form steps need 3 * kCanRecordSize bytes remaining.
    if (count < 0 || count > kMaxAnimaSteps || count * stepSize > stream.Remaining())
        throw EReadError("Damaged animation record");
    for (int i = 0; i < count; ++i) {
        auto step = std::make_unique<CAN>();
        step->LoadFromStream(stream, longForm);
        steps.push_back(std::move(step));
    }
    stepCount = count;
}

int EAnimList::Add(std::unique_ptr<ANIMA> animation) {
    // New slots are appended until kAnimListSlots. After that the first emptied slot is reused,
    // and -1 is returned when none is free.
    if (slots_.size() < static_cast<size_t>(kAnimListSlots)) {
        slots_.push_back(std::move(animation));
        return static_cast<int>(slots_.size()) - 1;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i]) {
            slots_[i] = std::move(animation);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void EAnimList::Remove(const ANIMA* animation) {
    if (!animation) return;
    // Slots are emptied, not erased, so the indices of other animations do not shift.
    for (auto& slot : slots_)
        if (slot.get() == animation) slot.reset();
}

void EAnimList::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return;
    slots_[static_cast<size_t>(index)].reset();
}

int EAnimList::Count() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const auto& a) { return a != nullptr; }));
}

ANIMA* EAnimList::Items(int index) const {
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[static_cast<size_t>(index)].get();
}

void EAnimList::SaveToStream(TStream& stream) const {
    // Always writes kAnimListSlots entries: -1 for an empty slot, otherwise the slot index
    // followed by the record.
    for (int i = 0; i < kAnimListSlots; ++i) {
        const ANIMA* a = Items(i);
        if (!a) {
            stream.WriteI16(-1);
            continue;
        }
        stream.WriteI16(static_cast<int16_t>(i));
        a->SaveToStream(stream);
    }
}

void ReadAnimationSlots(TStream& stream, bool longForm,
                        const std::function<void(int slot, std::unique_ptr<ANIMA> animation)>& take) {
    for (int i = 0; i < kAnimListSlots; ++i) {
        int16_t index = stream.ReadI16();
        // The stored index only decides whether the slot is empty. The animation goes into slot i
        // by its position in the stream.
        if (index < 0 || index > 255) continue;
        auto a = std::make_unique<ANIMA>();
        a->LoadFromStream(stream, longForm);
        take(i, std::move(a));
    }
}

void EAnimList::LoadFromStream(TStream& stream, bool longForm) {
    Clear();
    std::vector<std::unique_ptr<ANIMA>> slots(kAnimListSlots);
    int used = 0;
    ReadAnimationSlots(stream, longForm, [&](int slot, std::unique_ptr<ANIMA> a) {
        slots[static_cast<size_t>(slot)] = std::move(a);
        used = slot + 1;
    });
    // Trailing empty slots are dropped: if the last filled slot is 4, the list has 5 slots.
    slots.resize(static_cast<size_t>(used));
    slots_ = std::move(slots);
}

std::vector<std::string> WriteAnimationFile(const std::string& path, const ANIMA& animation) {
    TFileContainer container;
    std::vector<std::string> missing;
    for (const auto& step : animation.steps) {
        // The picture as the message reads it: from its container, or the disk.
        std::unique_ptr<TMemoryStream> picture = CurrentFileSource().GetStream(step->path);
        // A missing or empty picture does not stop the write; it is returned to the caller.
        // Pictures are stored under their upper-cased path.
        if (picture == nullptr || picture->Size() <= 0) {
            missing.push_back(step->path);
            continue;
        }
        container.AddStream(UpperCase(step->path), *picture);
    }
    TMemoryStream packed;
    packed.WriteBytes(std::string("FILE"));
    container.SaveToStream(packed);
    ANIMA own(animation);
    // The packed copy is forced to its own form, so the body always holds steps and never a
    // reference to another file.
    own.tag = kAnimaOwnTag;
    own.SaveToStream(packed);

    const std::vector<uint8_t>& raw = packed.Bytes();
    // compressBound: zlib's own bound for incompressible data, which a
    // buffer of twice the length does not always cover for tiny inputs.
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(12 + zlen);
    if (compress(out.data() + 12, &zlen, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw EWriteError("Cannot pack the animation");
    out.resize(12 + zlen);
    std::memcpy(out.data(), "zani", 4);
    const uint32_t length = static_cast<uint32_t>(raw.size());
    const uint32_t crc = Crc32(out.data() + 12, zlen);
    // Length and CRC are little-endian, and the CRC covers only the compressed bytes. A raw length
    // of 300 puts 2C 01 00 00 at bytes 4 to 7.
    for (int i = 0; i < 4; ++i) {
        out[4 + i] = static_cast<uint8_t>(length >> (8 * i));
        out[8 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    WriteConfirmedUserFile(ToNativePath(path), out);
    return missing;
}

namespace {

// The packed data after its "FILE" mark: the container, then the record.
bool ReadPackedBody(TStream& stream, ANIMA& animation, TFileContainer& container) {
    try {
        TFileContainer c;
        c.LoadFromStream(stream);
        ANIMA a;
        a.LoadFromStream(stream);
        // A packed body whose record is external is refused. Parsing into c and a leaves the
        // caller's objects unchanged on any failure.
        if (a.tag != kAnimaOwnTag) return false;
        container = c;
        animation.Assign(a);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

}  // namespace

bool ReadAnimationFile(const std::string& path, ANIMA& animation, TFileContainer& container,
                       std::string& error) {
    error.clear();
    const std::string damaged = "CRC check error!!";
    if (!FileExists(path)) {
        error = Format("%s is not exist...", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(FindFileNoCase(path));
    } catch (const EStreamError&) {
        error = Format("%s is not exist...", path.c_str());
        return false;
    }
    // An unpacked body starting with "FILE" is read directly, with no CRC.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "FILE", 4) == 0) {
        TMemoryStream s(std::move(bytes));
        s.SetPosition(4);
        if (!ReadPackedBody(s, animation, container)) error = damaged;
        return error.empty();
    }
    // Without either mark the function returns false with an empty error, so LoadAnimationFile
    // shows the operator nothing.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "zani", 4) != 0) return false;
    if (bytes.size() < 12) {
        error = damaged;
        return false;
    }
    uint32_t length = 0, crc = 0;
    for (int i = 0; i < 4; ++i) {
        length |= static_cast<uint32_t>(bytes[4 + i]) << (8 * i);
        crc |= static_cast<uint32_t>(bytes[8 + i]) << (8 * i);
    }
    const size_t zlen = bytes.size() - 12;
    if (Crc32(bytes.data() + 12, zlen) != crc) {
        error = damaged;
        return false;
    }
    // The length is outside the CRC: check it against what zlib can produce
    // from the bytes present (deflate expands by at most 1032:1) before
    // allocating, and the result must have exactly that length.
    if (length < 4 || static_cast<uint64_t>(length) > static_cast<uint64_t>(zlen) * 1032 + 64) {
        error = damaged;
        return false;
    }
    std::vector<uint8_t> raw(length);
    uLongf rawLen = length;
    if (uncompress(raw.data(), &rawLen, bytes.data() + 12, static_cast<uLong>(zlen)) != Z_OK || rawLen != length ||
        std::memcmp(raw.data(), "FILE", 4) != 0) {
        error = damaged;
        return false;
    }
    TMemoryStream s(std::move(raw));
    s.SetPosition(4);
    if (!ReadPackedBody(s, animation, container)) error = damaged;
    return error.empty();
}
